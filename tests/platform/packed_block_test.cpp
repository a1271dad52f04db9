#include "platform/packed/packed_block.h"

#include <gtest/gtest.h>
#include <zlib.h>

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

std::string ZlibStream(const std::string& data) {
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
             static_cast<uLong>(data.size()));
    out.resize(size);
    return out;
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
