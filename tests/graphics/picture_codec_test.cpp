// Picture bytes in and out: BMP layouts, broken bytes, the encoders' output.
#include "platform/files/whole_file.h"
#include "platform/gdiplus/image_encode.h"
#include "platform/pictures/image_bmp.h"
#include "platform/pictures/image_decode.h"

#include <QImage>
#include <gtest/gtest.h>

#include <string>

namespace {

std::string Fixture(const char* name) {
    return platform::ReadWholeFile(QString::fromUtf8(OMBRIX_TEST_DATA "/graphics/") +
                                   QString::fromUtf8(name));
}

// Every fixture holds the rows red green blue / white black yellow, top row first.
class BmpFixture : public testing::TestWithParam<const char*> {};

// Each layout must give all six pixels in place, so a reader that got the row order or the channel
// order wrong would fail on rows 0 and 1 or on the red and blue pixels.
TEST_P(BmpFixture, DecodesTheRightWayUp) {
    const std::string bytes = Fixture(GetParam());
    ASSERT_FALSE(bytes.empty());
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(bytes, picture));
    // Exactly one frame is required here, so a reader that split or repeated the image would fail
    // before any pixel is checked.
    ASSERT_EQ(picture.frames.size(), 1u);
    const QImage& image = picture.frames[0];
    ASSERT_EQ(image.size(), QSize(3, 2));
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(2, 0), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(0, 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(2, 1), qRgb(255, 255, 0));
    // A 32-bit BI_RGB file's fourth byte is not alpha: the picture is opaque.
    EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
}

// Each listed file runs once through DecodesTheRightWayUp, so any file added here must hold the
// same six pixels in the same places.
INSTANTIATE_TEST_SUITE_P(Layouts, BmpFixture,
                         testing::Values("tools_44_24bit.bmp", "tools_44_32bit.bmp", "topdown_24bit.bmp"));

// One DecodedPicture is reused for both decodes, so the second check also shows that pixelFormat
// is overwritten by the later call rather than kept from the first.
TEST(BmpReader, ReportsDepthAsPixelFormat) {
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(Fixture("tools_44_24bit.bmp"), picture));
    EXPECT_EQ(picture.pixelFormat, platform::kPixelFormat24bppRGB);
    ASSERT_TRUE(platform::DecodePicture(Fixture("tools_44_32bit.bmp"), picture));
    EXPECT_EQ(picture.pixelFormat, platform::kPixelFormat32bppRGB);
    EXPECT_EQ(picture.format, platform::PictureFormat::Bmp);
}

// Writes value little-endian over the four bytes from at, on a copy of bytes, so good itself stays
// untouched; for example, 4000 is 0x00000FA0 and is written as A0 0F 00 00. at + 3 must lie inside
// the string, since operator[] does no bounds check.
std::string Patch32(std::string bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes;
}

// Each case must make DecodePicture return false; c.what is streamed into the failure so the case
// that decoded names itself.
TEST(BmpReader, BrokenBytesGiveNoPicture) {
    const std::string good = Fixture("tools_44_24bit.bmp");
    // The truncated-PNG case starts from the encoder's own output, so it tracks whatever the PNG
    // encoder writes.
    const std::string png =
        platform::EncodePicture(QImage(4, 4, QImage::Format_RGB32), platform::EncodeFormat::Png, {});
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The patched offsets follow the standard BMP layout: 10 is the pixel data offset, 14 the info
    // header size, 18 the width and 30 the compression field; 30 bytes ends the data partway
    // through the info header.
    const Case cases[] = {
        {"empty", ""},
        {"signature only", "BM"},
        {"header cut", good.substr(0, 30)},
        {"pixels cut", good.substr(0, good.size() - 5)},
        {"header size beyond the bytes", Patch32(good, 14, 4000)},
        {"header size 20", Patch32(good, 14, 20)},
        {"huge width", Patch32(good, 18, 0x7FFFFFFF)},
        {"zero width", Patch32(good, 18, 0)},
        {"pixel offset past the end", Patch32(good, 10, 0xFFFFFFF0)},
        {"unknown compression", Patch32(good, 30, 9)},
        {"png cut in half", png.substr(0, png.size() / 2)},
        {"jpeg signature only", std::string("\xFF\xD8\xFF\xE0", 4)},
        {"gif header only", "GIF89a"},
        {"text", "not a picture"},
        {"palette reaching past the bytes",
         platform::ReadWholeFile(
             QStringLiteral(OMBRIX_SOURCE_DIR "/fuzz/seeds/picture_bytes/bmp_palette_past_end.bmp"))},
    };
    // A fresh DecodedPicture for each case keeps one case's output from carrying into the next.
    for (const Case& c : cases) {
        platform::DecodedPicture picture;
        EXPECT_FALSE(platform::DecodePicture(c.bytes, picture)) << c.what;
    }
}

TEST(Encoders, PngRoundTripKeepsPixels) {
    QImage image(5, 3, QImage::Format_ARGB32);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            // Every channel varies: red runs 0 to 200 across columns, green 0 to 160 down rows,
            // and alpha 100 to 220 (100 + 4 * 30), so a lossless round trip must keep partial
            // alpha exactly.
            image.setPixel(x, y, qRgba(x * 50, y * 80, 200, 100 + x * 30));
        }
    }
    const std::string png = platform::EncodePicture(image, platform::EncodeFormat::Png, {});
    ASSERT_GT(png.size(), 8u);
    // The first eight bytes must be the PNG signature.
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(png, picture));
    // Converting to ARGB32 before comparing lets the decoder return another format, while QImage
    // equality still demands identical pixels.
    EXPECT_EQ(picture.frames[0].convertToFormat(QImage::Format_ARGB32), image);
}

TEST(Encoders, BmpWriterWritesA40ByteHeaderThatReadsBack) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(2, 1, qRgb(200, 100, 50));
    const std::string bmp = platform::EncodeBmp(image, 24);
    // A 24-bit row of 3 pixels is 9 bytes, padded to 12; the 14-byte file header, the 40-byte info
    // header and two rows give 54 + 24 = 78 bytes. Byte 14 is the low byte of the info header
    // size.
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(static_cast<uint8_t>(bmp[14]), 40);
    platform::DecodedPicture picture;
    ASSERT_TRUE(platform::DecodePicture(bmp, picture));
    // Only pixel (2,1) differs from the fill, so reading it back checks both the bottom-up row
    // order and the channel order of the written file.
    EXPECT_EQ(picture.frames[0].pixel(2, 1), qRgb(200, 100, 50));
    EXPECT_EQ(picture.frames[0].pixel(0, 0), qRgb(10, 20, 30));
}

// Each format is lossy or may be, so only the centre pixel of a flat fill is checked, each channel
// within 4 of the fill value.
TEST(Encoders, JpegAndTiffReadBack) {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(qRgb(0, 128, 255));
    for (auto format : {platform::EncodeFormat::Jpeg, platform::EncodeFormat::Tiff}) {
        const std::string bytes = platform::EncodePicture(image, format, {});
        platform::DecodedPicture picture;
        ASSERT_TRUE(platform::DecodePicture(bytes, picture));
        const QRgb p = picture.frames[0].pixel(8, 8);
        EXPECT_NEAR(qRed(p), 0, 4);
        EXPECT_NEAR(qGreen(p), 128, 4);
        EXPECT_NEAR(qBlue(p), 255, 4);
    }
}

} // namespace
