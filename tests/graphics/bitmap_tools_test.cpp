// The bitmap tools: BMP bytes out and in, area copies, pixels, and capture without X11.
#include "graphics/bitmap_tools.h"
#include "platform/files/whole_file.h"
#include "platform/gdi/gdi.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Reads the four bytes at `at` as one number in the machine's byte order; BMP header fields are
// little-endian, so this matches them on a little-endian machine.
uint32_t U32(const std::string& b, size_t at) {
    uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Red grows with x and green with y, so every pixel of the 3 x 2 and 10 x 8 patterns used here has
// its own colour and a misplaced pixel shows.
HBITMAP Pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x * 40, y * 60, 100));
        }
    }
    return platform::gdi::CreateBitmapFromImage(image);
}

TEST(BitmapTools, BmpBytesHaveAValid40ByteHeaderAndReadBackTheSame) {
    位图操作类 tools;
    HBITMAP bitmap = Pattern(3, 2);
    const std::string bytes = tools.BitmapToBmpBytes(bitmap);
    // 14 bytes of file header, 40 of info header, then 2 rows of 3 pixels at 4 bytes each: 12
    // bytes a row, already a multiple of four.
    ASSERT_EQ(bytes.size(), 14u + 40 + 2 * 12); // 32 bits per pixel: 12 bytes a row
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    // Offset 2 holds the file size, offset 10 the start of the pixels (14 + 40 = 54), offset 14
    // the info header's own size.
    EXPECT_EQ(U32(bytes, 2), bytes.size());
    EXPECT_EQ(U32(bytes, 10), 54u);
    EXPECT_EQ(U32(bytes, 14), 40u);
    HBITMAP back = tools.BitmapFromBmpBytes(bytes);
    ASSERT_NE(back, nullptr);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(tools.GetPixelColor(back, x, y), tools.GetPixelColor(bitmap, x, y)) << x << "," << y;
        }
    }
    // 载入位图 takes the same bytes by way of a temporary file.
    HBITMAP viaFile = tools.载入位图(bytes);
    ASSERT_NE(viaFile, nullptr);
    EXPECT_EQ(tools.GetPixelColor(viaFile, 2, 1), tools.GetPixelColor(bitmap, 2, 1));
    EXPECT_EQ(tools.BitmapToBmpBytes(nullptr), "");
    for (HBITMAP b : {bitmap, back, viaFile}) {
        EXPECT_TRUE(tools.DeleteBitmap(b));
    }
}

// Loading through a file leaves nothing behind and never writes through a link that someone else
// placed in the shared temporary folder under the name the file once had there.
TEST(BitmapTools, LoadingThroughAFileUsesAFolderOfItsOwn) {
    QTemporaryDir temp, elsewhere;
    ASSERT_TRUE(temp.isValid() && elsewhere.isValid());
    const QString victim = elsewhere.filePath(QStringLiteral("victim.txt"));
    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::WriteOnly));
    victimFile.write("keep me");
    victimFile.close();
    // A link planted under the file name 载入位图 once used, pointing at the victim file in another
    // folder.
    ASSERT_TRUE(QFile::link(victim, temp.filePath(QStringLiteral("位图操作类_载入位图.bmp"))));

    位图操作类 tools;
    HBITMAP bitmap = Pattern(3, 2);
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // TMPDIR points at that folder only around this one call and is put back right after, so the
    // loading goes through the folder holding the link.
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    HBITMAP viaFile = tools.载入位图(tools.BitmapToBmpBytes(bitmap));
    qputenv("TMPDIR", oldTemp);
    ASSERT_NE(viaFile, nullptr);
    EXPECT_EQ(tools.GetPixelColor(viaFile, 2, 1), tools.GetPixelColor(bitmap, 2, 1));
    // The victim still reads as it was written, so nothing went through the link.
    EXPECT_EQ(platform::ReadWholeFile(victim), "keep me");
    // Only the planted link is left in the temporary folder.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size(), 1)
        << QDir(temp.path())
               .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)
               .join(u' ')
               .toStdString();
    for (HBITMAP b : {bitmap, viaFile}) {
        EXPECT_TRUE(tools.DeleteBitmap(b));
    }
}

TEST(BitmapTools, BitmapFromBmpBytesChecksEverySize) {
    位图操作类 tools;
    const std::string good =
        platform::ReadWholeFile(QStringLiteral(OMBRIX_TEST_DATA "/graphics/tools_44_24bit.bmp"));
    HBITMAP bitmap = tools.BitmapFromBmpBytes(good);
    ASSERT_NE(bitmap, nullptr); // the 44-byte header older versions wrote
    EXPECT_EQ(tools.GetPixelColor(bitmap, 0, 0), RGB(255, 0, 0));
    tools.DeleteBitmap(bitmap);
    // Cuts at 0, at 13 (inside the 14-byte file header), at 40 (inside the info header) and one
    // byte short of the whole file; each must give nullptr rather than a partly read bitmap.
    for (size_t cut : {size_t{0}, size_t{13}, size_t{40}, good.size() - 1}) {
        EXPECT_EQ(tools.BitmapFromBmpBytes(good.substr(0, cut)), nullptr) << cut;
    }
    // Bytes that are no BMP give nullptr through the file path too.
    EXPECT_EQ(tools.载入位图("not a bitmap"), nullptr);
}

TEST(BitmapTools, CopyBitmapAreaClipsToTheSourceAndReportsFailure) {
    位图操作类 tools;
    HBITMAP source = Pattern(10, 8);
    struct Case {
        int x, y, width, height;
        bool ok;
        int newWidth, newHeight;
    };
    // Width and height 0 mean up to the source's bottom-right: from (2, 3) in 10 x 8 that is 8 x
    // 5. A rectangle reaching past the edge keeps its asked-for 5 x 5 though only its top-left 2 x
    // 2 lies in the source; a start outside the source fails.
    const Case cases[] = {
        {2, 3, 0, 0, true, 8, 5},    // to the bottom-right corner
        {0, 0, 4, 4, true, 4, 4},    // inside
        {8, 6, 5, 5, true, 5, 5},    // reaching past the edge: the part inside is copied
        {20, 20, 3, 3, false, 0, 0}, // entirely outside
        {-5, -5, 3, 3, false, 0, 0},
    };
    for (const Case& c : cases) {
        HBITMAP target = nullptr;
        EXPECT_EQ(tools.CopyBitmapArea(source, target, c.x, c.y, c.width, c.height), c.ok)
            << c.x << "," << c.y;
        if (c.ok) {
            EXPECT_EQ(tools.GetBitmapObjectField2(target), c.newWidth);
            EXPECT_EQ(tools.GetBitmapObjectField3(target), c.newHeight);
            EXPECT_EQ(tools.GetPixelColor(target, 0, 0), tools.GetPixelColor(source, c.x, c.y));
            tools.DeleteBitmap(target);
        } else {
            EXPECT_EQ(target, nullptr);
        }
    }
    HBITMAP target = nullptr;
    // A null source fails, with the rectangle left at its defaults.
    EXPECT_FALSE(tools.CopyBitmapArea(nullptr, target));
    tools.DeleteBitmap(source);
}

TEST(BitmapTools, PixelsAndFields) {
    位图操作类 tools;
    HBITMAP bitmap = tools.CreateBlankBitmap(5, 4);
    ASSERT_NE(bitmap, nullptr);
    // Field2 is the width, Field3 the height and Field1 the bits per pixel, 32 for a blank bitmap.
    EXPECT_EQ(tools.GetBitmapObjectField2(bitmap), 5);
    EXPECT_EQ(tools.GetBitmapObjectField3(bitmap), 4);
    EXPECT_EQ(tools.GetBitmapObjectField1(bitmap), 32);
    EXPECT_TRUE(tools.SetPixelColor(bitmap, 1, 2, RGB(10, 20, 30)));
    EXPECT_EQ(tools.GetPixelColor(bitmap, 1, 2), RGB(10, 20, 30));
    // x = 5 is one past the last column of a 5-wide bitmap, so reading gives CLR_INVALID; writing
    // outside, as at x = -1, returns false.
    EXPECT_EQ(tools.GetPixelColor(bitmap, 5, 0), CLR_INVALID);
    EXPECT_FALSE(tools.SetPixelColor(bitmap, -1, 0, 0));
    tools.DeleteBitmap(bitmap);
}

TEST(BitmapTools, CaptureWithoutX11IsNotAvailable) {
    位图操作类 tools;
    // With no capture available, every capture call returns null and the screen capture fills in
    // an error.
    EXPECT_FALSE(platform::CaptureAvailable()); // the tests run on the offscreen platform
    EXPECT_EQ(tools.CaptureBitmap(nullptr), nullptr);
    EXPECT_EQ(tools.CaptureNativeWindow(0), nullptr);
    QString error;
    EXPECT_TRUE(platform::CaptureScreen(&error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(TempFolderPath(1).back(), '/');
}

// A window of ours paints itself from its back image; a hidden or minimised one gives nothing.
TEST(BitmapTools, CaptureOfAWindowKeepsTheDepthAndSkipsHiddenWindows) {
    QImage back(30, 20, QImage::Format_ARGB32_Premultiplied);
    back.fill(qRgb(200, 10, 10));
    bool shown = true;
    // The window paints from back and counts as shown while the lambda returns shown, so flipping
    // that flag hides it.
    HWND window = platform::gdi::RegisterWindow(&back, {}, [&] { return shown; });
    位图操作类 tools;
    struct Case {
        int depth;
        int width, height, bits;
    };
    // Depth 0 gives a 32-bit capture of 31 x 21, one pixel wider and taller than the 30 x 20 back
    // image; 24 and 32 keep that depth and the image's size.
    for (const Case& c : {Case{0, 31, 21, 32}, Case{24, 30, 20, 24}, Case{32, 30, 20, 32}}) {
        HBITMAP captured = tools.CaptureBitmap(window, c.depth);
        ASSERT_NE(captured, nullptr) << "depth " << c.depth;
        EXPECT_EQ(tools.GetBitmapObjectField1(captured), c.bits) << "depth " << c.depth;
        EXPECT_EQ(tools.GetBitmapObjectField2(captured), c.width) << "depth " << c.depth;
        EXPECT_EQ(tools.GetBitmapObjectField3(captured), c.height) << "depth " << c.depth;
        EXPECT_EQ(tools.GetPixelColor(captured, 5, 5), RGB(200, 10, 10));
        const std::string bmp = tools.BitmapToBmpBytes(captured);
        ASSERT_GT(bmp.size(), 30u);
        // Byte 28 of a BMP is the low byte of the info header's bit count, 14 bytes into a header
        // that starts at 14.
        EXPECT_EQ(uint8_t(bmp[28]), c.bits); // the BMP keeps the depth
        tools.DeleteBitmap(captured);
    }
    EXPECT_EQ(tools.CaptureBitmap(window, 16), nullptr); // a depth our bitmaps cannot hold
    shown = false;
    EXPECT_EQ(tools.CaptureBitmap(window), nullptr);
    EXPECT_EQ(tools.CaptureBitmap(window, 24), nullptr);
    platform::gdi::UnregisterWindow(window);
    EXPECT_EQ(tools.CaptureBitmap(window), nullptr); // a window that is gone
}

} // namespace
