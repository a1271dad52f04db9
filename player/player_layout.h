#pragma once
// Where the player's windows go: the main window fitted to the stage and centred on the screen,
// and the controller window beside it. A pure function of the stage, the screen and the
// window frame, so that it can be checked for any screen.

struct PlayerRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PlayerRect&, const PlayerRect&) = default;
};

// The frame a framed window adds around its client area (title bar included in `top`).
struct FrameMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

inline constexpr int kControllerWidth = 243;
inline constexpr int kControllerHeight = 91;

struct PlayerLayout {
    bool FullScreen = false; // no frame, and "全屏" checked
    PlayerRect Outer;        // the main window with its frame
    PlayerRect Client;       // its client area, in screen coordinates
    int ControllerLeft = 0;
    int ControllerTop = 0;
    friend bool operator==(const PlayerLayout&, const PlayerLayout&) = default;
};

// The start-up layout. A stage at least as wide as the screen gives a window without frame,
// as wide as the screen, marked full screen; a narrower stage gives a framed window whose
// client area has the stage's size (cut to what the screen can hold). The height never
// chooses full screen. The controller's top-left corner sits on the main window's bottom-right
// corner when it fits there, and is pulled back inside otherwise.
PlayerLayout ComputePlayerLayout(int stageWidth, int stageHeight, int screenWidth, int screenHeight,
                                 FrameMargins frame);

// Leaving full screen: a framed window of 800 x 600 (outer size) at the screen's top left.
PlayerRect WindowedRect();
// Entering full screen: the whole screen without frame.
PlayerRect FullScreenRect(int screenWidth, int screenHeight);
