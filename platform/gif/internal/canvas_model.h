#pragma once
// What the screen shows, frame after frame, in the source's colours: the GIF writer's model of the
// screen, which finds the pixels a frame leaves as they are.

#include "platform/gif/gif_writer.h"
#include "platform/gif/internal/frame_coding.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace platform::gif_internal {

// An indexed picture keeps to its table's size (a picture reduced to 4 bits gives 16 entries).
int TableLimitOf(const QImage& picture);

// The picture in 32 bits per pixel, alpha in the top byte; RGB32 (alpha always 0xFF) as it is.
QImage Argb(const QImage& picture);

// Keeps track of what the screen shows, in source colours, so that unchanged pixels are found.
class CanvasModel {
public:
    CanvasModel(int width, int height) : width_(width), height_(height), pixels_(size_t(width) * height, 0) {}

    // Works out the frame's rectangle and pixel states, then applies the frame and its disposal.
    // `tolerance`: the squared RGB distance within which a pixel counts as unchanged.
    FrameJob Plan(int index, const GifFrameSettings& s, const QImage& picture, bool optimize, int tolerance);

private:
    static bool Unchanged(uint32_t shown, uint32_t p, int tolerance);
    int width_, height_;
    // What the screen shows, as the source colours last drawn there (0: nothing). A pixel left
    // alone within the tolerance keeps the colour it was drawn with, so errors cannot add up.
    std::vector<uint32_t> pixels_;
};

} // namespace platform::gif_internal
