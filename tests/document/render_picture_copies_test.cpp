// The first drawing of an opened 4000 x 4000 picture (64 MB of pixels) holds no second copy of
// it, for a while or for good, as the memory the process holds shows: the stage draws from the
// picture's own pixels (a faded picture through the painter's opacity; a keyed picture shown much
// smaller than it is from a keyed copy of about the size it is shown), and what it draws is the
// picture. The draft is written as the designer writes one and read by the draft reader.
#include "render_test_fixture.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/objects.h"
#include "support/held_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <set>

namespace {

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;

constexpr int kSide = 4000;
constexpr std::int64_t kPictureBytes = std::int64_t{kSide} * kSide * 4;

// 4000 x 4000: red left half, green right half, the bottom eighth see-through (so that the
// picture is kept with its alpha).
const std::string& HalvesBytes() {
    static const std::string bytes = [] {
        QImage image(kSide, kSide, QImage::Format_ARGB32);
        for (int y = 0; y < kSide; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            const QRgb alpha = y < kSide * 7 / 8 ? 0xFF000000u : 0;
            for (int x = 0; x < kSide; ++x) {
                row[x] = alpha | (x < kSide / 2 ? kRed : kGreen);
            }
        }
        return PictureFileBytes(image);
    }();
    return bytes;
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
    int key;                   // transparent colour (0x00BBGGRR), -1 none
    QRgb left;                 // expected colour a little inside its top left corner
    std::optional<QRgb> right; // and at the middle of the right half, where that is shown
};

const CopyCase kCases[] = {
    {"element at its own size", false, 0, 0, 100, -1, kRed, std::nullopt},
    {"element scaled down", false, 40, 20, 100, -1, kRed, kGreen},
    {"element half faded at its own size", false, 0, 0, 50, -1, 0xFF8080, std::nullopt},
    {"element half faded, scaled down", false, 40, 20, 50, -1, 0xFF8080, 0x80FF80},
    {"keyed element shown small", false, 40, 20, 100, 0x0000FF, 0xFFFFFF, kGreen},
    {"keyed and faded element shown small", false, 40, 20, 50, 0x0000FF, 0xFFFFFF, 0x80FF80},
    {"background at its own size", true, 0, 0, 100, -1, kRed, std::nullopt},
};

} // namespace

TEST(RenderPictureCopies, FirstDrawingOfAnOpenedPictureHoldsNoSecondCopy) {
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
        test_memory::HeldMemory first;

        f.Render(1);

        // A copy of the picture, even one let go at once, is 64 MB; what is drawn from here is
        // at most a keyed copy at a few times its shown size.
        EXPECT_LT(first.Kept(), kPictureBytes / 16);
        if (first.PeakCounted()) {
            EXPECT_LT(first.PeakGrowth(), kPictureBytes / 4);
        }
        EXPECT_EQ(Pixels(picture).constBits(), bits);
        EXPECT_EQ(Pixels(picture).cacheKey(), key);
        const int x = c.background ? 0 : 10;
        const int y = c.background ? 0 : 10;
        EXPECT_TRUE(Near(f.Px(x + 3, y + 3), c.left)) << std::hex << f.Px(x + 3, y + 3);
        if (c.right) {
            const int w = c.width;
            const int h = c.height;
            EXPECT_TRUE(Near(f.Px(x + 3 * w / 4, y + h / 3), *c.right))
                << std::hex << f.Px(x + 3 * w / 4, y + h / 3);
            EXPECT_EQ(f.Px(x + w / 2, y + h - 1), 0xFFFFFFu); // the see-through bottom
            EXPECT_EQ(f.Px(x + w + 2, y + h / 2), 0xFFFFFFu); // nothing beside it
        }
        // A second drawing keeps nothing more.
        test_memory::HeldMemory second;
        f.Render(1);
        EXPECT_LT(second.Kept(), kPictureBytes / 64);
    }
}

// A keyed picture zooming on the stage is changed at a few fixed steps of size, each at least
// twice its shown size and never the whole picture while it is shown small: across 41 shown
// sizes the 1000 x 1000 picture is changed a handful of times, not once a frame.
TEST(RenderPictureCopies, KeyedPictureZoomingIsChangedOncePerStepOfSize) {
    QImage image(1000, 1000, QImage::Format_RGB32);
    image.fill(qRgb(0, 200, 0));
    for (int y = 0; y < 1000; ++y) {
        for (int x = 0; x < 250; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0)); // the key: its left quarter
        }
    }
    RenderFixture f;
    CreateElementOptions options;
    options.left = 10;
    options.top = 10;
    options.transparentColour = 0x0000FF;
    CreateElement(f.state, {PictureFileBytes(image)}, options);
    ElementRecord& e = f.state.Element(1);
    std::set<qint64> copies;
    for (int shown = 20; shown <= 60; ++shown) {
        SCOPED_TRACE(shown);
        e.States[0].Width = e.States[0].Height = shown;
        f.Render(1);
        const auto* attributes =
            platform::gdiplus::Find<GpImageAttributes>(e.ImageAttributes.GetNativeHandle());
        ASSERT_NE(attributes, nullptr);
        const QImage& changed = attributes->cache.result;
        ASSERT_FALSE(changed.isNull());
        copies.insert(changed.cacheKey());
        EXPECT_GE(changed.width(), 2 * shown);
        EXPECT_LE(changed.width(), 3 * shown + 3);
        EXPECT_EQ(changed.width(), changed.height());
        // What is shown: the key's quarter see-through, the rest the picture.
        EXPECT_EQ(f.Px(10 + shown / 8, 10 + shown / 2), 0xFFFFFFu);
        EXPECT_TRUE(Near(f.Px(10 + 3 * shown / 4, 10 + shown / 2), 0x00C800));
    }
    EXPECT_LE(copies.size(), 4u);
}
