#pragma once
// Picture elements as a draft holds them, and a draft of nothing but such elements written by the
// program's draft writer: what a user's draft of pictures looks like to the reader.

#include "document/draft/draft_writer.h"
#include "document/element_record.h"
#include "stage_header.h"

#include <string>
#include <vector>

// A picture element of one frame showing `bytes`, as a draft holds it.
inline ElementRecord PictureElement(const std::string& bytes) {
    ElementRecord e;
    e.Kind = KindPicture;
    e.FirstFrame = e.LastFrame = 1;
    e.States[0].Width = 10;
    e.States[0].Height = 10;
    e.States[0].Transparency = 100;
    e.TransparentColour = -1;
    e.PictureBytes = bytes;
    return e;
}

// A draft of a 550 x 400 stage of one frame holding `count` picture elements, each showing `bytes`.
inline std::string DraftOfPictures(int count, const std::string& bytes) {
    std::vector<ElementRecord> records;
    for (int i = 0; i < count; ++i)
        records.push_back(PictureElement(bytes));
    return WriteDraftText(StageHeader(), {}, records);
}
