#pragma once
// The header of a small draft as the tests write one through the draft writer: a 550 x 400 stage
// showing frame 1 of `frames` at the frame rate `rate`, the rest as a new document has it.

#include "document/draft/draft_document.h"

#include <string>
#include <utility>

inline DraftHeader StageHeader(int frames = 1, std::string rate = "12") {
    DraftHeader header;
    header.Width = 550;
    header.Height = 400;
    header.FrameCount = frames;
    header.CurrentFrame = 1;
    header.FrameRateText = std::move(rate);
    return header;
}
