#include "platform/packed/packed_block.h"

#include "platform/bytes/little_endian.h"

#include <libdeflate.h>

#include <memory>

namespace platform {
namespace {

constexpr size_t kHeaderSize = 8;
// Deflate never expands more than about 1032 to 1; a declared length beyond that for the
// stream at hand cannot be right and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

struct CompressorFree {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// A compressor holds large tables; one per thread is made once and kept for every block.
libdeflate_compressor* Compressor() {
    thread_local const std::unique_ptr<libdeflate_compressor, CompressorFree> compressor(
        libdeflate_alloc_compressor(kPackedBlockLevel));
    return compressor.get();
}

libdeflate_decompressor* Decompressor() {
    thread_local const std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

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
    libdeflate_compressor* const compressor = Compressor();
    if (compressor == nullptr) {
        return std::string();
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor, data.size());
    std::string block;
    block.reserve(kHeaderSize + bound);
    PutLe32(block, kPackedBlockMagic);
    PutLe32(block, static_cast<uint32_t>(data.size()));
    block.resize(kHeaderSize + bound);
    // The whole input in one call: the output is one standard zlib stream, header, deflate data
    // and Adler-32 trailer, whatever the input's size (also for empty input).
    const size_t packedSize =
        libdeflate_zlib_compress(compressor, data.data(), data.size(), block.data() + kHeaderSize, bound);
    if (packedSize == 0) {
        return std::string();
    }
    block.resize(kHeaderSize + packedSize);
    return block;
}

uint32_t DeclaredBlockLength(std::string_view block) {
    if (block.size() < kHeaderSize || GetLe32(block, 0) != kPackedBlockMagic) {
        return 0;
    }
    return GetLe32(block, 4);
}

UnpackOutcome UnpackBlockInto(std::string_view block, uint64_t maxLength, std::string& data) {
    data.clear();
    if (block.size() < kHeaderSize || GetLe32(block, 0) != kPackedBlockMagic) {
        return UnpackOutcome::NotABlock;
    }
    const uint32_t length = GetLe32(block, 4);
    const std::string_view stream = block.substr(kHeaderSize);
    if (length > kPackedBlockMaxLength || length > maxLength) {
        return UnpackOutcome::TooLarge;
    }
    if (length > kMaxInflateRatio * stream.size() + 64) {
        return UnpackOutcome::Damaged;
    }
    libdeflate_decompressor* const decompressor = Decompressor();
    if (decompressor == nullptr) {
        return UnpackOutcome::Damaged;
    }
    // The declared length sizes the buffer exactly: a stream that would write more stops with
    // "insufficient space", one that ends early reports fewer bytes, and one followed by more
    // bytes reports fewer bytes read. Each of these is refused.
    data.resize(length);
    size_t read = 0;
    size_t written = 0;
    const libdeflate_result status = libdeflate_zlib_decompress_ex(decompressor, stream.data(), stream.size(),
                                                                   data.data(), data.size(), &read, &written);
    if (status != LIBDEFLATE_SUCCESS || written != length || read != stream.size()) {
        data = std::string();
        return UnpackOutcome::Damaged;
    }
    return UnpackOutcome::Unpacked;
}

std::string UnpackBlock(std::string_view block) {
    std::string data;
    UnpackBlockInto(block, kPackedBlockMaxLength, data);
    return data;
}

} // namespace platform
