#pragma once
// Tiny pictures whose headers or chunks declare far more than their bytes hold, built at test
// time (and by the benchmarks): a PNG whose text chunk claims gigabytes, a PNG whose header
// claims a huge image over a few bytes of data, and a GIF whose one frame lies far outside an
// empty screen.

#include "document/element_record.h"
#include "test_pictures.h"

#include <zlib.h>

#include <cstdint>
#include <string>

namespace hostile {

inline void PutBigEndian32(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((v >> shift) & 0xFF);
}

// A chunk with its CRC; `declared` stands in for the length when it is not the data's own.
inline std::string PngChunk(const char* type, const std::string& data, int64_t declared = -1) {
    std::string chunk;
    PutBigEndian32(chunk,
                   declared >= 0 ? static_cast<uint32_t>(declared) : static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    chunk += typed;
    PutBigEndian32(chunk, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()),
                                                      static_cast<uInt>(typed.size()))));
    return chunk;
}

inline std::string PngHeader(uint32_t width, uint32_t height, int bitDepth = 8, int colourType = 2) {
    std::string ihdr;
    PutBigEndian32(ihdr, width);
    PutBigEndian32(ihdr, height);
    ihdr += static_cast<char>(bitDepth);
    ihdr += static_cast<char>(colourType);
    ihdr += std::string(3, '\0');
    return std::string("\x89PNG\r\n\x1A\n", 8) + PngChunk("IHDR", ihdr);
}

// A whole 8 x 8 PNG, then a text chunk declaring `declared` bytes of which 200 are there: the
// PNG library reserves or skips the declared length before it finds the file shorter.
inline std::string PngWithHugeTextChunk(uint32_t declared = 1900000000u, bool beforeImageData = false) {
    const std::string png = SolidPngBytes(Qt::red, 8, 8);
    std::string text;
    PutBigEndian32(text, declared);
    text += "tEXt";
    text += "Comment";
    text += '\0';
    text += std::string(192, 'x');
    if (beforeImageData)
        return png.substr(0, 33) + text;          // after the header: the library meets it reading the header
    return png.substr(0, png.size() - 12) + text; // in place of the end chunk
}

// A PNG whose header declares `side` x `side` RGB pixels over a zlib stream of a few bytes.
inline std::string PngOfHugeHeader(uint32_t side) {
    const std::string data("\x78\x9C\x63\x60\x00\x00\x00\x02\x00\x01", 10);
    return PngHeader(side, side) + PngChunk("IDAT", data) + PngChunk("IEND", "");
}

// 38 bytes: a 0 x 4096 screen and one frame 0 wide at left 19,778, as tall as the screen.
inline std::string GifFrameOffEmptyScreen() {
    std::string gif = "GIF89a";
    const auto put16 = [&gif](int v) {
        gif += static_cast<char>(v & 0xFF);
        gif += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(0);
    put16(4096);
    gif += std::string("\0\0\0", 3);
    gif += '\x2C';
    put16(19778);
    put16(0);
    put16(0);
    put16(4096);
    gif += '\0';
    gif += '\x02';
    gif += '\x0B';
    gif += std::string("\x44\x01", 2) + std::string(9, '\0');
    gif += '\0';
    gif += '\x3B';
    return gif;
}

// A picture element of one frame showing `bytes`, as a draft holds it.
inline ElementRecord PictureElement(const std::string& bytes) {
    ElementRecord e;
    e.Kind = KindPicture;
    e.FirstFrame = e.LastFrame = 1;
    e.States[0].Width = 10;
    e.States[0].Height = 10;
    e.States[0].Transparency = 100;
    e.TransparentColour = -1;
    e.PictureBytes = bytes;
    return e;
}

} // namespace hostile
