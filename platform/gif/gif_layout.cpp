#include "platform/gif/gif_layout.h"

#include <algorithm>

namespace platform {

namespace {

constexpr uint64_t kLzwTableSize = 4096;
constexpr int kLzwMaxBits = 12;

} // namespace

GifLayout ReadGifLayout(std::string_view b) {
    GifLayout layout;
    if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a"))
        return layout;
    const auto byte = [&b](size_t at) -> unsigned {
        return at < b.size() ? static_cast<unsigned char>(b[at]) : 0u;
    };
    layout.isGif = true;
    layout.screenWidth = static_cast<int>(byte(6) | byte(7) << 8);
    layout.screenHeight = static_cast<int>(byte(8) | byte(9) << 8);
    size_t at = 13;
    if (byte(10) & 0x80)
        at += size_t{3} << ((byte(10) & 7) + 1);
    // Sub-blocks up to their terminator (or the end of the bytes); returns the data bytes present.
    const auto skipSubBlocks = [&b, &byte](size_t& at) {
        uint64_t present = 0;
        while (at < b.size() && byte(at) != 0) {
            const size_t length = byte(at);
            present += std::min(length, b.size() - at - 1);
            at += length + 1;
        }
        ++at;
        return present;
    };
    while (at < b.size()) {
        const unsigned kind = byte(at);
        if (kind == 0x21) {
            at += 2;
            skipSubBlocks(at);
        } else if (kind == 0x2C) {
            if (at + 10 > b.size())
                break;
            GifFrameLayout frame;
            frame.left = static_cast<int>(byte(at + 1) | byte(at + 2) << 8);
            frame.top = static_cast<int>(byte(at + 3) | byte(at + 4) << 8);
            frame.width = static_cast<int>(byte(at + 5) | byte(at + 6) << 8);
            frame.height = static_cast<int>(byte(at + 7) | byte(at + 8) << 8);
            const unsigned flags = byte(at + 9);
            at += 10;
            if (flags & 0x80)
                at += size_t{3} << ((flags & 7) + 1);
            frame.minCodeSize = static_cast<int>(byte(at));
            at += 1;
            frame.dataBytes = at <= b.size() ? skipSubBlocks(at) : 0;
            layout.frames.push_back(frame);
        } else {
            break; // the trailer, or bytes no decoder reads further
        }
    }
    return layout;
}

uint64_t MostLzwPixels(uint64_t dataBytes, int minCodeSize) {
    const int rootBits = std::clamp(minCodeSize, 0, kLzwMaxBits - 1);
    int width = rootBits + 1;
    uint64_t bits = dataBytes * 8;
    uint64_t nextCode = (uint64_t{1} << rootBits) + 2; // the first free table entry
    uint64_t pixels = 0;
    uint64_t longest = 0; // the longest string a code may stand for by now
    while (bits >= static_cast<uint64_t>(width)) {
        if (nextCode >= kLzwTableSize && width == kLzwMaxBits) {
            // The table is full: every further code is 12 bits and at most a full table's string.
            return pixels + bits / kLzwMaxBits * kLzwTableSize;
        }
        bits -= static_cast<uint64_t>(width);
        longest = std::min(longest + 1, kLzwTableSize);
        pixels += longest;
        ++nextCode;
        // Decoders widen the codes once the table passes the width's last entry; widening a code
        // later than any of them keeps the figure an upper bound.
        if (nextCode > (uint64_t{1} << width) + 1 && width < kLzwMaxBits)
            ++width;
    }
    return pixels;
}

namespace {

bool Fillable(const GifFrameLayout& frame, uint64_t most) {
    return static_cast<uint64_t>(frame.width) * static_cast<uint64_t>(frame.height) <= most;
}

} // namespace

bool GifScreenAllowed(const GifLayout& layout) {
    const uint64_t screen =
        static_cast<uint64_t>(layout.screenWidth) * static_cast<uint64_t>(layout.screenHeight);
    if (screen <= kGifFreeScreenPixels)
        return true;
    uint64_t coverable = 0;
    for (const GifFrameLayout& frame : layout.frames) {
        const uint64_t most = MostLzwPixels(frame.dataBytes, frame.minCodeSize);
        coverable += most;
        if (screen <= coverable)
            return true;
        if (!Fillable(frame, most))
            break; // decoders read no further than the first frame cut short
    }
    return false;
}

int CoverableGifFrames(const GifLayout& layout) {
    if (!GifScreenAllowed(layout))
        return 0;
    int frames = 0;
    for (const GifFrameLayout& frame : layout.frames) {
        if (!Fillable(frame, MostLzwPixels(frame.dataBytes, frame.minCodeSize)))
            break;
        ++frames;
    }
    return frames;
}

} // namespace platform
