#include "platform/packed/packed_block.h"

#include "platform/bytes/little_endian.h"
#include "platform/memory/large_buffer.h"
#include "platform/memory/large_pages.h"
#include "platform/threads/parallel_work.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace platform {
namespace {

constexpr size_t kHeaderSize = 8;
// Deflate never expands more than about 1032 to 1; a declared length beyond that for the
// stream at hand cannot be right and is refused before anything is allocated.
constexpr uint64_t kMaxInflateRatio = 1032;

// The longest stream a deflate writer makes of `length` bytes: zlib stores what does not shrink
// (5 bytes a block of up to 64 KiB); even a writer that only knows the fixed codes spends at most 9
// bits a byte. A longer one is no draft or payload, whatever it holds, and is refused before it is
// read.
uint64_t LongestStream(uint64_t length) {
    return length + length / 8 + 1024;
}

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

uint32_t GetLe32(std::string_view bytes, size_t at) {
    return static_cast<uint32_t>(LoadLittleEndian(bytes.data() + at, 4));
}

// zlib's header for its default level with a 32 KB window; the trailer is the big-endian
// Adler-32 of the whole input.
constexpr unsigned char kZlibHeader[2] = {0x78, 0x9C};
constexpr size_t kZlibHeaderSize = sizeof kZlibHeader;
constexpr size_t kZlibTrailerSize = 4;

// The most a chunk can take once deflated and flushed: deflate's bound, the empty stored block
// of the flush and some slack.
size_t ChunkBound(size_t length) {
    return compressBound(static_cast<uLong>(length)) + 64;
}

// Deflates `chunk` (raw, without header or trailer) into `out`: ended by a full flush, or by the
// final block for the last chunk. The bytes written, or 0 when anything failed.
size_t DeflateChunk(std::string_view chunk, bool last, char* out, size_t room) {
    z_stream stream{};
    if (deflateInit2(&stream, kPackedBlockLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return 0;
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.data()));
    stream.avail_in = static_cast<uInt>(chunk.size());
    stream.next_out = reinterpret_cast<Bytef*>(out);
    stream.avail_out = static_cast<uInt>(room);
    const int status = deflate(&stream, last ? Z_FINISH : Z_FULL_FLUSH);
    // A flush that filled the room may not be complete: refused like any other failure.
    const bool done = last ? status == Z_STREAM_END : status == Z_OK && stream.avail_out > 0;
    const size_t written = done && stream.avail_in == 0 ? room - stream.avail_out : 0;
    deflateEnd(&stream);
    return written;
}

// The block of `data` (longer than one chunk) with its chunks deflated side by side, each into a
// slot of the block sized for its worst case; the slots are then closed up in order. Empty bytes
// when a chunk could not be deflated.
std::string PackInChunks(std::string_view data, const std::stop_token& stop) {
    const size_t chunks = (data.size() + kPackedBlockChunk - 1) / kPackedBlockChunk;
    std::vector<size_t> places(chunks + 1);
    places[0] = kHeaderSize + kZlibHeaderSize;
    for (size_t i = 0; i < chunks; ++i) {
        places[i + 1] =
            places[i] + ChunkBound(std::min(kPackedBlockChunk, data.size() - i * kPackedBlockChunk));
    }
    std::string block;
    ResizeInLargePages(block, places[chunks] + kZlibTrailerSize);
    std::vector<size_t> written(chunks, 0);
    std::vector<uLong> sums(chunks, 0);
    platform::RunInParallel(chunks, [&](size_t i) {
        if (stop.stop_requested())
            return; // written[i] stays 0
        const std::string_view chunk = data.substr(i * kPackedBlockChunk, kPackedBlockChunk);
        written[i] =
            DeflateChunk(chunk, i + 1 == chunks, block.data() + places[i], places[i + 1] - places[i]);
        sums[i] = adler32_z(1, reinterpret_cast<const Bytef*>(chunk.data()), chunk.size());
    });
    uLong sum = 1;
    size_t end = places[0];
    for (size_t i = 0; i < chunks; ++i) {
        if (written[i] == 0) {
            return std::string();
        }
        std::memmove(block.data() + end, block.data() + places[i], written[i]);
        end += written[i];
        const size_t length = std::min(kPackedBlockChunk, data.size() - i * kPackedBlockChunk);
        sum = adler32_combine(sum, sums[i], static_cast<z_off_t>(length));
    }
    std::memcpy(block.data() + kHeaderSize, kZlibHeader, kZlibHeaderSize);
    for (size_t k = 0; k < kZlibTrailerSize; ++k) {
        block[end + k] = static_cast<char>((sum >> (8 * (kZlibTrailerSize - 1 - k))) & 0xFF);
    }
    block.resize(end + kZlibTrailerSize);
    return block;
}

} // namespace

std::string PackBlock(std::string_view data, std::stop_token stop) {
    if (data.size() > kPackedBlockMaxLength || stop.stop_requested()) {
        return std::string();
    }
    if (data.size() > kPackedBlockChunk) {
        std::string block = PackInChunks(data, stop);
        if (!block.empty()) {
            StoreLittleEndian(block.data(), kPackedBlockMagic, 4);
            StoreLittleEndian(block.data() + 4, data.size(), 4);
            return block;
        }
        if (stop.stop_requested()) {
            return std::string();
        }
        // A chunk that failed (out of memory) leaves the whole input to the one-call path.
    }
    libdeflate_compressor* const compressor = Compressor();
    if (compressor == nullptr) {
        return std::string();
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor, data.size());
    std::string block;
    ResizeInLargePages(block, kHeaderSize + bound);
    StoreLittleEndian(block.data(), kPackedBlockMagic, 4);
    StoreLittleEndian(block.data() + 4, data.size(), 4);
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

std::optional<UnpackOutcome> CheckBlockHead(std::string_view head, uint64_t blockSize, uint64_t maxLength) {
    if (head.size() < kHeaderSize || blockSize < kHeaderSize || GetLe32(head, 0) != kPackedBlockMagic) {
        return UnpackOutcome::NotABlock;
    }
    const uint64_t length = GetLe32(head, 4);
    const uint64_t stream = blockSize - kHeaderSize;
    if (length > kPackedBlockMaxLength || length > maxLength) {
        return UnpackOutcome::TooLarge;
    }
    if (length > kMaxInflateRatio * stream + 64 || stream > LongestStream(length)) {
        return UnpackOutcome::Damaged;
    }
    return std::nullopt;
}

namespace {

// Inflates `stream` into `data` a step at a time, looking at `stop` between two steps: what one
// call of libdeflate does for a small block, for a block that takes long.
UnpackOutcome InflateInSteps(std::string_view stream, uint32_t length, std::string& data,
                             const std::stop_token& stop) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return UnpackOutcome::Damaged;
    }
    // One byte of room beyond the declared length: a stream that fills it holds more than it says.
    const size_t room = size_t{length} + 1;
    data.reserve(room);
    PreferLargePages(data.data(), data.capacity());
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    size_t produced = 0;
    int status = Z_OK;
    UnpackOutcome outcome = UnpackOutcome::Damaged;
    while (status == Z_OK && produced < room) {
        if (stop.stop_requested()) {
            outcome = UnpackOutcome::Stopped;
            break;
        }
        const size_t step = std::min(kPackedBlockUnpackStep, room - produced);
        data.resize(produced + step);
        z.next_out = reinterpret_cast<Bytef*>(data.data() + produced);
        z.avail_out = static_cast<uInt>(step);
        status = inflate(&z, Z_NO_FLUSH);
        produced += step - z.avail_out;
    }
    if (status == Z_STREAM_END && produced == length && z.avail_in == 0) {
        outcome = UnpackOutcome::Unpacked;
    }
    inflateEnd(&z);
    if (outcome != UnpackOutcome::Unpacked) {
        data = std::string();
        return outcome;
    }
    data.resize(length);
    return outcome;
}

} // namespace

UnpackOutcome UnpackBlockInto(std::string_view block, uint64_t maxLength, std::string& data,
                              std::stop_token stop) {
    data.clear();
    if (const std::optional<UnpackOutcome> refused = CheckBlockHead(block, block.size(), maxLength)) {
        return *refused;
    }
    if (stop.stop_requested()) {
        return UnpackOutcome::Stopped;
    }
    const uint32_t length = GetLe32(block, 4);
    const std::string_view stream = block.substr(kHeaderSize);
    if (length > kPackedBlockUnpackInOneGo && stop.stop_possible()) {
        return InflateInSteps(stream, length, data, stop);
    }
    libdeflate_decompressor* const decompressor = Decompressor();
    if (decompressor == nullptr) {
        return UnpackOutcome::Damaged;
    }
    // The declared length sizes the buffer exactly: a stream that would write more stops with
    // "insufficient space", one that ends early reports fewer bytes, and one followed by more
    // bytes reports fewer bytes read. Each of these is refused.
    ResizeInLargePages(data, length);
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
