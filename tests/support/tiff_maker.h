#pragma once
// TIFF files built at test time, page by page: any size and sample layout, uncompressed or packed
// with deflate here (or strip bytes given as they are, for any compression; LZW streams of zero
// bytes packed as tightly as the format allows), in strips of any
// height or in tiles that share their bytes, in either byte order, with a chain of directories
// that may loop back on itself. And TIFFs as Qt's writer makes them, uncompressed or LZW.

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageWriter>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

struct MadeTiffPage {
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t bitsPerSample = 8;
    uint16_t samplesPerPixel = 3;
    uint16_t photometric = 2;        // RGB
    uint16_t compression = 1;        // 1 none and 8 deflate: `samples` are packed here
    uint32_t rowsPerStrip = 0;       // 0: the page in one strip
    int extraSample = -1;            // ExtraSamples, unless -1
    uint16_t sampleFormat = 0;       // SampleFormat, unless 0
    std::vector<uint16_t> colourMap; // ColorMap (red, green, blue tables), unless empty
    std::string samples;             // the rows, each ending on a whole byte
    std::string stored;              // when not empty: the one strip's bytes as the file holds them
    uint32_t sharedStrips = 0;       // when > 0: `stored` is written once and listed as this many strips
    uint32_t tileWidth = 0;          // with tileLength and `stored`: the page in tiles, all of them `stored`
    uint32_t tileLength = 0;
    bool reuseStored = false; // `stored` where an earlier page of the file wrote the same bytes
};

namespace tiff_maker {

inline void Put(std::string& out, uint64_t value, int bytes, bool bigEndian) {
    for (int i = 0; i < bytes; ++i) {
        const int shift = bigEndian ? 8 * (bytes - 1 - i) : 8 * i;
        out += static_cast<char>((value >> shift) & 0xFF);
    }
}

inline void Patch(std::string& out, size_t at, uint64_t value, bool bigEndian) {
    std::string bytes;
    Put(bytes, value, 4, bigEndian);
    out.replace(at, 4, bytes);
}

inline std::string Deflated(const std::string& bytes) {
    uLongf length = compressBound(static_cast<uLong>(bytes.size()));
    std::string packed(length, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &length, reinterpret_cast<const Bytef*>(bytes.data()),
              static_cast<uLong>(bytes.size()), 9);
    packed.resize(length);
    return packed;
}

// A TIFF LZW stream (most significant bit first, codes widened one early, as the TIFF library
// writes them) that unpacks to `count` zero bytes in the fewest codes: after a clear code each
// code stands for one zero more than the one before it, a table at a time.
inline std::string LzwOfZeros(uint64_t count) {
    std::string out;
    uint64_t pending = 0;
    int pendingBits = 0;
    int width = 9;
    const auto put = [&](uint64_t code) {
        pending = pending << width | code;
        pendingBits += width;
        while (pendingBits >= 8) {
            pendingBits -= 8;
            out += static_cast<char>((pending >> pendingBits) & 0xFF);
        }
    };
    uint64_t freeEntry = 258;
    uint64_t longest = 0; // the zeros the last code stood for; 0 right after a clear code
    // The decoder adds an entry for each code but the first after a clear code, and widens the
    // codes once its next entry passes the width's last but one.
    const auto added = [&] {
        ++freeEntry;
        if (freeEntry > (uint64_t{1} << width) - 2 && width < 12)
            ++width;
    };
    put(256);
    while (count > 0) {
        if (longest == 0) {
            put(0);
            longest = 1;
            --count;
        } else if (freeEntry >= 4094) {
            put(256);
            width = 9;
            freeEntry = 258;
            longest = 0;
        } else {
            // The entry made last stands for `longest` + 1 zeros, entry 258 + i for i + 2.
            const uint64_t take = std::min(count, longest + 1);
            put(take == 1 ? 0 : 258 + (take - 2));
            added();
            longest = take;
            count -= take;
        }
    }
    put(257);
    if (pendingBits > 0)
        out += static_cast<char>((pending << (8 - pendingBits)) & 0xFF);
    return out;
}

} // namespace tiff_maker

// The pages in one file; the last page's directory points back to page `loopTo` (counted from 0),
// or ends the chain when it is -1.
inline std::string MadeTiff(const std::vector<MadeTiffPage>& pages, int loopTo = -1, bool bigEndian = false) {
    using tiff_maker::Put;
    std::string out = bigEndian ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    Put(out, 0, 4, bigEndian); // the first directory, patched below
    std::vector<size_t> directories;
    std::vector<size_t> nextFields;
    std::vector<std::pair<std::string, size_t>> written; // stored strips and where they are
    for (const MadeTiffPage& page : pages) {
        const uint64_t rowBytes = (uint64_t{page.width} * page.bitsPerSample * page.samplesPerPixel + 7) / 8;
        const uint32_t rows = page.rowsPerStrip == 0 ? page.height : page.rowsPerStrip;
        const bool tiled = page.tileWidth > 0 && page.tileLength > 0;
        std::vector<size_t> stripAt;
        std::vector<uint64_t> counts;
        const auto write = [&](const std::string& strip) {
            stripAt.push_back(out.size());
            counts.push_back(strip.size());
            out += strip;
            if (out.size() % 2 != 0)
                out += '\0';
        };
        if (page.stored.empty()) {
            for (uint32_t row = 0; row < page.height; row += rows) {
                std::string strip = page.samples.substr(std::min<size_t>(page.samples.size(), row * rowBytes),
                                                        std::min(rows, page.height - row) * rowBytes);
                write(page.compression == 8 ? tiff_maker::Deflated(strip) : strip);
            }
        } else {
            size_t at = out.size();
            auto earlier = std::find_if(written.begin(), written.end(),
                                        [&](const auto& w) { return w.first == page.stored; });
            if (!page.reuseStored || earlier == written.end()) {
                write(page.stored);
                written.emplace_back(page.stored, at);
            } else {
                at = earlier->second;
            }
            const uint64_t chunks = tiled ? uint64_t{(page.width + page.tileWidth - 1) / page.tileWidth} *
                                                ((page.height + page.tileLength - 1) / page.tileLength)
                                          : std::max<uint32_t>(page.sharedStrips, 1);
            stripAt.assign(chunks, at);
            counts.assign(chunks, page.stored.size());
        }
        // Each field: tag, type, count and its values, stored after the strips when they do not
        // fit the field's four bytes.
        struct Field {
            uint16_t tag;
            uint16_t type; // 3 SHORT, 4 LONG
            std::vector<uint64_t> values;
        };
        std::vector<Field> fields = {{256, 4, {page.width}}, {257, 4, {page.height}}};
        fields.push_back({258, 3, std::vector<uint64_t>(page.samplesPerPixel, page.bitsPerSample)});
        fields.push_back({259, 3, {page.compression}});
        fields.push_back({262, 3, {page.photometric}});
        if (!tiled)
            fields.push_back({273, 4, std::vector<uint64_t>(stripAt.begin(), stripAt.end())});
        fields.push_back({277, 3, {page.samplesPerPixel}});
        if (!tiled) {
            fields.push_back({278, 4, {rows}});
            fields.push_back({279, 4, counts});
        }
        if (!page.colourMap.empty())
            fields.push_back({320, 3, std::vector<uint64_t>(page.colourMap.begin(), page.colourMap.end())});
        if (tiled) {
            fields.push_back({322, 4, {page.tileWidth}});
            fields.push_back({323, 4, {page.tileLength}});
            fields.push_back({324, 4, std::vector<uint64_t>(stripAt.begin(), stripAt.end())});
            fields.push_back({325, 4, counts});
        }
        if (page.extraSample >= 0)
            fields.push_back({338, 3, {static_cast<uint64_t>(page.extraSample)}});
        if (page.sampleFormat != 0)
            fields.push_back({339, 3, std::vector<uint64_t>(page.samplesPerPixel, page.sampleFormat)});
        std::vector<std::string> values;
        std::vector<size_t> valuesAt;
        for (const Field& field : fields) {
            std::string bytes;
            for (uint64_t value : field.values)
                Put(bytes, value, field.type == 3 ? 2 : 4, bigEndian);
            if (bytes.size() > 4) {
                valuesAt.push_back(out.size());
                out += bytes;
            } else {
                valuesAt.push_back(0);
                bytes.resize(4, '\0');
            }
            values.push_back(bytes);
        }
        if (out.size() % 2 != 0)
            out += '\0';
        directories.push_back(out.size());
        Put(out, fields.size(), 2, bigEndian);
        for (size_t i = 0; i < fields.size(); ++i) {
            Put(out, fields[i].tag, 2, bigEndian);
            Put(out, fields[i].type, 2, bigEndian);
            Put(out, fields[i].values.size(), 4, bigEndian);
            if (valuesAt[i] != 0)
                Put(out, valuesAt[i], 4, bigEndian);
            else
                out += values[i];
        }
        nextFields.push_back(out.size());
        Put(out, 0, 4, bigEndian);
    }
    tiff_maker::Patch(out, 4, directories.front(), bigEndian);
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        tiff_maker::Patch(out, nextFields[i], directories[i + 1], bigEndian);
    if (loopTo >= 0)
        tiff_maker::Patch(out, nextFields.back(), directories[static_cast<size_t>(loopTo)], bigEndian);
    return out;
}

// A page of `width` x `height` RGB pixels of one colour.
inline MadeTiffPage SolidRgbTiffPage(uint32_t width, uint32_t height, QRgb colour, uint16_t compression = 1) {
    MadeTiffPage page;
    page.width = width;
    page.height = height;
    page.compression = compression;
    for (uint64_t i = 0; i < uint64_t{width} * height; ++i) {
        page.samples += static_cast<char>(qRed(colour));
        page.samples += static_cast<char>(qGreen(colour));
        page.samples += static_cast<char>(qBlue(colour));
    }
    return page;
}

// The TIFF Qt's writer makes of `image`: compression 0 none, 1 LZW.
inline std::string QtTiffBytes(const QImage& image, int compression) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "tiff");
    writer.setCompression(compression);
    if (!writer.write(image))
        return {};
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
