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
    layout.globalPalette = (byte(10) & 0x80) != 0;
    size_t at = 13;
    if (layout.globalPalette) {
        layout.globalPaletteEntries = 1 << ((byte(10) & 7) + 1);
        at += size_t{3} * static_cast<size_t>(layout.globalPaletteEntries);
    }
    // Sub-blocks up to their terminator (or the end of the bytes); returns the data bytes present.
    const auto skipSubBlocks = [&b, &byte, &layout](size_t& at, bool pictureData) {
        uint64_t present = 0;
        while (at < b.size() && byte(at) != 0) {
            const size_t length = byte(at);
            const size_t here = std::min(length, b.size() - at - 1);
            if (pictureData && here < length) {
                layout.cutBlockAt = at;
                layout.cutBlockPresent = static_cast<int>(here);
            }
            present += here;
            at += length + 1;
        }
        ++at;
        return present;
    };
    while (at < b.size()) {
        const unsigned kind = byte(at);
        if (kind == 0x21) {
            at += 2;
            skipSubBlocks(at, false);
        } else if (kind == 0x2C) {
            if (at + 10 > b.size())
                break;
            GifFrameLayout frame;
            frame.left = static_cast<int>(byte(at + 1) | byte(at + 2) << 8);
            frame.top = static_cast<int>(byte(at + 3) | byte(at + 4) << 8);
            frame.width = static_cast<int>(byte(at + 5) | byte(at + 6) << 8);
            frame.height = static_cast<int>(byte(at + 7) | byte(at + 8) << 8);
            const unsigned flags = byte(at + 9);
            frame.localPalette = (flags & 0x80) != 0;
            at += 10;
            if (frame.localPalette) {
                frame.localPaletteEntries = 1 << ((flags & 7) + 1);
                at += size_t{3} * static_cast<size_t>(frame.localPaletteEntries);
            }
            frame.minCodeSize = static_cast<int>(byte(at));
            at += 1;
            frame.dataBytes = at <= b.size() ? skipSubBlocks(at, true) : 0;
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
    // Counted a width at a time (every picture of a file is bounded before it is read, so a
    // code at a time costs thousands of steps a frame): within one width each code adds a table
    // entry and stands for one pixel more than the code before it.
    for (;;) {
        if (nextCode >= kLzwTableSize && width == kLzwMaxBits) {
            // The table is full: every further code is 12 bits and at most a full table's string.
            return pixels + bits / kLzwMaxBits * kLzwTableSize;
        }
        // Decoders widen the codes once the table passes the width's last entry; widening a code
        // later than any of them keeps the figure an upper bound.
        const uint64_t atThisWidth =
            width < kLzwMaxBits ? (uint64_t{1} << width) + 2 - nextCode : kLzwTableSize - nextCode;
        const uint64_t codes = std::min(atThisWidth, bits / static_cast<uint64_t>(width));
        // Codes standing for longest + 1, longest + 2, ..., up to the table's size.
        const uint64_t growing = std::min(codes, kLzwTableSize - std::min(longest, kLzwTableSize));
        pixels += growing * longest + growing * (growing + 1) / 2 + (codes - growing) * kLzwTableSize;
        longest = std::min(longest + codes, kLzwTableSize);
        bits -= codes * static_cast<uint64_t>(width);
        nextCode += codes;
        if (codes < atThisWidth)
            return pixels;
        if (width < kLzwMaxBits)
            ++width;
    }
}

GifScreen ShownGifScreen(const GifLayout& layout) {
    GifScreen screen{layout.screenWidth, layout.screenHeight};
    // Each side grows to hold the first frame with pixels at its place, as Chromium does (Firefox
    // takes that frame's own size and moves the frame to the corner, the same picture for a
    // frame at (0, 0)): a frame at an offset past a 0 x 0 screen still shows. Frames without
    // pixels are skipped unseen, so they grow nothing.
    for (const GifFrameLayout& frame : layout.frames) {
        if (frame.width == 0 || frame.height == 0)
            continue;
        screen.width = std::max(screen.width, frame.left + frame.width);
        screen.height = std::max(screen.height, frame.top + frame.height);
        break;
    }
    return screen;
}

GifVisibleRect VisibleGifRect(int left, int top, int width, int height, const GifScreen& screen) {
    // Offsets are unsigned in the file: only the right and bottom can reach past the screen.
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left >= screen.width || top >= screen.height)
        return {};
    return {std::min(width, screen.width - left), std::min(height, screen.height - top)};
}

namespace {

bool Fillable(const GifFrameLayout& frame, uint64_t most) {
    return static_cast<uint64_t>(frame.width) * static_cast<uint64_t>(frame.height) <= most;
}

uint64_t ScreenPixels(const GifScreen& screen) {
    return static_cast<uint64_t>(screen.width) * static_cast<uint64_t>(screen.height);
}

GifVisibleRect OnScreen(const GifFrameLayout& frame, const GifScreen& screen) {
    return VisibleGifRect(frame.left, frame.top, frame.width, frame.height, screen);
}

// The most pixels of the screen a frame's data (decoding to at most `most` pixels) could fill. A
// frame within the screen is counted at its data's bound. One reaching past it fills its declared
// rows one after the other, so it shows at most the visible width of each row its data reaches,
// and no row below the screen.
uint64_t FillableOnScreen(const GifFrameLayout& frame, const GifVisibleRect& shown, uint64_t most) {
    if (shown.width == frame.width && shown.height == frame.height)
        return most;
    const uint64_t width = static_cast<uint64_t>(frame.width);
    const uint64_t rows = std::min<uint64_t>(static_cast<uint64_t>(shown.height), most / width + 1);
    return std::min(most, rows * static_cast<uint64_t>(shown.width));
}

// The most pixels the data of the frames a decoder reads could fill on the screen, counted until
// `enough`. Frames with no pixel on the screen are skipped undecoded: they fill nothing.
uint64_t FillablePixels(const GifLayout& layout, const GifScreen& screen, uint64_t enough) {
    uint64_t coverable = 0;
    for (const GifFrameLayout& frame : layout.frames) {
        const GifVisibleRect shown = OnScreen(frame, screen);
        if (shown.Empty())
            continue;
        const uint64_t most = MostLzwPixels(frame.dataBytes, frame.minCodeSize);
        coverable += FillableOnScreen(frame, shown, most);
        if (coverable >= enough)
            break;
        if (!Fillable(frame, most))
            break; // decoders read no further than the first frame cut short
    }
    return coverable;
}

// Whether a decoder may allocate the screen, onto which every frame is decoded: it is within
// kGifFreeScreenPixels, or no larger than the data of the frames a decoder reads (those it takes
// whole and the first it cannot, read as far as its data goes) could fill.
bool GifScreenAllowed(const GifLayout& layout, const GifScreen& screen) {
    const uint64_t pixels = ScreenPixels(screen);
    return pixels <= kGifFreeScreenPixels || FillablePixels(layout, screen, pixels) >= pixels;
}

} // namespace

GifDecodePlan PlanGifDecode(const GifLayout& layout, const GifReadLimits& limits) {
    GifDecodePlan plan;
    const GifScreen shown = ShownGifScreen(layout);
    plan.screenWidth = shown.width;
    plan.screenHeight = shown.height;
    const auto refuse = [&plan](GifRefusal why, uint64_t figure, uint64_t limit) {
        plan.refusal = why;
        plan.figure = figure;
        plan.limit = limit;
        return plan;
    };
    if (!layout.isGif)
        return refuse(GifRefusal::kNotGif, 0, 0);
    // Bytes with no frame at all are cut or broken, whatever their header declares.
    if (layout.frames.empty())
        return refuse(GifRefusal::kNoFrame, 0, 0);
    const uint64_t screen = ScreenPixels(shown);
    if (screen == 0)
        return refuse(GifRefusal::kEmptyScreen, 0, 0);
    if (screen > static_cast<uint64_t>(limits.maxScreenPixels))
        return refuse(GifRefusal::kScreenTooLarge, screen, static_cast<uint64_t>(limits.maxScreenPixels));
    if (!GifScreenAllowed(layout, shown)) {
        plan.fillablePixels = FillablePixels(layout, shown, screen);
        return refuse(GifRefusal::kScreenBeyondData, screen, kGifFreeScreenPixels);
    }
    uint64_t framePixels = 0;
    int withPixels = 0;  // frames with pixels on the screen up to the first cut short, kept or not
    uint64_t number = 0; // of the frame in the file, counting every one
    for (const GifFrameLayout& frame : layout.frames) {
        ++number;
        const GifVisibleRect onScreen = OnScreen(frame, shown);
        if (onScreen.Empty())
            continue;
        const bool fillable = Fillable(frame, MostLzwPixels(frame.dataBytes, frame.minCodeSize));
        if (withPixels == 0 && !fillable)
            return refuse(GifRefusal::kNoWholeFrame, 0, 0);
        ++withPixels;
        if (plan.frames < limits.maxFrames) {
            if (!frame.localPalette && !layout.globalPalette)
                return refuse(GifRefusal::kNoColourTable, number, 0);
            ++plan.frames;
            plan.wholeFrames += fillable ? 1 : 0;
            // All of it is decoded, whatever part the screen keeps: a frame reaching past the
            // screen costs no less time than one within it.
            framePixels += static_cast<uint64_t>(frame.width) * static_cast<uint64_t>(frame.height);
        }
        if (!fillable)
            break; // a reader takes this one as far as its data goes, and none after it
    }
    if (plan.frames == 0)
        return refuse(GifRefusal::kNoFrame, static_cast<uint64_t>(layout.frames.size()), 0);
    if (withPixels > limits.maxFrames && !limits.leaveOutFramesPastMax)
        return refuse(GifRefusal::kTooManyFrames, static_cast<uint64_t>(withPixels),
                      static_cast<uint64_t>(limits.maxFrames));
    if (framePixels > static_cast<uint64_t>(limits.maxTotalPixels))
        return refuse(GifRefusal::kTooManyPixels, framePixels, static_cast<uint64_t>(limits.maxTotalPixels));
    return plan;
}

} // namespace platform
