#pragma once
// Picture file bytes for tests: an image encoded as PNG, and a solid-coloured one.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

inline std::string PngBytesOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// PNG bytes of a width x height picture in one colour (alpha kept).
inline std::string SolidPngBytes(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return PngBytesOf(image);
}
