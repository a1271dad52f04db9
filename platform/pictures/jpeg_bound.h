#pragma once
// What a JPEG's markers declare and what its entropy-coded bytes can fill, read by walking the
// markers without decoding anything. The JPEG library allocates the whole picture from the frame
// header and fills whatever the data does not reach, so a few hundred bytes can declare a
// gigabyte. Huffman coding spends at least one bit on every 8 x 8 block's DC difference (and a
// sequential scan one more on its end of block), so the bytes present bound the blocks they can
// fill; a picture whose bytes cannot fill a quarter of its blocks is no picture cut short but a
// declaration, and is refused here, before the library sees it. An arithmetic coder adapts until
// a flat block costs it next to nothing (some 15,000 of them to the bit), so its bytes bound
// nothing exactly; beyond the size any picture may have, it is held to what photos spend at the
// least. And each scan walks every block of its components, whatever it spends on them: the
// scans a picture has are bounded by its bytes too.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

struct JpegLayout {
    uint32_t width = 0;
    uint32_t height = 0;
    int components = 0;
    bool progressive = false;
    bool arithmetic = false;
    bool lossless = false; // one Huffman code (at least a bit) for every sample
    int scans = 0;
    uint64_t blocks = 0;       // 8 x 8 blocks of every component (samples, for lossless)
    uint64_t entropyBytes = 0; // the entropy-coded bytes of every scan present
    // The blocks the scans walk: every scan counted over all blocks of the components it codes.
    uint64_t scanBlocks = 0;
    // The bytes before the marker segment (a table, a scan header) the file ends inside, all of
    // them when it ends in none: what the decoder is handed, as such a segment holds nothing to
    // show and the library refuses the whole picture for it.
    size_t wholeSegmentBytes = 0;
    // The coefficient buffer the library keeps for the whole picture when it reads more than
    // one scan (progressive or component by component), in bytes.
    uint64_t CoefficientBytes() const;
};

// The fewest entropy-coded bits the declared picture can be coded in; for arithmetic coding,
// what a photo takes at the least (none up to kJpegFreeArithmeticBlocks).
uint64_t LeastJpegBits(const JpegLayout& layout);

// An arithmetic-coded JPEG of at most this many blocks is taken whatever its bytes: decoding it
// costs little (4 M grey pixels), and a flat or smoothly shaded picture may hold almost nothing.
constexpr uint64_t kJpegFreeArithmeticBlocks = uint64_t{1} << 16;

// The most blocks the scans of the picture may walk: 256 for every entropy-coded byte, and at
// least kJpegFreeScanBlocks (15 ms of the costliest scans here, as many as 2 KB pays for).
// Pictures of the usual ten scans walk under 50 blocks a byte even when flat, photos one or two.
uint64_t MostJpegScanBlocks(const JpegLayout& layout);
constexpr uint64_t kJpegFreeScanBlocks = uint64_t{1} << 19;

// Empty when the JPEG's bytes can fill enough of what it declares, in as many scans as it has;
// otherwise why not, to be read after the picture's name (UTF-8, for the user). `layout`, when
// given, receives what was read; a JPEG without a frame header gives width and height 0 (and the
// library refuses it).
std::string JpegBoundProblem(std::string_view bytes, JpegLayout* layout = nullptr);

} // namespace platform
