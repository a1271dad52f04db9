#pragma once
// The header of a benchmark's draft: a white stage of `width` x `height` with the designer's
// starting shape box, `frames` frames at the frame-rate text `rate`, frame 1 current.

#include "document/draft/draft_document.h"

#include <string>

namespace bench {

inline DraftHeader AnimationHeader(int width, int height, int frames, std::string rate) {
    DraftHeader h;
    h.BoardWidth = h.Width = width;
    h.BoardHeight = h.Height = height;
    h.ShapeBoxWidth = 180;
    h.ShapeBoxHeight = 250;
    h.BackColour = 0xFFFFFF;
    h.CurrentFrame = 1;
    h.FrameCount = frames;
    h.HasFrameRateText = true;
    h.FrameRateText = std::move(rate);
    return h;
}

} // namespace bench
