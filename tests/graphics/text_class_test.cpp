// Text through the surface class with this library's fonts: GBK texts, driver strings with fewer
// positions than characters, measuring.
#include "graphics/brush.h"
#include "graphics/font.h"
#include "graphics/graphics_surface.h"
#include "graphics/image.h"
#include "platform/text/gbk.h"

#include <gtest/gtest.h>

namespace {

int InkPixels(GdiplusBitmap& bitmap, int width, int height) {
    int ink = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const ARGB c = bitmap.BitmapGetPixel(x, y);
            ink += (c >> 24) > 128 && ((c >> 16) & 0xFF) < 128 ? 1 : 0;
        }
    }
    return ink;
}

TEST(TextThroughClasses, DriverStringWithFewerPositionsThanCharactersDrawsWhatItCan) {
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan02(200, 60));
    GdiplusGraphics graphics;
    ASSERT_TRUE(graphics.GetImageGraphicsContext(bitmap));
    GdiplusSolidBrush brush;
    ASSERT_TRUE(brush.CreateSolidFill(0xFF000000));
    GdiplusFont font;
    ASSERT_TRUE(font.CreateFont2(platform::Utf8ToGbk("宋体"), 24, 0, UnitPixel));
    const std::string text = platform::Utf8ToGbk("汉字测试");
    ASSERT_TRUE(graphics.DrawDriverString(text, font, brush, {PointF{10, 40}}));
    const int one = InkPixels(bitmap, 200, 60);
    EXPECT_GT(one, 20);
    ASSERT_TRUE(graphics.DrawDriverString(text, font, brush, {PointF{10, 40}, PointF{60, 40}}));
    const int two = InkPixels(bitmap, 200, 60);
    EXPECT_GT(two, one);
    // No positions at all: nothing to draw at, refused like a missing position array.
    EXPECT_FALSE(graphics.DrawDriverString(text, font, brush, {}));
    EXPECT_EQ(LastGdiplusStatus, InvalidParameter);
    EXPECT_EQ(InkPixels(bitmap, 200, 60), two);
}

TEST(TextThroughClasses, GbkTextIsDrawnAndMeasured) {
    GdiplusBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateBitmapFromScan02(200, 60));
    GdiplusGraphics graphics;
    ASSERT_TRUE(graphics.GetImageGraphicsContext(bitmap));
    GdiplusSolidBrush brush;
    ASSERT_TRUE(brush.CreateSolidFill(0xFF000000));
    GdiplusFontFamily family;
    ASSERT_TRUE(family.CreateFontFamilyFromName(platform::Utf8ToGbk("黑体")));
    GdiplusFont font;
    ASSERT_TRUE(font.CreateFont(family, 20, 0, UnitPixel));
    const std::string text = platform::Utf8ToGbk("你好");
    ASSERT_TRUE(graphics.DrawString(text, font, brush, RectF{0, 0, 200, 60}));
    EXPECT_GT(InkPixels(bitmap, 200, 60), 30);
    RectF box{};
    ASSERT_TRUE(graphics.MeasureString(text, font, RectF{0, 0, 0, 0}, nullptr, box));
    EXPECT_NEAR(box.Width, 40 + 2 * 20 / 6.0, 4); // two ideographs of one em, and the padding
    EXPECT_NEAR(box.Height, 20, 0.01);            // one line of 黑体 is one em high
}

} // namespace
