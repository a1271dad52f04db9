#include "mainwindow/filechooser/chooser_preview.h"

#include "document/pictures/outside_picture.h"
#include "platform/files/whole_file.h"

namespace filechooser {

ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit) {
    ChooserPreview preview;
    const std::optional<std::string> bytes = platform::TryReadWholeFile(path);
    if (!bytes)
        return preview;
    const OutsidePicture picture = DecodeOutsidePicture(*bytes, memoryLimit, "图片");
    if (!picture.Check.Ok()) {
        preview.Refusal = QString::fromStdString(picture.Check.Message);
        return preview;
    }
    preview.Picture =
        picture.Image.scaled(box.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return preview;
}

} // namespace filechooser
