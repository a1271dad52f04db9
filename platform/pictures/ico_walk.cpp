/*
 * Checks icon and cursor files by walking the directory and testing each entry's bytes as a PNG or
 * a DIB. It returns a user-facing message for the first entry that fails. Entries that start with
 * the PNG signature go to PngChunkProblem; all others go to DibProblem, which compares the bytes a
 * header's size, depth and colour table require with the bytes present. Each message starts with
 * EntryName's 1-based entry number, followed by the reason. The first entry's declared size goes
 * into the layout, and the layout is written only when every entry passes.
 */
#include "platform/pictures/ico_walk.h"

#include "platform/bytes/little_endian.h"
#include "platform/pictures/png_chunks.h"

#include <algorithm>
#include <cstdlib>

namespace platform {
namespace {

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1A\n", 8);

// No bounds check: callers make sure that `at` plus the width read lies inside `b`.
uint32_t U32(std::string_view b, size_t at) {
    return static_cast<uint32_t>(LoadLittleEndian(b.data() + at, 4));
}
uint32_t U16(std::string_view b, size_t at) {
    return static_cast<uint32_t>(LoadLittleEndian(b.data() + at, 2));
}

std::string EntryName(int number) {
    return "中的第 " + std::to_string(number) + " 个图标";
}

// A DIB's colour mask and its 1-bit transparency mask, each row padded to four bytes; the rows
// of both make up the height the header gives.
std::string DibProblem(std::string_view dib, int number, uint32_t& width, uint32_t& height) {
    // Sixteen bytes cover every field read from a 12-byte core header.
    if (dib.size() < 16)
        return EntryName(number) + "已损坏：位图头不完整。";
    const uint32_t headerSize = U32(dib, 0);
    uint64_t w = 0;
    uint64_t h = 0;
    uint64_t bits = 0;
    uint64_t colours = 0;
    // A 12-byte core header holds 16-bit sizes. Larger headers hold signed 32-bit sizes, whose
    // absolute value is taken so that a top-down height counts like a bottom-up one.
    if (headerSize == 12) {
        w = U16(dib, 4);
        h = U16(dib, 6);
        bits = U16(dib, 10);
    } else if (headerSize >= 40 && dib.size() >= 40) {
        w = static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(U32(dib, 4)))));
        h = static_cast<uint64_t>(std::abs(static_cast<int64_t>(static_cast<int32_t>(U32(dib, 8)))));
        bits = U16(dib, 14);
        colours = U32(dib, 32);
    } else {
        return EntryName(number) + "已损坏：位图头不完整。";
    }
    // For example, a 32×32 icon declares a height of 64 here, which is halved to 32.
    h /= 2; // the colour rows, then the mask rows
    width = static_cast<uint32_t>(std::min<uint64_t>(w, UINT32_MAX));
    height = static_cast<uint32_t>(std::min<uint64_t>(h, UINT32_MAX));
    // Depths up to 8 that give no colour count use the full table; for example, 4 bits gives 16
    // entries. Core headers use 3-byte entries, others 4-byte entries.
    if (bits <= 8 && colours == 0)
        colours = uint64_t{1} << bits;
    const uint64_t table = bits <= 8 ? colours * (headerSize == 12 ? 3 : 4) : 0;
    // Rows are rounded up to 32 bits. For example, 32×32 at 4 bits needs 40 + 16×4 + 16×32 = 616
    // bytes.
    const uint64_t needed = headerSize + table + (w * bits + 31) / 32 * 4 * h;
    if (needed > dib.size())
        return EntryName(number) + "（" + std::to_string(w) + "×" + std::to_string(h) + "）只有 " +
               std::to_string(dib.size()) + " 字节，而它的位图至少需要 " + std::to_string(needed) + " 字节。";
    return {};
}

} // namespace

std::string IcoProblem(std::string_view b, IcoLayout* layout) {
    IcoLayout read;
    // The reserved word must be 0 and the type must be 1 or 2.
    if (b.size() < 6 || U16(b, 0) != 0 || (U16(b, 2) != 1 && U16(b, 2) != 2))
        return "不是图标文件。";
    const uint32_t count = U16(b, 4);
    // A zero count fails, and so does a directory of 16-byte entries that runs past the bytes.
    if (count == 0 || 6 + uint64_t{16} * count > b.size())
        return "已损坏：图标目录不完整。";
    read.entries = static_cast<int>(count);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 6 + 16 * static_cast<size_t>(i);
        const uint64_t size = U32(b, entry + 8);
        const uint64_t offset = U32(b, entry + 12);
        const int number = static_cast<int>(i) + 1;
        // An offset past the end fails, while a declared size past the end is only clipped to the
        // bytes that are there.
        if (offset >= b.size())
            return EntryName(number) + "已损坏：它的数据在文件之外。";
        // What the icon reader reads of the entry: what it declares, as far as the file goes.
        const std::string_view data = b.substr(offset, std::min<uint64_t>(size, b.size() - offset));
        uint32_t width = 0;
        uint32_t height = 0;
        std::string problem;
        // Data shorter than the signature compares unequal and goes to DibProblem.
        if (data.substr(0, kPngSignature.size()) == kPngSignature) {
            PngLayout png;
            problem = PngChunkProblem(data, &png);
            if (!problem.empty())
                return EntryName(number) + problem;
            width = png.width;
            height = png.height;
        } else {
            problem = DibProblem(data, number, width, height);
            if (!problem.empty())
                return problem;
        }
        // Only the first entry's size is recorded.
        if (i == 0) {
            read.width = width;
            read.height = height;
        }
    }
    // The layout is written only after every entry passes.
    if (layout != nullptr)
        *layout = read;
    return {};
}

} // namespace platform
