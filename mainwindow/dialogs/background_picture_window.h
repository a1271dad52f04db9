#pragma once
// BackgroundPictureWindow "设定背景图片": the stage's background picture and how it is fitted
// (不缩放, 比例缩放, 缩放). 清除 takes the picture away at once; 确定 reads the chosen file, charges
// it to the decoding memory limit through the picture door and decodes it, aside under a progress
// window whose 取消 stops it and changes nothing, and shows it. A file that cannot be
// read, is no picture, is damaged or too large is reported with the reason, and the background
// stays as it was.

#include "document/designer_state.h"
#include "document/pictures/outside_picture.h"
#include "platform/ui/dialog_services.h"

#include <QDialog>

#include <cstdint>
#include <stop_token>
#include <string>

class QLineEdit;
class QPushButton;
class QRadioButton;

// Which fitting button is checked.
enum class BackgroundFit {
    Unchecked,  // none of the three
    OwnSize,    // 单选框_不处理 "不缩放"
    KeepAspect, // 单选框_比例缩放 "比例缩放"
    Stretch,    // 单选框_缩放 "缩放"
};

// ClearBackgroundPicture: no picture (fit mode 0, no bytes, the image disposed).
void ClearBackgroundPicture(CanvasSettingsRecord& canvas);

// A background picture decoded and not yet kept: the file's bytes and the picture taken from
// them, or why it was refused (Taken.Charge).
struct DecodedBackground {
    std::string Bytes;
    TakenPicture Taken;
};

// The decoding of ApplyBackgroundPicture, which runs aside and touches no canvas: the picture
// file's bytes, charged against `memoryLimit` (the picture named `what` in a refusal) before they
// are decoded; refused when they are no picture, are damaged or too large, or when `stop` is
// asked (Stopped).
DecodedBackground DecodeBackgroundPicture(std::string pictureBytes, std::uint64_t memoryLimit,
                                          const std::string& what, const std::stop_token& stop = {});

// The keeping of a picture DecodeBackgroundPicture took, on the window's thread; a refused one
// leaves the canvas untouched, so the old background stays until the new one is known to be good.
// A picture of the stage's own size keeps fit mode 1; any other size gets fit mode 2 unless it is
// drawn at its own size. The canvas keeps the bytes (moved in) and the picture as it was decoded.
PictureCharge KeepBackgroundPicture(CanvasSettingsRecord& canvas, DecodedBackground decoded,
                                    BackgroundFit fit);

// Decodes and keeps in one call, on the caller's thread: the picture bytes are charged against
// `memoryLimit` and decoded as DecodeBackgroundPicture does, then kept and fitted to the stage as
// KeepBackgroundPicture does. A refused picture leaves the canvas as it was and comes back as the
// refusal's charge.
PictureCharge SetBackgroundPicture(CanvasSettingsRecord& canvas, std::string pictureBytes, BackgroundFit fit,
                                   std::uint64_t memoryLimit, const std::string& what = "图片");

class BackgroundPictureWindow : public QDialog {
    Q_OBJECT
public:
    BackgroundPictureWindow(DesignerState& state, platform::UiServices& ui, QWidget* parent = nullptr);

    void BrowseBackgroundPicture();
    void ClearBackgroundPicture();
    void ApplyBackgroundPicture();

    QLineEdit* PathBox() const { return path_; }
    QRadioButton* OwnSizeButton() const { return ownSize_; }
    QRadioButton* KeepAspectButton() const { return keepAspect_; }
    QRadioButton* StretchButton() const { return stretch_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }
    QPushButton* ClearButton() const { return clear_; }
    QPushButton* BrowseButton() const { return browse_; }

private:
    BackgroundFit CheckedFit() const;
    void Redraw();

    DesignerState& state_;
    platform::UiServices& ui_;
    QLineEdit* path_ = nullptr;          // 编辑框1
    QPushButton* browse_ = nullptr;      // 按钮1
    QPushButton* clear_ = nullptr;       // 按钮4
    QRadioButton* ownSize_ = nullptr;    // 单选框_不处理
    QRadioButton* keepAspect_ = nullptr; // 单选框_比例缩放
    QRadioButton* stretch_ = nullptr;    // 单选框_缩放
    QPushButton* ok_ = nullptr;          // 按钮2
    QPushButton* cancel_ = nullptr;      // 按钮3
};
