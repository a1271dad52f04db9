// The picture door: one charge that measures once, takes what decoding keeps from a budget and
// says why it refuses; the first frame decoded only once charged, held by nothing else, and
// fitted into a box when one is asked for.
#include "document/pictures/outside_picture.h"

#include "support/gif_maker.h"
#include "support/hostile_pictures.h"
#include "support/memory_limit_pictures.h"
#include "support/test_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

TEST(PictureDoor, ChargeSaysWhyItRefusesAndTakesNothingThen) {
    const struct {
        const char* name;
        std::string bytes;
        std::uint64_t limit;
        PictureRefusal refusal;
        const char* message; // how it begins
    } cases[] = {
        {"empty bytes", "", kMiB, PictureRefusal::NotAPicture, "图片不是可以读取的图片。"},
        {"no picture", "not a picture at all", kMiB, PictureRefusal::NotAPicture, "图片不是可以读取的图片。"},
        {"a PNG whose data cannot fill its header", hostile::PngOfHugeHeader(16384), UINT64_MAX,
         PictureRefusal::Damaged, "图片（16384×16384）的图像数据只有 10 字节"},
        {"past the decoder's pixels", limit_test::RunLengthBmp(20000, 20000), UINT64_MAX,
         PictureRefusal::TooLarge, "图片（20000×20000）太大，无法解码。"},
        {"past the limit", SolidPngBytes(Qt::red, 600, 600), kMiB, PictureRefusal::TooLarge,
         "图片（600×600）需要 1.4 MB，超过了可用的内存上限 1.0 MB。"},
        {"64 bytes declaring a gigabyte", limit_test::RunLengthBmp(16000, 16000), 256 * kMiB,
         PictureRefusal::TooLarge, "图片（16000×16000）需要 977 MB，超过了可用的内存上限 256 MB。"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeBudget budget(c.limit);
        const PictureCharge charge = ChargePicture(c.bytes, budget, "图片");
        EXPECT_EQ(charge.Refusal, c.refusal);
        EXPECT_EQ(charge.Message.rfind(c.message, 0), 0u) << charge.Message;
        EXPECT_EQ(budget.Used(), 0u);
        EXPECT_EQ(charge.Bytes, 0u);
    }
    DecodeBudget budget(kMiB);
    const PictureCharge taken = ChargePicture(SolidPngBytes(Qt::red, 30, 20), budget, "图片");
    ASSERT_TRUE(taken.Ok()) << taken.Message;
    EXPECT_TRUE(taken.Message.empty());
    EXPECT_EQ(taken.Bytes, 30u * 20 * 4);
    EXPECT_EQ(budget.Used(), taken.Bytes);
    EXPECT_EQ(taken.Width, 30u);
    EXPECT_EQ(taken.Height, 20u);
}

// Three pictures that each fit but not together: the third is refused, and its message names what
// was taken before it.
TEST(PictureDoor, OneBudgetChargesPicturesTogether) {
    const std::string picture = SolidPngBytes(Qt::red, 300, 300); // 352 KB decoded
    DecodeBudget budget(kMiB);
    EXPECT_TRUE(ChargePicture(picture, budget, "第 1 张图片").Ok());
    EXPECT_TRUE(ChargePicture(picture, budget, "第 2 张图片").Ok());
    const PictureCharge third = ChargePicture(picture, budget, "第 3 张图片");
    EXPECT_EQ(third.Refusal, PictureRefusal::TooLarge);
    EXPECT_EQ(third.Message,
              "第 3 张图片（300×300）需要 360000 字节，加上此前已用的 720000 字节，共 1,080,000 "
              "字节，超过了可用的内存上限 "
              "1,048,576 字节。");
    EXPECT_EQ(budget.Used(), 2u * 300 * 300 * 4);
}

// A refusal comes before anything is decoded: 64 bytes that would take a gigabyte take nothing.
TEST(PictureDoor, ARefusedPictureIsNotDecoded) {
    const std::string bmp = limit_test::RunLengthBmp(16000, 16000);
    const double before = limit_test::PeakMegabytes();
    DecodeBudget budget(256 * kMiB);
    const OutsidePicture picture = DecodeOutsidePicture(bmp, budget, "图片");
    EXPECT_EQ(picture.Charge.Refusal, PictureRefusal::TooLarge);
    EXPECT_TRUE(picture.Image.isNull());
    EXPECT_LT(limit_test::PeakMegabytes() - before, 64.0);
}

TEST(PictureDoor, DecodesTheFirstFrameHeldByNothingElse) {
    MadeGifFrame first;
    first.width = 8;
    first.height = 6;
    first.transparent = 0;
    first.pixel = [](int x, int) {
        return std::uint8_t(x < 4 ? 0 : 9);
    };
    MadeGifFrame second = first;
    second.pixel = [](int, int) {
        return std::uint8_t(5);
    };
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
    } cases[] = {
        {"a GIF with a see-through colour", MakeGif(8, 6, {first, second}), QSize(8, 6)},
        {"a PNG", SolidPngBytes(Qt::blue, 7, 3), QSize(7, 3)},
        {"a small run-length BMP", limit_test::RunLengthBmp(5, 4), QSize(5, 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeBudget budget(kMiB);
        const OutsidePicture picture = DecodeOutsidePicture(c.bytes, budget, "图片");
        ASSERT_TRUE(picture.Charge.Ok()) << picture.Charge.Message;
        EXPECT_EQ(picture.Image.size(), c.size);
        // Converting it in place copies nothing.
        EXPECT_TRUE(picture.Image.isDetached());
        EXPECT_TRUE(picture.Image.format() == QImage::Format_ARGB32 ||
                    picture.Image.format() == QImage::Format_RGB32);
    }
}

// With a box the picture comes at the box's size, its aspect kept, whether reduced or enlarged;
// its colours are the picture's.
TEST(PictureDoor, FitsThePictureIntoABox) {
    MadeGifFrame dot;
    dot.left = 2000;
    dot.top = 1000;
    dot.width = 16;
    dot.height = 16;
    QImage photo(1600, 1200, QImage::Format_RGB32);
    photo.fill(QColor(200, 40, 40));
    const struct {
        const char* name;
        std::string bytes;
        QSize box;
        QSize shown;
        QRgb colour; // a quarter down the middle, within a small tolerance
    } cases[] = {
        // Without a see-through colour the screen around the frame is clear (transparent black).
        {"a 16-pixel frame on a 4096 x 2048 screen", MakeGif(4096, 2048, {dot}), QSize(300, 260),
         QSize(300, 150), qRgba(0, 0, 0, 0)},
        {"a 1600 x 1200 JPEG", hostile::JpegBytes(photo, 90), QSize(100, 100), QSize(100, 75),
         qRgb(200, 40, 40)},
        {"a small PNG, enlarged", SolidPngBytes(Qt::green, 10, 5), QSize(100, 100), QSize(100, 50),
         qRgb(0, 255, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DecodeBudget budget(64 * kMiB);
        const OutsidePicture picture = DecodeOutsidePicture(c.bytes, budget, "图片", c.box);
        ASSERT_TRUE(picture.Charge.Ok()) << picture.Charge.Message;
        EXPECT_EQ(picture.Image.size(), c.shown);
        const QRgb centre = picture.Image.pixel(c.shown.width() / 2, c.shown.height() / 4);
        EXPECT_NEAR(qRed(centre), qRed(c.colour), 6);
        EXPECT_NEAR(qGreen(centre), qGreen(c.colour), 6);
        EXPECT_NEAR(qBlue(centre), qBlue(c.colour), 6);
        EXPECT_EQ(qAlpha(centre), qAlpha(c.colour));
    }
}

TEST(PictureDoor, APictureFileIsNamedByItsFileName) {
    EXPECT_EQ(PictureFileName(QStringLiteral("/tmp/某处/photo.png")), "图片“photo.png”");
}

} // namespace
