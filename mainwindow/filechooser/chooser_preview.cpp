#include "mainwindow/filechooser/chooser_preview.h"

#include "document/pictures/outside_picture.h"
#include "platform/files/named_file.h"

namespace filechooser {

ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit) {
    ChooserPreview preview;
    const platform::NamedFileRead file = platform::ReadNamedFile(path, memoryLimit);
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
