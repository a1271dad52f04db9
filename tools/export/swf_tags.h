#pragma once
// The small building blocks of an SWF movie: a writer of the format's bit fields (unsigned,
// signed and 16.16 fixed values packed most significant bit first), rectangles and matrices
// built from them, and tag records with their code-and-length header. Numbers outside the bit
// fields are little-endian. Lengths are in twips (1/20 pixel) where the format says so.

#include <cstdint>
#include <string>
#include <string_view>

namespace swf {

// Tag codes this program writes.
enum TagCode : int {
    TagEnd = 0,
    TagShowFrame = 1,
    TagDefineShape = 2,
    TagSetBackgroundColor = 9,
    TagDefineSound = 14,
    TagStartSound = 15,
    TagPlaceObject2 = 26,
    TagDefineBitsLossless2 = 36,
    TagFileAttributes = 69,
};

constexpr int kTwipsPerPixel = 20;

// Packs bit fields most significant bit first; Align() pads the last byte with zeros.
class BitWriter {
public:
    void Unsigned(uint32_t value, int bits);
    void Signed(int32_t value, int bits);
    void Align();
    // Aligns, then hands out the bytes.
    std::string Take();

private:
    std::string bytes_;
    uint32_t pending_ = 0; // bits not yet in a whole byte, right-aligned
    int pendingBits_ = 0;
};

// Bits a signed field needs to hold `value` (at least 1).
int SignedBits(int32_t value);
// Bits an unsigned field needs to hold `value` (0 for 0).
int UnsignedBits(uint32_t value);

// RECT: Nbits then Xmin, Xmax, Ymin, Ymax, byte-aligned.
std::string Rect(int32_t xMin, int32_t xMax, int32_t yMin, int32_t yMax);
// MATRIX with a scale (16.16 fixed, the same on both axes; 1.0 = 65536) and a translation,
// no rotation; a scale of 65536 is left out, as the format's default.
std::string Matrix(int32_t scale16_16, int32_t translateX, int32_t translateY);

// One tag record: the header and `body`. Bitmap and sound tags take the long header whatever
// their size, as players expect of them.
void AppendTag(std::string& out, int code, std::string_view body, bool longHeader = false);
// The header alone, for a body the caller appends itself.
void AppendTagHeader(std::string& out, int code, uint32_t bodyLength, bool longHeader = false);

} // namespace swf
