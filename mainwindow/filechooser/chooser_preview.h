#pragma once
// The chooser's picture preview: the chosen file charged and decoded through the picture door,
// toward the preview box, or the reason it is not shown.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace filechooser {

struct ChooserPreview {
    QImage Picture;  // scaled to fit the box; null when not shown
    QString Refusal; // why not, for the user (a file that cannot be read too); empty when shown
};

// The largest file a preview reads: the preview follows the current row in the window's thread.
inline constexpr std::uint64_t kPreviewFileBytes = std::uint64_t{16} << 20;

// The picture file at `path` fitted into `box` (aspect kept), charged against `memoryLimit` bytes
// as opening it would be; what the fitting costs is the box's. A file larger than
// kPreviewFileBytes (or the limit) is not read, and one that is no picture by its head not past it.
ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit);

} // namespace filechooser
