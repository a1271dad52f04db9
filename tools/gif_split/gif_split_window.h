#pragma once
// "GIF动画分解": opens a GIF animation, plays it (composed by the program's own reader, as the
// split makes it, each frame made aside at the preview's size), and splits it into document
// content (one animation segment or picture elements on consecutive frames). The split itself is
// SplitGifIntoElements.

#include "document/designer_state.h"
#include "platform/ui/dialog_services.h"
#include "tools/gif_split/gif_preview_frames.h"

#include <QDialog>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollArea;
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
    // Shows the next frame of the opened animation (the timer's work; from the first after the
    // last): at once when it was made aside already, else as soon as it comes.
    void ShowNextFrame();
    // How many frames were shown since the window opened, and which frame of the animation shows.
    size_t FramesShown() const { return framesShown_; }
    size_t ShownFrameIndex() const { return shownIndex_; }

private:
    // The box the preview's frames are fitted into: the part of the scroll area that shows.
    QSize PreviewBox();
    void FrameMade(gifsplit::PreviewFrame&& frame);
    void ShowFrame(gifsplit::PreviewFrame&& frame);

    DesignerState& state_;
    std::unique_ptr<platform::UiServices> ownUi_;
    platform::UiServices* ui_ = nullptr;
    QString file_;
    // The chosen file's bytes, as read when it was chosen; the split takes them.
    std::shared_ptr<const std::string> bytes_;
    // The opened animation, shown frame by frame as the split will compose it; nothing when it
    // cannot be read. The next frame is made while the one before shows.
    std::unique_ptr<gifsplit::PreviewFrames> preview_;
    std::optional<gifsplit::PreviewFrame> ready_;
    bool due_ = false; // the next frame shows as soon as it is made
    size_t frameCount_ = 0;
    size_t framesShown_ = 0;
    size_t shownIndex_ = 0;
    QTimer* timer_ = nullptr;
    QScrollArea* frame_ = nullptr;
    QLabel* box_ = nullptr;
    QPushButton* split_ = nullptr;
    QCheckBox* segment_ = nullptr;
};
