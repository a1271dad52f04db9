#pragma once
// Small draft texts that ask for far more than they hold, built at test time: separators by the
// million, states by the hundred thousand, a tiny GIF declaring 31 frames of 4096 x 4096.

#include "document/draft/draft_document.h"
#include "draft_sections.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace hostile {

// A GIF of `frames` frames of 1 x 1 on a `side` x `side` screen: a few hundred bytes that
// declare side * side * 4 bytes a frame. Decoders refuse it when the screen is larger than
// their free allowance (4096 x 4096 is), as its data could not fill the screen; with `coverBytes`
// of further data behind the first frame's pixel it could (the LZW bound counts bytes, not what
// they say) and declares what it costs to decode.
inline std::string TinyGifOnHugeScreen(int side, int frames, size_t coverBytes = 0) {
    std::string gif = "GIF89a";
    auto put16 = [&gif](int v) {
        gif += static_cast<char>(v & 0xFF);
        gif += static_cast<char>((v >> 8) & 0xFF);
    };
    put16(side);
    put16(side);
    gif += '\x80'; // a global colour table of two entries
    gif += '\0';
    gif += '\0';
    gif += std::string("\0\0\0\xFF\xFF\xFF", 6);
    for (int i = 0; i < frames; ++i) {
        gif += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8); // 100 ms
        gif += '\x2C';
        put16(0);
        put16(0);
        put16(1);
        put16(1);
        gif += '\0';
        gif += std::string("\x02\x02\x44\x01", 4); // one pixel of colour 0
        for (size_t left = i == 0 ? coverBytes : 0; left > 0; left -= std::min<size_t>(left, 255)) {
            const size_t block = std::min<size_t>(left, 255);
            gif += static_cast<char>(block);
            gif += std::string(block, '\0');
        }
        gif += '\0';
    }
    gif += '\x3B';
    return gif;
}

// Enough data behind the first frame that a `side` x `side` screen could be filled.
inline size_t CoverBytesFor(int side) {
    return static_cast<size_t>(side) * static_cast<size_t>(side) / 2048 + 8192;
}

// A picture element (kind 12) shown in frames 1 and 2 holding `picture`.
inline std::string PictureSection(const std::string& picture) {
    return draft_test::Section(draft_test::Properties("12"), "0;0;10;10;100|0;0;10;10;100|\\/-1,0,0,10,10" +
                                                                 std::string(kDraftBlockSeparator) + picture);
}

// A rectangle shown in frames 1 to `states` with that many empty states.
inline std::string RectangleWithEmptyStates(int states) {
    std::vector<std::string> properties = draft_test::Properties("2");
    properties[11] = std::to_string(states);
    return draft_test::Section(properties, std::string(static_cast<size_t>(states), '|') + "\\/1,0");
}

} // namespace hostile
