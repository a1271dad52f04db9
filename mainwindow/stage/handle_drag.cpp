/*
 * Turns a handle drag into edits of the document: DragHandle sends it to the stage's edges, the
 * open text box's edges, or an ElementResize of the first selected element's state in the current
 * frame. Each step adds the pointer's move since a stored reference point and then moves that
 * reference, so successive drag events add up without counting a move twice. Handles 1 to 8 run
 * clockwise from the top centre, and the four edge tests map each one to the sides it moves, so a
 * corner moves two.
 */
#include "mainwindow/stage/handle_drag.h"

#include "document/geometry.h"

#include <algorithm>

namespace {

// Handles 2, 3 and 4 move the right side; the next three tests do the same for bottom, left and
// top.
bool RightEdge(int h) {
    return h == 2 || h == 3 || h == 4;
}
bool BottomEdge(int h) {
    return h == 4 || h == 5 || h == 6;
}
bool LeftEdge(int h) {
    return h == 6 || h == 7 || h == 8;
}
bool TopEdge(int h) {
    return h == 1 || h == 2 || h == 8;
}

// The sum is taken in double, so a side plus a large move cannot overflow int before TruncToInt.
int Add(int a, double b) {
    return TruncToInt(a + b);
}

// A side of the stage after a drag of `d`: never below 1, so the stage cannot vanish or turn
// inside out.
int StageSide(int side, double d) {
    return std::max(Add(side, d), 1);
}

// The stage grows or shrinks by its handles; its left and top edges move the origin with them,
// so the elements keep their place on the board. Board pixels, as the origin moves. A side held
// at 1 keeps the reference where the edge stopped, so the edge comes back under the pointer.
void DragStageEdges(StageContext& c, int handle) {
    CanvasSettingsRecord& canvas = c.state.CanvasSettings;
    POINT& r = c.edit.MouseRawPoint;
    const POINT p = c.edit.MouseCanvasPoint;
    if (RightEdge(handle)) {
        // Example: width 10, reference x 100 and pointer x 80 give width max(-10, 1) = 1. The
        // reference moves by the real change, 1 - 10, to 91, so a pointer back at 95 gives width
        // 5.
        const int width = StageSide(canvas.Width, static_cast<double>(p.x) - r.x);
        r.x = Add(r.x, static_cast<double>(width) - canvas.Width);
        canvas.Width = width;
    }
    if (BottomEdge(handle)) {
        const int height = StageSide(canvas.Height, static_cast<double>(p.y) - r.y);
        r.y = Add(r.y, static_cast<double>(height) - canvas.Height);
        canvas.Height = height;
    }
    if (LeftEdge(handle)) {
        // A pointer left of the reference widens the stage. Example: width 100, origin x 50,
        // reference 200, pointer 190 give width 110 and grown 10, so the origin becomes 40 and the
        // reference 190.
        const int width = StageSide(canvas.Width, static_cast<double>(r.x) - p.x);
        const double grown = static_cast<double>(width) - canvas.Width;
        canvas.OriginX = Add(canvas.OriginX, -grown);
        r.x = Add(r.x, -grown);
        canvas.Width = width;
    }
    if (TopEdge(handle)) {
        const int height = StageSide(canvas.Height, static_cast<double>(r.y) - p.y);
        const double grown = static_cast<double>(height) - canvas.Height;
        canvas.OriginY = Add(canvas.OriginY, -grown);
        r.y = Add(r.y, -grown);
        canvas.Height = height;
    }
    // Runs on every drag, also for a handle that moves no side.
    c.host.ShowCanvasSize(canvas.Width, canvas.Height);
}

// Resizes the text being entered and gives the host's text box each change in the same step,
// moving the reference (MouseStagePoint) after each side. Bottom and right measure from
// MouseLastPoint, left and top from (x, y).
void DragTextBoxEdges(StageContext& c, int handle, int x, int y) {
    GpRectF& box = c.state.TextInProgress.Rect;
    POINT& ref = c.state.MouseStagePoint;
    const POINT last = c.state.MouseLastPoint;
    if (BottomEdge(handle)) {
        const int d = TruncToInt(static_cast<double>(last.y) - ref.y);
        c.host.MoveTextBoxEdges(0, 0, 0, d);
        box.Height += static_cast<float>(d);
        ref.y = last.y;
    }
    if (RightEdge(handle)) {
        const int d = TruncToInt(static_cast<double>(last.x) - ref.x);
        c.host.MoveTextBoxEdges(0, 0, d, 0);
        box.Width += static_cast<float>(d);
        ref.x = last.x;
    }
    if (LeftEdge(handle)) {
        // Example: reference x 50 and pointer 40 give d 10, so the host gets (-10, 0, 10, 0), X
        // moves 10 left and the width grows 10, so the right side stays.
        const int d = TruncToInt(static_cast<double>(ref.x) - x);
        c.host.MoveTextBoxEdges(-d, 0, d, 0);
        box.Width += static_cast<float>(d);
        box.X -= static_cast<float>(d);
        ref.x = x;
    }
    if (TopEdge(handle)) {
        const int d = TruncToInt(static_cast<double>(ref.y) - y);
        c.host.MoveTextBoxEdges(0, -d, 0, d);
        box.Height += static_cast<float>(d);
        box.Y -= static_cast<float>(d);
        ref.y = y;
    }
}

// Edits one element state for one drag event; it holds references, so it lives only for that call.
// Values tied to a side are recomputed through ResizeRatios, each only where RatioTaken is set: 0
// is height per width, 1 and 2 are centre x and y, 3 and 4 the two points' x, and 5 and 6 their y.
class ElementResize {
public:
    ElementResize(StageContext& c, ElementRecord& e, FrameState& s) : c_(c), e_(e), s_(s) {}

    // Example: ratio 0.5 and side 120 give 60; an untaken ratio leaves the target as it is.
    void Scaled(size_t ratio, int& target, int side) {
        if (c_.edit.RatioTaken[ratio]) {
            target = TruncToInt(side * c_.edit.ResizeRatios[ratio]);
        }
    }
    void ScaledPoint(size_t ratio, float& target, int side) {
        if (c_.edit.RatioTaken[ratio]) {
            target = static_cast<float>(side * c_.edit.ResizeRatios[ratio]);
        }
    }
    // A gradient needs its two end points, and a curve its four points.
    bool Gradient() const { return e_.BrushType == 2 && s_.Points.size() >= 2; }
    bool Curve() const { return e_.Kind == KindCurve && s_.Points.size() >= 4; }
    void GradientXs() {
        ScaledPoint(3, s_.Points[0].X, s_.Width);
        ScaledPoint(4, s_.Points[1].X, s_.Width);
        RebuildElementGradient(c_.state, e_, s_);
    }
    void GradientYs() {
        ScaledPoint(5, s_.Points[0].Y, s_.Height);
        ScaledPoint(6, s_.Points[1].Y, s_.Height);
        RebuildElementGradient(c_.state, e_, s_);
    }

    void Apply(int handle, int x, int y, int keys) {
        POINT& ref = c_.state.MouseStagePoint;
        if (handle == 4 && keys == 2) {
            // Proportional corner: the height follows the width by the ratio of the press.
            s_.Width = Add(s_.Width, static_cast<double>(x) - ref.x);
            Scaled(0, s_.Height, s_.Width);
            ref = {x, y};
            // The x values are scaled inline so that GradientYs remakes the brush only once.
            if (Gradient()) {
                ScaledPoint(3, s_.Points[0].X, s_.Width);
                ScaledPoint(4, s_.Points[1].X, s_.Width);
                GradientYs();
            }
            Scaled(1, e_.CentreX, s_.Width);
            Scaled(2, e_.CentreY, s_.Height);
            return;
        }
        if (handle >= 1 && handle <= 8) {
            Edges(handle, x, y);
            return;
        }
        const double dx = static_cast<double>(x) - ref.x;
        const double dy = static_cast<double>(y) - ref.y;
        const auto shift = [&](size_t i) {
            if (i < s_.Points.size()) {
                s_.Points[i].X = static_cast<float>(s_.Points[i].X + dx);
                s_.Points[i].Y = static_cast<float>(s_.Points[i].Y + dy);
            }
        };
        // With a gradient brush, handles 9 and 10 move its ends, points 0 and 1. Otherwise they
        // move points 1 and 2, a curve's two middle Bezier points.
        if (handle == 9 || handle == 10) {
            if (e_.BrushType == 2) {
                shift(handle == 9 ? 0 : 1);
                RebuildElementGradient(c_.state, e_, s_);
            } else {
                shift(handle == 9 ? 1 : 2);
            }
        } else if (handle == 11) {
            e_.CentreX = Add(e_.CentreX, dx);
            e_.CentreY = Add(e_.CentreY, dy);
        }
        // The reference moves for every handle, also one that changed nothing.
        ref = {x, y};
    }

private:
    // Each side the handle moves is applied in turn, with the reference on that axis following; d
    // is positive when the side moves outwards. Example: reference x 100 and pointer 90 on the
    // left edge give d 10, so the width grows 10 and the left moves 10.
    void Edges(int handle, int x, int y) {
        POINT& ref = c_.state.MouseStagePoint;
        if (LeftEdge(handle)) {
            const double d = static_cast<double>(ref.x) - x;
            s_.Width = Add(s_.Width, d);
            s_.Left = Add(s_.Left, -d);
            if (Curve()) {
                s_.Points[0].X = static_cast<float>(s_.Points[0].X - d);
            }
            if (Gradient()) {
                GradientXs();
            }
            Scaled(1, e_.CentreX, s_.Width);
            ref.x = x;
        }
        if (RightEdge(handle)) {
            const double d = static_cast<double>(x) - ref.x;
            s_.Width = Add(s_.Width, d);
            ref.x = x;
            if (Curve()) {
                s_.Points[3].X = static_cast<float>(s_.Points[3].X + d);
            }
            if (Gradient()) {
                GradientXs();
            }
            Scaled(1, e_.CentreX, s_.Width);
        }
        if (TopEdge(handle)) {
            const double d = static_cast<double>(ref.y) - y;
            s_.Height = Add(s_.Height, d);
            s_.Top = Add(s_.Top, -d);
            if (Curve()) {
                s_.Points[0].Y = static_cast<float>(s_.Points[0].Y - d);
            }
            if (Gradient()) {
                GradientYs();
            }
            Scaled(2, e_.CentreY, s_.Height);
            ref.y = y;
        }
        if (BottomEdge(handle)) {
            const double d = static_cast<double>(y) - ref.y;
            s_.Height = Add(s_.Height, d);
            if (Curve()) {
                s_.Points[3].Y = static_cast<float>(s_.Points[3].Y + d);
            }
            if (Gradient()) {
                // Only the gradient's end follows the bottom edge.
                s_.Points[1].Y = static_cast<float>(s_.Points[1].Y + d);
                RebuildElementGradient(c_.state, e_, s_);
            }
            Scaled(2, e_.CentreY, s_.Height);
            ref.y = y;
        }
    }

    StageContext& c_;
    ElementRecord& e_;
    FrameState& s_;
};

} // namespace

void RebuildElementGradient(const DesignerState& state, ElementRecord& e, const FrameState& s) {
    if (s.Points.size() < 2) {
        return;
    }
    ARGB c1 = 0;
    ARGB c2 = 0;
    e.GradientBrush.GetLineColors(c1, c2);
    // The brush works in canvas coordinates: origin plus the state's position plus the point.
    // Example: origin x 20, Left 30 and point x 5 give 55. The current colours are read first, so
    // the new brush keeps them.
    const double ox = state.CanvasSettings.OriginX;
    const double oy = state.CanvasSettings.OriginY;
    const GpPointF a{static_cast<float>(ox + s.Left + s.Points[0].X),
                     static_cast<float>(oy + s.Top + s.Points[0].Y)};
    const GpPointF b{static_cast<float>(ox + s.Left + s.Points[1].X),
                     static_cast<float>(oy + s.Top + s.Points[1].Y)};
    e.GradientBrush.DeleteBrush();
    e.GradientBrush.CreateLineBrush(a, b, c1, c2);
}

void DragHandle(StageContext& c, int x, int y, int keys) {
    const int handle = c.edit.HandleUnderMouse;
    if (c.state.OutsideCanvasClick == 1) {
        DragStageEdges(c, handle);
        return;
    }
    if (c.state.CurrentTool == KindText) {
        DragTextBoxEdges(c, handle, x, y);
        return;
    }
    // Only the first selected element is resized. An empty selection gives 0, which goes through
    // the same IsLiveElement check as any number.
    const int n = c.state.SelectionList.empty() ? 0 : c.state.SelectionList.front();
    if (!c.state.IsLiveElement(n)) {
        return;
    }
    ElementRecord& e = c.state.Element(n);
    // Not shown in this frame: there is no state to resize.
    FrameState* s = e.StateForFrame(c.state.CurrentFrame);
    if (s == nullptr || c.state.CurrentFrame < e.FirstFrame || c.state.CurrentFrame > e.LastFrame) {
        return;
    }
    ElementResize(c, e, *s).Apply(handle, x, y, keys);
}
