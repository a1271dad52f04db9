/*
 * Draws the vector shape elements of one frame state onto the render pass's graphics. Each
 * state-relative point becomes a stage point through StagePoint, which adds the canvas origin and
 * the state's Left and Top. DrawShapeElement picks the drawing by element kind. The pen and brush
 * helpers change the element's GDI+ pen and brush only when the state's colour differs from the
 * one noted in RenderCache, so an unchanged colour costs nothing per frame. A gradient brush is
 * rebuilt from the state's first two points on every draw. DrawArrowHead is also used on its own:
 * it draws with either an element's pen and brush or the drawing style's.
 */
#include "document/render/shape_drawing.h"

#include "document/geometry.h"
#include "document/render/render_pass.h"

namespace {

void ApplyPenColour(ElementRecord& e, const FrameState& s) {
    // The cache is compared and updated together with the pen, so the pen is only reset on the
    // frame where the state's colour changes.
    if (e.RenderCache.AppliedPenColour != s.PenColour) {
        e.RenderCache.AppliedPenColour = s.PenColour;
        e.Pen.SetPenColor(MakeArgb(s.PenColour));
    }
}

void ApplyBrushColour(ElementRecord& e, const FrameState& s) {
    if (e.RenderCache.AppliedBrushColour != s.BrushColour) {
        e.RenderCache.AppliedBrushColour = s.BrushColour;
        e.Brush.SetSolidFillColor(MakeArgb(s.BrushColour));
    }
}

// Needs two points in the state; a state that has fewer gets no gradient.
bool ApplyGradient(RenderPass& pass, ElementRecord& e, const FrameState& s) {
    if (s.Points.size() < 2) {
        return false;
    }
    const CanvasSettingsRecord& c = pass.state.CanvasSettings;
    // A record read from a draft may hold a single stage point: make room for both ends.
    if (e.StagePoints.size() < 2) {
        e.StagePoints.resize(2);
    }
    // The gradient's ends are stored in the element's StagePoints, which only ellipses and
    // rectangles use this way; shapes that need the list rebuild it through BuildStagePoints.
    e.StagePoints[0] = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, s.Points[0]);
    e.StagePoints[1] = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, s.Points[1]);
    // The old brush is released before a new one is made. A false result from CreateLineBrush
    // makes the caller skip the fill, while the outline is still drawn.
    e.GradientBrush.DeleteBrush();
    // Wrap mode tile is the brush's default.
    return e.GradientBrush.CreateLineBrush(e.StagePoints[0], e.StagePoints[1], MakeArgb(s.BrushColour),
                                           MakeArgb(s.BrushColour2));
}

void DrawArrow(RenderPass& pass, int number, ElementRecord& e, const FrameState& s) {
    if (s.Points.size() < 2) {
        return;
    }
    const CanvasSettingsRecord& c = pass.state.CanvasSettings;
    const GpPointF p1 = s.Points[0];
    const GpPointF p2 = s.Points[1];
    const GpPointF a = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, p1);
    const GpPointF b = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, p2);
    pass.g.DrawLine(e.Pen, a.X, a.Y, b.X, b.Y);
    // The tip (a plus p2 minus p1) is the second end, because both ends carry the same offset. The
    // direction comes from the raw points, which the offset does not change. Passing 1 draws the
    // head with element `number`'s own brush and pen.
    DrawArrowHead(pass.state, pass.g, TruncToInt(a.X), TruncToInt(a.Y), TruncToInt(p2.X - p1.X),
                  TruncToInt(p2.Y - p1.Y), 1, number);
}

void DrawPathShape(RenderPass& pass, ElementRecord& e, const FrameState& s) {
    const CanvasSettingsRecord& c = pass.state.CanvasSettings;
    // Never let the path read past either list, whatever a damaged draft holds.
    const size_t count = std::min(e.PathPoints.size(), e.PathPointTypes.size());
    if (count == 0) {
        return;
    }
    std::vector<GpPointF> points(count);
    for (size_t i = 0; i < count; ++i) {
        points[i] = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, e.PathPoints[i]);
    }
    // Only as many types are copied as there are points, to match the point list.
    std::vector<BYTE> types(e.PathPointTypes.begin(), e.PathPointTypes.begin() + static_cast<long>(count));
    // DraftPath is a scratch path shared through the designer state. It is emptied before and
    // after use so no path outlives this call; if CreatePath2 fails, nothing is drawn.
    GdiplusGraphicsPath& path = pass.state.DraftPath;
    path.DeletePath();
    if (path.CreatePath2(points, types, FillModeAlternate)) {
        pass.g.DrawPath(e.Pen, path);
    }
    path.DeletePath();
}

void DrawBezierShape(RenderPass& pass, ElementRecord& e, const FrameState& s) {
    // A Bezier needs four control points; any further points are ignored.
    if (s.Points.size() < 4) {
        return;
    }
    const CanvasSettingsRecord& c = pass.state.CanvasSettings;
    GpPointF p[4];
    for (size_t i = 0; i < 4; ++i) {
        p[i] = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, s.Points[i]);
    }
    pass.g.DrawBezier(e.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
}

} // namespace

// A negative width moves x to the other corner, e.g. x = 50 and width -20 become x = 30 and width
// 20; height and y are handled the same way.
void NormaliseBox(float& x, float& y, float& width, float& height) {
    if (width < 0) {
        x += width;
        width = -width;
    }
    if (height < 0) {
        y += height;
        height = -height;
    }
}

GpPointF StagePoint(int originX, int originY, int left, int top, GpPointF p) {
    // The sum is formed in double so origin plus left cannot overflow an int before it becomes a
    // float.
    return {static_cast<float>(static_cast<double>(originX) + left + p.X),
            static_cast<float>(static_cast<double>(originY) + top + p.Y)};
}

void BuildStagePoints(const RenderPass& pass, ElementRecord& e, const FrameState& s) {
    const CanvasSettingsRecord& c = pass.state.CanvasSettings;
    // The list is resized to the state's point count, so points left over from an earlier state
    // with more points are dropped.
    e.StagePoints.resize(s.Points.size());
    for (size_t i = 0; i < s.Points.size(); ++i) {
        e.StagePoints[i] = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, s.Points[i]);
    }
    e.RenderCache.CachedLeft = s.Left;
    e.RenderCache.CachedTop = s.Top;
}

void DrawShapeElement(RenderPass& pass, int number, ElementRecord& e, const FrameState& s) {
    const CanvasSettingsRecord& c = pass.state.CanvasSettings;
    float x = pass.StageX(s.Left);
    float y = pass.StageY(s.Top);
    float w = static_cast<float>(s.Width);
    float h = static_cast<float>(s.Height);
    switch (e.Kind) {
    case KindLine:
        ApplyPenColour(e, s);
        if (s.Points.size() >= 2) {
            const GpPointF a = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, s.Points[0]);
            const GpPointF b = StagePoint(c.OriginX, c.OriginY, s.Left, s.Top, s.Points[1]);
            pass.g.DrawLine(e.Pen, a.X, a.Y, b.X, b.Y);
        }
        break;
    case KindEllipse:
    case KindRectangle: {
        const bool ellipse = e.Kind == KindEllipse;
        // A box dragged up or to the left keeps its signed size in the document; the graphics
        // layer draws no rectangle of negative size, so it is drawn from its corners.
        NormaliseBox(x, y, w, h);
        // BrushType 1 fills with the plain brush and 2 with the gradient; any other value leaves
        // the box unfilled, with only its outline.
        if (e.BrushType == 1) {
            ApplyBrushColour(e, s);
            if (ellipse) {
                pass.g.FillEllipse(e.Brush, x, y, w, h);
            } else {
                // The plain fill starts one pixel inside the top and left edges.
                pass.g.FillRectangle(e.Brush, x + 1, y + 1, w - 1, h - 1);
            }
        } else if (e.BrushType == 2 && ApplyGradient(pass, e, s)) {
            if (ellipse) {
                pass.g.FillEllipse(e.GradientBrush, x, y, w, h);
            } else {
                pass.g.FillRectangle(e.GradientBrush, x, y, w, h);
            }
        }
        // The pen is applied after the fill so the outline is drawn over it.
        ApplyPenColour(e, s);
        if (ellipse) {
            pass.g.DrawEllipse(e.Pen, x, y, w, h);
        } else {
            pass.g.DrawRectangle(e.Pen, x, y, w, h);
        }
        break;
    }
    case KindPolyline:
    case KindLongCurve:
        ApplyPenColour(e, s);
        BuildStagePoints(pass, e, s);
        if (e.Kind == KindPolyline) {
            pass.g.DrawLines(e.Pen, e.StagePoints);
        } else {
            pass.g.DrawCurve(e.Pen, e.StagePoints);
        }
        break;
    case KindPolygon:
        BuildStagePoints(pass, e, s);
        // A polygon has no gradient fill: with a gradient it shows its outline only.
        if (e.BrushType == 1) {
            ApplyBrushColour(e, s);
            pass.g.FillPolygon(e.Brush, e.StagePoints, FillModeAlternate);
        }
        ApplyPenColour(e, s);
        pass.g.DrawPolygon(e.Pen, e.StagePoints);
        break;
    case KindArrow:
        ApplyPenColour(e, s);
        // The head is filled with the plain brush whatever the brush type.
        ApplyBrushColour(e, s);
        DrawArrow(pass, number, e, s);
        break;
    case KindPath:
        ApplyPenColour(e, s);
        DrawPathShape(pass, e, s);
        break;
    case KindCurve:
        // A curve keeps the pen colour it was made with.
        DrawBezierShape(pass, e, s);
        break;
    default:
        break;
    }
}

void DrawArrowHead(DesignerState& state, GdiplusGraphics& g, int x, int y, int dx, int dy,
                   int useElementStyle, int element) {
    // The three corners from ArrowHeadCorners are converted to float points for the polygon calls.
    const std::array<POINT, 3> corners = ArrowHeadCorners(x, y, dx, dy);
    std::vector<GpPointF> points;
    for (const POINT& p : corners) {
        points.push_back({static_cast<float>(p.x), static_cast<float>(p.y)});
    }
    if (useElementStyle != 0) {
        // An element number that is not live draws no head at all, rather than falling back to the
        // drawing style.
        if (!state.IsLiveElement(element)) {
            return;
        }
        ElementRecord& e = state.Element(element);
        g.FillPolygon(e.Brush, points, FillModeAlternate);
        g.DrawPolygon(e.Pen, points);
        return;
    }
    // Without an element, the head uses the designer's current drawing style.
    g.FillPolygon(state.DrawStyle.Brush, points, FillModeAlternate);
    g.DrawPolygon(state.DrawStyle.Pen, points);
}
