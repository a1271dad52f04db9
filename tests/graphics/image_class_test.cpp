// The image and bitmap classes: loading, saving to bytes, frames, properties, rotation, blur.
#include "graphics/effect.h"
#include "graphics/encoders.h"
#include "graphics/image.h"
#include "platform/files/whole_file.h"
#include "platform/gdiplus/flat_image.h"
#include "platform/gdiplus/image_encode.h"
#include "platform/pictures/image_decode.h"
#include "support/memory_limit_pictures.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <utility>

namespace {

// Reads a file from the graphics folder of the test data as raw bytes.
std::string Fixture(const char* name) {
    return platform::ReadWholeFile(QString::fromUtf8(OMBRIX_TEST_DATA "/graphics/") +
                                   QString::fromUtf8(name));
}

// Encodes a picture to PNG bytes with default options, the form the stream loaders take.
std::string PngOf(const QImage& image) {
    return platform::EncodePicture(image, platform::EncodeFormat::Png, {});
}

// Red steps by 20 per column and green by 30 per row, modulo 256, with blue fixed at 90 and full
// opacity. For example (2, 3) is (40, 90, 90, 255), so neighbouring pixels differ.
QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgba(x * 20 % 256, y * 30 % 256, 90, 255));
        }
    }
    return image;
}

TEST(Encoders, FindEncoderClsidComparesExactly) {
    EXPECT_EQ(FindEncoderClsid(kImageFormatPng), "{557CF406-1A04-11D3-9A73-0000F81EF32E}");
    EXPECT_EQ(FindEncoderClsid(kImageFormatJpeg), "{557CF401-1A04-11D3-9A73-0000F81EF32E}");
    // The comparison is exact text, so a lower-case spelling of an id gives no encoder.
    EXPECT_EQ(FindEncoderClsid("{b96b3caf-0728-11d3-9d7b-0000f81ef32e}"), ""); // lower case
    EXPECT_EQ(FindEncoderClsid("not a guid"), "");
    std::vector<ImageEncoderInfo> list;
    // Five encoders are listed, with BMP first and PNG last.
    ASSERT_EQ(ListImageEncoders(list), 5);
    EXPECT_EQ(list[0].MimeType, "image/bmp");
    EXPECT_EQ(list[4].FormatDescription, "PNG");
    EXPECT_EQ(list[4].SigPattern, std::string("\x89PNG\r\n\x1A\n", 8));
    const GUID zero{};
    EXPECT_EQ(TextToClsid("{oops}"), zero);
    // Converting a known format id to a GUID and back gives the same text.
    EXPECT_EQ(GuidToText(TextToClsid(kImageFormatBmp)), kImageFormatBmp);
}

TEST(ImageClasses, SaveToStreamGivesExactPngBytesThatDecodeToTheSamePixels) {
    const QImage source = Gradient(7, 5);
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromStreamICM(PngOf(source)));
    std::string format = kImageFormatPng;
    // The PNG is decoded on load and encoded again here; decoding the saved bytes must give the
    // source pixels exactly, since PNG is lossless.
    const std::string bytes = bitmap.SaveToStream(&format);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1A\n", 8));
    // Exactly what the encoder wrote: the file ends with the IEND chunk and its checksum.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), std::string("IEND\xAE\x42\x60\x82", 8));
    QImage back;
    ASSERT_TRUE(
        back.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size())));
    EXPECT_EQ(back.convertToFormat(QImage::Format_ARGB32), source);

    std::string unknown = "{00000000-0000-0000-0000-000000000000}";
    // A format with no encoder returns empty bytes without any flat call, which the untouched
    // Aborted marker proves.
    LastGdiplusStatus = Aborted;
    EXPECT_EQ(bitmap.SaveToStream(&unknown), "");
    EXPECT_EQ(LastGdiplusStatus, Aborted); // no encoder: nothing was called
    // An empty format string asks for the picture's own format, and SaveToStream writes that
    // format's id back into it.
    std::string own;
    EXPECT_FALSE(bitmap.SaveToStream(&own).empty());
    EXPECT_EQ(own, kImageFormatPng); // the picture's own format, written back
}

TEST(ImageClasses, LoadsImagesAndReportsSizesAndFormats) {
    GdiplusImage image;
    ASSERT_TRUE(image.LoadImageFromStreamICM(Fixture("tools_44_32bit.bmp")));
    // The BMP fixture is 3 × 2 pixels.
    EXPECT_EQ(image.GetImageWidth(), 3);
    EXPECT_EQ(image.GetImageHeight(), 2);
    EXPECT_EQ(image.GetImageRawFormat(), kImageFormatBmp);
    // Loading again replaces the picture.
    ASSERT_TRUE(image.LoadImageFromStreamICM(PngOf(Gradient(4, 9))));
    EXPECT_EQ(image.GetImageHeight(), 9);
    EXPECT_EQ(image.GetImageRawFormat(), kImageFormatPng);
    EXPECT_TRUE(image.DisposeImage());
    LastGdiplusStatus = Aborted;
    EXPECT_FALSE(image.DisposeImage()); // empty: no call, status untouched
    EXPECT_EQ(LastGdiplusStatus, Aborted);
    // Unlike DisposeImage, the width getter does reach the flat call on an empty image, returns 0
    // and records InvalidParameter.
    EXPECT_EQ(image.GetImageWidth(), 0);
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
}

// A picture file loaded by its name: read when it is a picture, FileNotFound when there is none,
// and OutOfMemory, without a byte read, when it is larger than any picture the decoder takes.
TEST(ImageClasses, AFileLoadIsBoundedByWhatTheDecoderTakes) {
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.png"));
    QImage picture(5, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(small, "PNG"));
    const QString huge = dir.filePath(QStringLiteral("huge.bmp"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.write("BM", 2) == 2);
        // Only the two header bytes are written; resize makes the file one byte larger than
        // kPictureFileMaxBytes without writing the rest.
        ASSERT_TRUE(file.resize(static_cast<qint64>(platform::kPictureFileMaxBytes) + 1)); // sparse
    }
    const struct {
        QString path;
        GpStatus status;
    } cases[] = {
        {small, Ok}, {dir.filePath(QStringLiteral("missing.png")), FileNotFound}, {huge, OutOfMemory}};
    // The rise in peak memory across the three loads must stay under 256 MB, so the oversized file
    // is refused by its size rather than read.
    const double peakBefore = limit_test::PeakMegabytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        GpImage* image = nullptr;
        // The path is passed as the QString's null-terminated UTF-16 buffer.
        EXPECT_EQ(GdipLoadImageFromFile(reinterpret_cast<const char16_t*>(c.path.utf16()), &image), c.status);
        // A handle is given out only when the status is Ok, and each one is disposed here.
        EXPECT_EQ(image != nullptr, c.status == Ok);
        if (image != nullptr)
            GdipDisposeImage(image);
    }
    EXPECT_LT(limit_test::PeakMegabytes() - peakBefore, 256.0) << "the large file was read";
}

TEST(ImageClasses, CorruptAndTruncatedBytesGiveAStatus) {
    const std::string png = PngOf(Gradient(8, 8));
    const std::string bmp = Fixture("tools_44_24bit.bmp");
    // Empty bytes, three bytes of text, a PNG cut to 20 bytes, a BMP cut to 60 bytes and 100 zero
    // bytes must each fail with a status other than Ok and leave no handle.
    const std::string cases[] = {"", "xyz", png.substr(0, 20), bmp.substr(0, 60), std::string(100, '\0')};
    for (const std::string& bytes : cases) {
        GdiplusBitmap bitmap;
        EXPECT_FALSE(bitmap.CreateBitmapFromStreamICM(bytes)) << bytes.size();
        EXPECT_NE(LastGdiplusStatus, Ok);
        EXPECT_EQ(bitmap.GetNativeHandle(), nullptr);
    }
}

TEST(ImageClasses, FrameDelaysOfAGifAndNoneForAJpeg) {
    GdiplusImage gif;
    ASSERT_TRUE(gif.LoadImageFromStreamICM(platform::ReadWholeFile(
        QStringLiteral(OMBRIX_SOURCE_DIR "/fuzz/seeds/picture_bytes/two_frames.gif"))));
    std::vector<std::string> dimensions;
    ASSERT_TRUE(gif.ImageGetFrameDimensionsList(dimensions));
    ASSERT_EQ(dimensions.size(), 1u);
    EXPECT_EQ(dimensions[0], "{6AEDBD6D-3FB5-418A-83A6-7F45229DC872}");
    // The GIF has one frame dimension and two frames, whose delays read back as 10 and 20.
    EXPECT_EQ(gif.ImageGetFrameCount(dimensions[0]), 2);
    std::vector<int> delays;
    ASSERT_TRUE(gif.GetFrameDelays(delays));
    EXPECT_EQ(delays, (std::vector<int>{10, 20}));
    EXPECT_TRUE(gif.ImageSelectActiveFrame(dimensions[0], 1));
    // Frames are numbered 0 and 1, so index 2 is refused.
    EXPECT_FALSE(gif.ImageSelectActiveFrame(dimensions[0], 2));

    GdiplusImage jpeg;
    QImage blue(6, 6, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(jpeg.LoadImageFromStreamICM(platform::EncodePicture(blue, platform::EncodeFormat::Jpeg, {})));
    std::vector<int> none{7};
    // A JPEG has no frame delay property: the call returns false, leaves the caller's vector as it
    // was and records PropertyNotFound.
    EXPECT_FALSE(jpeg.GetFrameDelays(none));
    EXPECT_EQ(none, std::vector<int>{7});
    EXPECT_EQ(LastGdiplusStatus, PropertyNotFound);
}

TEST(ImageClasses, GifTransparentPixelsReadAsTransparent) {
    // 2 x 1 GIF89a: a black and a red palette entry, entry 0 transparent; pixels 0, 1.
    static const char bytes[] = "GIF89a\x02\x00\x01\x00\x80\x00\x00"
                                "\x00\x00\x00\xFF\x00\x00"
                                "\x21\xF9\x04\x01\x00\x00\x00\x00"
                                "\x2C\x00\x00\x00\x00\x02\x00\x01\x00\x00"
                                "\x02\x02\x44\x0A\x00\x3B";
    // sizeof counts the literal's terminating zero, so one is taken off; the explicit length keeps
    // the embedded zero bytes.
    const std::string gif(bytes, sizeof bytes - 1);
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromStreamICM(gif));
    EXPECT_EQ(bitmap.GetImagePixelFormat(), PixelFormat8bppIndexed);
    // The top 8 bits hold alpha.
    EXPECT_EQ(bitmap.BitmapGetPixel(0, 0) >> 24, 0u); // transparent, not opaque black
    EXPECT_EQ(bitmap.BitmapGetPixel(1, 0), 0xFFFF0000u);
}

TEST(ImageClasses, PropertyItemsRoundTrip) {
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan02(2, 2));
    ImagePropertyItem item;
    item.Id = 0x010E;
    item.Type = 2;
    item.Value = "hello";
    item.Length = 100; // longer than the value: only the value's bytes are handed over
    ASSERT_TRUE(bitmap.SetPropertyItem(item));
    ImagePropertyItem back;
    ASSERT_TRUE(bitmap.GetPropertyItem(0x010E, back));
    EXPECT_EQ(back.Value, "hello");
    // The length read back is the 5 bytes of the value, not the 100 set before.
    EXPECT_EQ(back.Length, 5);
    std::vector<int> ids;
    EXPECT_EQ(bitmap.GetPropertyIdList(ids), 1);
    EXPECT_TRUE(bitmap.RemovePropertyItem(0x010E));
    EXPECT_FALSE(bitmap.GetPropertyItem(0x010E, back));
}

TEST(ImageClasses, RotatedCornersAndRotateBitmap) {
    float w = 0;
    float h = 0;
    // For 101 × 51, a 90 degree turn gives 50 × 100 and no turn gives 100 × 50: each side is one
    // less than the input, swapped at 90.
    GdiplusBitmap::RotatedCorners(101, 51, 90, w, h);
    EXPECT_NEAR(w, 50, 1e-3);
    EXPECT_NEAR(h, 100, 1e-3);
    GdiplusBitmap::RotatedCorners(101, 51, 0, w, h);
    EXPECT_NEAR(w, 100, 1e-3);
    EXPECT_NEAR(h, 50, 1e-3);

    // A 21 x 11 bitmap, left half red and right half blue, turned by 90 degrees clockwise:
    // the red half ends up on top.
    QImage halves(21, 11, QImage::Format_ARGB32);
    halves.fill(Qt::red);
    for (int y = 0; y < 11; ++y) {
        for (int x = 11; x < 21; ++x) {
            halves.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    GdiplusBitmap source;
    ASSERT_TRUE(source.CreateBitmapFromStreamICM(PngOf(halves)));
    GdiplusBitmap turned;
    // The two nullopt arguments are left unset, and the explicit SizeF{11, 21} fixes the output
    // size. Without it a turn comes out one pixel smaller, as the zero-degree test below shows.
    ASSERT_TRUE(source.RotateBitmap(90, turned, std::nullopt, std::nullopt, SizeF{11, 21}));
    EXPECT_EQ(turned.GetImageWidth(), 11);
    EXPECT_EQ(turned.GetImageHeight(), 21);
    // (5, 3) lies in the top half and (5, 17) in the bottom half; red is bits 16 to 23 and blue is
    // the low byte.
    const ARGB top = turned.BitmapGetPixel(5, 3);
    const ARGB bottom = turned.BitmapGetPixel(5, 17);
    EXPECT_GT((top >> 16) & 0xFF, 200u);
    EXPECT_LT(top & 0xFF, 50u);
    EXPECT_GT(bottom & 0xFF, 200u);
    EXPECT_EQ(source.GetImageWidth(), 21); // the source is unchanged
}

TEST(ImageClasses, BlurredWhitePixelSpreadsSymmetricallyAndKeepsItsTotal) {
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan02(31, 31));
    ASSERT_TRUE(bitmap.BitmapSetPixel(15, 15, 0xFFFFFFFF));
    GdiplusEffect effect;
    ASSERT_TRUE(effect.CreateBlurEffect());
    // A radius of 5 is set and read back before the blur runs.
    ASSERT_TRUE(effect.SetEffectParameters(BlurParams{5, 0}));
    BlurParams back{};
    ASSERT_TRUE(effect.GetEffectParameters(back));
    EXPECT_EQ(back.radius, 5);
    ASSERT_TRUE(bitmap.BitmapApplyEffect(effect));
    double total = 0;
    for (int y = 0; y < 31; ++y) {
        for (int x = 0; x < 31; ++x) {
            total += bitmap.BitmapGetPixel(x, y) >> 24;
        }
    }
    // Only the centre pixel starts opaque, so the total alpha starts at 255 and must stay within 1
    // percent plus 15 of it after the blur.
    EXPECT_NEAR(total, 255, 255 * 0.01 + 15);
    for (int d = 1; d <= 4; ++d) {
        // For d from 1 to 4 the spread must match left and right, and across and down.
        EXPECT_EQ(bitmap.BitmapGetPixel(15 + d, 15) >> 24, bitmap.BitmapGetPixel(15 - d, 15) >> 24);
        EXPECT_EQ(bitmap.BitmapGetPixel(15, 15 + d) >> 24, bitmap.BitmapGetPixel(15 + d, 15) >> 24);
    }
    EXPECT_GT(bitmap.BitmapGetPixel(17, 15) >> 24, 0u);

    // A region blurs only what lies inside it; one wholly outside the bitmap, however far, fails.
    GdiplusBitmap halves;
    ASSERT_TRUE(halves.CreateBitmapFromScan02(20, 10));
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 10; ++y) {
            ASSERT_TRUE(halves.BitmapSetPixel(x, y, x < 10 ? 0xFFFF0000 : 0xFF0000FF));
        }
    }
    // The region runs from x = −5 to 10 over every row; clipped to the bitmap it covers columns 0
    // to 9, and the INT_MIN and INT_MAX edges must not overflow.
    const RECT left{-5, INT_MIN, 10, INT_MAX};
    ASSERT_TRUE(halves.BitmapApplyEffect(effect, &left));
    EXPECT_EQ(halves.BitmapGetPixel(10, 5), 0xFF0000FFu); // right of the region: untouched
    EXPECT_NE(halves.BitmapGetPixel(9, 5), 0xFFFF0000u);  // blurred towards the blue beside it
    // The region lies wholly left of the bitmap, so there is nothing to blur and the call is
    // refused.
    const RECT far{INT_MIN, 0, INT_MIN + 5, 10};
    EXPECT_FALSE(halves.BitmapApplyEffect(effect, &far));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    LastGdiplusStatus = Aborted;
    // An effect that was never created deletes without a flat call, so the Aborted marker is kept.
    GdiplusEffect never;
    EXPECT_FALSE(never.DeleteEffect());
    EXPECT_EQ(LastGdiplusStatus, Aborted);
}

TEST(ImageClasses, CloneBitmapAreaCopiesOnlyAreasInside) {
    GdiplusBitmap source;
    ASSERT_TRUE(source.CreateBitmapFromStreamICM(PngOf(Gradient(8, 6))));
    GdiplusBitmap part;
    // The rectangle is x 2, y 1, width 3, height 4, so the part is 3 × 4 and its (0, 0) is the
    // source's (2, 1).
    ASSERT_TRUE(source.CloneBitmapAreaI(Rect{2, 1, 3, 4}, PixelFormat32bppARGB, part));
    EXPECT_EQ(part.GetImageWidth(), 3);
    EXPECT_EQ(part.GetImageHeight(), 4);
    EXPECT_EQ(part.BitmapGetPixel(0, 0), source.BitmapGetPixel(2, 1));
    for (const Rect& outside :
         {Rect{6, 0, 3, 1}, Rect{INT_MAX, 0, 2, 2}, Rect{0, -1, 1, 1}, Rect{0, 0, 0, 1}}) {
        EXPECT_FALSE(source.CloneBitmapAreaI(outside, PixelFormat32bppARGB, part));
        EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    }
    EXPECT_TRUE(source.CloneBitmapArea(RectF{0, 0, 8, 6}, PixelFormat32bppARGB, part));
    EXPECT_EQ(part.GetImageWidth(), 8);
}

TEST(ImageClasses, LockBitsReadsAndWritesPixels) {
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan02(4, 3));
    BitmapData data{};
    ASSERT_TRUE(bitmap.BitmapLockBits(Rect{1, 1, 2, 2}, ImageLockModeRead | ImageLockModeWrite,
                                      PixelFormat24bppRGB, data));
    EXPECT_EQ(data.Width, 2u);
    // Two 24-bit pixels take 6 bytes, and the row is rounded up to a multiple of 4, giving 8.
    EXPECT_EQ(data.Stride, 8);
    auto* row = static_cast<BYTE*>(data.Scan0);
    row[0] = 10; // blue
    row[1] = 20; // green
    row[2] = 30; // red
    BitmapData second{};
    // A second lock while the first is held is refused with WrongState.
    EXPECT_FALSE(bitmap.BitmapLockBits(Rect{0, 0, 1, 1}, ImageLockModeRead, PixelFormat24bppRGB, second));
    EXPECT_EQ(LastGdiplusStatus, WrongState);
    ASSERT_TRUE(bitmap.BitmapUnlockBits(data));
    // The bytes 10, 20 and 30 were written as blue, green and red, so the pixel reads back as
    // opaque 0x1E140A.
    EXPECT_EQ(bitmap.BitmapGetPixel(1, 1), 0xFF1E140Au);
    // Areas not wholly inside, however large their numbers, are refused.
    for (const Rect& outside : {Rect{3, 2, 5, 5}, Rect{INT_MAX, 0, 2, 2}, Rect{0, INT_MAX - 1, 2, 2},
                                Rect{-1, 0, 2, 2}, Rect{1, 1, 0, 1}}) {
        EXPECT_FALSE(bitmap.BitmapLockBits(outside, ImageLockModeRead, PixelFormat32bppARGB, data));
        EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    }

    // The library's own lock buffer is read back with the stride it was made with, whatever the
    // caller left in the record.
    ASSERT_TRUE(bitmap.BitmapLockBits(Rect{0, 0, 4, 3}, ImageLockModeWrite, PixelFormat32bppARGB, data));
    auto* pixels = static_cast<std::uint32_t*>(data.Scan0);
    // A locked 32-bit row of 4 pixels holds 4 entries, so index 4 + 2 is pixel (2, 1).
    pixels[4 + 2] = 0xFF102030u; // (2, 1)
    // Unlock ignores this changed stride and copies back with the stride the buffer was made with.
    data.Stride = 1 << 20;
    ASSERT_TRUE(bitmap.BitmapUnlockBits(data));
    EXPECT_EQ(bitmap.BitmapGetPixel(2, 1), 0xFF102030u);
}

} // namespace

namespace {

TEST(ImageClasses, RotateByZeroWithoutASizeIsOnePixelSmaller) {
    GdiplusBitmap source;
    ASSERT_TRUE(source.CreateBitmapFromScan02(10, 8));
    GdiplusBitmap turned;
    ASSERT_TRUE(source.RotateBitmap(0, turned));
    // Without a size, even a zero-degree turn gives a result one pixel smaller on each side, 9 × 7
    // from 10 × 8.
    EXPECT_EQ(turned.GetImageWidth(), 9);
    EXPECT_EQ(turned.GetImageHeight(), 7);
}

TEST(ImageClasses, SavingToFilesKeepsTheFormatAndNeverHalfWrites) {
    const QString folder = QDir::tempPath() + QStringLiteral("/h6_image_save_test");
    QDir().mkpath(folder);
    const std::string jpegPath = (folder + QStringLiteral("/a.jpg")).toStdString();
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    GdiplusImage image;
    ASSERT_TRUE(
        image.LoadImageFromStreamICM(platform::EncodePicture(picture, platform::EncodeFormat::Jpeg, {})));
    std::string format;
    // The empty format is filled in with the picture's own JPEG format, and the file is written in
    // that format.
    ASSERT_TRUE(image.SaveToFile(jpegPath, &format));
    EXPECT_EQ(format, kImageFormatJpeg);
    EXPECT_EQ(platform::ReadWholeFile(QString::fromStdString(jpegPath)).substr(0, 3), "\xFF\xD8\xFF");

    const std::u16string bmpName = (folder + QStringLiteral("/b.bmp")).toStdU16String();
    // The name is passed as raw UTF-16 bytes including the zero terminator, so (size + 1) × 2
    // bytes.
    const std::string utf16(reinterpret_cast<const char*>(bmpName.c_str()), (bmpName.size() + 1) * 2);
    std::string defaulted;
    ASSERT_TRUE(image.SaveToFileDefault(utf16, &defaulted));
    EXPECT_EQ(defaulted, kImageFormatBmp);
    EXPECT_EQ(platform::ReadWholeFile(folder + QStringLiteral("/b.bmp")).substr(0, 2), "BM");

    // A format without an encoder leaves the old file as it was.
    std::string nothing = "{00000000-0000-0000-0000-000000000001}";
    const std::string before = platform::ReadWholeFile(QString::fromStdString(jpegPath));
    // A format without an encoder fails, and the existing JPEG file must read back byte for byte
    // as before.
    EXPECT_FALSE(image.SaveToFile(jpegPath, &nothing));
    EXPECT_EQ(platform::ReadWholeFile(QString::fromStdString(jpegPath)), before);
    QDir(folder).removeRecursively();
}

TEST(ImageClasses, JpegParameterListHoldsTheQuality) {
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan02(4, 4));
    EncoderParameterList list;
    ASSERT_TRUE(bitmap.GetEncoderParameterList(kImageFormatJpeg, list));
    bool quality = false;
    // The JPEG list must hold the quality parameter, of type 4, with 4 bytes for each of its
    // values.
    for (const EncoderParameterRecord& p : list.Parameters) {
        if (p.Guid == "{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}") {
            quality = true;
            EXPECT_EQ(p.Type, 4);
            EXPECT_EQ(p.Value.size(), 4u * static_cast<size_t>(p.NumberOfValues));
        }
    }
    EXPECT_TRUE(quality);
    // Saving with a quality of 10 gives a smaller file than with 100.
    EncoderParameterList low;
    low.Count = 1;
    // One parameter with one value of type 4: quality 10 as four little-endian bytes, and 100 in
    // the high copy.
    low.Parameters.push_back({"{1D5BE4B5-FA4A-452D-9CDD-5DB35105E7EB}", 1, 4, std::string("\x0A\0\0\0", 4)});
    EncoderParameterList high = low;
    high.Parameters[0].Value = std::string("\x64\0\0\0", 4);
    GdiplusBitmap noisy;
    // The 64 × 64 gradient has enough detail that the quality setting changes the encoded size.
    ASSERT_TRUE(noisy.CreateBitmapFromStreamICM(PngOf(Gradient(64, 64))));
    EXPECT_LT(noisy.SaveToStream(kImageFormatJpeg, &low).size(),
              noisy.SaveToStream(kImageFormatJpeg, &high).size());
    // A value shorter than its count says is refused, not read past.
    for (const auto& [count, value] :
         {std::pair{1, std::string("\x0A", 1)}, std::pair{2, std::string("\x0A\0\0\0", 4)},
          std::pair{0, std::string("\x0A\0\0\0", 4)}}) {
        // Each case gives fewer bytes than 4 × count needs, or a count of zero, and must return
        // empty bytes.
        EncoderParameterList shortValue = low;
        shortValue.Parameters[0].NumberOfValues = count;
        shortValue.Parameters[0].Value = value;
        EXPECT_EQ(noisy.SaveToStream(kImageFormatJpeg, &shortValue), "") << count;
    }
}

} // namespace
