#pragma once
// The compressed envelope of draft files and player payloads: a 32-bit little-endian magic
// 0x033E0F0D, the 32-bit little-endian length of the unpacked data, then an RFC 1950 zlib
// stream of the data. Any zlib reads what PackBlock writes, and UnpackBlock reads what any zlib
// writer made.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stop_token>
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

// The magic and the declared length: what a block's first bytes say of the rest.
inline constexpr size_t kPackedBlockHeadSize = 8;

// A block declaring more than this, unpacked where it may be told to stop, is unpacked a step of
// kPackedBlockUnpackStep bytes at a time, looking between two steps whether to stop (at about a
// third of the speed); a smaller one in one go, which takes a fraction of a second at most.
inline constexpr size_t kPackedBlockUnpackInOneGo = size_t{64} << 20;
inline constexpr size_t kPackedBlockUnpackStep = size_t{16} << 20;

// Packs any input (also an empty one) into a block; only input longer than the cap, which could
// not be unpacked again, gives empty bytes. A stop asked of `stop` ends the packing between two
// chunks, with empty bytes.
std::string PackBlock(std::string_view data, std::stop_token stop = {});

enum class UnpackOutcome {
    Unpacked,
    NotABlock, // shorter than 8 bytes, or another magic
    TooLarge,  // the declared length is above the limit given (and nothing was allocated)
    Damaged,   // anything else: see UnpackBlock
    Stopped,   // a stop was asked for before it ended
};

// What the head of a block (its first kPackedBlockHeadSize bytes, or all of a shorter one) and the
// block's whole size tell before the rest is read: nothing when the block may unpack to at most
// `maxLength` bytes; otherwise NotABlock, TooLarge, or Damaged for a size no stream of the declared
// length has (too short to inflate to it, or longer than any deflate writer makes it).
std::optional<UnpackOutcome> CheckBlockHead(std::string_view head, uint64_t blockSize, uint64_t maxLength);

// Unpacks `block` into `data` (emptied first, and left empty unless the outcome is Unpacked).
// A declared length above `maxLength` or above the cap is refused before anything is allocated.
// A stop asked of `stop` ends the unpacking between two steps (Stopped).
UnpackOutcome UnpackBlockInto(std::string_view block, uint64_t maxLength, std::string& data,
                              std::stop_token stop = {});

// The length a block declares; 0 for bytes that are no block.
uint32_t DeclaredBlockLength(std::string_view block);

// The unpacked data; empty bytes for input shorter than 8 bytes, another magic, a declared
// length above the cap (or beyond what the stream could possibly inflate to, or far below what
// any writer packs into a stream that long), a damaged or truncated stream, a stream that inflates
// to another length than the one declared, or bytes after the end of the stream.
std::string UnpackBlock(std::string_view block);

} // namespace platform
