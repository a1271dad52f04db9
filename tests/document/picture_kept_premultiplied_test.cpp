// A picture with see-through pixels is kept premultiplied, as the stage draws such pixels scaled
// and faded at the painter's quick pace, and converted where it lies (no second copy of it is
// made); every pixel a caller reads back is the picture's own colour, to the precision its alpha
// leaves: exact where it is opaque, none where it is wholly see-through.
#include "doc_fixture.h"

#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/objects.h"
#include "support/held_memory.h"
#include "support/test_pictures.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr QRgb kColours[] = {qRgb(200, 100, 37), qRgb(0, 0, 255), qRgb(255, 255, 255), qRgb(1, 2, 3)};

// 256 x 4: alpha x in column x, one colour a row.
QImage AlphaRamps() {
    QImage image(256, 4, QImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y) {
        for (int a = 0; a < 256; ++a) {
            image.setPixel(a, y, (kColours[y] & 0xFFFFFFu) | (QRgb(a) << 24));
        }
    }
    return image;
}

// What a straight colour at alpha `a` reads back as: exact when opaque, nothing when see-through,
// else within the step premultiplying leaves at that alpha.
void ExpectReadBack(QRgb read, QRgb original, const char* how) {
    const int a = qAlpha(original);
    ASSERT_EQ(qAlpha(read), a) << how;
    if (a == 0) {
        EXPECT_EQ(read, 0u) << how;
        return;
    }
    const int tolerance = a == 255 ? 0 : 255 / (2 * a) + 1;
    EXPECT_LE(std::abs(qRed(read) - qRed(original)), tolerance) << how << " alpha " << a;
    EXPECT_LE(std::abs(qGreen(read) - qGreen(original)), tolerance) << how << " alpha " << a;
    EXPECT_LE(std::abs(qBlue(read) - qBlue(original)), tolerance) << how << " alpha " << a;
}

GpBitmap* Bitmap(GdiplusImage& image) {
    return static_cast<GpBitmap*>(image.GetNativeHandle());
}

} // namespace

TEST(PictureKeptPremultiplied, PixelsReadBackAsThePicturesOwn) {
    DocFixture f;
    const QImage original = AlphaRamps();
    CreateElement(f.state, {PictureFileBytes(original)});
    GdiplusImage& picture = f.state.Element(1).Image;
    const GpImage* kept = platform::gdiplus::Find<GpImage>(Bitmap(picture));
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->image.format(), QImage::Format_ARGB32_Premultiplied);
    PixelFormat format = 0;
    ASSERT_EQ(GdipGetImagePixelFormat(Bitmap(picture), &format), Ok);
    EXPECT_EQ(format, PixelFormat32bppARGB); // as the file has it, whatever is kept

    BitmapData locked{};
    const GpRect all{0, 0, 256, 4};
    ASSERT_EQ(GdipBitmapLockBits(Bitmap(picture), &all, ImageLockModeRead, PixelFormat32bppARGB, &locked),
              Ok);
    std::vector<QRgb> lockedPixels(256 * 4);
    for (int y = 0; y < 4; ++y) {
        std::memcpy(&lockedPixels[size_t(y) * 256],
                    static_cast<const char*>(locked.Scan0) + y * locked.Stride, 256 * 4);
    }
    ASSERT_EQ(GdipBitmapUnlockBits(Bitmap(picture), &locked), Ok);
    for (int y = 0; y < 4; ++y) {
        for (int a = 0; a < 256; ++a) {
            ARGB pixel = 0;
            ASSERT_EQ(GdipBitmapGetPixel(Bitmap(picture), a, y, &pixel), Ok);
            ExpectReadBack(pixel, original.pixel(a, y), "GetPixel");
            EXPECT_EQ(lockedPixels[size_t(y) * 256 + size_t(a)], pixel) << "LockBits " << a << ", " << y;
        }
    }
}

TEST(PictureKeptPremultiplied, WritingPixelsKeepsThemPremultiplied) {
    DocFixture f;
    CreateElement(f.state, {PictureFileBytes(AlphaRamps())});
    GpBitmap* bitmap = Bitmap(f.state.Element(1).Image);
    ASSERT_EQ(GdipBitmapSetPixel(bitmap, 10, 1, 0x80FF0000), Ok);
    BitmapData locked{};
    const GpRect one{20, 2, 1, 1};
    ASSERT_EQ(GdipBitmapLockBits(bitmap, &one, ImageLockModeRead | ImageLockModeWrite, PixelFormat32bppARGB,
                                 &locked),
              Ok);
    *static_cast<ARGB*>(locked.Scan0) = 0xC0204060;
    ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &locked), Ok);
    EXPECT_EQ(platform::gdiplus::Find<GpImage>(bitmap)->image.format(), QImage::Format_ARGB32_Premultiplied);
    ARGB pixel = 0;
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, 10, 1, &pixel), Ok);
    ExpectReadBack(pixel, 0x80FF0000, "set pixel");
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, 20, 2, &pixel), Ok);
    ExpectReadBack(pixel, 0xC0204060, "written through a lock");
    ASSERT_EQ(GdipBitmapGetPixel(bitmap, 255, 0, &pixel), Ok);
    EXPECT_EQ(pixel, 0xFF000000u | kColours[0]); // the rest as it was
}

// Kept premultiplied where it was decoded: taking a 2000 x 2000 picture with alpha holds it once.
TEST(PictureKeptPremultiplied, ConvertedWhereItLies) {
    QImage image(2000, 2000, QImage::Format_ARGB32);
    image.fill(qRgba(200, 100, 50, 128));
    const std::string bytes = PictureFileBytes(image);
    image = QImage();
    constexpr std::int64_t kPixels = std::int64_t{2000} * 2000 * 4;
    DocFixture f;
    test_memory::HeldMemory held;
    CreateElement(f.state, {bytes});
    ASSERT_EQ(platform::gdiplus::Find<GpImage>(Bitmap(f.state.Element(1).Image))->image.format(),
              QImage::Format_ARGB32_Premultiplied);
    EXPECT_LT(held.Kept(), kPixels + kPixels / 4);
    if (held.PeakCounted()) {
        EXPECT_LT(held.PeakGrowth(), kPixels + kPixels / 2);
    }
}
