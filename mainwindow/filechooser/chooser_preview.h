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

// The picture file at `path` fitted into `box` (aspect kept), charged against `memoryLimit` bytes
// as opening it would be; what the fitting costs is the box's.
ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit);

} // namespace filechooser
