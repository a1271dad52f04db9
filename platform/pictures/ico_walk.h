#pragma once
// The pictures inside an icon (or cursor) file, read by walking its directory without decoding
// anything. Each entry holds a PNG or a headerless BMP (a DIB), and the icon reader hands each to
// its own decoder, which believes what that picture declares: an entry is checked as the picture
// it is, the PNG by its chunks, the DIB by its header against its bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct IcoLayout {
    int entries = 0;
    // The first entry, the one a picture shows, as its own header declares it.
    uint32_t width = 0;
    uint32_t height = 0;
};

// Empty when every entry can be decoded within what its bytes hold; otherwise why not, to be read
// after the picture's name (UTF-8, for the user). `layout`, when given, receives what was read.
std::string IcoProblem(std::string_view bytes, IcoLayout* layout = nullptr);

} // namespace platform
