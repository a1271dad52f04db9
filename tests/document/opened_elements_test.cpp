// Elements draw the same after a save and reopen (or a paste) as before: the drawing objects
// that a draft does not store (picture attributes, an arrow's head brush) are made again.
#include "render_test_fixture.h"

#include "document/commands/paste.h"
#include "document/draft/draft_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kRed = 0xFF0000;

// 40 x 20: red left half, blue right half.
QImage HalfRedHalfBlue() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(qRgb(0, 0, 255));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x) {
            image.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    return image;
}

// A keyed picture (red see-through) at (10, 10) and a 50% red picture at (10, 40), both at
// their own size, as the new-element window makes them.
void AddPictures(RenderFixture& f) {
    CreateElementOptions keyed;
    keyed.left = 10;
    keyed.top = 10;
    keyed.transparentColour = 0x0000FF; // red, stored with red low
    CreateElement(f.state, {PictureFileBytes(HalfRedHalfBlue())}, keyed);
    CreateElementOptions half;
    half.left = 10;
    half.top = 40;
    half.transparency = 50;
    CreateElement(f.state, {PictureFileBytes(RenderFixture::Solid(20, 20, qRgb(255, 0, 0)))}, half);
}

// The document of `from` saved and opened into `to`.
void SaveAndReopen(const RenderFixture& from, RenderFixture& to) {
    const std::string text = DraftWriter(from.state, DraftWindowValues{700, 500, 140, 100, "10"});
    DraftReadResult read = ReadDraftText(text);
    ASSERT_TRUE(read.Ok()) << read.Detail;
    ApplyDraftDocument(to.state, std::move(read.Document), nullptr);
}

std::vector<QRgb> Sample(RenderFixture& f) {
    f.Render(1);
    std::vector<QRgb> pixels;
    for (int y = 0; y < 80; y += 3) {
        for (int x = 0; x < 100; x += 3) {
            pixels.push_back(f.Px(x, y));
        }
    }
    return pixels;
}

} // namespace

TEST(OpenedElements, KeyedAndHalfOpaquePicturesDrawTheSameAfterReopening) {
    RenderFixture before;
    AddPictures(before);
    const std::vector<QRgb> drawn = Sample(before);
    // What the pictures look like: the key lets the canvas through, 50% red over white is pink.
    EXPECT_EQ(before.Px(15, 20), kWhite);
    EXPECT_NE(before.Px(45, 20), kWhite);
    EXPECT_LE(std::abs(qGreen(before.Px(20, 50)) - 128), 1) << std::hex << before.Px(20, 50);

    RenderFixture after;
    SaveAndReopen(before, after);
    EXPECT_EQ(Sample(after), drawn);
    // Opened twice over (the second open replaces the first) it still draws the same.
    SaveAndReopen(before, after);
    EXPECT_EQ(Sample(after), drawn);
}

TEST(OpenedElements, OpacityChangesAfterReopeningAreApplied) {
    RenderFixture before;
    AddPictures(before);
    RenderFixture after;
    SaveAndReopen(before, after);
    ElementRecord& half = after.state.Element(2);
    half.States[0].Transparency = 25;
    after.Render(1);
    EXPECT_LE(std::abs(qGreen(after.Px(20, 50)) - 191), 1) << std::hex << after.Px(20, 50);
    EXPECT_EQ(half.AppliedTransparency, 25);
}

TEST(OpenedElements, ArrowWithoutBrushTypeKeepsItsFilledHead) {
    RenderFixture f;
    // Shaft from (30, 20) down to (30, 40); brush type 0, head colour red.
    const int n = f.AddShape(KindArrow, 30, 20, 0, 20, {GpPointF{0, 0}, GpPointF{0, 20}});
    f.state.Element(n).States[0].BrushColour = 0x0000FF;
    f.Render(1);
    ASSERT_EQ(f.Px(32, 34), kRed);

    RenderFixture reopened;
    SaveAndReopen(f, reopened);
    reopened.Render(1);
    EXPECT_EQ(reopened.Px(32, 34), kRed);
    EXPECT_EQ(reopened.Px(28, 34), kRed);

    // A pasted copy (shown from frame 2) has its head filled too.
    reopened.state.InternalClipboard = {1};
    reopened.state.CurrentFrame = 2;
    PasteElements(reopened.state);
    reopened.Render(2);
    EXPECT_EQ(reopened.Px(32, 34), kRed);
}
