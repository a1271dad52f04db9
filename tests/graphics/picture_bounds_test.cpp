// Outside picture bytes are measured before a decoder sees them: a PNG, a JPEG or an icon's
// entries that declare far more than their bytes can fill are refused by that measure, with a
// reason naming the sizes, while honest pictures of every format, and photos cut short, open.

#include "platform/pictures/image_decode.h"
#include "platform/pictures/jpeg_bound.h"
#include "platform/pictures/picture_bounds.h"

#include "support/hostile_pictures.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A picture with the detail of a photo: gradients, waves and a little noise.
QImage PhotoLike(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            const int noise = static_cast<int>((seed >> 16) % 24);
            const int r = (x * 255 / width + noise) % 256;
            const int g = static_cast<int>(127 + 100 * std::sin(x * 0.11) * std::cos(y * 0.07)) + noise / 2;
            const int b = (y * 255 / height + (x ^ y) % 32) % 256;
            image.setPixel(x, y, qRgb(r, std::clamp(g, 0, 255), b));
        }
    return image;
}

TEST(PictureBounds, PicturesDeclaringMoreThanTheirBytesFillAreRefusedBeforeDecoding) {
    const struct {
        const char* name;
        std::string bytes;
        const char* reason; // the start of what the measure says
    } cases[] = {
        {"a PNG header of 16384 x 16384", hostile::PngOfHugeHeader(16384),
         "（16384×16384）的图像数据只有 10 字节"},
        {"an icon holding that PNG", hostile::IconOf({hostile::PngOfHugeHeader(16384)}),
         "中的第 1 个图标（16384×16384）的图像数据只有 10 字节"},
        {"an icon whose second PNG is that one",
         hostile::IconOf({SolidPngBytes(Qt::red, 4, 4), hostile::PngOfHugeHeader(16384)}),
         "中的第 2 个图标（16384×16384）"},
        {"an icon whose DIB declares 16384 x 16384", hostile::IconOf({hostile::IconDib(16384, 16384, 64)}),
         "中的第 1 个图标（16384×16384）只有 104 字节"},
        {"a baseline JPEG declaring 16384 x 16384", hostile::JpegDeclaring(16384),
         "（16384×16384）的图像数据只有 "},
        {"a progressive JPEG declaring 16384 x 16384", hostile::JpegDeclaring(16384, true),
         "（16384×16384）的图像数据只有 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::PictureBounds bounds = platform::MeasurePicture(c.bytes);
        EXPECT_FALSE(bounds.Readable);
        EXPECT_EQ(bounds.Problem.rfind(c.reason, 0), 0u) << bounds.Problem;
        platform::DecodedPicture picture;
        QString why;
        EXPECT_FALSE(platform::DecodePicture(c.bytes, picture, &why));
        // The decoder's refusal is the measure's: it never reached a decoding library.
        EXPECT_EQ(why.toStdString(), bounds.Problem);
    }
}

TEST(PictureBounds, HonestPicturesOfEveryFormatOpenWithTheSizeTheyDeclare) {
    const QImage photo = PhotoLike(40, 24);
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(qRgba(10, 200, 30, 255));
    const struct {
        const char* name;
        std::string bytes;
        QSize size;
    } cases[] = {
        {"PNG", PictureFileBytes(photo, "PNG"), {40, 24}},
        {"baseline JPEG", hostile::JpegBytes(photo), {40, 24}},
        {"progressive JPEG", hostile::JpegBytes(photo, 75, true), {40, 24}},
        {"BMP", PictureFileBytes(photo, "BMP"), {40, 24}},
        {"TIFF", PictureFileBytes(photo, "TIFF"), {40, 24}},
        {"icon of BMP entries", PictureFileBytes(icon, "ICO"), {32, 32}},
        {"icon of a PNG entry", hostile::IconOf({SolidPngBytes(Qt::blue, 20, 10)}), {20, 10}},
        {"icon of a DIB entry", hostile::IconOf({hostile::IconDib(32, 32, 32 * 32 * 4 + 32 * 4)}), {32, 32}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.bytes.empty());
        const platform::PictureBounds bounds = platform::MeasurePicture(c.bytes);
        EXPECT_TRUE(bounds.Readable) << bounds.Problem;
        EXPECT_EQ(QSize(static_cast<int>(bounds.Width), static_cast<int>(bounds.Height)), c.size);
        platform::DecodedPicture picture;
        QString why;
        ASSERT_TRUE(platform::DecodePicture(c.bytes, picture, &why)) << why.toStdString();
        EXPECT_EQ(picture.frames.front().size(), c.size);
    }
}

// A photo cut short keeps most of what it shows; the bound is no reason to refuse it.
TEST(PictureBounds, JpegsCutShortStillOpen) {
    const QImage photo = PhotoLike(160, 120);
    for (bool progressive : {false, true})
        for (int quality : {10, 50, 95}) {
            const std::string whole = hostile::JpegBytes(photo, quality, progressive);
            for (int percent : {60, 75, 90}) {
                SCOPED_TRACE(std::to_string(quality) + (progressive ? " progressive " : " baseline ") +
                             std::to_string(percent) + "%");
                const std::string cut = whole.substr(0, whole.size() * static_cast<size_t>(percent) / 100);
                EXPECT_EQ(platform::MeasurePicture(cut).Problem, "");
                platform::DecodedPicture picture;
                ASSERT_TRUE(platform::DecodePicture(cut, picture));
                EXPECT_EQ(picture.frames.front().size(), QSize(160, 120));
            }
        }
}

// A JPEG read scan by scan keeps every block's coefficients while it decodes: that is charged
// beside the pixels.
TEST(PictureBounds, ProgressiveJpegsAreChargedTheirCoefficients) {
    const QImage photo = PhotoLike(64, 64);
    const platform::PictureBounds baseline = platform::MeasurePicture(hostile::JpegBytes(photo, 90, false));
    const platform::PictureBounds progressive = platform::MeasurePicture(hostile::JpegBytes(photo, 90, true));
    EXPECT_EQ(baseline.DecodedBytes(), 64u * 64 * 4);
    platform::JpegLayout layout;
    platform::JpegBoundProblem(hostile::JpegBytes(photo, 90, true), &layout);
    EXPECT_TRUE(layout.progressive);
    EXPECT_GT(layout.scans, 1);
    EXPECT_EQ(progressive.DecodedBytes(), 64u * 64 * 4 + layout.blocks * 128);
    EXPECT_EQ(layout.blocks, 64u + 2 * 16); // brightness, and each colour at half the resolution
}

} // namespace
