#pragma once
// The stage view without widgets: the back buffer the renderer draws into (StageMemoryDC with
// its bitmap, and StageGraphics on it), the second buffer of the exact hit test, the canvas
// placement, and the drawing timer's tick. A widget shows the frame through Present.

#include "document/designer_state.h"
#include "document/stage/stage_layout.h"
#include "document/stage/stage_redraw.h"

#include <QImage>

#include <functional>

class StageView {
public:
    // The view keeps a reference to the state and must not outlive it. Without `hitTestBuffer`
    // (a program that never hit-tests, such as the player) no second buffer is made.
    explicit StageView(DesignerState& state, bool hitTestBuffer = true);
    ~StageView();
    StageView(const StageView&) = delete;
    StageView& operator=(const StageView&) = delete;

    // New back buffers of width x height (the old ones are released), StageGraphics made anew on
    // StageMemoryDC, and the canvas placed on them (PlaceCanvasOnStage).
    void RecreateBackBuffer(int width, int height);

    // The drawing timer's tick: stop the timer, render CurrentFrame and show it when something
    // it shows may have changed (stage_redraw.h), re-arm the timer with DrawTimerInterval while
    // drawing is enabled.
    void DrawingTimerTick();

    // Makes the state's drawing timer run DrawingTimerTick.
    void ConnectTimer();

    // The back buffer's pixels (null before the first RecreateBackBuffer).
    const QImage* BackBuffer() const;
    // The second buffer, of the same size, in which the exact hit test draws single elements
    // (null without one).
    HDC HitTestDC() const { return hitTestDC_; }

    // Called with the back buffer and the stage size after each tick's render.
    std::function<void(const QImage& frame, int width, int height)> Present;

private:
    void Release();

    DesignerState& state_;
    bool hitTestBuffer_ = true;
    HBITMAP backBitmap_ = nullptr;
    HDC hitTestDC_ = nullptr;
    HGDIOBJ stageDefault_ = nullptr;
    HGDIOBJ hitTestDefault_ = nullptr;
    StageRedrawCheck redraw_;
};

// The canvas's place on the back buffer of StageWidth x StageHeight (OriginX, OriginY), by
// CanvasOrigin on each axis: centred where the buffer is larger, else at its corner, so that a
// canvas larger than the board shows from its top-left and the rest comes into view as the board
// grows. The one rule for the start and every later layout.
void PlaceCanvasOnStage(DesignerState& state);

// Lays out the stage pane (see ComputeStagePaneLayout) and gives the back buffer the board's
// new size, with drawing off meanwhile. The caller moves the widgets to the returned places.
StagePaneLayout LayoutStageWindow(StageView& view, DesignerState& state, int paneWidth, int paneHeight,
                                  int titleHeight, int minimiseWidth, int maximiseWidth);
