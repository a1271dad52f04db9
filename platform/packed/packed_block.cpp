#include "platform/packed/packed_block.h"

#include "platform/bytes/little_endian.h"

#include <zlib.h>

#include <cstring>

namespace platform {
namespace {

constexpr size_t kHeaderSize = 8;
// Deflate never expands more than about 1032 to 1; a declared length beyond that for the
// stream at hand cannot be right and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

void PutLe32(std::string& out, uint32_t value) {
    AppendLittleEndian(out, value, 4);
}

uint32_t GetLe32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(LoadLittleEndian(bytes.data() + at, 4));
}

} // namespace

std::string PackBlock(std::string_view data) {
    if (data.size() > kPackedBlockMaxLength) {
        return std::string();
    }
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    std::string block;
    block.reserve(kHeaderSize + bound);
    PutLe32(block, kPackedBlockMagic);
    PutLe32(block, static_cast<uint32_t>(data.size()));
    block.resize(kHeaderSize + bound);
    uLongf packedSize = bound;
    // A null source is not allowed even for empty input.
    static const Bytef kEmpty = 0;
    const Bytef* source = data.empty() ? &kEmpty : reinterpret_cast<const Bytef*>(data.data());
    int status = compress2(reinterpret_cast<Bytef*>(block.data() + kHeaderSize), &packedSize, source,
                           static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    if (status != Z_OK) {
        return std::string();
    }
    block.resize(kHeaderSize + packedSize);
    return block;
}

std::string UnpackBlock(std::string_view block) {
    if (block.size() < kHeaderSize || GetLe32(block, 0) != kPackedBlockMagic) {
        return std::string();
    }
    const uint32_t length = GetLe32(block, 4);
    const std::string_view stream = block.substr(kHeaderSize);
    if (length > kPackedBlockMaxLength || stream.size() > 0xFFFFFFFFu ||
        length > kMaxInflateRatio * stream.size() + 64) {
        return std::string();
    }

    // One spare byte shows a stream that inflates to more than the declared length.
    std::string data(static_cast<size_t>(length) + 1, '\0');
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return std::string();
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(data.data());
    z.avail_out = static_cast<uInt>(data.size());
    int status = inflate(&z, Z_FINISH);
    const bool complete = status == Z_STREAM_END && z.total_out == length && z.avail_in == 0;
    inflateEnd(&z);
    if (!complete) {
        return std::string();
    }
    data.resize(length);
    return data;
}

} // namespace platform
