// The stage pane's layout and the canvas origin in the back buffer.
#include "document/stage/stage_layout.h"

#include <gtest/gtest.h>

TEST(RenderStageLayout, PaneOf600x400) {
    // A 600 x 400 pane with arguments 20, 30 and 28 gives a 590 x 375 board. The buttons start 30
    // and then 28 pixels apart.
    const StagePaneLayout l = ComputeStagePaneLayout(600, 400, 20, 30, 28);
    EXPECT_EQ(l.BoardWidth, 590);
    EXPECT_EQ(l.BoardHeight, 375);
    EXPECT_EQ(l.TitleWidth, 600);
    EXPECT_EQ(l.MinimiseLeft, 498);
    EXPECT_EQ(l.MaximiseLeft, 528);
    EXPECT_EQ(l.CloseLeft, 556);
}

TEST(RenderStageLayout, CanvasCentredOrAtZero) {
    // The canvas is centred when the board is wider: (590 - 550) / 2 = 20. A board that is smaller
    // or equal gives 0. A surplus of 1 truncates to 0, and a surplus of 3 gives 1.
    EXPECT_EQ(CanvasOrigin(590, 550), 20);
    EXPECT_EQ(CanvasOrigin(375, 400), 0);
    EXPECT_EQ(CanvasOrigin(500, 550), 0);
    EXPECT_EQ(CanvasOrigin(551, 550), 0);
    EXPECT_EQ(CanvasOrigin(553, 550), 1);
}
