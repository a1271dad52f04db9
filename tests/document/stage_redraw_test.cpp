// The drawing timer renders only when something the frame shows may have changed: every kind of
// change still redraws, and the picture shown is always the one a fresh render would give;
// ticks with nothing new render nothing.
#include "render_test_fixture.h"

#include "document/stage/drawing_switch.h"
#include "document/stage/stage_redraw.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

struct RedrawFixture : RenderFixture {
    RedrawFixture() {
        state.DrawTimerInterval = 50;
        view.Present = [this](const QImage& frame, int, int) {
            ++presented;
            shown = frame.copy();
        };
        view.ConnectTimer();
        DrawingOn(state);
        mover = AddShape(KindRectangle, 10, 10, 20, 20, {}, 1, 5);
        ElementRecord& e = state.Element(mover);
        e.Moving = 1;
        e.DirectionalMove = 1;
        e.Direction = 90.0f; // to the right
        e.MoveInterval = 100;
        e.MoveStep = 5; // FrameRate 100: 5 pixels a frame
        Settle();
    }

    // Renders what is pending and forgets the count.
    void Settle() {
        timer.Fire();
        presented = 0;
        renders = state.RenderCount;
    }
    // One tick; whether it rendered (and showed) a frame.
    bool Tick() {
        const std::uint64_t before = state.RenderCount;
        const int shownBefore = presented;
        EXPECT_TRUE(timer.Fire());
        EXPECT_EQ(state.RenderBusy, 0);
        EXPECT_EQ(timer.Interval(), 50);
        const bool rendered = state.RenderCount != before;
        EXPECT_EQ(rendered, presented != shownBefore) << "a render is shown, and only a render";
        return rendered;
    }
    // The board shows what rendering the current frame now gives. (That render is one by
    // someone else: the next tick renders again.)
    ::testing::AssertionResult ShowsTheCurrentFrame() {
        RenderFrame(state, state.CurrentFrame);
        const QImage fresh = view.BackBuffer()->copy();
        if (fresh == shown) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "the board shows an old picture";
    }
    // Where the mover's left edge is on the board, by its outline: the first black pixel of row 20.
    int MoverLeft() const {
        for (int x = 0; x < shown.width(); ++x) {
            if ((shown.pixel(x, state.CanvasSettings.OriginY + 20) & 0xFFFFFF) == 0) {
                return x - state.CanvasSettings.OriginX;
            }
        }
        return -1;
    }

    int mover = 0;
    int presented = 0;
    std::uint64_t renders = 0;
    QImage shown;
};

struct ChangeCase {
    const char* name;
    std::function<void(RedrawFixture&)> change;
};

} // namespace

TEST(StageRedraw, EveryKindOfChangeRedrawsTheStage) {
    const ChangeCase cases[] = {
        {"a command's change notice",
         [](RedrawFixture& f) {
             f.state.Element(f.mover).States[0].Width = 40; // edited in place, as commands do
             RequestStageRedraw(f.state);
         }},
        {"a frame change",
         [](RedrawFixture& f) {
             f.state.CurrentFrame = 2;
         }},
        {"a playback step (interval 1 asks for a redraw at once)",
         [](RedrawFixture& f) {
             f.state.CurrentFrame = 3;
             f.state.DrawTimer->SetInterval(1);
         }},
        {"a drag of the selection",
         [](RedrawFixture& f) {
             f.state.SelectionList = {0, f.mover};
             f.state.CurrentTool = 20;
         }},
        {"a drag's rubber band",
         [](RedrawFixture& f) {
             f.state.RubberBandState = 1;
             f.state.DragRect = {5, 5, 60, 50};
         }},
        {"a resize of the board",
         [](RedrawFixture& f) {
             LayoutStageWindow(f.view, f.state, 170, 130, 20, 30, 30);
         }},
        {"a new back buffer of the same size",
         [](RedrawFixture& f) {
             f.view.RecreateBackBuffer(RenderFixture::kStageWidth, RenderFixture::kStageHeight);
         }},
        {"a background colour",
         [](RedrawFixture& f) {
             CanvasSettingsRecord& c = f.state.CanvasSettings;
             c.BackColour = 0x00FFFF;
             c.BackArgb = static_cast<int>(MakeArgb(0x00FFFF));
             c.BackBrush.CreateSolidFill(MakeArgb(0x00FFFF));
         }},
        {"a background brush replaced in place, then interval 1",
         [](RedrawFixture& f) {
             f.state.CanvasSettings.BackBrush.SetSolidFillColor(MakeArgb(0xFF00FF));
             f.state.DrawTimer->SetInterval(1);
         }},
        {"an element added without a notice (a hotkey's screenshot)",
         [](RedrawFixture& f) {
             f.AddShape(KindEllipse, 50, 40, 20, 20);
         }},
        {"drawing switched off and on (a draft opened)",
         [](RedrawFixture& f) {
             DrawingOff(f.state);
             f.state.Element(f.mover).States[0].Top = 30;
             DrawingOn(f.state);
         }},
        {"a render by someone else (an export)",
         [](RedrawFixture& f) {
             RenderFrame(f.state, 4, {1});
         }},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        RedrawFixture f;
        ASSERT_FALSE(f.Tick());
        c.change(f);
        EXPECT_TRUE(f.Tick());
        // Shown once: the next tick is at rest again.
        EXPECT_FALSE(f.Tick());
        EXPECT_TRUE(f.ShowsTheCurrentFrame());
    }
}

TEST(StageRedraw, AtRestTicksRenderNothingAndTheBoardStaysRight) {
    RedrawFixture f;
    f.state.CurrentFrame = 3; // the mover is part way along
    ASSERT_TRUE(f.Tick());
    for (int i = 0; i < 100; ++i) {
        ASSERT_FALSE(f.Tick());
    }
    EXPECT_EQ(f.presented, 1);
    // The timer keeps its place and interval while at rest, and drawing off still stops it.
    EXPECT_EQ(f.timer.Interval(), 50);
    EXPECT_TRUE(f.ShowsTheCurrentFrame());
    DrawingOff(f.state);
    EXPECT_FALSE(f.timer.Fire());
}

TEST(StageRedraw, ABehaviourThatMovesWithTimeRedrawsEachFrameAndDependsOnTheFrameAlone) {
    RedrawFixture f;
    std::vector<int> lefts;
    for (int frame = 1; frame <= 5; ++frame) {
        f.state.CurrentFrame = frame;
        ASSERT_EQ(f.Tick(), frame > 1);
        ASSERT_FALSE(f.Tick());
        lefts.push_back(f.MoverLeft());
        // Drawn again it looks the same, after other frames too: nothing needs a tick to move.
        const QImage once = f.shown;
        RenderFrame(f.state, frame + 1);
        RenderFrame(f.state, frame);
        ASSERT_TRUE(f.Tick()) << "renders by others are followed by the stage's own";
        EXPECT_EQ(f.shown, once);
    }
    EXPECT_EQ(lefts, (std::vector<int>{10, 15, 20, 25, 30}));
}
