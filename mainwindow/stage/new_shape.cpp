/*
 * StartNewShape comes first and returns the element number that every other helper takes. The
 * style and placement helpers then write into the record's first state, so that state must already
 * exist. FinishNewElement comes last, once every field of the element is set.
 */
#include "mainwindow/stage/new_shape.h"

#include "document/elements/element_slots.h"
#include "document/elements/layers.h"
#include "document/geometry.h"

#include <algorithm>

int StartNewShape(DesignerState& state, short kind) {
    const int n = AllocateElementSlot(state);
    ElementRecord& r = state.Element(n);
    // A reused slot still holds its last element's fields: start from a fresh record.
    ElementRecord fresh;
    // Only the slot's Id carries over from the reused record; every other field takes its start
    // value.
    fresh.Id = r.Id;
    r = std::move(fresh);
    r.Kind = kind;
    r.Name = ElementKindName(kind);
    // First and last frame are the same, so the shape shows in the current frame alone unless
    // FinishNewElement extends it.
    r.FirstFrame = state.CurrentFrame;
    r.LastFrame = state.CurrentFrame;
    return n;
}

void ApplyStylePen(DesignerState& state, int n) {
    ElementRecord& r = state.Element(n);
    const DrawStyleRecord& style = state.DrawStyle;
    FrameState& s = r.States.front();
    s.PenWidth = style.PenThickness;
    s.PenColour = style.PenColour;
    r.RenderCache.AppliedPenColour = style.PenColour;
    // The old pen is deleted before a new one is built from the style pen's colour, width and
    // unit. The dash style is copied separately afterwards.
    r.Pen.DeletePen();
    r.Pen.CreatePen1(style.Pen.GetPenColor(), style.Pen.GetPenWidth(), style.Pen.GetPenUnit());
    r.Pen.SetPenDashStyle(style.Pen.GetPenDashStyle());
    // The draft keeps the dash style only in this field: without it a reopened shape is solid.
    r.PenType = style.PenType;
}

void ApplyStyleBrush(DesignerState& state, int n) {
    ElementRecord& r = state.Element(n);
    const DrawStyleRecord& style = state.DrawStyle;
    r.States.front().BrushColour = style.BrushColour;
    r.RenderCache.AppliedBrushColour = style.BrushColour;
    r.Brush.DeleteBrush();
    r.Brush.CreateSolidFill(style.Brush.GetSolidFillColor());
}

void ApplyOutlineStyle(DesignerState& state, int n) {
    ApplyStylePen(state, n);
    ApplyStyleBrush(state, n);
    state.Element(n).BrushType = state.DrawStyle.BrushType;
}

void PlaceInBox(FrameState& state, const RECT& box) {
    state.Left = box.left;
    state.Top = box.top;
    // The sides are the box corners subtracted in double and then truncated: box {10, 20, 50, 80}
    // gives Width 40 and Height 60.
    state.Width = TruncToInt(static_cast<double>(box.right) - box.left);
    state.Height = TruncToInt(static_cast<double>(box.bottom) - box.top);
}

GpPointF RelativeTo(GpPointF p, int left, int top) {
    // Example: (30.5, 40) with left 10 and top 20 gives (20.5, 20).
    return {static_cast<float>(p.X - static_cast<double>(left)),
            static_cast<float>(p.Y - static_cast<double>(top))};
}

void WidenRect(RECT& rect, int x, int y) {
    // Each side only ever moves outward: rect {0, 0, 10, 10} with point (15, -5) gives {0, -5, 15,
    // 10}.
    rect.left = std::min<int>(rect.left, x);
    rect.top = std::min<int>(rect.top, y);
    rect.right = std::max<int>(rect.right, x);
    rect.bottom = std::max<int>(rect.bottom, y);
}

void FinishNewElement(DesignerState& state, StageHost& host, int n) {
    // Frame extension is done before the element is added to its layer.
    if (host.ExtendToLastFrame()) {
        ExtendElementStates(state, n);
    }
    AddElementToLayer(state, n, state.NewElementLayer);
}
