/*
 * Fits the main window to the stage, centres it on the screen and places the controller, all in
 * integer pixels. Example: stage 640 x 480, screen 1920 x 1080, frame {8, 31, 8, 8}: outer 656 x
 * 519 at (632, 280), client at (640, 311), controller at (1288, 799).
 */
#include "player/player_layout.h"

#include <algorithm>

PlayerLayout ComputePlayerLayout(int stageWidth, int stageHeight, int screenWidth, int screenHeight,
                                 FrameMargins frame) {
    PlayerLayout layout;
    layout.FullScreen = stageWidth >= screenWidth;
    const FrameMargins margins = layout.FullScreen ? FrameMargins{} : frame;
    const int frameWidth = margins.left + margins.right;
    const int frameHeight = margins.top + margins.bottom;
    // A frame larger than the screen gives a client size of 0, never a negative one.
    const int clientWidth = std::max(0, std::min(stageWidth, screenWidth - frameWidth));
    const int clientHeight = std::max(0, std::min(stageHeight, screenHeight - frameHeight));
    const int outerWidth = clientWidth + frameWidth;
    const int outerHeight = clientHeight + frameHeight;
    // Integer division truncates toward zero, as the centring asks.
    layout.Outer =
        PlayerRect{(screenWidth - outerWidth) / 2, (screenHeight - outerHeight) / 2, outerWidth, outerHeight};
    layout.Client = PlayerRect{layout.Outer.left + margins.left, layout.Outer.top + margins.top, clientWidth,
                               clientHeight};
    // When pulled back, the position is the outer size minus the controller's, not offset by the
    // window's left or top; a 1920-wide full-screen window gives 1920 - 243 = 1677.
    layout.ControllerLeft = outerWidth + kControllerWidth > screenWidth ? outerWidth - kControllerWidth
                                                                        : layout.Outer.left + outerWidth;
    layout.ControllerTop = outerHeight + kControllerHeight > screenHeight ? outerHeight - kControllerHeight
                                                                          : layout.Outer.top + outerHeight;
    return layout;
}

PlayerRect WindowedRect() {
    return PlayerRect{0, 0, 800, 600};
}

PlayerRect FullScreenRect(int screenWidth, int screenHeight) {
    return PlayerRect{0, 0, screenWidth, screenHeight};
}
