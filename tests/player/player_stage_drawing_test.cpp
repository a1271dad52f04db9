// Pixel facts of the player's frame drawing: the shared renderer in its player form.

#include "document/render_test_fixture.h"
#include "player/player_payload.h"
#include "player/player_stage.h"
#include "support/dpi_pictures.h"
#include "support/test_pictures.h"
#include "test_payloads.h"

#include "platform/ui/fake_ui_services.h"

#include <gtest/gtest.h>

using namespace player_test;
using platform::FakeUiServices;

namespace {

constexpr QRgb kBack = 0xFF0000FF; // colour value 0xFF0000 (blue)

// The stage colour 0xFF0000 keeps blue in its high byte, which PlayerArgb turns into kBack. The
// 100 ms play interval decides how frame offsets become time for moves and segments.
void Stage(PlayerState& state, int width = 60, int height = 40) {
    state.CanvasSettings.Width = width;
    state.CanvasSettings.Height = height;
    state.CanvasSettings.BackColour = 0xFF0000;
    state.CanvasSettings.BackArgb = PlayerArgb(0xFF0000);
    state.PlayInterval = 100;
}

// Element numbers count from 1: the new element's number is the list size after it is appended,
// the number that Element() and AddElementToLayer take.
int Add(PlayerState& state, ElementRecord e) {
    const int layer = e.Layer;
    state.ElementList.push_back(std::move(e));
    const int number = static_cast<int>(state.ElementList.size());
    AddElementToLayer(state, number, layer);
    return number;
}

QRgb Pixel(const QImage& image, int x, int y) {
    // Alpha is forced to 0xFF so that comparisons look at colour only.
    return image.pixel(x, y) | 0xFF000000u;
}

bool Near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

} // namespace

TEST(PlayerStageDrawing, BackgroundShapesAndLayers) {
    PlayerState state;
    Stage(state);
    // Red covers 10 to 30 each way, and green covers 20 to 40 across and 20 to 30 down, so (25,
    // 25) lies in both. Red is added first but sits on layer 1, so it shows there.
    Add(state, FilledRectangle(10, 10, 20, 20, 0x0000FF, 1, 3, 1)); // red, upper layer
    Add(state, FilledRectangle(20, 20, 20, 10, 0x00FF00, 1, 3, 0)); // green, lower layer
    ElementRecord hidden = FilledRectangle(0, 0, 5, 5, 0x000000, 1, 3);
    hidden.Hidden = 1;
    Add(state, std::move(hidden));
    // Its range begins at frame 2, so it appears only in the third render.
    Add(state, FilledRectangle(50, 0, 5, 5, 0x000000, 2, 3)); // not yet shown in frame 1
    PlayerStage stage(state, 1);
    QImage image;

    // Frame 0 comes before every element's first frame.
    stage.Render(state, 0);
    image = stage.Frame();
    ASSERT_EQ(image.size(), QSize(60, 40));
    EXPECT_TRUE(Near(Pixel(image, 15, 15), kBack)); // frame 0: the stage alone

    stage.Render(state, 1);
    image = stage.Frame();
    EXPECT_TRUE(Near(Pixel(image, 15, 15), 0xFFFF0000));
    EXPECT_TRUE(Near(Pixel(image, 25, 25), 0xFFFF0000)); // the upper layer is drawn over the lower
    EXPECT_TRUE(Near(Pixel(image, 35, 25), 0xFF00FF00));
    EXPECT_TRUE(Near(Pixel(image, 2, 2), kBack));   // hidden
    EXPECT_TRUE(Near(Pixel(image, 52, 2), kBack));  // outside its display range
    EXPECT_TRUE(Near(Pixel(image, 45, 35), kBack)); // no ink outside the shapes
    stage.Render(state, 2);
    image = stage.Frame();
    EXPECT_TRUE(Near(Pixel(image, 52, 2), 0xFF000000));
}

TEST(PlayerStageDrawing, DirectionalMoveUsesThePlayInterval) {
    PlayerState state;
    Stage(state, 80, 20);
    ElementRecord e = FilledRectangle(0, 0, 4, 4, 0x0000FF, 1, 30);
    e.Moving = 1;
    e.DirectionalMove = 1;
    e.Direction = 90.0f; // to the right
    // 2 pixels per 200 ms at the 100 ms play interval is 1 pixel per frame. Frame 6 is offset 5
    // from the first frame, so Left is 5 and the 4-pixel square covers 5 to 8: red at x = 7,
    // background at x = 2.
    e.MoveInterval = 200;
    e.MoveStep = 2;
    const int n = Add(state, std::move(e));
    PlayerStage stage(state, 1);
    QImage image;
    stage.Render(state, 6);
    image = stage.Frame(); // offset 5: 500 ms, 5 pixels
    // Render writes the computed position back into the element's state for that offset.
    EXPECT_EQ(state.Element(n).States[5].Left, 5);
    EXPECT_TRUE(Near(Pixel(image, 7, 2), 0xFFFF0000));
    EXPECT_TRUE(Near(Pixel(image, 2, 2), kBack));
    stage.Render(state, 21);
    image = stage.Frame(); // offset 20: 20 pixels
    EXPECT_EQ(state.Element(n).States[20].Left, 20);
}

TEST(PlayerStageDrawing, SegmentPictureByTime) {
    PlayerState state;
    Stage(state, 10, 10);
    ElementRecord e;
    e.Kind = KindSegment;
    e.FirstFrame = 1;
    e.LastFrame = 20;
    e.TransparentColour = -1;
    e.States.clear();
    for (int i = 0; i < 20; ++i) {
        FrameState s;
        s.Width = 10;
        s.Height = 10;
        s.Transparency = 100;
        e.States.push_back(s);
    }
    e.SegmentFrames.clear();
    const QColor colours[] = {Qt::red, Qt::green, Qt::black};
    // The three delays add up to the 400 ms SegmentDuration, which is four play intervals of 100
    // ms.
    const int delays[] = {100, 100, 200};
    for (int i = 0; i < 3; ++i) {
        AnimationFrame f;
        f.PictureBytes = SolidPngBytes(colours[i], 8, 8);
        f.Delay = delays[i];
        e.SegmentFrames.push_back(std::move(f));
    }
    e.SegmentFrameCount = 5; // more than the list holds: never read beyond it
    e.SegmentDuration = 400;
    Add(state, std::move(e));
    PlayerStage stage(state, 1);
    QImage image;
    // From offset 1 the colours repeat every four offsets: red, green, black, black. Black's 200
    // ms delay spans two frames.
    const QRgb expected[] = {0xFFFF0000, 0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF000000,
                             0xFFFF0000, 0xFF00FF00, 0xFF000000, 0xFF000000};
    for (int offset = 0; offset < 9; ++offset) {
        SCOPED_TRACE(offset);
        stage.Render(state, 1 + offset);
        image = stage.Frame();
        EXPECT_TRUE(Near(Pixel(image, 5, 5), expected[offset]));
    }
}

TEST(PlayerStageDrawing, GradientWithoutItsTwoPointsIsNotFilled) {
    PlayerState state;
    Stage(state, 40, 40);
    ElementRecord e = FilledRectangle(5, 5, 30, 30, 0x0000FF, 1, 1);
    // With brush type 2 and only one point the inside keeps the stage colour, while the outline is
    // still drawn at x = 5, the rectangle's left edge.
    e.BrushType = 2;
    e.States[0].Points = {{0, 0}}; // one point only
    Add(state, std::move(e));
    PlayerStage stage(state, 1);
    QImage image;
    stage.Render(state, 1);
    image = stage.Frame();
    EXPECT_TRUE(Near(Pixel(image, 20, 20), kBack));
    EXPECT_TRUE(Near(Pixel(image, 5, 20), 0xFFFF0000)); // the outline is drawn

    // With both points the gradient runs from the brush colour to the second colour.
    state.Element(1).States[0].Points = {{0, 0}, {30, 0}};
    state.Element(1).States[0].BrushColour2 = 0x00FF00;
    stage.Render(state, 1);
    image = stage.Frame();
    EXPECT_GT(qRed(Pixel(image, 8, 20)), 200);
    EXPECT_GT(qGreen(Pixel(image, 32, 20)), 200);
}

TEST(PlayerStageDrawing, EmptyStageDrawsNothing) {
    PlayerState state;
    // A default state has a 0 x 0 stage, so Frame() stays a null image.
    PlayerStage stage(state, 1);
    QImage image;
    stage.Render(state, 1);
    image = stage.Frame();
    EXPECT_TRUE(image.isNull());
}

TEST(PlayerStageDrawing, TextWithTypingEffect) {
    PlayerState state;
    Stage(state, 120, 40);
    state.CanvasSettings.BackArgb = PlayerArgb(0xFFFFFF);
    ElementRecord e;
    e.Kind = KindText;
    e.FirstFrame = 1;
    e.LastFrame = 2;
    e.Text.Text = "MMMMMMMM";
    e.Text.FontName = "\xCB\xCE\xCC\xE5"; // 宋体, drawn with an installed face
    e.Text.TypingEffect = 1;
    e.Text.TypingFrames = 2;
    e.States.clear();
    // State 0 shows no characters and state 1 shows all 8, so frame 1 has no ink and frame 2 has
    // some.
    for (int visible : {0, 8}) {
        FrameState s;
        s.Width = 120;
        s.Height = 40;
        s.FontSize = 24;
        s.TextColour = 0x000000;
        s.VisibleChars = visible;
        e.States.push_back(s);
    }
    Add(state, std::move(e));
    PlayerStage stage(state, 1);
    QImage image;
    // Counts pixels whose red is below 100; on the white stage only the black text falls under
    // that.
    const auto ink = [&] {
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                dark += qRed(image.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return dark;
    };
    stage.Render(state, 1);
    image = stage.Frame(); // nothing typed yet
    EXPECT_EQ(ink(), 0);
    stage.Render(state, 2);
    image = stage.Frame();
    EXPECT_GT(ink(), 50);
}

TEST(PlayerStageDrawing, KeyedAndHalfOpaquePicturesFromTheDraft) {
    // A 20 x 10 picture, red left half (the key) and green right half, and a red 50% picture.
    QImage keyedImage(20, 10, QImage::Format_RGB32);
    keyedImage.fill(qRgb(0, 255, 0));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            keyedImage.setPixel(x, y, qRgb(255, 0, 0));
        }
    }
    const auto picture = [](std::string bytes, int top, int transparency, int key) {
        ElementRecord e;
        e.Kind = KindPicture;
        e.FirstFrame = 1;
        e.LastFrame = 1;
        e.TransparentColour = key;
        e.NaturalWidth = 20;
        e.NaturalHeight = 10;
        e.PictureBytes = std::move(bytes);
        e.States[0].Top = top;
        e.States[0].Width = 20;
        e.States[0].Height = 10;
        e.States[0].Transparency = transparency;
        return e;
    };
    std::vector<ElementRecord> list;
    // The key 0x0000FF is red in this colour order, matching the left half's qRgb(255, 0, 0).
    list.push_back(picture(PictureFileBytes(keyedImage), 0, 100, 0x0000FF));
    list.push_back(picture(SolidPngBytes(Qt::red, 20, 10), 20, 50, -1));
    PlayerState state;
    FakeUiServices ui;
    // The stage is white, so 50% red reads (255, 128, 128).
    LoadPlayerDraft(Draft(Header(20, 30, 0xFFFFFF, 1, "10"), list), state, ui);
    PlayerStage stage(state, 1);
    stage.Render(state, 1);
    const QImage image = stage.Frame();
    EXPECT_EQ(Pixel(image, 5, 5), 0xFFFFFFFFu);  // the key lets the stage through
    EXPECT_EQ(Pixel(image, 15, 5), 0xFF00FF00u); // the rest is drawn
    EXPECT_TRUE(Near(Pixel(image, 10, 25), qRgb(255, 128, 128))) << std::hex << Pixel(image, 10, 25);
}

// The player shows a picture element at the size the designer shows it, its pixel size, whatever
// resolution its file declares.
TEST(PlayerStageDrawing, PicturesShowAtTheDesignersSizeWhateverTheirResolution) {
    constexpr QRgb kMagenta = qRgb(255, 0, 255);
    // Each case gives the 40 x 24 picture a different declared resolution. The designer's drawn
    // extent is measured first; then the draft it writes is played and must cover the same pixels
    // from (5, 5).
    for (const DpiPictureCase& c : kDpiPictureCases) {
        SCOPED_TRACE(c.name);
        RenderFixture designer;
        CreateElementOptions options;
        options.left = 5;
        options.top = 5;
        CreateElement(designer.state, {DpiPictureBytes(c.format, c.dpi, 40, 24, kMagenta)}, options);
        designer.Render(1);
        const QRect designed = ColourExtent(*designer.view.BackBuffer(), kMagenta);
        EXPECT_NEAR(designed.width(), 40, 1);
        EXPECT_NEAR(designed.height(), 24, 1);

        PlayerState state;
        FakeUiServices ui;
        LoadPlayerDraft(DraftWriter(designer.state, {}), state, ui);
        EXPECT_TRUE(ui.messages.empty());
        PlayerStage stage(state, 1);
        stage.Render(state, 1);
        const QRect played = ColourExtent(stage.Frame(), kMagenta);
        EXPECT_EQ(played.topLeft(), QPoint(5, 5));
        EXPECT_EQ(played.size(), designed.size());
    }
}
