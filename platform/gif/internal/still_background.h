#pragma once
// The still background: the pixels no frame changes, which count for more in the shared table,
// and the first frames' redrawing of those the first frame showed off their colours.

#include "platform/gif/colour_quantiser.h"
#include "platform/gif/gif_writer.h"
#include "platform/gif/internal/frame_coding.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::gif_internal {

// What the screen shows while the first frames are worked on one after another, so that the
// frames that follow can draw the still pixels which the first one showed off their colours
// again, with colours of their own tables. A still picture of more colours than one table holds
// is shown ever closer that way, at the cost of the few frames' tables.
class ShownScreen {
public:
    ShownScreen(int width, int height)
        : width_(width), height_(height), shown_(size_t(width) * height, 0),
          wanted_(size_t(width) * height, 0), known_(size_t(width) * height, 0) {}

    // The screen after a frame (its disposal leaving it as drawn).
    void Apply(const FrameJob& job, const QuantisedFrame& q);

    // Turns the still pixels of the frame that are shown off their colour into Refine pixels of
    // its job, growing its rectangle to hold them. False, leaving the job alone, where the frame
    // does not cover the screen as it is or fewer than `minimum` pixels would be redrawn.
    bool Extend(FrameJob& job, const GifFrameSettings& s, const QImage& picture, size_t minimum) const;

private:
    int width_, height_;
    std::vector<uint32_t> shown_;  // the colour on the screen
    std::vector<uint32_t> wanted_; // the source colour it stands for
    std::vector<uint8_t> known_;
};

// The colours of every pixel a frame shows, counted into `histogram`.
void CountShownColours(const QImage& picture, bool transparent, ColourHistogram& histogram);

// The pixels of the first picture that every picture compared with it shows alike.
class StillPixels {
public:
    StillPixels(const GifFrameSettings& frame, const QImage& argb)
        : first_(argb), x_(frame.xOffset), y_(frame.yOffset),
          changed_(size_t(argb.width()) * argb.height(), 0) {}

    void Compare(const GifFrameSettings& frame, const QImage& picture);
    void Merge(const StillPixels& other);
    // The colours of the still pixels that are shown, `weight` times each, into `histogram`.
    void Count(bool transparent, uint32_t weight, ColourHistogram& histogram) const;

private:
    QImage first_;
    int x_, y_;
    std::vector<uint8_t> changed_;
    bool allChanged_ = false;
};

} // namespace platform::gif_internal
