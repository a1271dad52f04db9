#pragma once
// Encoding of a picture into file bytes for the image encoders: BMP (our own writer, at the
// picture's depth), JPEG, PNG and TIFF (Qt's writers).

#include <QImage>

#include <string>

namespace platform {

enum class EncodeFormat { Bmp, Jpeg, Png, Tiff, Gif };

struct EncodeOptions {
    int quality = 75;     // JPEG, 0..100
    int bitsPerPixel = 0; // BMP: 0 picks 32 for pictures with alpha, else 24
    double dpiX = 96;
    double dpiY = 96;
};

// The file bytes, or empty bytes when the format cannot be written (GIF, until a writer is
// wired in) or encoding failed.
std::string EncodePicture(const QImage& picture, EncodeFormat format, const EncodeOptions& options);

// A BMP file of the picture: 14-byte file header, 40-byte info header, bottom-up rows of 24 or
// 32 bits (BI_RGB), each padded to 4 bytes.
std::string EncodeBmp(const QImage& picture, int bitsPerPixel, double dpiX = 96, double dpiY = 96);

} // namespace platform
