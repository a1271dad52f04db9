#pragma once
// A picture or an export takes the whole canvas, also where the board is smaller than the canvas
// and the back buffer holds only part of it. While a CanvasCapture lives, the renderer draws into
// a buffer of the canvas's own size with the canvas at its corner; the board's buffer, its
// graphics and the canvas origin come back when it ends. A buffer that holds the whole canvas
// already is used as it is.

#include "document/designer_state.h"

class CanvasCapture {
public:
    // Renders and grabs through StageMemoryDC, StageGraphics and the canvas origin as usual
    // meanwhile. Nothing may lay the stage out again while it lives (no events are processed).
    explicit CanvasCapture(DesignerState& state);
    ~CanvasCapture();
    CanvasCapture(const CanvasCapture&) = delete;
    CanvasCapture& operator=(const CanvasCapture&) = delete;

private:
    DesignerState& state_;
    bool swapped_ = false;
    HDC boardDC_ = nullptr;
    GdiplusGraphics boardGraphics_;
    int boardOriginX_ = 0;
    int boardOriginY_ = 0;
    HDC canvasDC_ = nullptr;
    HBITMAP canvasBitmap_ = nullptr;
    HGDIOBJ canvasDefault_ = nullptr;
};
