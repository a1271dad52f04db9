#pragma once
// The pages of a TIFF file and what their bytes can hold, read by walking its chain of image file
// directories without decoding anything. Qt's TIFF reader keeps saying it can read more and hands
// back the same page, so a TIFF's pages are counted here, from the file: the chain is followed to
// its end, and no further than a directory it has already visited (a chain that loops back on
// itself), one that does not lie whole within the bytes, or one without a size or image data
// (the TIFF library stops at each). And the library allocates a page, and the strip it reads the
// page through, from what the directory declares, whatever the strips hold: a page whose strips
// (or tiles) cannot unpack to its rows cannot be decoded, and the pages end before it. Where the
// compression bounds what a byte unpacks to (none, LZW, deflate, PackBits) that is known here,
// before the library sees the bytes; a JPEG strip, which the library fills out when it is cut
// short, must hold a quarter of the two bits each 8 x 8 block of brightness takes, as a JPEG file
// must. A first page that cannot be decoded is the file's problem, and so is a first page of no
// bits a sample or no samples a pixel.
//
// Strips and tiles may point at the same bytes (some writers share one blank strip), and each
// decodes them anew: each strip or tile is checked on its own, and while the pages read so far
// decode to 64 MB at most, that is all. Past that, shared bytes bind, lest a small file cost far
// more than its bytes can hold: every byte of the file is credited once, whatever unpacks from
// it. The strips and tiles of the pages, taken in the chain's order, claim the ranges of bytes
// they cover; the bytes none claimed before are credited what their compression can unpack them
// to (a range of its own, like a strip of its own, with what one stream unpacks to at most), and
// the rows of every page so far must fit what the bytes claimed so far are credited. A page
// whose compression sets no bound (fax and the like) is held to the pixel limits alone, and past
// 64 MB to strips of bytes of their own. The pages end before one that does not fit.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct TiffPage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerSample = 1; // of the first sample
    uint32_t samplesPerPixel = 1;
    uint32_t photometric = 1; // 0 and 1 grey, 2 RGB, 3 palette, 6 YCbCr, ...
    uint32_t compression = 1;
    uint32_t sampleFormat = 1; // 3: floating point
    uint32_t planarConfig = 1; // 2: a plane a sample
    int extraSample = -1;      // the first ExtraSamples value; -1 without the tag
    uint32_t rowsPerStrip = 0; // as declared; 0 or past the height: one strip
    uint32_t tileWidth = 0;    // 0: the page is in strips
    uint32_t tileLength = 0;
    uint64_t directoryAt = 0; // where its directory lies in the file

    uint64_t Pixels() const { return uint64_t{width} * height; }
    bool Tiled() const { return tileWidth > 0 && tileLength > 0; }
    // The bytes one strip or tile of every sample unpacks to, the largest of the page: the
    // buffer the library reads the page through. Saturates.
    uint64_t StripBytes() const;
};

struct TiffLayout {
    // In the chain's order, up to the first that cannot be decoded or is past the decoder's limits
    // (its frames and pixels), which is left out with the pages after it.
    std::vector<TiffPage> pages;
};

// The codes one table of TIFF LZW holds before a clear code: the first, and one for each entry the
// TIFF library's table has room for (258 to 5,118), past which it refuses the stream.
constexpr uint64_t kTiffLzwTableCodes = 4862;

// The most bytes `compressed` bytes of TIFF LZW unpack to. After a clear code (and at the start)
// the k-th code, from 0, stands for k + 1 bytes at most: each entry the table makes is one byte
// longer than a string before it at most. The codes widen from 9 bits to 12 as the table fills,
// and a table is full after kTiffLzwTableCodes codes. What a table's codes unpack to, over the bits
// they take, grows with their number: no stream of these bits, clear codes or not, unpacks to more
// than its bits at the rate of the longest table they can hold.
uint64_t MostTiffLzwBytes(uint64_t compressed);

// Empty when the TIFF has a first page and every page's strips or tiles can unpack to what it
// declares; otherwise why not, to be read after the picture's name (UTF-8, for the user).
// `layout`, when given, receives the pages read.
std::string TiffProblem(std::string_view bytes, TiffLayout* layout = nullptr);

} // namespace platform
