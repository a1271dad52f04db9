// The first drawing of an opened picture holds no second copy of it: the stage draws from the
// picture's own pixels (a faded picture through the painter's opacity; a keyed picture shown much
// smaller than it is from a keyed copy of about the size it is shown), and what it draws is the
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

constexpr int kWidth = 80;
constexpr int kHeight = 40;

// 80 x 40: red left half, green right half.
std::string HalvesBytes() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(qRgb(0, 255, 0));
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth / 2; ++x) {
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
    int key;   // transparent colour (0x00BBGGRR), -1 none
    QRgb left; // expected colours at the middle of each half, on the white canvas
    QRgb right;
    std::uint64_t mostCopied; // bytes the drawing may copy to draw from
};

// Twice the shown size of 16 x 8, in 32-bit pixels: a quarter of the picture's.
constexpr std::uint64_t kKeyedCopy = 33 * 17 * 4;

const CopyCase kCases[] = {
    {"element at its own size", false, 0, 0, 100, -1, kRed, kGreen, 0},
    {"element scaled down", false, 20, 10, 100, -1, kRed, kGreen, 0},
    {"element half faded", false, 0, 0, 50, -1, 0xFF8080, 0x80FF80, 0},
    {"keyed element shown small", false, 16, 8, 100, 0x0000FF, 0xFFFFFF, kGreen, kKeyedCopy},
    {"background at its own size", true, 0, 0, 100, -1, kRed, kGreen, 0},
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
                options.transparency = c.transparency;
                options.transparentColour = c.key;
                CreateElement(from.state, {HalvesBytes()}, options);
                if (c.width > 0) {
                    // Made at its own size, then resized on the stage.
                    FrameState& shown = from.state.Element(1).States[0];
                    shown.Width = c.width;
                    shown.Height = c.height;
                }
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

        EXPECT_LE(platform::gdiplus::PixelsCopiedForDrawing() - copiedBefore, c.mostCopied);
        EXPECT_EQ(Pixels(picture).constBits(), bits);
        EXPECT_EQ(Pixels(picture).cacheKey(), key);
        const int x = c.background ? 0 : 10;
        const int y = c.background ? 0 : 10;
        const int w = c.width > 0 ? c.width : kWidth;
        const int h = c.height > 0 ? c.height : kHeight;
        EXPECT_TRUE(Near(f.Px(x + w / 4, y + h / 2), c.left)) << std::hex << f.Px(x + w / 4, y + h / 2);
        EXPECT_TRUE(Near(f.Px(x + 3 * w / 4, y + h / 2), c.right))
            << std::hex << f.Px(x + 3 * w / 4, y + h / 2);
        EXPECT_EQ(f.Px(x + w + 2, y + h / 2), 0xFFFFFFu); // nothing beside it
        // A second drawing makes nothing again.
        const std::uint64_t copiedFirst = platform::gdiplus::PixelsCopiedForDrawing();
        f.Render(1);
        EXPECT_EQ(platform::gdiplus::PixelsCopiedForDrawing(), copiedFirst);
    }
}
