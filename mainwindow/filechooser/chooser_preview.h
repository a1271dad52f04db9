#pragma once
// The chooser's picture preview: the chosen file decoded through the checked picture door and
// scaled into the preview box, or the reason it is not shown.

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>

namespace filechooser {

struct ChooserPreview {
    QImage Picture;  // scaled to fit the box; null when not shown
    QString Refusal; // why not, for the user; empty when shown (or the file cannot be read)
};

// The picture file at `path` fitted into `box`, decoded within `memoryLimit` bytes.
ChooserPreview PreviewPicture(const QString& path, QSize box, std::uint64_t memoryLimit);

} // namespace filechooser
