// The tools that draw a shape in one drag: ellipse, rectangle, straight line and arrow (two
// points), polyline and long curve (freehand points), and the curve (an S-shaped Bezier).
#include "document/geometry.h"
#include "mainwindow/stage/new_shape.h"
#include "mainwindow/stage/stage_tool.h"

#include <algorithm>
#include <cmath>

namespace {

// Converts an integer stage point to the float points that PolygonPoints and state Points hold.
GpPointF FloatPoint(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Ellipse or rectangle from the press to MouseLastPoint, sizes signed as dragged.
void MakeBox(StageContext& c) {
    DesignerState& state = c.state;
    const POINT a = state.MouseStagePoint;
    const POINT l = state.MouseLastPoint;
    const int n = StartNewShape(state, static_cast<short>(state.CurrentTool));
    ElementRecord& r = state.Element(n);
    FrameState& s = r.States.front();
    const DrawStyleRecord& style = state.DrawStyle;
    s.Left = a.x;
    s.Top = a.y;
    // The sizes keep the drag's sign: a press at (100, 50) and last point (40, 80) give Left 100,
    // Width -60 and Height 30.
    s.Width = TruncToInt(static_cast<double>(l.x) - a.x);
    s.Height = TruncToInt(static_cast<double>(l.y) - a.y);
    // The centre is half the signed size with integer halving, so it is relative to Left and Top;
    // the example above gives CentreX -30.
    r.CentreX = s.Width / 2;
    r.CentreY = s.Height / 2;
    s.BrushColour2 = style.BrushColour2;
    r.BrushType = style.BrushType;
    r.PenType = style.PenType;
    ApplyStylePen(state, n);
    s.BrushColour = style.BrushColour;
    r.RenderCache.AppliedBrushColour = style.BrushColour;
    // Brush type 1 makes a solid brush and type 2 a gradient; any other brush type makes no brush
    // here.
    if (r.BrushType == 1) {
        r.Brush.CreateSolidFill(style.Brush.GetSolidFillColor());
    } else if (r.BrushType == 2) {
        // A vertical gradient line through the middle, from 12 pixels above to 12 below.
        const float mid = static_cast<float>(static_cast<double>(s.Left) + r.CentreX);
        // The line uses the press's y and the last point's y, not the box's top and bottom. A
        // press at y 100 with last y 40 gives p1 at 88 and p2 at 52, so the gradient runs upward.
        const GpPointF p1{mid, static_cast<float>(a.y - 12.0)};
        const GpPointF p2{mid, static_cast<float>(l.y + 12.0)};
        // The brush itself is built in window coordinates, with the canvas origin added, while the
        // stored Points are made relative to the element's left and top.
        const auto ox = static_cast<float>(state.CanvasSettings.OriginX);
        const auto oy = static_cast<float>(state.CanvasSettings.OriginY);
        r.GradientBrush.CreateLineBrush({p1.X + ox, p1.Y + oy}, {p2.X + ox, p2.Y + oy},
                                        MakeArgb(style.BrushColour), MakeArgb(style.BrushColour2));
        s.Points = {RelativeTo(p1, s.Left, s.Top), RelativeTo(p2, s.Left, s.Top)};
    }
    FinishNewElement(state, c.host, n);
}

// Line or arrow from the press to MouseLastPoint, placed in the box of the drag.
void MakeLine(StageContext& c) {
    DesignerState& state = c.state;
    // TwoPoint::Release has already widened this box to hold the release point.
    const RECT b = c.edit.RubberBandRect;
    const int n = StartNewShape(state, static_cast<short>(state.CurrentTool));
    ElementRecord& r = state.Element(n);
    FrameState& s = r.States.front();
    PlaceInBox(s, b);
    const POINT a = state.MouseStagePoint;
    const POINT l = state.MouseLastPoint;
    // The two ends are stored relative to the box's corner, so they keep the drag's direction
    // within the box.
    s.Points = {RelativeTo(FloatPoint(a.x, a.y), s.Left, s.Top),
                RelativeTo(FloatPoint(l.x, l.y), s.Left, s.Top)};
    ApplyStylePen(state, n);
    ApplyStyleBrush(state, n);
    FinishNewElement(state, c.host, n);
}

// Polyline, curve or long curve from the collected points, made relative to the box.
void MakePointShape(StageContext& c) {
    DesignerState& state = c.state;
    const RECT b = c.edit.RubberBandRect;
    const int n = StartNewShape(state, static_cast<short>(state.CurrentTool));
    ElementRecord& r = state.Element(n);
    FrameState& s = r.States.front();
    PlaceInBox(s, b);
    // This rewrites PolygonPoints in place before copying them, so afterwards the collected points
    // are relative to the element, not to the stage.
    for (GpPointF& p : state.PolygonPoints) {
        p = RelativeTo(p, s.Left, s.Top);
    }
    s.Points = state.PolygonPoints;
    ApplyStylePen(state, n);
    FinishNewElement(state, c.host, n);
}

class TwoPoint : public StageTool {
public:
    bool Release(StageContext& c, int x, int y) const override {
        const POINT a = c.state.MouseStagePoint;
        // A release on the press point makes no shape, and the gesture still ends normally.
        if (Distance(a.x, a.y, x, y) <= 0) {
            return true;
        }
        const int tool = c.state.CurrentTool;
        // MakeBox uses the press and MouseLastPoint only. MakeLine also needs the drag box, so
        // only that path widens it.
        if (tool == KindEllipse || tool == KindRectangle) {
            MakeBox(c);
        } else {
            WidenRect(c.edit.RubberBandRect, x, y);
            MakeLine(c);
        }
        return true;
    }
};

class Freehand : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int /*keys*/) const override {
        // Starts the point list again with the press point.
        c.state.PolygonPoints.assign(1, FloatPoint(x, y));
    }

    void Drag(StageContext& c, int x, int y, int /*keys*/) const override {
        DesignerState& state = c.state;
        const POINT from = state.MouseStagePoint;
        // A long curve keeps a point only at least LongCurveMinSegment from the last kept point.
        // MouseStagePoint moves only when a point is kept, so with a minimum of 5, moves of 3 and
        // then 6 pixels keep only the second.
        if (state.CurrentTool == KindLongCurve &&
            Distance(from.x, from.y, x, y) < state.LongCurveMinSegment) {
            return;
        }
        state.PolygonPoints.push_back(FloatPoint(x, y));
        state.MouseStagePoint = {x, y};
        WidenRect(c.edit.RubberBandRect, x, y);
    }

    bool Release(StageContext& c, int x, int y) const override {
        DesignerState& state = c.state;
        // A press with no kept drag point leaves one point and makes no shape.
        if (state.PolygonPoints.size() <= 1) {
            return true;
        }
        WidenRect(c.edit.RubberBandRect, x, y);
        const POINT from = state.MouseStagePoint;
        // Only a long curve adds the release point, and only when it is short of the minimum
        // segment from the last kept point; otherwise the release point just widens the box.
        if (state.CurrentTool == KindLongCurve &&
            Distance(from.x, from.y, x, y) < state.LongCurveMinSegment) {
            state.PolygonPoints.push_back(FloatPoint(x, y));
        }
        MakePointShape(c);
        return true;
    }
};

class Curve : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int /*keys*/) const override {
        // The press point starts the curve; the two inner points and the end stay zero until the
        // first Drag.
        c.state.PolygonPoints = {FloatPoint(x, y), {0, 0}, {0, 0}, {0, 0}};
    }

    void Drag(StageContext& c, int x, int y, int /*keys*/) const override {
        std::vector<GpPointF>& p = c.state.PolygonPoints;
        if (p.size() < 4) {
            return;
        }
        p[3] = FloatPoint(x, y);
        const int dx = TruncToInt(static_cast<double>(p[3].X) - p[0].X);
        const int dy = TruncToInt(static_cast<double>(p[3].Y) - p[0].Y);
        // Inner points a third and two thirds along the drag, on alternate sides.
        if (dx > dy) {
            const int k = dx / 3;
            p[1] = {static_cast<float>(p[0].X + static_cast<double>(k)),
                    static_cast<float>(p[0].Y - static_cast<double>(k))};
            p[2] = {static_cast<float>(p[0].X + 2.0 * k),
                    static_cast<float>(p[0].Y + static_cast<double>(k))};
        } else {
            const int k = dy / 3;
            p[1] = {static_cast<float>(p[0].X + static_cast<double>(k)),
                    static_cast<float>(p[0].Y + static_cast<double>(k))};
            p[2] = {static_cast<float>(p[0].X - static_cast<double>(k)),
                    static_cast<float>(p[0].Y + 2.0 * k)};
        }
    }

    bool Release(StageContext& c, int x, int y) const override {
        DesignerState& state = c.state;
        std::vector<GpPointF>& p = state.PolygonPoints;
        if (p.size() < 4) {
            return true;
        }
        if (std::abs(x - static_cast<double>(p[0].X)) <= 1e-7 &&
            std::abs(y - static_cast<double>(p[0].Y)) <= 1e-7) {
            // Released on its start: no curve, and the gesture simply ends.
            state.RubberBandState = 0;
            return false;
        }
        RECT& b = c.edit.RubberBandRect;
        // The box starts with p0 and p3 as corners. The loops then take the least left and top
        // over points 1 to 3 and the greatest right and bottom over points 0 to 2, so all four
        // points lie inside it.
        b = {TruncToInt(p[0].X), TruncToInt(p[0].Y), TruncToInt(p[3].X), TruncToInt(p[3].Y)};
        for (size_t i = 1; i < 4; ++i) {
            b.left = std::min(b.left, TruncToInt(p[i].X));
            b.top = std::min(b.top, TruncToInt(p[i].Y));
        }
        for (size_t i = 0; i < 3; ++i) {
            b.right = std::max(b.right, TruncToInt(p[i].X));
            b.bottom = std::max(b.bottom, TruncToInt(p[i].Y));
        }
        MakePointShape(c);
        return true;
    }
};

} // namespace

// Each tool is one function-local static, made on first use and shared by every call.
const StageTool& TwoPointTool() {
    static const TwoPoint tool;
    return tool;
}

const StageTool& FreehandTool() {
    static const Freehand tool;
    return tool;
}

const StageTool& CurveTool() {
    static const Curve tool;
    return tool;
}
