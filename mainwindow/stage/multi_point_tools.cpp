/*
 * The path and polygon tools of the stage: left presses collect points into the document's draft
 * lists, and a right press turns them into a new element placed in the box the points widened. The
 * path tool can also take points during a drag, either by distance or by tracing a colour on the
 * board. RubberBandState 2 means a collection is open, and a press while it is not 2 starts a new
 * one. PathLastPoint and PendingBezierPoints carry the path's progress between events.
 */
#include "mainwindow/stage/multi_point_tools.h"

#include "document/geometry.h"
#include "mainwindow/stage/new_shape.h"
#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

GpPointF FloatPoint(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

int PathDistance(const StageContext& c, int x, int y) {
    const GpPointF last = c.edit.PathLastPoint;
    return Distance(TruncToInt(last.X), TruncToInt(last.Y), x, y);
}

// The draft path is made again from all points so far, each with its type, up to the shorter list.
void RebuildDraftPath(DesignerState& state) {
    const size_t count = std::min(state.PathPoints.size(), state.PathPointTypes.size());
    std::vector<GpPointF> points(state.PathPoints.begin(),
                                 state.PathPoints.begin() + static_cast<long>(count));
    std::vector<BYTE> types(state.PathPointTypes.begin(),
                            state.PathPointTypes.begin() + static_cast<long>(count));
    state.DraftPath.DeletePath();
    state.DraftPath.CreatePath2(points, types, FillModeAlternate);
}

class Path : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int /*keys*/) const override {
        DesignerState& state = c.state;
        // Starts a path: one point of the current type, no pending Bezier points, and this point
        // as the last one for distance tests.
        if (state.RubberBandState != 2) {
            state.DraftPath.DeletePath();
            state.PathPoints.assign(1, FloatPoint(x, y));
            c.edit.PendingBezierPoints.clear();
            state.PathPointTypes.assign(1, static_cast<std::uint8_t>(state.CurrentPointType));
            c.edit.PathLastPoint = FloatPoint(x, y);
            state.RubberBandState = 2;
            return;
        }
        AddPathPoint(c, x, y);
    }

    void Drag(StageContext& c, int x, int y, int /*keys*/) const override {
        if (!c.host.AutoTraceChecked() || c.edit.MouseButtonDown != 1) {
            return;
        }
        if (c.host.TraceColourChecked()) {
            AutoTraceStep(c, x, y);
        } else if (PathDistance(c, x, y) >= c.state.TracePointInterval) {
            AddPathPoint(c, x, y);
        }
    }

    // The points are taken by the presses; the right button finishes the path.
    bool Release(StageContext& /*c*/, int /*x*/, int /*y*/) const override { return false; }

    void RightPress(StageContext& c, int x, int y, bool /*wasOpen*/) const override {
        DesignerState& state = c.state;
        // A path needs two points; with only one, the right press does nothing.
        if (state.PathPoints.size() <= 1) {
            return;
        }
        // The right press widens the box but is no point of the path.
        RECT& b = c.edit.RubberBandRect;
        WidenRect(b, x, y);
        const int n = StartNewShape(state, KindPath);
        ElementRecord& e = state.Element(n);
        FrameState& s = e.States.front();
        PlaceInBox(s, b);
        // The points are made relative to the state's Left and Top, in place in the draft list.
        for (GpPointF& p : state.PathPoints) {
            p = RelativeTo(p, s.Left, s.Top);
        }
        const size_t count = std::min(state.PathPoints.size(), state.PathPointTypes.size());
        e.PathPoints.assign(state.PathPoints.begin(), state.PathPoints.begin() + static_cast<long>(count));
        e.PathPointTypes.assign(state.PathPointTypes.begin(),
                                state.PathPointTypes.begin() + static_cast<long>(count));
        e.Path.CreatePath2(e.PathPoints, std::vector<BYTE>(e.PathPointTypes.begin(), e.PathPointTypes.end()),
                           FillModeAlternate);
        ApplyOutlineStyle(state, n);
        FinishNewElement(state, c.host, n);
        // Only the points are emptied; the next Press reassigns both lists.
        state.PathPoints.clear();
    }
};

class Polygon : public StageTool {
public:
    void Press(StageContext& c, int x, int y, int /*keys*/) const override {
        DesignerState& state = c.state;
        if (state.RubberBandState != 2) {
            state.PolygonPoints.assign(1, FloatPoint(x, y));
            state.RubberBandState = 2;
            return;
        }
        state.PolygonPoints.push_back(FloatPoint(x, y));
        WidenRect(c.edit.RubberBandRect, x, y);
    }

    bool Release(StageContext& /*c*/, int /*x*/, int /*y*/) const override { return false; }

    // The points stay relative after a finish; only an open polygon is finished, so a second
    // right press makes no copy of the last one out of them.
    void RightPress(StageContext& c, int x, int y, bool wasOpen) const override {
        DesignerState& state = c.state;
        // A polygon needs at least three points.
        if (!wasOpen || state.PolygonPoints.size() <= 2) {
            return;
        }
        RECT& b = c.edit.RubberBandRect;
        WidenRect(b, x, y);
        const int n = StartNewShape(state, KindPolygon);
        ElementRecord& e = state.Element(n);
        FrameState& s = e.States.front();
        PlaceInBox(s, b);
        for (GpPointF& p : state.PolygonPoints) {
            p = RelativeTo(p, s.Left, s.Top);
        }
        s.Points = state.PolygonPoints;
        ApplyOutlineStyle(state, n);
        FinishNewElement(state, c.host, n);
    }
};

} // namespace

// Type 3 is GDI+'s Bezier point type, which comes in groups of three. The first two points of a
// group only join the lists, and the third rebuilds the draft, widens the box and becomes the last
// point. Other types do all of this at once.
void AddPathPoint(StageContext& c, int x, int y) {
    DesignerState& state = c.state;
    state.PathPoints.push_back(FloatPoint(x, y));
    state.PathPointTypes.push_back(static_cast<std::uint8_t>(state.CurrentPointType));
    if (state.CurrentPointType == 3) {
        c.edit.PendingBezierPoints.push_back(FloatPoint(x, y));
        if (c.edit.PendingBezierPoints.size() < 3) {
            return;
        }
        c.edit.PendingBezierPoints.clear();
    }
    RebuildDraftPath(state);
    WidenRect(c.edit.RubberBandRect, x, y);
    c.edit.PathLastPoint = FloatPoint(x, y);
}

void AutoTraceStep(StageContext& c, int x, int y) {
    DesignerState& state = c.state;
    // The board shows the back buffer as the last tick left it, so the back buffer is read.
    if (state.StageMemoryDC == nullptr) {
        return;
    }
    // A negative radius scans the point alone. The square is 2r + 1 pixels a side, read row by row
    // from the top left (r 2 reads 25), and long long keeps y ± r from overflowing.
    const int r = std::max(state.TraceRadius, 0);
    for (long long cy = static_cast<long long>(y) - r; cy <= static_cast<long long>(y) + r; ++cy) {
        for (long long cx = static_cast<long long>(x) - r; cx <= static_cast<long long>(x) + r; ++cx) {
            // Stage coordinates become board pixels by adding the canvas origin.
            const int px = TruncToInt(static_cast<double>(cx) + state.CanvasSettings.OriginX);
            const int py = TruncToInt(static_cast<double>(cy) + state.CanvasSettings.OriginY);
            const COLORREF colour = GetPixel(state.StageMemoryDC, px, py);
            if (colour == CLR_INVALID || static_cast<int>(colour & 0xFFFFFF) != state.TraceColour) {
                continue;
            }
            const int ix = static_cast<int>(cx);
            const int iy = static_cast<int>(cy);
            // The first matching pixel far enough from the last point is added and the scan ends,
            // so a call adds at most one point.
            if (PathDistance(c, ix, iy) >= state.TracePointInterval) {
                AddPathPoint(c, ix, iy);
                return;
            }
        }
    }
}

// The tools hold no fields, so one static instance of each serves all calls.
const StageTool& PathTool() {
    static const Path tool;
    return tool;
}

const StageTool& PolygonTool() {
    static const Polygon tool;
    return tool;
}
