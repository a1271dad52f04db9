#pragma once
// Our own reader of BMP file bytes. Qt's reader refuses info headers of sizes it does not know,
// and the bitmap tools of older versions of this program wrote a 44-byte one; this reader takes
// any info header of 40 bytes or more (and the 12-byte core header), top-down and bottom-up
// rows, 1, 4, 8, 16, 24 and 32 bits per pixel, BI_RGB, BI_BITFIELDS and the run-length codes
// (BI_RLE8, BI_RLE4), and checks every size against the bytes it has.

#include <QImage>

#include <stop_token>
#include <string_view>

namespace platform {

struct BmpInfo {
    int width = 0;
    int height = 0; // always positive
    int bitsPerPixel = 0;
    bool runLength = false; // RLE8 or RLE4 codes
    bool hasAlpha = false;  // an alpha mask was given (BI_BITFIELDS with an alpha channel)
    double dpiX = 96;
    double dpiY = 96;
    bool dpiDeclared = false; // the header gives both resolutions
};

// True when the bytes start with "BM".
bool LooksLikeBmp(std::string_view bytes);

// The picture, or a null image when the bytes are not a complete, sound BMP file. Pixels that the
// run-length codes of a compressed file never reach take palette index 0. A stop asked of `stop`
// ends the decoding between rows (a null image).
QImage DecodeBmp(std::string_view bytes, BmpInfo* info = nullptr, const std::stop_token& stop = {});
// The same into `image`, whose pixels are written over when it already has the picture's size
// and format and shares them with no other image (a caller decoding one picture after another
// spares allocating and touching new memory for each); false, with `image` left as it was, when
// DecodeBmp gives no picture.
bool DecodeBmpInto(std::string_view bytes, QImage& image, BmpInfo* info = nullptr);

} // namespace platform
