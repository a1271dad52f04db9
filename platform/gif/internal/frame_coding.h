#pragma once
// A frame of the GIF writer from its pixels to its coded bytes: the table it is shown with, its
// palette indices and the LZW data giflib codes from them.

#include "platform/gif/colour_quantiser.h"
#include "platform/gif/gif_writer.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gif_internal {

// What a pixel of a frame's rectangle does.
enum PixelState : uint8_t {
    Draw = 0,   // shows a new colour
    Same = 1,   // would show the colour already on the canvas
    Clear = 2,  // transparent in the picture: the canvas shows through
    Refine = 3, // unchanged, but shown off its colour: drawn again where this frame's table is closer
};

struct FrameJob {
    int index = 0;
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = 0;
    int delay = 0;
    bool dither = false;
    int ditherStrength = kDefaultDitherStrength;
    int tableLimit = 256;
    std::vector<uint32_t> pixels; // width x height, ARGB
    std::vector<uint8_t> state;   // PixelState per pixel
    std::vector<uint32_t> shown;  // for Refine pixels, the colour the screen shows (0xRRGGBB)
};

struct FrameChunk {
    bool ok = false;
    std::string error;
    std::string bytes; // graphic control extension, image descriptor, table, data
};

// The smallest power of two, at least 2, that holds `colours` entries.
int TableSizeFor(int colours);

// A colour table with a transparent entry of its own after the visible colours, padded to a
// power-of-two size.
struct ColourTable {
    std::vector<PaletteColour> visible;
    std::vector<PaletteColour> entries;
    int transparentIndex = -1;
};

ColourTable MakeTable(std::vector<PaletteColour> visible, bool withTransparent);

// A frame after colour reduction: its rectangle, table and palette indices.
struct QuantisedFrame {
    int left = 0, top = 0, width = 1, height = 1;
    int disposal = 0;
    int delay = 0;
    bool useTransparent = false;
    bool globalTable = false;
    ColourTable table;
    std::vector<uint8_t> indices;
};

// Palette and pixel indices of one frame. Runs on a worker thread. `shared` is the file's
// global table when there is one; with `mustShare` every frame takes it (a reduced colour depth
// keeps its few colours for the whole animation), otherwise a frame uses it unless a table of
// its own shows the frame's colours clearly better.
QuantisedFrame QuantiseFrame(const FrameJob& job, const ColourTable* shared, bool mustShare,
                             double sharedTableMse);

// The LZW data of one frame with its control block and descriptor. Runs on a worker thread.
FrameChunk CodeFrame(QuantisedFrame& q, const GifAnimationSettings& settings);

} // namespace platform::gif_internal
