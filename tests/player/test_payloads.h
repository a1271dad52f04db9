#pragma once
// Small payloads for the player's tests, built with the designer's draft writer.

#include "document/draft/draft_writer.h"
#include "platform/packed/packed_block.h"
#include "support/filled_rectangle.h"

#include <string>
#include <string_view>
#include <vector>

namespace player_test {

// A header for a stage of `width` x `height` in `colour` (0x00BBGGRR) with `frames` frames at
// the frame-rate text `rate`.
inline DraftHeader Header(int width, int height, int colour, int frames, std::string rate) {
    DraftHeader h;
    h.ShapeBoxWidth = 700;
    h.ShapeBoxHeight = 500;
    h.BoardWidth = width;
    h.BoardHeight = height;
    h.Width = width;
    h.Height = height;
    h.BackColour = colour;
    h.CurrentFrame = 1;
    h.FrameCount = frames;
    h.HasFrameRateText = true;
    h.FrameRateText = std::move(rate);
    return h;
}

inline std::string Draft(const DraftHeader& header, const std::vector<ElementRecord>& elements) {
    return WriteDraftText(header, {}, elements);
}

// The packed payload of a draft text with an optional tag and sound.
inline std::string Payload(std::string_view draft, std::string_view tag = {}, std::string_view sound = {},
                           bool marker = true) {
    std::string unpacked(draft);
    if (marker) {
        unpacked += "$#@*&$";
    }
    unpacked += tag;
    unpacked += sound;
    return platform::PackBlock(unpacked);
}

} // namespace player_test
