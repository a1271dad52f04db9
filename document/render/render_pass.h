#pragma once
// The working values of one RenderFrame call, handed to the drawing of each kind.

#include "document/designer_state.h"
#include "document/render/behaviours.h"

struct RenderPass {
    RenderPass(DesignerState& s, GdiplusGraphics& graphics) : state(s), g(graphics) {}

    DesignerState& state;
    GdiplusGraphics& g;
    int frame = 0;
    int frameMs = 0;
    bool player = false;
    MotionPoints motion;
    // The rotated picture of the element being drawn (kept by the element) and where it lies
    // (canvas coordinates).
    GdiplusBitmap* rotated = nullptr;
    GpRectF rotatedRect{0, 0, 0, 0};

    // The stage position of a canvas coordinate, summed in double precision: a damaged draft's
    // positions reach the ends of the int range, where an int sum would overflow.
    float StageX(double x) const { return static_cast<float>(state.CanvasSettings.OriginX + x); }
    float StageY(double y) const { return static_cast<float>(state.CanvasSettings.OriginY + y); }
};
