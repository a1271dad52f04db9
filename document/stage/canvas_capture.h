#pragma once
// A picture or an export takes the whole canvas, also where the board is smaller than the canvas
// and the back buffer holds only part of it. While a CanvasCapture lives, the renderer draws into
// a buffer of the canvas's own size with the canvas at its corner; the board's buffer, its
// graphics and the canvas origin come back when it ends. A buffer that holds the whole canvas
// already is used as it is. Without the memory for a canvas-sized buffer the capture does not
// hold the canvas: what is drawn meanwhile shows only the board's part, and a caller refuses with
// CanvasBufferRefusal rather than give that out as the whole.

#include "document/designer_state.h"

#include <QString>

class CanvasCapture {
public:
    // Renders and grabs through StageMemoryDC, StageGraphics and the canvas origin as usual
    // meanwhile. Nothing may lay the stage out again while it lives (no events are processed).
    explicit CanvasCapture(DesignerState& state);
    ~CanvasCapture();
    CanvasCapture(const CanvasCapture&) = delete;
    CanvasCapture& operator=(const CanvasCapture&) = delete;

    // False when the canvas needed a buffer of its own and it could not be had.
    bool HoldsCanvas() const { return holdsCanvas_; }

private:
    DesignerState& state_;
    bool holdsCanvas_ = true;
    bool swapped_ = false;
    HDC boardDC_ = nullptr;
    GdiplusGraphics boardGraphics_;
    int boardOriginX_ = 0;
    int boardOriginY_ = 0;
    HDC canvasDC_ = nullptr;
    HBITMAP canvasBitmap_ = nullptr;
    HGDIOBJ canvasDefault_ = nullptr;
};

// Why the whole canvas cannot be captured now (for the user, after a capture that does not hold
// it): "内存不足，无法取得整个画板（W×H）的画面，它需要 N MB。"
QString CanvasBufferRefusal(const DesignerState& state);
