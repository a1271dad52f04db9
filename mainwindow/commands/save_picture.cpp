/*
 * Saves the current frame's whole rendered canvas to a file the user picks. The extension chooses
 * the format through PictureFormatOfName. The canvas is grabbed as BMP by GrabStagePicture and
 * converted only when another format was asked for, then written in one call. Every failure shows
 * an error box through Fail. It then returns the path, the user's message and a short detail for
 * the caller.
 */
#include "mainwindow/commands/save_picture.h"

#include "document/pictures/picture_loading.h"
#include "mainwindow/commands/object_commands.h"
#include "platform/files/whole_file.h"

#include <QFileInfo>

// Only the last suffix counts, so "a.tar.bmp" is BMP, and a name with no dot gives 0.
int PictureFormatOfName(const QString& path) {
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("bmp")) {
        return PictureFormatBmp;
    }
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg")) {
        return PictureFormatJpeg;
    }
    if (ext == QLatin1String("gif")) {
        return PictureFormatGif;
    }
    if (ext == QLatin1String("png")) {
        return PictureFormatPng;
    }
    if (ext == QLatin1String("tif") || ext == QLatin1String("tiff")) {
        return PictureFormatTiff;
    }
    return 0;
}

namespace {

// The message box is shown before the result is built. The status keeps its default value, Failed.
SavePictureResult Fail(platform::UiServices& ui, const QString& path, const QString& message,
                       std::string detail) {
    ui.MessageBox(message, platform::MbIconError, QString());
    SavePictureResult result;
    result.path = path;
    result.message = message;
    result.detail = std::move(detail);
    return result;
}

} // namespace

SavePictureResult SavePicture(DesignerState& state, platform::UiServices& ui) {
    platform::FileDialogState& dialog = ui.FileDialog();
    // kind 1 asks for the save dialog.
    dialog.kind = 1;
    dialog.filter = QString::fromUtf8(kSavePictureFilter);
    dialog.defaultExtension = QString::fromUtf8(kSavePictureExtension);
    if (!ui.ShowFileDialog()) {
        SavePictureResult cancelled;
        cancelled.status = SavePictureResult::Status::Cancelled;
        return cancelled;
    }
    const QString path = dialog.fileName;
    // A name whose extension no format answers to would get bytes its viewers cannot read.
    const int format = PictureFormatOfName(path);
    // The format is checked before anything is rendered, so a name with no known format costs no
    // grab.
    if (format == 0) {
        return Fail(ui, path, QStringLiteral("不支持的图片格式：") + QFileInfo(path).suffix(),
                    "no picture format for the extension");
    }
    const CanvasSettingsRecord& canvas = state.CanvasSettings;
    StageGrab grab = GrabStagePicture(state, 0, 0, canvas.Width, canvas.Height, false);
    if (!grab.Refusal.isEmpty()) {
        return Fail(ui, path, QStringLiteral("保存图片失败！\n") + grab.Refusal,
                    "the canvas could not be drawn whole");
    }
    std::string bytes = std::move(grab.Bytes);
    if (bytes.empty()) {
        return Fail(ui, path, QStringLiteral("保存图片失败！"), "the stage could not be grabbed");
    }
    // BMP bytes are written as grabbed. Other formats are converted in place, with the same string
    // used as both input and output.
    if (format != PictureFormatBmp && !ConvertImageBytes(bytes, format, bytes)) {
        return Fail(ui, path, QStringLiteral("保存图片失败！"), "the picture could not be encoded");
    }
    if (!platform::WriteWholeFile(path, bytes)) {
        return Fail(ui, path, QStringLiteral("保存图片失败！"), "the file could not be written");
    }
    SavePictureResult saved;
    saved.status = SavePictureResult::Status::Saved;
    saved.path = path;
    return saved;
}
