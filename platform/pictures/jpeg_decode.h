#pragma once
// Our own JPEG decoding over the JPEG library's row loop, so that a stop ends it within a row
// group: Qt's reader, its input cut at the stop, would go on making every remaining row from no
// data. It gives what Qt's reader gave this program: 32 bits a pixel, a greyscale picture grey,
// CMYK taken as Adobe writes it (inverted), the resolution of a JFIF header, and no turn by the
// EXIF orientation.

#include <QImage>
#include <QSize>

#include <cstdint>
#include <stop_token>
#include <string_view>

namespace platform {

struct JpegDecodeRequest {
    // Valid: the picture is decoded at the JPEG library's smallest scale (1/2, 1/4, 1/8) that
    // still covers this size, then smoothed to it.
    QSize scaledTo;
    // The working memory measured for the picture (its coefficients): the library is held to it,
    // with room for its rows, rather than left to take what a declaration asks.
    uint64_t workBytes = 0;
};

struct JpegDecoded {
    QImage image;      // RGB32, null when not decoded
    bool grey = false; // the file holds one grey component
    bool stopped = false;
};

// Decodes `bytes`, looking at `stop` between row groups and, while the scans of a progressive or
// multi-scan file are read, between rows of blocks (reads, to a watch). A corrupt file the library cannot go
// on with gives a null image, never an exit; data cut short shows what came, the rest grey, as the library
// fills it.
JpegDecoded DecodeJpeg(std::string_view bytes, const JpegDecodeRequest& request,
                       const std::stop_token& stop = {});

} // namespace platform
