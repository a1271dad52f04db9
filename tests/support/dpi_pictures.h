#pragma once
// Picture files that declare a resolution, and a measure of where a colour was drawn: for the
// checks that a picture shown at its own size takes its pixel size whatever resolution its file
// declares (a PNG's pHYs chunk, a JPEG's JFIF density, a BMP's pixels per metre).

#include "support/test_pictures.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

enum class DpiFormat { Png, Jpeg, Bmp };

struct DpiPictureCase {
    const char* name;
    DpiFormat format;
    int dpi; // 0: the file declares none
};

// One high and one low resolution in each format, and a file that declares none.
inline constexpr DpiPictureCase kDpiPictureCases[] = {
    {"PNG at 300 dpi", DpiFormat::Png, 300},   {"PNG at 72 dpi", DpiFormat::Png, 72},
    {"JPEG at 300 dpi", DpiFormat::Jpeg, 300}, {"JPEG at 72 dpi", DpiFormat::Jpeg, 72},
    {"BMP at 300 dpi", DpiFormat::Bmp, 300},   {"BMP at 72 dpi", DpiFormat::Bmp, 72},
    {"PNG declaring none", DpiFormat::Png, 0},
};

inline const char* DpiFormatName(DpiFormat format) {
    switch (format) {
    case DpiFormat::Jpeg:
        return "JPEG";
    case DpiFormat::Bmp:
        return "BMP";
    default:
        return "PNG";
    }
}

// File bytes of a width x height picture in one opaque colour declaring `dpi` (0: none).
inline std::string DpiPictureBytes(DpiFormat format, int dpi, int width, int height, QRgb colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    if (dpi > 0) {
        const int perMetre = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(perMetre);
        image.setDotsPerMeterY(perMetre);
    }
    std::string bytes = PictureFileBytes(image, DpiFormatName(format));
    if (dpi > 0) {
        return bytes;
    }
    // Qt always writes a resolution (its 96 dpi default): take it out again.
    switch (format) {
    case DpiFormat::Png:
        if (const size_t at = bytes.find("pHYs"); at != std::string::npos && at >= 4) {
            bytes.erase(at - 4, 4 + 4 + 9 + 4); // length, type, data, CRC
        }
        break;
    case DpiFormat::Jpeg:
        if (const size_t at = bytes.find(std::string("JFIF\0", 5));
            at != std::string::npos && at + 12 <= bytes.size()) {
            bytes[at + 7] = 0; // units: none, the density is only an aspect ratio
        }
        break;
    case DpiFormat::Bmp:
        if (bytes.size() >= 46) {
            std::fill(bytes.begin() + 38, bytes.begin() + 46, '\0'); // pixels per metre, x and y
        }
        break;
    }
    return bytes;
}

// The bounding rectangle of the pixels within `tolerance` of `colour` in each channel; an
// empty rectangle when there are none.
inline QRect ColourExtent(const QImage& picture, QRgb colour, int tolerance = 24) {
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const auto near = [&](QRgb p) {
        return std::abs(qRed(p) - qRed(colour)) <= tolerance &&
               std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(colour)) <= tolerance;
    };
    int left = image.width();
    int top = image.height();
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (near(row[x])) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
