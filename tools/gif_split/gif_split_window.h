#pragma once
// "GIF动画分解": opens a GIF animation, plays it, and splits it into document content (one
// animation segment or picture elements on consecutive frames). The split itself is
// SplitGifIntoElements.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"

#include <QByteArray>
#include <QDialog>

#include <memory>

class QBuffer;
class QCheckBox;
class QLabel;
class QMovie;
class QPushButton;

class GifSplitWindow : public QDialog {
    Q_OBJECT
public:
    // `ui` null: the window's own Qt dialogs.
    GifSplitWindow(DesignerState& state, platform::UiServices* ui, QWidget* parent = nullptr);
    ~GifSplitWindow() override;

    void OpenGifClicked();
    void SplitClicked();

    const QString& GifSplitFile() const { return file_; }
    QPushButton* SplitButton() const { return split_; }
    QCheckBox* SegmentBox() const { return segment_; }
    QLabel* AnimationBox() const { return box_; }

private:
    DesignerState& state_;
    std::unique_ptr<platform::UiServices> ownUi_;
    platform::UiServices* ui_ = nullptr;
    QString file_;
    QByteArray bytes_;
    QBuffer* buffer_ = nullptr;
    QMovie* movie_ = nullptr;
    QLabel* box_ = nullptr;
    QPushButton* split_ = nullptr;
    QCheckBox* segment_ = nullptr;
};
