#pragma once
// Tiny pictures whose headers or chunks declare far more than their bytes hold, built at test
// time (and by the benchmarks): a PNG whose text chunk claims gigabytes, a PNG whose header
// claims a huge image over a few bytes of data, and a GIF whose one frame lies far outside an
// empty screen.

#include "document/element_record.h"
#include "pictures_draft.h"
#include "test_pictures.h"

#include <QBuffer>
#include <QImageWriter>

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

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

inline void PutLittleEndian(std::string& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// An icon file whose entries hold `pictures` (PNG files or DIBs), each declared 32 x 32.
inline std::string IconOf(const std::vector<std::string>& pictures) {
    std::string ico("\0\0\1\0", 4);
    PutLittleEndian(ico, static_cast<uint32_t>(pictures.size()), 2);
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
    for (const std::string& picture : pictures) {
        ico += std::string("\x20\x20\0\0\1\0\x20\0", 8);
        PutLittleEndian(ico, static_cast<uint32_t>(picture.size()), 4);
        PutLittleEndian(ico, offset, 4);
        offset += static_cast<uint32_t>(picture.size());
    }
    for (const std::string& picture : pictures)
        ico += picture;
    return ico;
}

// A DIB as an icon holds it: a 40-byte header of `width` x `height` (the colour rows and the mask
// rows, so twice the picture's height) at 32 bits a pixel, then `pixelBytes` bytes.
inline std::string IconDib(uint32_t width, uint32_t height, size_t pixelBytes) {
    std::string dib;
    PutLittleEndian(dib, 40, 4);
    PutLittleEndian(dib, width, 4);
    PutLittleEndian(dib, height * 2, 4);
    PutLittleEndian(dib, 1, 2);
    PutLittleEndian(dib, 32, 2);
    dib += std::string(24, '\0');
    return dib + std::string(pixelBytes, '\x7F');
}

// A JPEG as Qt writes `image`, optionally progressive, at `quality`.
inline std::string JpegBytes(const QImage& image, int quality = 75, bool progressive = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    writer.write(image);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A whole JPEG of 16 x 16 pixels whose frame header then declares `side` x `side`: a few hundred
// bytes the JPEG library would decode into a gigabyte of grey.
inline std::string JpegDeclaring(uint16_t side, bool progressive = false) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(200, 40, 90));
    std::string jpeg = JpegBytes(image, 75, progressive);
    const size_t frame = jpeg.find(progressive ? std::string("\xFF\xC2", 2) : std::string("\xFF\xC0", 2));
    for (size_t at : {frame + 5, frame + 7}) {
        jpeg[at] = static_cast<char>(side >> 8);
        jpeg[at + 1] = static_cast<char>(side & 0xFF);
    }
    return jpeg;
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

} // namespace hostile
