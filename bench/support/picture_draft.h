#pragma once
// A draft of four picture elements of one picture, with the same picture as its background, as
// the draft writer writes it: what the picture benchmarks open on the draft and player paths.

#include "document/draft/draft_writer.h"
#include "tests/support/hostile_pictures.h"

#include <string>
#include <vector>

namespace bench {

// A 550 x 400 canvas of one frame, its background (if any) at its own size.
inline DraftHeader PictureDraftHeader() {
    DraftHeader header;
    header.Width = 550;
    header.Height = 400;
    header.FitMode = 1;
    header.FrameCount = 1;
    header.CurrentFrame = 1;
    header.FrameRateText = "12";
    return header;
}

inline std::string DraftOfFourPictures(const std::string& picture) {
    const DraftHeader header = PictureDraftHeader();
    std::vector<ElementRecord> elements;
    for (int i = 0; i < 4; ++i)
        elements.push_back(hostile::PictureElement(picture));
    return WriteDraftText(header, picture, elements);
}

} // namespace bench
