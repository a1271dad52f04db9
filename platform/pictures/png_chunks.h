#pragma once
// What a PNG's chunks declare and what its bytes can hold, read by walking the chunks without
// decoding anything. A chunk's length is believed by the PNG library, which reserves or skips
// that much before finding the file shorter: a few hundred bytes can declare gigabytes. And the
// image header's size is allocated before the image data is read, though deflate can never
// unpack more than 1,032 bytes from one: a picture whose data cannot fill it is no whole picture.
// Both are refused here, before the library sees the bytes.

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct PngLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
    bool transparency = false;   // a tRNS chunk before the image data
    uint64_t imageDataBytes = 0; // the compressed bytes of every IDAT chunk
};

// The most bytes a zlib stream of `compressed` bytes can unpack to (deflate's best ratio, a
// 258-byte match in two bits, with room for the first literal).
uint64_t MostInflatedBytes(uint64_t compressed);

// The fewest unpacked bytes the image data of this header holds: its pixels' bits, without the
// filter bytes (which interlacing multiplies).
uint64_t LeastPngPixelBytes(const PngLayout& layout);

// Empty when the PNG can be decoded within what its bytes hold; otherwise why not, to be read
// after the picture's name (UTF-8, for the user). `layout`, when given, receives what was read.
std::string PngChunkProblem(std::string_view bytes, PngLayout* layout = nullptr);

} // namespace platform
