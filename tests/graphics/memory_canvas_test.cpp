// The memory canvas and the GDI device contexts under it: blits, stretching, alpha and colour-key
// copies, DIB bits and the canvas as BMP bytes.

#include "graphics/brush.h"
#include "graphics/memory_canvas.h"
#include "graphics/pen.h"
#include "platform/gdi/gdi.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <set>

namespace {

// Gives the image the canvas's memory DC draws into, so a read sees each blit at once; it
// dereferences what DCImage returns, so call it only on a created canvas.
QImage& Pixels(MemoryCanvas& c) {
    return *platform::gdi::DCImage(c.GetMemoryDC());
}

// A DC holding a small picture: a bitmap selected into a memory DC.
struct Source {
    // Members initialise in declaration order, so dc exists before previous's initialiser selects
    // the bitmap into it; moving dc below previous would select into no DC.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap;
    HGDIOBJ previous;
    explicit Source(const QImage& picture)
        : bitmap(platform::gdi::CreateBitmapFromImage(picture)), previous(SelectObject(dc, bitmap)) {}
    // Puts the earlier object back before deleting, so the bitmap is never deleted while still
    // selected into the DC.
    ~Source() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
};

// One row, left to right in list order, kept in ARGB32 so the alpha of each value survives.
QImage Picture(std::initializer_list<QRgb> row) {
    QImage image(int(row.size()), 1, QImage::Format_ARGB32);
    int x = 0;
    for (QRgb p : row) {
        image.setPixel(x++, 0, p);
    }
    return image;
}

// 62 = 14 bytes of file header + 40 of info header (hence pixel offset 54 at byte 10) + 2 pixels ×
// 4 bytes at 32 bits (byte 28); alpha is masked off before comparing.
TEST(MemoryCanvasTest, GetPixelsOfATwoByOneCanvasIsASixtyTwoByteBmp) {
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(2, 1));
    GdiplusSolidBrush red, blue;
    ASSERT_TRUE(red.CreateSolidFill(0xFFFF0000));
    ASSERT_TRUE(blue.CreateSolidFill(0xFF0000FF));
    ASSERT_TRUE(canvas.FillRectangle(red, 0, 0, 1, 1));
    ASSERT_TRUE(canvas.FillRectangle(blue, 1, 0, 1, 1));
    const std::string bmp = canvas.GetPixels();
    ASSERT_EQ(bmp.size(), 62u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(uint8_t(bmp[2]), 62);
    EXPECT_EQ(uint8_t(bmp[10]), 54);
    EXPECT_EQ(uint8_t(bmp[28]), 32);
    const QImage back = QImage::fromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP");
    ASSERT_EQ(back.size(), QSize(2, 1));
    EXPECT_EQ(back.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(back.pixel(1, 0) & 0xFFFFFF, 0x0000FFu);
}

// On a 1×2 canvas the bottom row fills bytes 54–57 and the top 58–61; +1 picks green in
// blue-green-red-alpha order, so the unfilled bottom row reads 0.
TEST(MemoryCanvasTest, RowsComeOutBottomUp) {
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(1, 2));
    GdiplusSolidBrush green;
    ASSERT_TRUE(green.CreateSolidFill(0xFF00FF00));
    ASSERT_TRUE(canvas.FillRectangle(green, 0, 0, 1, 1)); // top row
    const std::string bmp = canvas.GetPixels();
    ASSERT_EQ(bmp.size(), 62u);
    EXPECT_EQ(uint8_t(bmp[54 + 1]), 0);   // first row stored: the bottom one
    EXPECT_EQ(uint8_t(bmp[58 + 1]), 255); // then the top one, green
}

TEST(MemoryCanvasTest, CreationValidatesTheSizeAndReplacesAnOldCanvas) {
    MemoryCanvas canvas;
    for (auto [w, h] : {std::pair{0, 5}, {5, -1}, {100000, 2}}) {
        // Reset first, so each refused size (zero width, negative height, 100000 wide) must set
        // InvalidParameter itself rather than inherit it.
        LastGdiplusStatus = Ok;
        EXPECT_FALSE(canvas.CreateMemoryCanvas(w, h));
        EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    }
    ASSERT_TRUE(canvas.CreateMemoryCanvas(4, 4));
    HDC first = canvas.GetMemoryDC();
    ASSERT_TRUE(canvas.CreateMemoryCanvas(6, 3));
    EXPECT_EQ(platform::gdi::DCImage(first), nullptr); // the first DC was released
    EXPECT_EQ(Pixels(canvas).size(), QSize(6, 3));
    EXPECT_TRUE(canvas.DeleteCanvas());
    EXPECT_EQ(canvas.GetWidth(), 0);
    EXPECT_EQ(canvas.GetHeight(), 0);
    EXPECT_FALSE(canvas.DeleteCanvas());
}

// Each case blits the three-pixel source onto a white 3×1 canvas; only red and green are checked,
// within 1.
TEST(MemoryCanvasTest, BlitsIntoTheCanvas) {
    const QImage picture = Picture({qRgb(0, 0, 0), qRgb(200, 10, 10), qRgb(10, 200, 10)});
    Source src(picture);
    struct Case {
        const char* name;
        std::function<int(MemoryCanvas&)> blit;
        std::array<QRgb, 3> expected; // on a white canvas
    };
    const QRgb white = qRgb(255, 255, 255);
    const std::vector<Case> cases{
        {"bitblt",
         [&](MemoryCanvas& c) { return c.BitBltTo(src.dc); },
         {qRgb(0, 0, 0), qRgb(200, 10, 10), qRgb(10, 200, 10)}},
        {"transparent, black key",
         [&](MemoryCanvas& c) { return c.TransparentBltTo(src.dc); },
         {white, qRgb(200, 10, 10), qRgb(10, 200, 10)}},
        {"alpha 255",
         [&](MemoryCanvas& c) { return c.AlphaBlendTo(src.dc); },
         {qRgb(0, 0, 0), qRgb(200, 10, 10), qRgb(10, 200, 10)}},
        {"alpha 128",
         [&](MemoryCanvas& c) { return c.AlphaBlendTo(src.dc, {}, {}, {}, {}, 128); },
         {qRgb(127, 127, 127), qRgb(228, 132, 132), qRgb(132, 228, 132)}},
        {"stretch mirrored",
         [&](MemoryCanvas& c) { return c.StretchBltTo(src.dc, 2, 0, -3, 1); },
         {qRgb(10, 200, 10), qRgb(200, 10, 10), qRgb(0, 0, 0)}},
    };
    for (const Case& c : cases) {
        // A fresh canvas per case keeps one blit's pixels from showing in the next.
        MemoryCanvas canvas;
        ASSERT_TRUE(canvas.CreateMemoryCanvas(3, 1));
        ASSERT_TRUE(canvas.GraphicsClear(0xFFFFFFFF));
        EXPECT_EQ(c.blit(canvas), 1) << c.name;
        for (int x = 0; x < 3; ++x) {
            const QRgb got = Pixels(canvas).pixel(x, 0);
            EXPECT_NEAR(qRed(got), qRed(c.expected[x]), 1) << c.name << " x " << x;
            EXPECT_NEAR(qGreen(got), qGreen(c.expected[x]), 1) << c.name << " x " << x;
        }
    }
}

TEST(MemoryCanvasTest, BlitsFromTheCanvasLeaveTheTargetDrawable) {
    MemoryCanvas source, target;
    ASSERT_TRUE(source.CreateMemoryCanvas(4, 4));
    ASSERT_TRUE(target.CreateMemoryCanvas(8, 8));
    ASSERT_TRUE(source.GraphicsClear(0xFF00FF00));
    // The 4×4 green source lands at (2,2) and at (0,0) scaled to 2×2, so (3,3) and (1,1) both turn
    // green.
    EXPECT_EQ(source.BitBltFrom(target, 2, 2, 4, 4), 1);
    EXPECT_EQ(source.AlphaBlendFrom(target, 0, 0, 2, 2), 1);
    EXPECT_EQ(Pixels(target).pixel(3, 3), qRgb(0, 255, 0));
    EXPECT_EQ(Pixels(target).pixel(1, 1), qRgb(0, 255, 0));
    GdiplusPen pen;
    ASSERT_TRUE(pen.CreatePen1(0xFFFF0000, 1));
    EXPECT_TRUE(target.DrawLine(pen, 0, 7, 7, 7)); // not left busy in the DC state
    EXPECT_EQ(Pixels(target).pixel(4, 7), qRgb(255, 0, 0));
    // While a surface is in its DC state GDI+ refuses it.
    HDC dc = target.GetDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_FALSE(target.DrawLine(pen, 0, 0, 7, 0));
    EXPECT_EQ(LastGdiplusStatus, ObjectBusy);
    EXPECT_TRUE(target.ReleaseDC(dc));
}

TEST(MemoryCanvasTest, LayeredWindowGetsTheCanvasWithItsAlphaScaled) {
    QImage back(10, 10, QImage::Format_ARGB32_Premultiplied);
    QImage shown;
    QPoint where;
    HWND window = platform::gdi::RegisterWindow(&back, [&](const QImage& picture, QPoint at) {
        shown = picture;
        where = at;
    });
    MemoryCanvas canvas;
    ASSERT_TRUE(canvas.CreateMemoryCanvas(3, 2));
    ASSERT_TRUE(canvas.GraphicsClear(0xFFFF0000));
    // Shown at (5,6) as a 2×1 piece of the canvas with its alpha scaled by 128/255, so opaque red
    // comes out near 128.
    EXPECT_EQ(canvas.UpdateLayeredWindow(window, 5, 6, 2, 1, 128, 1, 1), 1);
    EXPECT_EQ(where, QPoint(5, 6));
    ASSERT_EQ(shown.size(), QSize(2, 1));
    EXPECT_NEAR(qAlpha(shown.pixel(0, 0)), 128, 1);
    EXPECT_EQ(canvas.UpdateLayeredWindow(window, 0, 0, 4, 4), 0); // larger than the canvas
    platform::gdi::UnregisterWindow(window);
    EXPECT_EQ(canvas.UpdateLayeredWindow(window, 0, 0, 1, 1), 0); // a window that is gone
}

TEST(GdiDeviceContexts, RasterOperationsOnWholePixels) {
    struct Case {
        DWORD rop;
        quint32 expected; // of source 0xFF00FF00 onto target 0xFF0000FF
    };
    // Each operation acts on all 32 bits, alpha included: XOR of 0xFF00FF00 and 0xFF0000FF clears
    // alpha to give 0x0000FFFF, AND leaves only alpha.
    for (const Case& c : {Case{SRCCOPY, 0xFF00FF00}, Case{SRCAND, 0xFF000000}, Case{SRCPAINT, 0xFF00FFFF},
                          Case{SRCINVERT, 0x0000FFFF}, Case{BLACKNESS, 0}, Case{WHITENESS, 0xFFFFFFFF}}) {
        // New source and target each round, so an operation never sees the result of the one
        // before.
        Source src(Picture({0xFF00FF00}));
        Source dst(Picture({0xFF0000FF}));
        EXPECT_EQ(BitBlt(dst.dc, 0, 0, 1, 1, src.dc, 0, 0, c.rop), 1);
        EXPECT_EQ(platform::gdi::DCImage(dst.dc)->pixel(0, 0), c.expected) << std::hex << c.rop;
    }
}

TEST(GdiDeviceContexts, ExtremeCoordinatesAreClippedWithoutOverflow) {
    Source src(Picture({0xFF00FF00, 0xFF00FF00}));
    Source dst(Picture({0xFF0000FF, 0xFF0000FF}));
    const int big = std::numeric_limits<int>::max(), small = std::numeric_limits<int>::min();
    // The destination starts at INT_MIN+1 and is INT_MAX wide, so it ends at 0 exclusive; all
    // three calls report success while missing the picture.
    EXPECT_EQ(BitBlt(dst.dc, small + 1, small + 1, big, big, src.dc, big - 1, big - 1, SRCCOPY), 1);
    EXPECT_EQ(StretchBlt(dst.dc, small, 0, -big, 1, src.dc, 0, 0, small + 1, 1, SRCCOPY), 1);
    EXPECT_EQ(GdiTransparentBlt(dst.dc, big, big, big, big, src.dc, 0, 0, 2, 1, 0), 1);
    EXPECT_EQ(platform::gdi::DCImage(dst.dc)->pixel(0, 0), 0xFF0000FFu); // nothing landed on the picture
}

TEST(GdiDeviceContexts, DibBitsAndDeadHandles) {
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgb(1, 2, 3));
    picture.setPixel(1, 0, qRgb(4, 5, 6));
    picture.setPixel(0, 1, qRgb(7, 8, 9));
    picture.setPixel(1, 1, qRgb(10, 11, 12));
    HBITMAP bitmap = platform::gdi::CreateBitmapFromImage(picture);
    BITMAPINFO info{};
    info.bmiHeader.biSize = 40;
    // With no buffer and zero lines GetDIBits only fills the header: 32 bits, 16 bytes for 2×2.
    ASSERT_EQ(GetDIBits(nullptr, bitmap, 0, 0, nullptr, &info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(info.bmiHeader.biBitCount, 32);
    EXPECT_EQ(info.bmiHeader.biSizeImage, 16u);
    std::vector<BYTE> bits(info.bmiHeader.biSizeImage);
    ASSERT_EQ(GetDIBits(nullptr, bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 2);
    // Bytes 0–3 are (0,1) as blue 9, green 8, red 7; byte 8 starts the top row with blue 3.
    EXPECT_EQ(bits[0], 9); // bottom row first, blue byte first
    EXPECT_EQ(bits[2], 7);
    EXPECT_EQ(bits[8], 3);
    EXPECT_TRUE(DeleteObject(bitmap));
    // A second delete of the same handle fails, and the dead handle then yields no bits.
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_EQ(GetDIBits(nullptr, bitmap, 0, 2, bits.data(), &info, DIB_RGB_COLORS), 0);
    EXPECT_EQ(GetPixel(nullptr, 0, 0), CLR_INVALID);
    EXPECT_EQ(BitBlt(nullptr, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY), 0);
}

// Deleted device contexts, objects and windows never lend their handles to new ones.
TEST(GdiDeviceContexts, HandlesAreNeverReusedWithinARun) {
    // Addresses from every round are kept, so a handle freed in one round and given out again in a
    // later one is caught.
    std::set<const void*> seen;
    for (int i = 0; i < 100; ++i) {
        HDC dc = CreateCompatibleDC(nullptr);
        HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
        QImage back(2, 2, QImage::Format_ARGB32_Premultiplied);
        HWND window = platform::gdi::RegisterWindow(&back);
        for (const void* handle : {static_cast<const void*>(dc), static_cast<const void*>(brush),
                                   static_cast<const void*>(window)}) {
            ASSERT_NE(handle, nullptr);
            EXPECT_TRUE(seen.insert(handle).second) << "handle given out twice at round " << i;
        }
        ASSERT_TRUE(DeleteDC(dc));
        ASSERT_TRUE(DeleteObject(brush));
        platform::gdi::UnregisterWindow(window);
        // Once deleted, a DC has no image and a window gives no DC.
        EXPECT_EQ(platform::gdi::DCImage(dc), nullptr);
        EXPECT_EQ(GetDC(window), nullptr);
    }
}

} // namespace
