/*
 * Draws the preview of the shape being drawn over the frame, choosing what to draw by CurrentTool.
 * Positions are canvas coordinates, shifted by the canvas origin to stage positions, and ToStage
 * does this for whole point lists. The press point and the latest mouse point give the box, the
 * rubber line and the sizes. The path tool rebuilds DraftPath on every call, and the selection and
 * text tools write the state's handle variables through ComputeHandleRects.
 */
#include "document/render/draw_preview.h"

#include "document/geometry.h"
#include "document/render/render_handles.h"
#include "document/render/shape_drawing.h"

#include <algorithm>
#include <vector>

namespace {

// Copies at most `count` points, never more than the list holds, each shifted by the origin: (10,
// 5) with origin (100, 50) becomes (110, 55).
std::vector<GpPointF> ToStage(const std::vector<GpPointF>& points, float ox, float oy, size_t count) {
    std::vector<GpPointF> out(std::min(count, points.size()));
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = {ox + points[i].X, oy + points[i].Y};
    }
    return out;
}

} // namespace

void DrawPreview(DesignerState& state, GdiplusGraphics& g) {
    const float ox = static_cast<float>(state.CanvasSettings.OriginX);
    const float oy = static_cast<float>(state.CanvasSettings.OriginY);
    const POINT a = state.MouseStagePoint;
    const POINT l = state.MouseLastPoint;
    // rx, ry is the stage position of the press point; the rubber line runs from it to the latest
    // point.
    const float rx = ox + static_cast<float>(a.x);
    const float ry = oy + static_cast<float>(a.y);
    // A drag towards the upper left gives negative sizes; they go to the graphics layer as they are.
    const float rw = static_cast<float>(l.x - a.x);
    const float rh = static_cast<float>(l.y - a.y);
    DrawStyleRecord& style = state.DrawStyle;
    const auto rubberLine = [&] {
        g.DrawLine(style.Pen, rx, ry, ox + static_cast<float>(l.x), oy + static_cast<float>(l.y));
    };

    switch (state.CurrentTool) {
    case 20: {
        // The rubber band while nothing is selected, else the selection's handles.
        if (!DrawSelectionHandles(state, g) && state.DragRect.right != 0) {
            const RECT& d = state.DragRect;
            g.DrawRectangle(state.FramePen, ox + static_cast<float>(d.left), oy + static_cast<float>(d.top),
                            static_cast<float>(d.right - d.left), static_cast<float>(d.bottom - d.top));
        }
        break;
    }
    case 2:
    case 1: {
        const bool ellipse = state.CurrentTool == 1;
        float bx = rx;
        float by = ry;
        float bw = rw;
        float bh = rh;
        // Only the ellipse and rectangle pass their box through NormaliseBox; the other tools use
        // the signed sizes as they are.
        NormaliseBox(bx, by, bw, bh);
        // Brush type 1 fills with Brush and 2 with GradientBrush; any other type draws only the
        // outline.
        if (style.BrushType == 1 || style.BrushType == 2) {
            GdiplusSolidBrush& brush = style.BrushType == 1 ? style.Brush : style.GradientBrush;
            if (ellipse) {
                g.FillEllipse(brush, bx, by, bw, bh);
            } else {
                g.FillRectangle(brush, bx, by, bw, bh);
            }
        }
        if (ellipse) {
            g.DrawEllipse(style.Pen, bx, by, bw, bh);
        } else {
            g.DrawRectangle(style.Pen, bx, by, bw, bh);
        }
        break;
    }
    case 3:
        rubberLine();
        break;
    case 8:
        // All collected points go to the pen, with no check on how many there are.
        g.DrawLines(style.Pen, ToStage(state.PolygonPoints, ox, oy, state.PolygonPoints.size()));
        break;
    case 11:
        g.DrawCurve(style.Pen, ToStage(state.PolygonPoints, ox, oy, state.PolygonPoints.size()));
        break;
    case 4:
        rubberLine();
        // The polygon needs two points for an outline and three for a fill, and only brush type 1
        // fills it.
        if (state.PolygonPoints.size() > 1) {
            const std::vector<GpPointF> points =
                ToStage(state.PolygonPoints, ox, oy, state.PolygonPoints.size());
            if (style.BrushType == 1 && points.size() > 2) {
                g.FillPolygon(style.Brush, points, FillModeAlternate);
            }
            g.DrawPolygon(style.Pen, points);
        }
        break;
    case 5: {
        rubberLine();
        // Points and types are cut to the shorter list, so CreatePath2 gets arrays of equal
        // length.
        const size_t count = std::min(state.PathPoints.size(), state.PathPointTypes.size());
        if (state.PathPoints.size() > 1 && count > 1) {
            const std::vector<GpPointF> points = ToStage(state.PathPoints, ox, oy, count);
            const std::vector<BYTE> types(state.PathPointTypes.begin(),
                                          state.PathPointTypes.begin() + static_cast<long>(count));
            // DraftPath is emptied and rebuilt from the current points each time, so it never
            // keeps points from an earlier preview.
            state.DraftPath.DeletePath();
            state.DraftPath.CreatePath2(points, types, FillModeAlternate);
            // With CurrentPointType 3, the path is drawn only once it has more than three points.
            if (state.CurrentPointType != 3 || state.PathPoints.size() > 3) {
                g.DrawPath(style.Pen, state.DraftPath);
            }
        }
        // Every point gets a 5 by 5 marker starting 2 pixels up and left of it, including points
        // that have no type.
        for (const GpPointF& p : state.PathPoints) {
            g.DrawRectangle(style.Pen, ox + p.X - 2, oy + p.Y - 2, 5, 5);
        }
        break;
    }
    case 9:
        rubberLine();
        // The arrow head takes the truncated press point and the signed drag sizes.
        DrawArrowHead(state, g, TruncToInt(rx), TruncToInt(ry), TruncToInt(rw), TruncToInt(rh), 0, 0);
        break;
    case 15: {
        const GpRectF& t = state.TextInProgress.Rect;
        // A width above the tolerance means the text rectangle has been started; until then
        // nothing is drawn.
        if (t.Width > 1e-7f) {
            if (state.RubberBandState == 2) {
                // In RubberBandState 2 the text rectangle shows handles, from its canvas corners,
                // instead of a frame.
                ComputeHandleRects(state, g, 0, TruncToInt(t.X), TruncToInt(t.Y), TruncToInt(t.X + t.Width),
                                   TruncToInt(t.Y + t.Height), 0);
            } else {
                g.DrawRectangle(state.FramePen, ox + t.X, oy + t.Y, t.Width, t.Height);
            }
        }
        break;
    }
    case 10:
        // Only the first four points are used, and only once the second point's X is above the
        // tolerance.
        if (state.PolygonPoints.size() >= 4 && state.PolygonPoints[1].X > 1e-7f) {
            const std::vector<GpPointF> p = ToStage(state.PolygonPoints, ox, oy, 4);
            g.DrawBezier(style.Pen, p[0].X, p[0].Y, p[1].X, p[1].Y, p[2].X, p[2].Y, p[3].X, p[3].Y);
        }
        break;
    default:
        break;
    }
}
