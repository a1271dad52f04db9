#pragma once
// Picture file bytes for tests: an image encoded in a format Qt writes, and a solid-coloured PNG.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

#include <string>

inline std::string PictureFileBytes(const QImage& image, const char* format = "PNG") {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// PNG bytes of a width x height picture in one colour (alpha kept).
inline std::string SolidPngBytes(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    return PictureFileBytes(image);
}
