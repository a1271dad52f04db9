// Pictures shown at their own size take their pixel size, whatever resolution their file
// declares: the background without scaling and picture elements made at their picture's size,
// drawn in the designer and again after the draft was saved and opened.
#include "render_test_fixture.h"

#include "document/draft/draft_writer.h"
#include "support/dpi_pictures.h"

#include <gtest/gtest.h>

namespace {

constexpr QRgb kBlue = qRgb(0, 0, 255);
constexpr int kPictureWidth = 40;
constexpr int kPictureHeight = 24;

// A 120 x 80 white stage whose background is `picture` at its own size (fit mode 1).
DraftHeader OwnSizeHeader(int pictureWidth, int pictureHeight) {
    DraftHeader h;
    h.BoardWidth = 200;
    h.BoardHeight = 120;
    h.Width = 120;
    h.Height = 80;
    h.BackColour = 0xFFFFFF;
    h.PictureWidth = pictureWidth;
    h.PictureHeight = pictureHeight;
    h.FitMode = 1;
    h.CurrentFrame = 1;
    h.FrameCount = 1;
    h.HasFrameRateText = true;
    h.FrameRateText = "100";
    return h;
}

// Opens draft text into the fixture as 打开草稿 does and renders frame 1 into a 200 x 120 stage.
void OpenAndRender(RenderFixture& f, std::string_view text) {
    DraftReadResult read = ReadDraftText(text);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_TRUE(ApplyDraftDocument(f.state, std::move(read.Document), nullptr).empty());
    f.view.RecreateBackBuffer(200, 120);
    f.Render(1);
}

// The same document after 保存草稿 and 打开草稿.
void ReopenAndRender(RenderFixture& from, RenderFixture& to) {
    const std::string file = PackDraftFile(from.state, {});
    DraftReadResult read = ReadDraftFile(file);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    EXPECT_TRUE(ApplyDraftDocument(to.state, std::move(read.Document), nullptr).empty());
    to.view.RecreateBackBuffer(200, 120);
    to.Render(1);
}

// The resolution GDI+ reports for the picture: what the file declares, 96 when it declares none.
float ExpectedDpi(const DpiPictureCase& c) {
    return c.dpi > 0 ? static_cast<float>(c.dpi) : 96.0f;
}

} // namespace

TEST(RenderOwnSize, BackgroundWithoutScalingTakesItsPixelsWhateverItsResolution) {
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        const std::string bytes = DpiPictureBytes(c.format, c.dpi, kPictureWidth, kPictureHeight, kBlue);
        RenderFixture f;
        OpenAndRender(f, WriteDraftText(OwnSizeHeader(kPictureWidth, kPictureHeight), bytes, {}));
        // The file really declares its resolution, so a drawing at the physical size would show.
        ASSERT_NEAR(f.state.CanvasSettings.BackPicture.GetImageHorizontalResolution(), ExpectedDpi(c), 0.5f);
        const QRect drawn = ColourExtent(*f.view.BackBuffer(), kBlue);
        EXPECT_EQ(drawn.topLeft(), QPoint(f.state.CanvasSettings.OriginX, f.state.CanvasSettings.OriginY));
        EXPECT_NEAR(drawn.width(), kPictureWidth, 1);
        EXPECT_NEAR(drawn.height(), kPictureHeight, 1);

        RenderFixture reopened;
        ReopenAndRender(f, reopened);
        EXPECT_EQ(ColourExtent(*reopened.view.BackBuffer(), kBlue).size(), drawn.size());
    }
}

TEST(RenderOwnSize, PictureElementsAtTheirOwnSizeTakeTheirPixels) {
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        RenderFixture f;
        CreateElementOptions options;
        options.left = 10;
        options.top = 10;
        CreateElement(f.state, {DpiPictureBytes(c.format, c.dpi, kPictureWidth, kPictureHeight, kBlue)},
                      options);
        ASSERT_EQ(f.state.ElementList.size(), 1u);
        const ElementRecord& e = f.state.Element(1);
        EXPECT_EQ(e.NaturalWidth, kPictureWidth);
        EXPECT_EQ(e.NaturalHeight, kPictureHeight);
        ASSERT_EQ(e.States.size(), 1u);
        EXPECT_EQ(e.States[0].Width, kPictureWidth);
        EXPECT_EQ(e.States[0].Height, kPictureHeight);
        f.Render(1);
        const QRect drawn = ColourExtent(*f.view.BackBuffer(), kBlue);
        EXPECT_EQ(drawn.topLeft(),
                  QPoint(f.state.CanvasSettings.OriginX + 10, f.state.CanvasSettings.OriginY + 10));
        EXPECT_NEAR(drawn.width(), kPictureWidth, 1);
        EXPECT_NEAR(drawn.height(), kPictureHeight, 1);

        RenderFixture reopened;
        ReopenAndRender(f, reopened);
        EXPECT_EQ(ColourExtent(*reopened.view.BackBuffer(), kBlue).size(), drawn.size());
    }
}
