#pragma once
// The stage editor's gesture variables: what a press records for the moves and the release that
// follow it. The variables the renderer also reads (MouseStagePoint, MouseLastPoint,
// RubberBandState, DragRect, PolygonPoints, OutsideCanvasClick, SelectionBounds) live in
// DesignerState; the rest live here, one StageEditState per stage.

#include "platform/gdi/gdi_types.h"
#include "platform/gdiplus/gdiplus_types.h"

#include "platform/ui/pointer_codes.h"

#include <array>
#include <string>
#include <vector>

// Mouse pointer codes of the stage.
using StagePointer = PointerCode;

// Tool numbers beside the element kinds.
inline constexpr int kSelectTool = 20;
inline constexpr int kPatternTool = 22;

struct StageEditState {
    POINT MouseRawPoint{0, 0};    // the press (later: the last stage-edge step) in board pixels
    POINT MouseCanvasPoint{0, 0}; // the latest move in board pixels
    int MouseButtonDown = 0;
    int FirstSelected = 0; // first selection entry as it was before the press
    int HandleUnderMouse = 0;
    // Proportions of the first selected element taken on a handle press: height / width,
    // CentreX / width, CentreY / height, then the gradient ends' x / width (two) and y / height
    // (two).
    std::array<double, 7> ResizeRatios{};
    // Whether each ratio was taken at the last handle press: a side of 0 gives none, and what
    // it would scale stays as it is.
    std::array<bool, 7> RatioTaken{};
    RECT RubberBandRect{0, 0, 0, 0}; // bounds of the points of the gesture
    GpPointF PathLastPoint{0.0f, 0.0f};
    std::vector<GpPointF> PendingBezierPoints;
    int LastDrawingTool = 0; // tool of the drawing box ticked last; 0 before any
    int ShownPointer = PointerNone;
    // What the press has to tell the user (UTF-8), said once the button is released.
    std::string MessageOnRelease;
};
