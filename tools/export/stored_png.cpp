#include "tools/export/stored_png.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

void AppendBigEndian(std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((v >> shift) & 0xFFu));
    }
}

void StoreBigEndian(unsigned char* p, uint32_t v) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

void AppendChunk(std::string& out, const char* type, const std::string& data) {
    AppendBigEndian(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4);
    out += data;
    const auto* p = reinterpret_cast<const Bytef*>(out.data() + start);
    AppendBigEndian(out, static_cast<uint32_t>(crc32_z(crc32(0, nullptr, 0), p, out.size() - start)));
}

} // namespace

std::string StoredPngBytes(const QImage& picture) {
    if (picture.isNull()) {
        return {};
    }
    const bool alpha = picture.hasAlphaChannel();
    const QImage image = picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    const size_t channels = alpha ? 4 : 3;
    const size_t rowBytes = 1 + channels * static_cast<size_t>(w); // a filter byte (0: none) first
    const size_t rawSize = rowBytes * static_cast<size_t>(h);
    // The zlib stream written by hand: its header, stored blocks of at most 65535 bytes each
    // behind a five-byte header, and the Adler-32 of the rows; the rows go straight into place.
    constexpr size_t kBlock = 65535;
    const size_t blocks = std::max<size_t>(1, (rawSize + kBlock - 1) / kBlock);
    const size_t idatSize = 2 + blocks * 5 + rawSize + 4;
    if (idatSize > 0x7FFFFFFFu) {
        return {}; // more than one chunk may hold
    }
    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    AppendBigEndian(header, static_cast<uint32_t>(w));
    AppendBigEndian(header, static_cast<uint32_t>(h));
    header.push_back(8);                 // bits per channel
    header.push_back(alpha ? 6 : 2);     // RGBA or RGB
    header.append(std::string(3, '\0')); // deflate, adaptive filtering, no interlace
    AppendChunk(png, "IHDR", header);

    const size_t chunkStart = png.size();
    png.resize(chunkStart + 8 + idatSize + 4);
    auto* out = reinterpret_cast<unsigned char*>(png.data());
    StoreBigEndian(out + chunkStart, static_cast<uint32_t>(idatSize));
    std::memcpy(out + chunkStart + 4, "IDAT", 4);
    unsigned char* z = out + chunkStart + 8;
    *z++ = 0x78; // deflate, 32 KiB window
    *z++ = 0x01; // no preset dictionary, fastest; 0x7801 is a multiple of 31
    size_t left = rawSize;
    size_t inBlock = 0; // bytes still to come in the current block
    uLong adler = adler32(0, nullptr, 0);
    const auto put = [&](unsigned char byte) {
        if (inBlock == 0) {
            const size_t size = std::min(kBlock, left);
            *z++ = left == size ? 1 : 0; // last block?
            *z++ = static_cast<unsigned char>(size & 0xFF);
            *z++ = static_cast<unsigned char>(size >> 8);
            *z++ = static_cast<unsigned char>(~size & 0xFF);
            *z++ = static_cast<unsigned char>((~size >> 8) & 0xFF);
            inBlock = size;
        }
        *z++ = byte;
        --inBlock;
        --left;
    };
    std::vector<unsigned char> line(rowBytes);
    for (int y = 0; y < h; ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        unsigned char* row = line.data();
        *row++ = 0;
        for (int x = 0; x < w; ++x) {
            *row++ = static_cast<unsigned char>(qRed(src[x]));
            *row++ = static_cast<unsigned char>(qGreen(src[x]));
            *row++ = static_cast<unsigned char>(qBlue(src[x]));
            if (alpha) {
                *row++ = static_cast<unsigned char>(qAlpha(src[x]));
            }
        }
        adler = adler32_z(adler, line.data(), rowBytes);
        // Whole runs between block headers are copied at once.
        size_t done = 0;
        while (done < rowBytes) {
            if (inBlock == 0) {
                put(line[done++]);
                continue;
            }
            const size_t run = std::min(inBlock, rowBytes - done);
            std::memcpy(z, line.data() + done, run);
            z += run;
            inBlock -= run;
            left -= run;
            done += run;
        }
    }
    StoreBigEndian(z, static_cast<uint32_t>(adler));
    z += 4;
    const size_t crcFrom = chunkStart + 4;
    StoreBigEndian(z, static_cast<uint32_t>(crc32_z(crc32(0, nullptr, 0), out + crcFrom, 4 + idatSize)));
    AppendChunk(png, "IEND", {});
    return png;
}
