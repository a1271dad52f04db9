#pragma once
// What a GIF declares and what its bytes can actually hold, read by walking its blocks without
// decoding anything. A decoder allocates a frame from the sizes the file declares; a few bytes
// can declare 65535 x 4096 pixels. The LZW data present bounds how many pixels a frame can
// really carry, so a screen beyond a modest size that the data cannot fill even at the format's
// best compression is refused before anything is allocated for it, and a frame its own data
// cannot fill is no whole frame: the cost of a picture follows the bytes it brings, not the
// sizes it claims.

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
};

struct GifLayout {
    bool isGif = false;
    int screenWidth = 0;
    int screenHeight = 0;
    std::vector<GifFrameLayout> frames; // every image descriptor met, in order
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

// Whether a decoder may allocate the screen, onto which every frame is decoded: it is within
// kGifFreeScreenPixels, or no larger than the data of the frames a decoder reads (those it takes
// whole and the first it cannot, read as far as its data goes) could fill.
bool GifScreenAllowed(const GifLayout& layout);

// How many leading frames a decoder may take whole: each must be fillable by its own data, and
// the screen allowed. 0 when not even the first frame (or the screen) is. A frame after these
// was cut short, or its data is damaged: a decoder may take as many of its rows as its data
// holds, and none after it.
int CoverableGifFrames(const GifLayout& layout);

} // namespace platform
