#pragma once
// The compressed envelope of draft files and player payloads: a 32-bit little-endian magic
// 0x033E0F0D, the 32-bit little-endian length of the unpacked data, then an RFC 1950 zlib
// stream of the data. Any zlib reads what PackBlock writes, and UnpackBlock reads what any zlib
// writer made.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr uint32_t kPackedBlockMagic = 0x033E0F0D;
// Declared lengths above this are refused before anything is allocated.
inline constexpr uint32_t kPackedBlockMaxLength = 1u << 30;
// The deflate level PackBlock uses (on zlib's scale): files about as small as zlib's default
// level makes them, in a fraction of the time.
inline constexpr int kPackedBlockLevel = 6;

// Input longer than this is packed a chunk per core: each chunk is deflated on its own and ends
// byte-aligned with an empty history (what zlib's full flush makes), so that the chunks joined
// with one zlib header and the Adler-32 of the whole input form one standard zlib stream.
inline constexpr size_t kPackedBlockChunk = size_t{1} << 20;

// Packs any input (also an empty one) into a block; only input longer than the cap, which could
// not be unpacked again, gives empty bytes.
std::string PackBlock(std::string_view data);

enum class UnpackOutcome {
    Unpacked,
    NotABlock, // shorter than 8 bytes, or another magic
    TooLarge,  // the declared length is above the limit given (and nothing was allocated)
    Damaged,   // anything else: see UnpackBlock
};

// Unpacks `block` into `data` (emptied first, and left empty unless the outcome is Unpacked).
// A declared length above `maxLength` or above the cap is refused before anything is allocated.
UnpackOutcome UnpackBlockInto(std::string_view block, uint64_t maxLength, std::string& data);

// The length a block declares; 0 for bytes that are no block.
uint32_t DeclaredBlockLength(std::string_view block);

// The unpacked data; empty bytes for input shorter than 8 bytes, another magic, a declared
// length above the cap (or beyond what the stream could possibly inflate to), a damaged or
// truncated stream, a stream that inflates to another length than the one declared, or bytes
// after the end of the stream.
std::string UnpackBlock(std::string_view block);

} // namespace platform
