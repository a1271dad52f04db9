// The first drawing of an opened picture holds no second copy of it: the stage draws from the
// picture's own pixels (a faded picture through the painter's opacity), and what it draws is the
// picture. The draft is written as the designer writes one and read by the draft reader.
#include "render_test_fixture.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/objects.h"
#include "platform/gdiplus/surface_painter.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;

// 40 x 20: red left half, green right half.
std::string HalvesBytes() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    return PictureFileBytes(image);
}

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 3 && std::abs(qGreen(a) - qGreen(b)) <= 3 &&
           std::abs(qBlue(a) - qBlue(b)) <= 3;
}

const QImage& Pixels(GdiplusImage& image) {
    return platform::gdiplus::Find<GpImage>(static_cast<GpImage*>(image.GetNativeHandle()))->image;
}

struct CopyCase {
    const char* name;
    bool background;
    int width; // shown size (0: its own)
    int height;
    int transparency;
    QRgb left; // expected colours at the middle of each half, on the white canvas
    QRgb right;
};

const CopyCase kCases[] = {
    {"element at its own size", false, 0, 0, 100, kRed, kGreen},
    {"element scaled down", false, 20, 10, 100, kRed, kGreen},
    {"element half faded", false, 0, 0, 50, 0xFF8080, 0x80FF80},
    {"background at its own size", true, 0, 0, 100, kRed, kGreen},
};

} // namespace

TEST(RenderPictureCopies, FirstDrawingOfAnOpenedPictureDrawsFromItsOwnPixels) {
    for (const CopyCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::string file;
        {
            RenderFixture from;
            if (c.background) {
                from.state.CanvasSettings.FitMode = 1;
                from.state.CanvasSettings.BackPictureBytes = HalvesBytes();
            } else {
                CreateElementOptions options;
                options.left = 10;
                options.top = 10;
                options.width = c.width;
                options.height = c.height;
                options.transparency = c.transparency;
                CreateElement(from.state, {HalvesBytes()}, options);
            }
            file = PackDraftFile(from.state, {});
        }
        RenderFixture f;
        DraftReadResult read = ReadDraftFile(file);
        ASSERT_TRUE(read.Ok()) << read.Detail;
        ASSERT_TRUE(ApplyDraftDocument(f.state, std::move(read.Document), nullptr).empty());
        f.view.RecreateBackBuffer(RenderFixture::kStageWidth, RenderFixture::kStageHeight);
        GdiplusImage& picture = c.background ? static_cast<GdiplusImage&>(f.state.CanvasSettings.BackPicture)
                                             : static_cast<GdiplusImage&>(f.state.Element(1).Image);
        const uchar* const bits = Pixels(picture).constBits();
        const qint64 key = Pixels(picture).cacheKey();
        const std::uint64_t copiedBefore = platform::gdiplus::PixelsCopiedForDrawing();

        f.Render(1);

        EXPECT_EQ(platform::gdiplus::PixelsCopiedForDrawing(), copiedBefore);
        EXPECT_EQ(Pixels(picture).constBits(), bits);
        EXPECT_EQ(Pixels(picture).cacheKey(), key);
        const int x = c.background ? 0 : 10;
        const int y = c.background ? 0 : 10;
        const int w = c.width > 0 ? c.width : 40;
        const int h = c.height > 0 ? c.height : 20;
        EXPECT_TRUE(Near(f.Px(x + w / 4, y + h / 2), c.left)) << std::hex << f.Px(x + w / 4, y + h / 2);
        EXPECT_TRUE(Near(f.Px(x + 3 * w / 4, y + h / 2), c.right))
            << std::hex << f.Px(x + 3 * w / 4, y + h / 2);
        EXPECT_EQ(f.Px(x + w + 2, y + h / 2), 0xFFFFFFu); // nothing beside it
        // A second drawing holds no more.
        f.Render(1);
        EXPECT_EQ(platform::gdiplus::PixelsCopiedForDrawing(), copiedBefore);
    }
}
