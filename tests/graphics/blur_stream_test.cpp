// The blur and the memory streams under the image functions.
#include "platform/gdiplus/effect_blur.h"
#include "platform/gdiplus/stream_hglobal.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

TEST(GaussianBlur, SinglePixelSpreadsSymmetricallyAndKeepsItsTotal) {
    QImage image(41, 41, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(20, 20, qRgba(255, 255, 255, 255));
    // A lone white pixel at the centre of a transparent 41 x 41 image, blurred with 6 over the
    // whole image: the alpha total stays near 255, the spread is equal in all four directions, and
    // the corner, 20 pixels off on each axis, stays clear.
    ASSERT_TRUE(platform::GaussianBlur(image, image.rect(), 6, false));
    double total = 0;
    for (int y = 0; y < 41; ++y) {
        for (int x = 0; x < 41; ++x) {
            total += qAlpha(image.pixel(x, y));
        }
    }
    EXPECT_NEAR(total, 255.0, 255.0 * 0.01 + 20); // rounding of many faint pixels
    EXPECT_LT(qAlpha(image.pixel(20, 20)), 255);
    EXPECT_GT(qAlpha(image.pixel(22, 20)), 0);
    for (int d = 1; d <= 6; ++d) {
        const int a = qAlpha(image.pixel(20 + d, 20));
        EXPECT_EQ(a, qAlpha(image.pixel(20 - d, 20))) << d;
        EXPECT_EQ(a, qAlpha(image.pixel(20, 20 + d))) << d;
        EXPECT_EQ(a, qAlpha(image.pixel(20, 20 - d))) << d;
    }
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
}

TEST(GaussianBlur, AreaLimitsTheChangeAndBadArgumentsFail) {
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    image.setPixel(5, 5, qRgba(255, 0, 0, 255));
    image.setPixel(15, 5, qRgba(255, 0, 0, 255));
    // Only the left 10 x 10 is blurred, so the second pixel at (15, 5) keeps full alpha; a
    // rectangle wholly outside the image and values of 300 and -1 each make the call fail.
    ASSERT_TRUE(platform::GaussianBlur(image, QRect(0, 0, 10, 10), 3, false));
    EXPECT_LT(qAlpha(image.pixel(5, 5)), 255);
    EXPECT_EQ(qAlpha(image.pixel(15, 5)), 255);
    EXPECT_FALSE(platform::GaussianBlur(image, QRect(50, 50, 5, 5), 3, false));
    EXPECT_FALSE(platform::GaussianBlur(image, image.rect(), 300, false));
    EXPECT_FALSE(platform::GaussianBlur(image, image.rect(), -1, false));
}

TEST(HGlobalStream, WritesGrowTheStreamAndContentsAreExactlyWhatWasWritten) {
    IStream* stream = nullptr;
    // A zero-size movable block handed over with true, so releasing the stream frees it; writing
    // 1000 bytes grows it to at least that size.
    ASSERT_TRUE(CreateStreamOnHGlobal(GlobalAlloc(GHND, 0), true, &stream));
    size_t done = 0;
    const std::string data(1000, 'x');
    ASSERT_TRUE(stream->Write(data.data(), data.size(), &done));
    EXPECT_EQ(done, 1000u);
    EXPECT_EQ(platform::StreamBytes(stream), data);
    HGLOBAL block = nullptr;
    ASSERT_TRUE(GetHGlobalFromStream(stream, &block));
    EXPECT_GE(GlobalSize(block), 1000u);
    // Seek back to the start, or the read would begin after the written bytes.
    ASSERT_TRUE(stream->Seek(0, IStream::SeekSet, nullptr));
    char buffer[10];
    ASSERT_TRUE(stream->Read(buffer, sizeof buffer, &done));
    EXPECT_EQ(done, sizeof buffer);
    stream->Release();
    // The block went with the stream.
    EXPECT_EQ(GlobalSize(block), 0u);
}

TEST(HGlobalStream, StaleHandlesAreRefused) {
    HGLOBAL block = GlobalAlloc(GHND, 8);
    ASSERT_NE(block, nullptr);
    // GlobalFree returns null when it frees and hands the handle back when it cannot, as for a
    // second free of the same block.
    EXPECT_EQ(GlobalFree(block), nullptr);
    EXPECT_EQ(GlobalFree(block), block); // already gone
    EXPECT_EQ(GlobalLock(block), nullptr);
    IStream* stream = nullptr;
    // A freed handle is refused as the base of a stream, leaving the out pointer null, and is not
    // taken for a live stream.
    EXPECT_FALSE(CreateStreamOnHGlobal(block, false, &stream));
    EXPECT_EQ(stream, nullptr);
    EXPECT_FALSE(platform::IsLiveStream(reinterpret_cast<IStream*>(block)));
}

} // namespace
