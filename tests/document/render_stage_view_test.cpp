// The stage view: back buffers, canvas placement, the drawing timer's tick.
#include "render_test_fixture.h"

#include "document/stage/drawing_switch.h"

#include <gtest/gtest.h>

TEST(RenderStageView, BackBufferOfTheBoardSizeWithTheCanvasCentred) {
    RenderFixture f;
    f.state.CanvasSettings.Width = 550;
    f.state.CanvasSettings.Height = 400;
    f.view.RecreateBackBuffer(590, 375);
    ASSERT_NE(f.view.BackBuffer(), nullptr);
    EXPECT_EQ(f.view.BackBuffer()->size(), QSize(590, 375));
    EXPECT_EQ(f.state.StageWidth, 590);
    EXPECT_EQ(f.state.StageHeight, 375);
    // OriginX is (590 - 550) / 2 = 20, and OriginY is 0 because the 375-high board is shorter than
    // the 400-high canvas.
    EXPECT_EQ(f.state.CanvasSettings.OriginX, 20);
    EXPECT_EQ(f.state.CanvasSettings.OriginY, 0);
    ASSERT_NE(f.view.HitTestDC(), nullptr);
    f.view.RecreateBackBuffer(500, 300); // narrower than the canvas
    EXPECT_EQ(f.state.CanvasSettings.OriginX, 0);
    EXPECT_EQ(f.view.BackBuffer()->size(), QSize(500, 300));
    // A view for a program that never hit-tests makes the back buffer alone.
    DesignerState player;
    // Passing false builds a view without a hit-test context and leaves the state's
    // BackBufferBitmap null.
    StageView single(player, false);
    single.RecreateBackBuffer(200, 100);
    ASSERT_NE(single.BackBuffer(), nullptr);
    EXPECT_EQ(single.BackBuffer()->size(), QSize(200, 100));
    EXPECT_EQ(single.HitTestDC(), nullptr);
    EXPECT_EQ(player.BackBufferBitmap, nullptr);
}

TEST(RenderStageView, TickRendersShowsAndRearms) {
    RenderFixture f;
    f.state.DrawTimerInterval = 50;
    f.AddShape(KindRectangle, 10, 10, 20, 20);
    int shown = 0;
    QRgb shownPixel = 0;
    // Stage pixel (30, 25) is canvas pixel (10, 15), which lies on the rectangle's black left
    // outline.
    f.view.Present = [&](const QImage& frame, int w, int h) {
        ++shown;
        EXPECT_EQ(w, RenderFixture::kStageWidth);
        EXPECT_EQ(h, RenderFixture::kStageHeight);
        shownPixel = frame.pixel(20 + 10, 10 + 15) & 0xFFFFFF;
    };
    f.view.ConnectTimer();
    DrawingOn(f.state);
    EXPECT_EQ(f.timer.Interval(), 1); // the first tick comes at once
    ASSERT_TRUE(f.timer.Fire());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(shownPixel, 0x000000u);
    // After the first tick the timer switches to the state's DrawTimerInterval of 50 and clears
    // RenderBusy.
    EXPECT_EQ(f.timer.Interval(), 50);
    EXPECT_EQ(f.state.RenderBusy, 0);
    DrawingOff(f.state);
    // Once drawing is off, the timer no longer fires and nothing more is presented.
    EXPECT_FALSE(f.timer.Fire());
    EXPECT_EQ(shown, 1);
}

TEST(RenderStageView, LayoutStageWindowResizesTheBoardWithDrawingOffMeanwhile) {
    RenderFixture f;
    f.state.CanvasSettings.Width = 550;
    f.state.CanvasSettings.Height = 400;
    // The last argument differs from the 28 used in the layout test, but the board and the
    // minimise button's left come out the same. The canvas is still centred at x 20.
    const StagePaneLayout l = LayoutStageWindow(f.view, f.state, 600, 400, 20, 30, 30);
    EXPECT_EQ(l.BoardWidth, 590);
    EXPECT_EQ(l.BoardHeight, 375);
    EXPECT_EQ(l.MinimiseLeft, 498);
    EXPECT_EQ(f.view.BackBuffer()->size(), QSize(590, 375));
    EXPECT_EQ(f.state.CanvasSettings.OriginX, 20);
    EXPECT_EQ(f.state.DrawingEnabled, 1);
    // An interval of 1 means the board's next drawing comes at once.
    EXPECT_EQ(f.timer.Interval(), 1);
}
