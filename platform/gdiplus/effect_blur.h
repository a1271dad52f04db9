#pragma once
// The blur of GDI+ 1.1's blur effect, done by us: a separable Gaussian blur.

#include <QImage>
#include <QRect>

namespace platform {

// Blurs `area` of `image` (converted to premultiplied ARGB while working, so colours and
// transparency spread together and the total of every channel is kept). The radius is GDI+'s:
// the reach of the blur in pixels (0 to 255); the kernel covers radius pixels on each side with
// a standard deviation of radius / 3. Samples beyond the bitmap count as transparent. With
// `expandEdge` the blur of an area also reads the bitmap's pixels just outside it; without, only
// the area's own pixels. Returns false for an area outside the image or a radius out of range.
bool GaussianBlur(QImage& image, const QRect& area, float radius, bool expandEdge);

} // namespace platform
