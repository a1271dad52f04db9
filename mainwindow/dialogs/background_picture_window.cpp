/*
 * Sets or clears the canvas's background picture. Decoding is kept apart from keeping the result.
 * DecodeBackgroundPicture turns the bytes into a picture under a memory budget and can run away
 * from the window. KeepBackgroundPicture stores the result on the canvas and works out how it is
 * shown. The dialog's 确定 runs the decode aside behind a progress window, keeps the result with the
 * checked fit and asks the draw timer for a prompt repaint. 清除 empties the canvas at once.
 */
#include "mainwindow/dialogs/background_picture_window.h"

#include "document/helpers.h"
#include "document/pictures/picture_file.h"
#include "document/stage/timer_service.h"
#include "platform/files/named_file.h"
#include "platform/ui/progress/work_progress_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const char* const kPictureFilter = "图片文件(gif,jpg,png,bmp)|*.gif;*.jpg;*.png;*.bmp|位图文件(*.bmp)|*.bmp|"
                                   "gif文件(*.gif)|*.gif|jpg文件(*.jpg)|*.jpg|png文件(*.png)|*.png";
} // namespace

// FitMode 0 marks that there is no background, and the stored bytes and image are dropped too.
void ClearBackgroundPicture(CanvasSettingsRecord& canvas) {
    canvas.FitMode = 0;
    canvas.BackPictureBytes.clear();
    canvas.BackPicture.DisposeImage();
}

// The bytes are moved into the result after decoding, so the caller gets them back whatever the
// outcome. The charge inside Taken tells whether the decode succeeded.
DecodedBackground DecodeBackgroundPicture(std::string pictureBytes, std::uint64_t memoryLimit,
                                          const std::string& what, const std::stop_token& stop) {
    DecodedBackground decoded;
    DecodeBudget budget(memoryLimit);
    decoded.Taken = TakeOutsidePicture(pictureBytes, budget, what, stop);
    decoded.Bytes = std::move(pictureBytes);
    return decoded;
}

PictureCharge KeepBackgroundPicture(CanvasSettingsRecord& canvas, DecodedBackground decoded,
                                    BackgroundFit fit) {
    TakenPicture& taken = decoded.Taken;
    // A refused picture leaves the canvas untouched and hands back the refusal.
    if (!taken.Charge.Ok()) {
        return taken.Charge;
    }
    const int width = static_cast<int>(taken.Bitmap.GetImageWidth());
    const int height = static_cast<int>(taken.Bitmap.GetImageHeight());
    canvas.BackPicture = std::move(taken.Bitmap);
    canvas.BackPictureBytes = std::move(decoded.Bytes);
    canvas.PictureWidth = width;
    canvas.PictureHeight = height;
    canvas.FitMode = 1;
    // FitMode 1 means the picture is shown at its own size. This is used for OwnSize and for a
    // picture that already matches the canvas, and ShownWidth and ShownHeight are left alone.
    // Otherwise they receive the fitted size and FitMode becomes 2.
    if (fit == BackgroundFit::OwnSize || (width == canvas.Width && height == canvas.Height)) {
        return taken.Charge;
    }
    if (fit == BackgroundFit::Stretch) {
        canvas.ShownWidth = canvas.Width;
        canvas.ShownHeight = canvas.Height;
    } else if (fit == BackgroundFit::KeepAspect) {
        FitKeepAspect(width, height, canvas.Width, canvas.Height, canvas.ShownWidth, canvas.ShownHeight);
    }
    canvas.FitMode = 2;
    return taken.Charge;
}

// Does the same decode and keep on the calling thread, with the default stop token.
PictureCharge SetBackgroundPicture(CanvasSettingsRecord& canvas, std::string pictureBytes, BackgroundFit fit,
                                   std::uint64_t memoryLimit, const std::string& what) {
    return KeepBackgroundPicture(canvas, DecodeBackgroundPicture(std::move(pictureBytes), memoryLimit, what),
                                 fit);
}

BackgroundPictureWindow::BackgroundPictureWindow(DesignerState& state, platform::UiServices& ui,
                                                 QWidget* parent)
    : QDialog(parent), state_(state), ui_(ui) {
    setWindowTitle(QStringLiteral("设定背景图片"));
    setFixedSize(341, 191);
    auto* pathLabel = new QLabel(QStringLiteral("图片路径："), this); // 标签1
    pathLabel->setGeometry(14, 18, 70, 22);
    path_ = new QLineEdit(this);
    path_->setGeometry(84, 18, 170, 22);
    browse_ = new QPushButton(QStringLiteral("浏览"), this);
    browse_->setGeometry(260, 17, 66, 24);
    clear_ = new QPushButton(QStringLiteral("清除"), this);
    clear_->setGeometry(260, 50, 66, 24);
    // The caption reads as the window data has it.
    auto* fitLabel = new QLabel(QStringLiteral("绽放方式："), this); // 标签15
    fitLabel->setGeometry(14, 88, 70, 22);
    ownSize_ = new QRadioButton(QStringLiteral("不缩放"), this);
    ownSize_->setGeometry(84, 88, 70, 22);
    // 不缩放 starts checked, so CheckedFit gives OwnSize unless the user picks another option.
    ownSize_->setChecked(true);
    keepAspect_ = new QRadioButton(QStringLiteral("比例缩放"), this);
    keepAspect_->setGeometry(156, 88, 84, 22);
    stretch_ = new QRadioButton(QStringLiteral("缩放"), this);
    stretch_->setGeometry(244, 88, 70, 22);
    ok_ = new QPushButton(QStringLiteral("确定"), this);
    ok_->setGeometry(160, 146, 78, 28);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("取消"), this);
    cancel_->setGeometry(248, 146, 78, 28);
    connect(browse_, &QPushButton::clicked, this, [this] { BrowseBackgroundPicture(); });
    connect(clear_, &QPushButton::clicked, this, [this] { ClearBackgroundPicture(); });
    connect(ok_, &QPushButton::clicked, this, [this] { ApplyBackgroundPicture(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

// Radio buttons under one parent are exclusive, so at most one is checked. Unchecked is returned
// only when none is.
BackgroundFit BackgroundPictureWindow::CheckedFit() const {
    if (ownSize_->isChecked()) {
        return BackgroundFit::OwnSize;
    }
    if (stretch_->isChecked()) {
        return BackgroundFit::Stretch;
    }
    if (keepAspect_->isChecked()) {
        return BackgroundFit::KeepAspect;
    }
    return BackgroundFit::Unchecked;
}

void BackgroundPictureWindow::BrowseBackgroundPicture() {
    platform::FileDialogState& dialog = ui_.FileDialog();
    // kind 0 is used for choosing a file to read. The chosen path only fills the edit box; nothing
    // is read until 确定.
    dialog.kind = 0;
    dialog.filter = QString::fromUtf8(kPictureFilter);
    if (ui_.ShowFileDialog()) {
        path_->setText(dialog.fileName);
    }
}

void BackgroundPictureWindow::ClearBackgroundPicture() {
    ::ClearBackgroundPicture(state_.CanvasSettings);
    path_->clear();
    Redraw();
}

void BackgroundPictureWindow::ApplyBackgroundPicture() {
    const QString path = path_->text();
    // An empty path closes the dialog and keeps whatever background the canvas already has.
    if (path.isEmpty()) {
        accept();
        return;
    }
    // Read and decoded aside, the window answering; it only keeps what comes back. 取消 stops the
    // work and leaves the window as it was.
    const std::uint64_t limit = DecodeBudgetSetting(state_.IniPath);
    // The worker turns a failed read into a NotAPicture charge that carries the reason, so the
    // code below handles every failure on one path. The file name is captured into the lambda by
    // value.
    std::optional<DecodedBackground> decoded = ReadChosenFileAside(
        path, limit, ChosenFileKind::Picture,
        [limit, what = PictureFileName(path)](platform::NamedFileRead&& file, std::stop_token stop) {
            if (!file.Ok()) {
                DecodedBackground refused;
                refused.Taken.Charge = PictureCharge{PictureRefusal::NotAPicture, file.Reason.toStdString()};
                return refused;
            }
            // The canvas keeps the bytes read: moved, not copied.
            return DecodeBackgroundPicture(std::move(*file.Bytes), limit, what, stop);
        },
        platform::WorkProgressDialog(QStringLiteral("正在读取图片……"), this).Callback());
    // If there is no result, or the decode was stopped, this returns with the window open and the
    // canvas unchanged.
    if (!decoded || decoded->Taken.Charge.Refusal == PictureRefusal::Stopped)
        return;
    // The fit is read once the decode ends, so it is whichever radio button is checked at that
    // moment.
    const PictureCharge set = KeepBackgroundPicture(state_.CanvasSettings, std::move(*decoded), CheckedFit());
    if (!set.Ok()) {
        // The window stays open so that another file can be chosen.
        ui_.MessageBox(QStringLiteral("无法读取图片：%1\n%2\n背景图片未改变。")
                           .arg(path, QString::fromStdString(set.Message)),
                       platform::MbIconError, QStringLiteral("错误："));
        return;
    }
    Redraw();
    accept();
}

void BackgroundPictureWindow::Redraw() {
    // A tick at once shows the new background.
    if (state_.DrawTimer != nullptr && state_.DrawingEnabled == 1) {
        // Nothing happens when there is no timer or while drawing is off.
        state_.DrawTimer->SetInterval(1);
    }
}
