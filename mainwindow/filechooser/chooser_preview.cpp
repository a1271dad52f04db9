#include "mainwindow/filechooser/chooser_preview.h"

#include "document/pictures/outside_picture.h"
#include "document/pictures/picture_file.h"
#include "platform/text/size_text.h"

#include <QFileInfo>

#include <algorithm>

namespace filechooser {

ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit) {
    ChooserPreview preview;
    // A row becomes current by a key alone: a file larger than a preview needs is not read, so
    // that moving over it costs nothing. (A folder or a pipe tells its size as 0 here; the reader
    // refuses it.)
    const std::uint64_t bound = std::min(kPreviewFileBytes, memoryLimit);
    const qint64 size = QFileInfo(path).size();
    if (size > 0 && static_cast<std::uint64_t>(size) > bound) {
        preview.Refusal =
            QStringLiteral("文件有 %1，预览只读入 %2 以内的图片")
                .arg(QString::fromStdString(platform::SizeText(static_cast<std::uint64_t>(size))),
                     QString::fromStdString(platform::SizeText(bound)));
        return preview;
    }
    const platform::NamedFileRead file = ReadPictureFile(path, bound);
    const std::optional<std::string>& bytes = file.Bytes;
    if (!bytes) {
        preview.Refusal = file.Reason;
        return preview;
    }
    // Charged as the picture would be opened, so that the preview refuses what opening would;
    // decoded toward the box, so that showing it costs the box.
    DecodeBudget budget(memoryLimit);
    OutsidePicture picture = DecodeOutsidePicture(*bytes, budget, "图片", box.expandedTo(QSize(1, 1)));
    if (!picture.Charge.Ok()) {
        preview.Refusal = QString::fromStdString(picture.Charge.Message);
        return preview;
    }
    preview.Picture = std::move(picture.Image);
    return preview;
}

} // namespace filechooser
