// PNG files whose chunks or header declare more than their bytes hold are refused, with the
// reason, before the PNG library sees them; honest ones, however well packed, still decode.
#include "platform/pictures/image_decode.h"
#include "platform/pictures/png_chunks.h"

#include "support/hostile_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace {

std::string Deflated(const std::string& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), 9);
    packed.resize(size);
    return packed;
}

// 2048 x 2048 pixels of one bit, all zero: zlib's best case, about 500 bytes.
std::string DensestHonestPng() {
    std::string rows;
    for (int y = 0; y < 2048; ++y)
        rows += std::string(1 + 2048 / 8, '\0');
    return hostile::PngHeader(2048, 2048, 1, 0) + hostile::PngChunk("IDAT", Deflated(rows)) +
           hostile::PngChunk("IEND", "");
}

TEST(PngChunks, DeclaredLengthsAndSizesBeyondTheBytesAreRefusedBeforeDecoding) {
    const std::string honest = SolidPngBytes(Qt::blue, 5, 4);
    const struct {
        const char* name;
        std::string bytes;
        QSize decoded;      // when it decodes
        const char* reason; // how the reason begins, when it is refused
    } cases[] = {
        {"a whole picture", honest, QSize(5, 4), ""},
        {"bytes after the end chunk", honest + std::string(40, '\xFF'), QSize(5, 4), ""},
        {"zlib's best case", DensestHonestPng(), QSize(2048, 2048), ""},
        {"a text chunk after the image data",
         hostile::PngWithHugeTextChunk(),
         {},
         "已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 字节。"},
        {"a text chunk before the image data",
         hostile::PngWithHugeTextChunk(1900000000u, true),
         {},
         "已损坏：其中的数据块 tEXt 声明有 1900000000 字节，而文件只余下 200 字节。"},
        {"a length beyond the format's",
         hostile::PngHeader(1, 1) + hostile::PngChunk("IDAT", "", 0x80000000u),
         {},
         "已损坏：其中的数据块 IDAT 声明有 2147483648 字节，而文件只余下 4 字节。"},
        {"a huge header over a few bytes",
         hostile::PngOfHugeHeader(16384),
         {},
         "（16384×16384）的图像数据只有 10 字节，解压后至多 11344 字节，而图片至少需要 805306368 字节。"},
        {"a header whose size passes 2^64 bits",
         hostile::PngHeader(0xFFFFFFFFu, 0xFFFFFFFFu, 16, 6) +
             hostile::PngChunk("IDAT", std::string(8, '\0')),
         {},
         "（4294967295×4294967295）的图像数据只有 8 字节，解压后至多 9280 字节，而图片至少需要 "
         "18446744073709551615 字节。"},
        {"no header",
         std::string("\x89PNG\r\n\x1A\n", 8) + hostile::PngChunk("IEND", ""),
         {},
         "已损坏：缺少图像头（IHDR）。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::PngChunkProblem(c.bytes), c.reason);
        platform::DecodedPicture picture;
        QString why;
        const bool decoded = platform::DecodePicture(c.bytes, picture, &why);
        ASSERT_EQ(decoded, c.decoded.isValid()) << why.toStdString();
        if (decoded) {
            ASSERT_EQ(picture.frames.size(), 1u);
            EXPECT_EQ(picture.frames[0].size(), c.decoded);
        } else {
            EXPECT_EQ(why.toStdString(), c.reason);
        }
    }
    EXPECT_LT(DensestHonestPng().size(), 1024u);
}

// The bound holds for what zlib packs best: long runs of one byte.
TEST(PngChunks, DeflateNeverUnpacksMoreThanTheBound) {
    for (size_t size : {size_t{1}, size_t{258}, size_t{100000}, size_t{4} << 20}) {
        SCOPED_TRACE(size);
        EXPECT_LE(size, platform::MostInflatedBytes(Deflated(std::string(size, 'a')).size()));
    }
}

} // namespace
