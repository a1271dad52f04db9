/*
 * Pure arithmetic for the stage pane's part positions and the canvas's offset in the back buffer.
 */
#include "document/stage/stage_layout.h"

StagePaneLayout ComputeStagePaneLayout(int paneWidth, int paneHeight, int titleHeight, int minimiseWidth,
                                       int maximiseWidth) {
    StagePaneLayout l;
    l.BoardWidth = paneWidth - 10;
    l.BoardHeight = paneHeight - titleHeight - 5;
    l.TitleWidth = paneWidth;
    // The title-bar buttons start 102 pixels left of the pane's right edge, each following the
    // previous one's width.
    l.MinimiseLeft = paneWidth - 102;
    l.MaximiseLeft = l.MinimiseLeft + minimiseWidth;
    l.CloseLeft = l.MaximiseLeft + maximiseWidth;
    return l;
}

int CanvasOrigin(int stageSize, int canvasSize) {
    // Stage 800, canvas 640: (800 - 640) / 2 = 80; an odd difference rounds down.
    return stageSize > canvasSize ? (stageSize - canvasSize) / 2 : 0;
}
