// Fitting the main window to the stage and the screen, and placing the controller.

#include "player/player_layout.h"

#include <gtest/gtest.h>

// Each case centres the stage on the 1024 x 768 screen with no frame, so Outer and Client are the
// same. 550 x 400 gives left (1024 - 550) / 2 = 237 and top (768 - 400) / 2 = 184, and 551 gives
// 236.5, rounded down to 236. Here the stages 1024 or more wide come out full screen, and a side
// larger than the screen is cut to it, as 500 x 1000 becomes 500 x 768 at top 0.
TEST(PlayerLayout, StagesOnA1024By768Screen) {
    const struct {
        int width, height;
        bool fullScreen;
        PlayerRect outer;
        int controllerLeft, controllerTop;
    } cases[] = {
        {550, 400, false, {237, 184, 550, 400}, 787, 584}, {551, 400, false, {236, 184, 551, 400}, 787, 584},
        {900, 700, false, {62, 34, 900, 700}, 657, 609},   {1024, 400, true, {0, 184, 1024, 400}, 781, 584},
        {1280, 400, true, {0, 184, 1024, 400}, 781, 584},  {1280, 1024, true, {0, 0, 1024, 768}, 781, 677},
        {500, 1000, false, {262, 0, 500, 768}, 762, 677},  {0, 0, false, {512, 384, 0, 0}, 512, 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const PlayerLayout layout = ComputePlayerLayout(c.width, c.height, 1024, 768, FrameMargins{});
        EXPECT_EQ(layout.FullScreen, c.fullScreen);
        EXPECT_EQ(layout.Outer, c.outer);
        EXPECT_EQ(layout.Client, c.outer);
        EXPECT_EQ(layout.ControllerLeft, c.controllerLeft);
        EXPECT_EQ(layout.ControllerTop, c.controllerTop);
    }
}

TEST(PlayerLayout, FramedWindowKeepsTheStageAsItsClientArea) {
    // The margins add 4 + 4 across and 24 + 4 down, so the outer rectangle is 558 x 428, centred
    // at (233, 170), and the client starts 4 right and 24 down of it, at (237, 194).
    const FrameMargins frame{4, 24, 4, 4};
    const PlayerLayout small = ComputePlayerLayout(550, 400, 1024, 768, frame);
    EXPECT_FALSE(small.FullScreen);
    EXPECT_EQ(small.Client.width, 550);
    EXPECT_EQ(small.Client.height, 400);
    EXPECT_EQ(small.Outer, (PlayerRect{233, 170, 558, 428}));
    EXPECT_EQ(small.Client.left, 237);
    EXPECT_EQ(small.Client.top, 194);
    EXPECT_EQ(small.ControllerLeft, 233 + 558);
    EXPECT_EQ(small.ControllerTop, 170 + 428);

    // A stage almost as wide as the screen: the client area shrinks so the frame stays on it.
    const PlayerLayout wide = ComputePlayerLayout(1020, 1000, 1024, 768, frame);
    EXPECT_FALSE(wide.FullScreen);
    // 1020 + 8 is more than 1024, so the outer rectangle takes the whole screen and the client
    // shrinks to 1024 - 8 by 768 - 28.
    EXPECT_EQ(wide.Outer, (PlayerRect{0, 0, 1024, 768}));
    EXPECT_EQ(wide.Client, (PlayerRect{4, 24, 1016, 740}));

    // No frame in full screen.
    const PlayerLayout full = ComputePlayerLayout(1024, 300, 1024, 768, frame);
    EXPECT_TRUE(full.FullScreen);
    EXPECT_EQ(full.Client, full.Outer);
}

TEST(PlayerLayout, FullScreenSwitchSizes) {
    EXPECT_EQ(WindowedRect(), (PlayerRect{0, 0, 800, 600}));
    EXPECT_EQ(FullScreenRect(1600, 1200), (PlayerRect{0, 0, 1600, 1200}));
}
