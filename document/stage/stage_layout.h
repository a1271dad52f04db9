#pragma once
// Geometry of the stage pane and of the canvas inside the back buffer.

// The colour of the stage around the canvas (0x00BBGGRR), in the back buffer and on the board.
inline constexpr int kStageColour = 0x80A080;

// Where the stage pane's parts go when the pane is W x H with a title bar T high.
struct StagePaneLayout {
    int BoardWidth = 0; // the stage board 画板_绘
    int BoardHeight = 0;
    int TitleWidth = 0; // the title bar 标签_标题栏
    int MinimiseLeft = 0;
    int MaximiseLeft = 0;
    int CloseLeft = 0;
};

// `minimiseWidth` and `maximiseWidth` are the widths of the first two title-bar buttons; each
// button starts where the one before it ends.
StagePaneLayout ComputeStagePaneLayout(int paneWidth, int paneHeight, int titleHeight, int minimiseWidth,
                                       int maximiseWidth);

// The canvas's offset in the back buffer along one axis: centred when the stage is larger,
// otherwise 0 (a larger canvas is cut off on the right or at the bottom).
int CanvasOrigin(int stageSize, int canvasSize);
