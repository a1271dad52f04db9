/*
 * Computes selection handles, either around an element as it stands in CurrentFrame or around a
 * given rectangle, stores them in the state's handle variables that the stage editor hit-tests,
 * then draws them at stage positions with HandlePen. DrawSelectionHandles chooses between the two
 * forms from SelectionList.
 */
#include "document/render/render_handles.h"

#include "document/geometry.h"
#include "document/stage/handles.h"

void ComputeHandleRects(DesignerState& state, GdiplusGraphics& g, int element, int left, int top, int right,
                        int bottom, int canvasMode) {
    HandleGeometry h;
    if (element > 0) {
        if (!state.IsLiveElement(element)) {
            return;
        }
        const ElementRecord& e = state.Element(element);
        const FrameState* s = e.StateForFrame(state.CurrentFrame);
        if (s == nullptr || state.CurrentFrame < e.FirstFrame || state.CurrentFrame > e.LastFrame) {
            return;
        }
        // The frame rectangle is built from the element's kind and angle, its Bounds and the
        // state's rectangle.
        const HandleRect frame = ElementFrameRect(e.Kind, e.Angle, e.Bounds.X, e.Bounds.Y, e.Bounds.Width,
                                                  e.Bounds.Height, s->Left, s->Top, s->Width, s->Height);
        HandlePoint first;
        HandlePoint second;
        // With brush type 2 and two state points, those points become extra handles, moved 2
        // pixels up and left; otherwise both stay default.
        if (e.BrushType == 2 && s->Points.size() >= 2) {
            first = {TruncToInt(s->Left + s->Points[0].X - 2.0), TruncToInt(s->Top + s->Points[0].Y - 2.0)};
            second = {TruncToInt(s->Left + s->Points[1].X - 2.0), TruncToInt(s->Top + s->Points[1].Y - 2.0)};
        }
        // The centre is the frame's top left plus CentreX, CentreY: a frame left of 40 and CentreX
        // 25.5 give 65.
        const HandlePoint centre{TruncToInt(static_cast<double>(frame.left) + e.CentreX),
                                 TruncToInt(static_cast<double>(frame.top) + e.CentreY)};
        h = HandlesAround(frame, centre, false, first, second);
    } else {
        h = HandlesOfRect(left, top, right, bottom, canvasMode != 0);
    }
    // Stored before drawing, so hit tests use the same geometry that is drawn.
    state.SelectionFrameRect = h.SelectionFrameRect;
    state.HandleRects = h.HandleRects;
    state.RotateHandlePoint = h.RotateHandlePoint;
    state.RotateCentrePoint = h.RotateCentrePoint;
    state.CentreHandleRect = h.CentreHandleRect;

    const float ox = static_cast<float>(state.CanvasSettings.OriginX);
    const float oy = static_cast<float>(state.CanvasSettings.OriginY);
    for (const HandleRect& r : h.HandleRects) {
        g.DrawRectangle(state.HandlePen, ox + static_cast<float>(r.left), oy + static_cast<float>(r.top), 6,
                        6);
    }
    // The rotate handle and its centre are drawn only when the rotate handle's x is above 0.
    if (h.RotateHandlePoint.x > 0) {
        g.DrawEllipse(state.HandlePen, ox + static_cast<float>(h.RotateHandlePoint.x),
                      oy + static_cast<float>(h.RotateHandlePoint.y), 5, 5);
        g.DrawEllipse(state.HandlePen, ox + static_cast<float>(h.RotateCentrePoint.x),
                      oy + static_cast<float>(h.RotateCentrePoint.y), 5, 5);
    }
    // The centre handle is left out only for canvas handles.
    if (canvasMode == 0 || element > 0) {
        g.DrawEllipse(state.HandlePen, ox + static_cast<float>(h.CentreHandleRect.left),
                      oy + static_cast<float>(h.CentreHandleRect.top), 5, 5);
    }
}

bool DrawSelectionHandles(DesignerState& state, GdiplusGraphics& g) {
    const std::vector<int>& sel = state.SelectionList;
    const int first = sel.empty() ? 0 : sel.front();
    // An empty selection, or a first entry of 0 or below, draws nothing.
    if (first <= 0) {
        return false;
    }
    if (sel.size() > 1) {
        const RECT& b = state.SelectionBounds;
        ComputeHandleRects(state, g, 0, b.left, b.top, b.right, b.bottom, 0);
    } else {
        ComputeHandleRects(state, g, first);
    }
    return true;
}
