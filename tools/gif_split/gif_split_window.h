#pragma once
// "GIF动画分解": opens a GIF animation, plays it (composed by the program's own reader, as the
// split makes it), and splits it into document content (one
// animation segment or picture elements on consecutive frames). The split itself is
// SplitGifIntoElements.

#include "document/designer_state.h"
#include "platform/gif/gif_reader.h"
#include "platform/ui/dialog_services.h"

#include <QDialog>

#include <memory>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QTimer;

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
    // Shows the next frame of the opened animation (the timer's work; from the first after the last).
    void ShowNextFrame();

private:
    DesignerState& state_;
    std::unique_ptr<platform::UiServices> ownUi_;
    platform::UiServices* ui_ = nullptr;
    QString file_;
    // The chosen file's bytes, as read when it was chosen; the split takes them.
    std::shared_ptr<const std::string> bytes_;
    // The opened animation, shown frame by frame as the split will compose it; nothing when it
    // cannot be read.
    platform::GifAnimation shown_;
    std::unique_ptr<platform::GifCompositor> compositor_;
    size_t next_ = 0;
    QTimer* timer_ = nullptr;
    QLabel* box_ = nullptr;
    QPushButton* split_ = nullptr;
    QCheckBox* segment_ = nullptr;
};
