#pragma once
// What a GIF declares and what its bytes can actually hold, read by walking its blocks without
// decoding anything. A decoder allocates a frame from the sizes the file declares; a few bytes
// can declare 65535 x 4096 pixels. The LZW data present bounds how many pixels a frame can
// really carry, so a screen beyond a modest size that the data cannot fill even at the format's
// best compression is refused before anything is allocated for it, and a frame its own data
// cannot fill is no whole frame: the cost of a picture follows the bytes it brings, not the
// sizes it claims.
//
// Frames reaching past the screen are clipped to it, as other readers clip them; only the screen
// may grow, to hold the first frame shown, so every frame still costs no more than the screen.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform {

struct GifFrameLayout {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int minCodeSize = 0;    // the LZW minimum code size byte
    uint64_t dataBytes = 0; // LZW bytes present in the frame's sub-blocks
    bool localPalette = false;
    int localPaletteEntries = 0; // colours of its own table; 0 when it has none
};

struct GifLayout {
    bool isGif = false;
    int screenWidth = 0;
    int screenHeight = 0;
    bool globalPalette = false;
    int globalPaletteEntries = 0;       // colours of the global table; 0 when there is none
    std::vector<GifFrameLayout> frames; // every image descriptor met, in order
    // Where the file ends inside a frame's data sub-block: the offset of that block's length byte
    // and the data bytes present after it (0 and 0 when no block is cut).
    size_t cutBlockAt = 0;
    int cutBlockPresent = 0;
};

GifLayout ReadGifLayout(std::string_view bytes);

// The most pixels `dataBytes` of LZW codes can decode to, for any valid stream: the k-th code
// after a clear stands for at most k pixels (each new table entry is one longer than an entry
// before it) and never more than the table's 4,096, and codes are at least minCodeSize + 1 bits
// wide, widening as the table fills. Clear codes only lower the figure, so a stream without
// them gives the bound.
uint64_t MostLzwPixels(uint64_t dataBytes, int minCodeSize);

// A screen of up to this many pixels (32 MB decoded: a 3840 x 2160 screen fits) is allowed
// whatever its frames hold: it costs little on its own, and the decode budget counts it once for
// every frame.
inline constexpr uint64_t kGifFreeScreenPixels = uint64_t{1} << 23;

// What a reader of a GIF may take. Frames past maxFrames are refused, or left unread when
// leaveOutFramesPastMax (a picture keeps its first frames, as a viewer would show them).
struct GifReadLimits {
    int64_t maxScreenPixels = int64_t(1) << 26; // 64 M pixels: 8192 x 8192
    int64_t maxTotalPixels = int64_t(1) << 28;  // over all frames' own rectangles
    int maxFrames = 100000;
    bool leaveOutFramesPastMax = false;
};

// The screen the frames are composed on: the declared one, grown where it does not hold the first
// frame with pixels at its place (a screen written as 0 x 0, or with the size of a smaller
// picture). Browsers grow it so; later frames are clipped to it.
struct GifScreen {
    int width = 0;
    int height = 0;
};
GifScreen ShownGifScreen(const GifLayout& layout);

// The part of a frame on the screen; empty (0 x 0) when none of it is.
struct GifVisibleRect {
    int width = 0;
    int height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
};
GifVisibleRect VisibleGifRect(int left, int top, int width, int height, const GifScreen& screen);

// Why a GIF is refused before anything is decoded; kNone when it may be read.
enum class GifRefusal {
    kNone,
    kNotGif,
    kEmptyScreen,      // the screen has no pixels
    kScreenTooLarge,   // beyond maxScreenPixels
    kScreenBeyondData, // beyond kGifFreeScreenPixels, and its data could not fill it
    kNoWholeFrame,     // the first frame with pixels on the screen cannot be filled by its data
    kNoFrame,          // no frame with pixels; figure: the frames the file holds
    kNoColourTable,    // figure: the frame (counting every one in the file) without a colour table
    kTooManyFrames,
    kTooManyPixels, // the frames' own rectangles (all decoded), beyond maxTotalPixels
};

// What reading a GIF will take, from its layout alone. Frames without pixels on the screen are
// skipped (other decoders do the same; their delay goes to a frame that is shown). `frames`
// counts those a reader keeps: the whole ones and one cut short after them, within the limits.
// A frame is whole when its data can fill its declared rectangle: its rows arrive one after the
// other at its declared width, whatever part of them the screen shows.
struct GifDecodePlan {
    GifRefusal refusal = GifRefusal::kNone;
    int screenWidth = 0; // the screen shown (ShownGifScreen)
    int screenHeight = 0;
    int frames = 0;
    int wholeFrames = 0; // of those, the ones their data can fill
    // For a refusal, the figure that was too large and the limit it passed: pixels, or frames.
    uint64_t figure = 0;
    uint64_t limit = 0;
    uint64_t fillablePixels = 0; // kScreenBeyondData: the most the data could fill
};

GifDecodePlan PlanGifDecode(const GifLayout& layout, const GifReadLimits& limits);

} // namespace platform
