#include "platform/packed/packed_block.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::string Le32(uint32_t v) {
    std::string s;
    for (int i = 0; i < 4; ++i) {
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    }
    return s;
}

std::string ZlibStream(const std::string& data, int level = Z_DEFAULT_COMPRESSION) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), level);
    out.resize(size);
    return out;
}

// Text that packs like a draft: repeated separators and numbers with some noise, and a stretch
// of bytes that hardly pack at all (a picture's).
std::string DraftLikeBytes(size_t size) {
    std::string data;
    data.reserve(size);
    uint32_t noise = 12345;
    while (data.size() < size) {
        noise = noise * 1103515245u + 12345u;
        if (data.size() % 4096 < 1024)
            data.push_back(static_cast<char>(noise >> 24));
        else
            data += std::to_string(noise % 1000) + ";";
    }
    data.resize(size);
    return data;
}

// A raw deflate stream unpacked with an empty history; empty when it does not end cleanly.
std::string RawInflate(std::string_view stream) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
        return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    std::string out;
    int status = Z_OK;
    char buffer[65536];
    while (status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return status == Z_STREAM_END ? out : std::string();
}

} // namespace

TEST(PackedBlock, RoundTripsAndHasTheDocumentedHeader) {
    std::string large;
    for (int i = 0; i < 200000; ++i) {
        large.push_back(static_cast<char>((i * 7919) % 251));
    }
    for (const std::string& data : {std::string(), std::string("v1000"), std::string(1, '\0'), large}) {
        std::string block = PackBlock(data);
        ASSERT_GE(block.size(), 8u);
        EXPECT_EQ(block.substr(0, 4), "\x0D\x0F\x3E\x03");
        EXPECT_EQ(block.substr(4, 4), Le32(static_cast<uint32_t>(data.size())));
        EXPECT_EQ(UnpackBlock(block), data);
    }
}

TEST(PackedBlock, ReadsABlockMadeByAnyZlibWriter) {
    std::string data = "v1000 some draft text";
    std::string block = Le32(0x033E0F0D) + Le32(static_cast<uint32_t>(data.size())) + ZlibStream(data);
    EXPECT_EQ(UnpackBlock(block), data);
}

TEST(PackedBlock, BadBlocksGiveEmptyBytes) {
    const std::string data(1000, 'x');
    const std::string good = PackBlock(data);
    const std::string stream = good.substr(8);
    std::string flipped = good;
    flipped[good.size() / 2] ^= 0x55;
    struct Case {
        const char* name;
        std::string block;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"shorter than the header", good.substr(0, 7)},
        {"header only", good.substr(0, 8)},
        {"other magic", Le32(0x033E0F0E) + good.substr(4)},
        {"truncated stream", good.substr(0, good.size() - 5)},
        {"damaged stream", flipped},
        {"declared length too small", Le32(0x033E0F0D) + Le32(999) + stream},
        {"declared length too large", Le32(0x033E0F0D) + Le32(1001) + stream},
        {"trailing bytes", good + "zz"},
        {"huge declared length", Le32(0x033E0F0D) + Le32(0xFFFFFFFFu) + stream},
        {"length just above the cap", Le32(0x033E0F0D) + Le32(kPackedBlockMaxLength + 1) + stream},
        {"length beyond what the stream can hold", Le32(0x033E0F0D) + Le32(1u << 29) + stream},
        {"not a zlib stream", Le32(0x033E0F0D) + Le32(3) + "abcdefgh"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UnpackBlock(c.block), "") << c.name;
    }
}

// The block stays a standard zlib stream both ways: what PackBlock writes is unpacked by plain
// zlib byte for byte, and what plain zlib wrote at any level (stored blocks included) is read back.
// Sizes around the chunk boundaries cover the one-call path and the chunks deflated side by side
// (a last chunk of one byte, of a whole chunk, and several chunks).
TEST(PackedBlock, PlainZlibAndThePackerReadEachOther) {
    constexpr size_t chunk = kPackedBlockChunk;
    for (size_t size : {size_t{0}, size_t{1}, size_t{5}, size_t{70000}, chunk - 1, chunk, chunk + 1,
                        2 * chunk, 3 * chunk + 12345}) {
        SCOPED_TRACE(size);
        const std::string data = DraftLikeBytes(size);
        const std::string block = PackBlock(data);
        ASSERT_GE(block.size(), 8u);
        uLongf unpackedSize = static_cast<uLongf>(data.size());
        std::string unpacked(data.size() + 1, '\0');
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &unpackedSize,
                             reinterpret_cast<const Bytef*>(block.data() + 8),
                             static_cast<uLong>(block.size() - 8)),
                  Z_OK);
        unpacked.resize(unpackedSize);
        EXPECT_TRUE(unpacked == data);
        if (size > chunk) {
            // Chunks deflated apart: the text from the second chunk on unpacks by itself, from the
            // byte after the empty stored block that ends the first chunk.
            bool found = false;
            const std::string flush("\0\0\xFF\xFF", 4);
            for (size_t at = block.find(flush, 10); at != std::string::npos && !found;
                 at = block.find(flush, at + 1))
                found = RawInflate(std::string_view(block).substr(at + 4, block.size() - at - 8)) ==
                        data.substr(chunk);
            EXPECT_TRUE(found);
        }

        for (int level : {0, 1, Z_DEFAULT_COMPRESSION, 9}) {
            const std::string zlibBlock =
                Le32(kPackedBlockMagic) + Le32(static_cast<uint32_t>(data.size())) + ZlibStream(data, level);
            EXPECT_TRUE(UnpackBlock(zlibBlock) == data) << "level " << level;
        }
    }
}

// A declared length beyond the caller's limit is refused before the buffer is made; within it
// the block unpacks. Damage and foreign bytes are told apart from a claim that is too large.
TEST(PackedBlock, UnpackingIntoReportsWhyABlockWasRefused) {
    const std::string data(1000, 'x');
    const std::string good = PackBlock(data);
    std::string out = "left over";
    EXPECT_EQ(UnpackBlockInto(good, 999, out), UnpackOutcome::TooLarge);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(UnpackBlockInto(good, 1000, out), UnpackOutcome::Unpacked);
    EXPECT_EQ(out, data);
    EXPECT_EQ(UnpackBlockInto(Le32(kPackedBlockMagic) + Le32(0xFFFFFFFFu) + good.substr(8), UINT64_MAX, out),
              UnpackOutcome::TooLarge);
    EXPECT_EQ(UnpackBlockInto(good.substr(0, good.size() - 3), 1000, out), UnpackOutcome::Damaged);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(UnpackBlockInto("not a block", 1000, out), UnpackOutcome::NotABlock);
    EXPECT_EQ(DeclaredBlockLength(good), 1000u);
    EXPECT_EQ(DeclaredBlockLength("short"), 0u);
}

// The head of a block and its size tell, before the rest is read, whether it can be one that
// unpacks within a limit: a stream too short for what it declares, or far longer than any writer
// makes one, is damaged whatever follows.
TEST(PackedBlock, ItsHeadAndSizeBoundTheBlockBeforeTheRestIsRead) {
    const std::string head = Le32(kPackedBlockMagic) + Le32(1u << 20);
    const struct {
        const char* name;
        std::string head;
        uint64_t size;
        std::optional<UnpackOutcome> outcome;
    } cases[] = {
        {"a block of a packed megabyte", head, 8 + 2000, std::nullopt},
        {"as long as the megabyte stored", head, 8 + (1u << 20) + 200, std::nullopt},
        {"far too short", head, 8 + 100, UnpackOutcome::Damaged},
        {"2 GiB for a megabyte", head, uint64_t{2} << 30, UnpackOutcome::Damaged},
        {"above the limit", Le32(kPackedBlockMagic) + Le32((1u << 20) + 1), 8 + 1000,
         UnpackOutcome::TooLarge},
        {"no block", std::string(8, '\0'), uint64_t{3} << 30, UnpackOutcome::NotABlock},
        {"shorter than a head", Le32(kPackedBlockMagic), 4, UnpackOutcome::NotABlock},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckBlockHead(c.head, c.size, 1u << 20), c.outcome) << c.name;
    // What the head refuses, unpacking refuses too.
    std::string out;
    EXPECT_EQ(UnpackBlockInto(head + std::string(2000, '\0'), 1u << 20, out), UnpackOutcome::Damaged);
    const std::string empty = PackBlock("");
    EXPECT_EQ(UnpackBlockInto(empty + std::string(2000, '\0'), 1u << 20, out), UnpackOutcome::Damaged);
}

// A block larger than a step is unpacked in steps, looking at its stop token between two: what it
// gives and what it refuses are those of the unpacking in one go.
TEST(PackedBlock, ALargeBlockUnpacksInStepsThatCanBeStopped) {
    // Runs of one byte and stretches of noise: quick to make and to unpack.
    std::string data(kPackedBlockUnpackInOneGo + 12345, 'x');
    uint32_t noise = 12345;
    for (size_t at = 0; at < data.size(); at += 4096) {
        for (size_t i = at; i < std::min(at + 256, data.size()); ++i) {
            noise = noise * 1103515245u + 12345u;
            data[i] = static_cast<char>(noise >> 24);
        }
    }
    const std::string good = PackBlock(data);
    std::string declaredLess = good;
    declaredLess.replace(4, 4, Le32(static_cast<uint32_t>(data.size() - 1)));
    std::string declaredMore = good;
    declaredMore.replace(4, 4, Le32(static_cast<uint32_t>(data.size() + 1)));
    std::string badSum = good;
    badSum.back() = static_cast<char>(badSum.back() ^ 1);
    const struct {
        const char* name;
        std::string block;
        UnpackOutcome outcome;
    } cases[] = {
        {"whole", good, UnpackOutcome::Unpacked},
        {"cut short", good.substr(0, good.size() - 100), UnpackOutcome::Damaged},
        {"a byte after its end", good + "x", UnpackOutcome::Damaged},
        {"declaring a byte less", declaredLess, UnpackOutcome::Damaged},
        {"declaring a byte more", declaredMore, UnpackOutcome::Damaged},
        {"a wrong checksum", badSum, UnpackOutcome::Damaged},
    };
    std::stop_source running;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "left over";
        EXPECT_EQ(UnpackBlockInto(c.block, UINT64_MAX, out, running.get_token()), c.outcome);
        EXPECT_TRUE(c.outcome == UnpackOutcome::Unpacked ? out == data : out.empty());
        EXPECT_EQ(UnpackBlock(c.block).empty(), c.outcome != UnpackOutcome::Unpacked) << "in one go";
    }
    std::stop_source stop;
    stop.request_stop();
    std::string out;
    EXPECT_EQ(UnpackBlockInto(good, UINT64_MAX, out, stop.get_token()), UnpackOutcome::Stopped);
    EXPECT_TRUE(out.empty());
    // Packing stops between its chunks.
    EXPECT_EQ(PackBlock(data, stop.get_token()), "");
}
