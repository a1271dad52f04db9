/*
 * Writes the frame cache as numbered picture files beside the chosen name. SplitChosenName takes
 * the folder, title and extension from the path, PictureFileName builds each entry's name from
 * them, and PictureFileBytesFor converts the cached BMP bytes to the format the extension names.
 * Write stages every file through platform::StagedFiles and commits them only after the whole set
 * has been added, so a conversion or write failure before the commit returns without replacing any
 * existing picture. Both failure paths go through WriteFailed, which carries the file concerned
 * and a detail for the log.
 */
#include "tools/export/picture_files_writer.h"

#include "document/pictures/picture_loading.h"
#include "platform/files/staged_files.h"

#include <QFileInfo>

namespace {

struct NameParts {
    QString folder; // with its final separator
    QString title;
    QString extension; // lower case
};

// Only '/' is taken as a separator: with none, lastIndexOf gives -1, the folder is empty and the
// whole path is the name. The last dot splits the title from the extension, so "a/walk.PNG" gives
// folder "a/", title "walk" and extension "png", while a name without a dot has no extension.
NameParts SplitChosenName(const QString& path) {
    NameParts parts;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    parts.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    parts.title = dot >= 0 ? name.left(dot) : name;
    parts.extension = dot >= 0 ? name.mid(dot + 1).toLower() : QString();
    return parts;
}

ExportResult WriteFailed(const QString& path, std::string detail) {
    ExportResult result;
    result.status = ExportResult::Status::Failed;
    result.path = path;
    result.message = QStringLiteral("保存失败");
    result.messageFlags = platform::MbIconError;
    result.detail = std::move(detail);
    return result;
}

} // namespace

QString PictureFileName(const QString& path, int number, int delay) {
    const NameParts parts = SplitChosenName(path);
    QString name =
        parts.folder + parts.title + QString::number(number) + QLatin1Char('-') + QString::number(delay);
    // A chosen name without an extension gives files without one, such as walk3-200.
    if (!parts.extension.isEmpty()) {
        name += QLatin1Char('.') + parts.extension;
    }
    return name;
}

bool PictureFileBytesFor(const std::string& bmp, const QString& extension, std::string& out) {
    int format = 0;
    if (extension == QLatin1String("jpg")) {
        format = PictureFormatJpeg;
    } else if (extension == QLatin1String("gif")) {
        format = PictureFormatGif;
    } else if (extension == QLatin1String("png")) {
        format = PictureFormatPng;
    } else if (extension == QLatin1String("tiff")) {
        format = PictureFormatTiff;
    }
    // Any extension not listed above leaves format at 0, and the cached BMP bytes are copied out
    // unchanged.
    if (format == 0) {
        out = bmp;
        return true;
    }
    return ConvertImageBytes(bmp, format, out);
}

ExportResult SavedWithMessage(const QString& path) {
    ExportResult result;
    result.status = ExportResult::Status::Saved;
    result.path = path;
    result.message = QStringLiteral("保存完毕！");
    result.messageFlags = platform::MbIconInformation;
    return result;
}

ExportResult PictureFilesWriter::Write(const FrameCache& frames, const ExportOptions& options,
                                       const QString& path, const ExportProgress& progress) {
    const QString extension = SplitChosenName(path).extension;
    if (progress) {
        progress(0);
    }
    // The whole set is written beside the old pictures first and replaces them only once every
    // picture is on disk: a full disk part-way leaves the old set as it was.
    platform::StagedFiles pictures(static_cast<size_t>(frames.Count()));
    for (int n = 1; n <= frames.Count(); ++n) {
        if (options.StopRequested()) {
            return ExportCancelled();
        }
        const RenderedFrame& entry = frames.Entry(n);
        const QString file = PictureFileName(path, n, entry.Delay);
        std::string bytes;
        if (!PictureFileBytesFor(entry.Picture, extension, bytes)) {
            return WriteFailed(file, "frame " + std::to_string(n) + " cannot be converted to " +
                                         extension.toStdString());
        }
        if (!pictures.Add(file, bytes)) {
            ExportResult failed = WriteFailed(file, "cannot write " + file.toStdString() + " (" +
                                                        pictures.Error() + "); no picture was replaced");
            failed.systemError = pictures.ErrorNumber();
            return failed;
        }
        if (progress) {
            // With 7 entries, entry 3 reports 300 / 7 = 42; an empty cache runs no loop and never
            // divides.
            progress(n * 100 / frames.Count());
        }
    }
    if (!pictures.Commit()) {
        // The entry after the replaced count is named as the one that failed: two replaced gives
        // file 3, with that entry's own delay in its name, and the detail lists the files already
        // put in place.
        const qsizetype done = pictures.Replaced().size();
        const QString failed = PictureFileName(path, int(done) + 1, frames.Entry(int(done) + 1).Delay);
        std::string detail = "cannot put " + failed.toStdString() + " in place (" + pictures.Error() + "); ";
        detail += done == 0 ? std::string("no picture was replaced")
                            : "written: " + pictures.Replaced().join(QStringLiteral(", ")).toStdString();
        ExportResult result = WriteFailed(failed, std::move(detail));
        result.systemError = pictures.ErrorNumber();
        return result;
    }
    return SavedWithMessage(path);
}
