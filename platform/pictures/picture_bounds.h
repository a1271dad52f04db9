#pragma once
// What a picture file declares and whether its bytes can hold it, read without decoding: the size
// and frames its headers give, the work memory its decoder needs beside the pixels, and why the
// bytes cannot be a whole picture of that size (a PNG's chunks, a JPEG's entropy-coded data, the
// pictures inside an icon, a GIF's blocks, a TIFF's directories and strips). Every decoding of
// outside bytes asks this first, so that what it costs is known, and charged, before anything is
// allocated.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct PictureBounds {
    bool Readable = false; // a format this program decodes, its size read
    uint64_t Width = 0;
    uint64_t Height = 0;
    uint64_t Frames = 0; // 1 for a still picture; a TIFF's pages
    // What the decoder holds beside the 32-bit pixels kept: a JPEG's coefficients, the picture a
    // PNG or TIFF is decoded into before it is made 32 bits, the strip a TIFF is read through, a
    // TIFF's later pages where they are larger than its first.
    uint64_t WorkBytes = 0;
    // What a decoded GIF keeps, which need not be every frame composed; 0 for other pictures.
    uint64_t KeptBytes = 0;
    // Why the bytes cannot be decoded as a picture of what they declare, read after the picture's
    // name (UTF-8, for the user); empty when they can, or when the format is not known.
    std::string Problem;
    // Bytes decoding takes: 32 bits a pixel of every frame, and the work memory (or KeptBytes);
    // saturates.
    uint64_t DecodedBytes() const;
};

PictureBounds MeasurePicture(std::string_view bytes);

} // namespace platform
