#include "mainwindow/filechooser/chooser_preview.h"

#include "document/pictures/outside_picture.h"
#include "platform/files/whole_file.h"

namespace filechooser {

ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit) {
    ChooserPreview preview;
    const std::optional<std::string> bytes = platform::TryReadWholeFile(path);
    if (!bytes)
        return preview;
    DecodeBudget budget(memoryLimit);
    const OutsidePicture picture = DecodeOutsidePicture(*bytes, budget, "图片");
    if (!picture.Charge.Ok()) {
        preview.Refusal = QString::fromStdString(picture.Charge.Message);
        return preview;
    }
    preview.Picture =
        picture.Image.scaled(box.expandedTo(QSize(1, 1)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return preview;
}

} // namespace filechooser
