/*
 * Builds GDI+-style paths by pushing each point and its type byte onto a GpPath's parallel points
 * and types vectors. AppendPoint places a figure's first point: it starts a figure when newFigure
 * is set or the path is empty, and otherwise joins the point on with a line. After that first
 * point, arcs, Béziers and curves push their Bézier points directly. Closed shapes set newFigure
 * before they append and call CloseFigure afterwards; CloseFigure flags the last point as closing
 * and sets newFigure, so the next addition starts a new figure. Arcs and ellipses become cubic
 * Béziers of at most a quarter turn each, and cardinal splines become Béziers through
 * CardinalControls.
 */
#include "platform/gdiplus/path_geometry.h"

#include <algorithm>
#include <cmath>

namespace platform::gdiplus {

std::vector<GpPointF> FloatPoints(const GpPoint* points, int count) {
    // A negative count gives an empty vector, and the loop below does not run.
    std::vector<GpPointF> out(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        out[size_t(i)] = {REAL(points[i].X), REAL(points[i].Y)};
    }
    return out;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

GpPointF P(double x, double y) {
    return {REAL(x), REAL(y)};
}

// The parametric angle of the ellipse point that lies at true angle `degrees` from the centre.
double Parametric(double degrees, double rx, double ry) {
    const double a = degrees * kPi / 180.0;
    // With a zero radius the ratio below has no meaning, so the true angle is used as it is.
    if (rx == 0 || ry == 0) {
        return a;
    }
    // The point at true angle a has parametric angle t with tan t = (rx / ry) tan a, in the same
    // quadrant; take the t of the same turn as a, so that whole turns stay whole.
    double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    // Example: a = 2π (360°) gives an atan2 result near 0, and round((2π − 0) / 2π) = 1 moves t to
    // 2π, so a full-turn sweep keeps its full length.
    t += 2 * kPi * std::round((a - t) / (2 * kPi));
    return t;
}

} // namespace

void AppendPoint(GpPath& path, GpPointF point, BYTE type, bool joinFirst) {
    // The point starts the figure whatever `type` and `joinFirst` say.
    if (path.newFigure || path.points.empty()) {
        path.points.push_back(point);
        path.types.push_back(PathPointTypeStart);
        path.newFigure = false;
        return;
    }
    // With joinFirst, a repeat of the last point is dropped and any other point is joined by a
    // line, whatever type was passed. Without joinFirst, the given type is kept.
    if (joinFirst) {
        const GpPointF& last = path.points.back();
        if (last.X == point.X && last.Y == point.Y) {
            return;
        }
        type = PathPointTypeLine;
    }
    path.points.push_back(point);
    path.types.push_back(type);
}

void AddLines(GpPath& path, const GpPointF* points, int count) {
    for (int i = 0; i < count; ++i) {
        // Only the first point is joined. Later points are appended as lines even when they equal
        // the one before.
        AppendPoint(path, points[i], PathPointTypeLine, i == 0);
    }
}

void AddBeziers(GpPath& path, const GpPointF* points, int count) {
    if (count < 1) {
        return;
    }
    // The first point starts or joins the figure. The rest are pushed as Bézier points as given,
    // so the 1 + 3k count is the caller's to keep.
    AppendPoint(path, points[0], PathPointTypeLine, true);
    for (int i = 1; i < count; ++i) {
        path.points.push_back(points[i]);
        path.types.push_back(PathPointTypeBezier);
    }
}

void AddArc(GpPath& path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    const double rx = width / 2.0, ry = height / 2.0;
    const double cx = x + rx, cy = y + ry;
    // Sweeps beyond a full turn are treated as exactly one turn.
    double sweep = std::clamp<double>(sweepAngle, -360, 360);
    const double t0 = Parametric(startAngle, rx, ry);
    const double t1 = std::abs(sweep) >= 360 ? t0 + (sweep > 0 ? 2 * kPi : -2 * kPi)
                                             : Parametric(startAngle + sweep, rx, ry);
    double span = t1 - t0;
    // The parametric sweep keeps the direction and size class of the true sweep.
    if (std::abs(sweep) < 360) {
        // If the parametric span has the other sign from the true sweep, whole turns are added or
        // removed until the signs agree.
        while (sweep > 0 && span < 0) {
            span += 2 * kPi;
        }
        while (sweep < 0 && span > 0) {
            span -= 2 * kPi;
        }
    }
    // One piece per quarter turn, rounded up. The epsilon keeps an exact quarter turn at 1 piece
    // rather than 2, and a zero span still gets 1 piece. Examples: 2π gives 4 pieces, 100° gives
    // 2.
    const int pieces = std::max(1, int(std::ceil(std::abs(span) / (kPi / 2) - 1e-9)));
    const double step = span / pieces;
    auto at = [&](double t) {
        return P(cx + rx * std::cos(t), cy + ry * std::sin(t));
    };
    AppendPoint(path, at(t0), PathPointTypeLine, true);
    // Handle length for a cubic arc of angle `step`, scaled by rx and ry below. A quarter turn
    // gives 4/3·tan(π/8) ≈ 0.5523, the constant AddEllipse uses. A negative step makes k negative,
    // which turns the handles around.
    const double k = 4.0 / 3.0 * std::tan(step / 4);
    for (int i = 0; i < pieces; ++i) {
        const double a = t0 + step * i, b = a + step;
        const GpPointF p0 = at(a), p3 = at(b);
        // The tangent of (rx cos t, ry sin t) is (−rx sin t, ry cos t). c1 leads forward from p0
        // along it, and c2 leads back from p3.
        const GpPointF c1 = P(p0.X - k * rx * std::sin(a), p0.Y + k * ry * std::cos(a));
        const GpPointF c2 = P(p3.X + k * rx * std::sin(b), p3.Y - k * ry * std::cos(b));
        for (const GpPointF& q : {c1, c2, p3}) {
            path.points.push_back(q);
            path.types.push_back(PathPointTypeBezier);
        }
    }
}

void AddEllipse(GpPath& path, REAL x, REAL y, REAL width, REAL height) {
    // Four quarter Béziers from the rightmost point, clockwise on screen, closed.
    const double k = 0.5522847498307936;
    const double rx = width / 2.0, ry = height / 2.0, cx = x + rx, cy = y + ry;
    // Forces a new figure so the ellipse is never joined to the previous figure.
    path.newFigure = true;
    const GpPointF pts[13] = {P(cx + rx, cy), P(cx + rx, cy + ry * k), P(cx + rx * k, cy + ry),
                              P(cx, cy + ry), P(cx - rx * k, cy + ry), P(cx - rx, cy + ry * k),
                              P(cx - rx, cy), P(cx - rx, cy - ry * k), P(cx - rx * k, cy - ry),
                              P(cx, cy - ry), P(cx + rx * k, cy - ry), P(cx + rx, cy - ry * k),
                              P(cx + rx, cy)};
    AddBeziers(path, pts, 13);
    CloseFigure(path);
}

void AddRectangle(GpPath& path, REAL x, REAL y, REAL width, REAL height) {
    // Corners go top-left, top-right, bottom-right, bottom-left, and the close draws the fourth
    // side.
    path.newFigure = true;
    const GpPointF pts[4] = {P(x, y), P(x + width, y), P(x + width, y + height), P(x, y + height)};
    AddLines(path, pts, 4);
    CloseFigure(path);
}

void AddPie(GpPath& path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
    path.newFigure = true;
    // The centre starts the figure. AddArc then joins the arc's first point to it with a line, and
    // the close draws the line back to the centre.
    AppendPoint(path, P(x + width / 2.0, y + height / 2.0), PathPointTypeStart, false);
    AddArc(path, x, y, width, height, startAngle, sweepAngle);
    CloseFigure(path);
}

void AddPolygon(GpPath& path, const GpPointF* points, int count) {
    path.newFigure = true;
    AddLines(path, points, count);
    CloseFigure(path);
}

namespace {

// Bézier control points of a cardinal spline: for the segment p1 -> p2 with neighbours p0, p3.
void CardinalControls(GpPointF p0, GpPointF p1, GpPointF p2, GpPointF p3, double tension, GpPointF& c1,
                      GpPointF& c2) {
    // Example: with tension 0.5, p0 = (0,0) and p2 = (6,0), c1 lies at p1 + (1,0).
    const double t = tension / 3.0;
    c1 = P(p1.X + t * (p2.X - p0.X), p1.Y + t * (p2.Y - p0.Y));
    c2 = P(p2.X - t * (p3.X - p1.X), p2.Y - t * (p3.Y - p1.Y));
}

} // namespace

bool CurveSegmentsFit(int count, int offset, int segments) {
    // Checking offset < count first keeps count − offset non-negative, so the subtraction cannot
    // overflow. segments < count − offset means points[offset + segments] exists. Example: count 4
    // with offset 1 allows at most 2 segments.
    return count >= 2 && offset >= 0 && segments >= 1 && offset < count && segments < count - offset;
}

void AddCurve(GpPath& path, const GpPointF* points, int count, int offset, int segments, REAL tension) {
    if (!CurveSegmentsFit(count, offset, segments)) {
        return;
    }
    AppendPoint(path, points[offset], PathPointTypeLine, true);
    for (int i = offset; i < offset + segments; ++i) {
        // Neighbours come from the whole array, even before offset or after the last segment. Only
        // at the array's ends is the missing neighbour replaced by the end point itself.
        const GpPointF p0 = points[i > 0 ? i - 1 : 0];
        const GpPointF p3 = points[i + 2 < count ? i + 2 : count - 1];
        GpPointF c1, c2;
        CardinalControls(p0, points[i], points[i + 1], p3, tension, c1, c2);
        for (const GpPointF& q : {c1, c2, points[i + 1]}) {
            path.points.push_back(q);
            path.types.push_back(PathPointTypeBezier);
        }
    }
}

void AddClosedCurve(GpPath& path, const GpPointF* points, int count, REAL tension) {
    // Fewer than three points add nothing.
    if (count < 3) {
        return;
    }
    path.newFigure = true;
    // Neighbour indices wrap around, so the last segment returns to points[0]. Example with count
    // 3 and i = 2: p0 = points[1], p1 = points[2], p2 = points[0], p3 = points[1].
    AppendPoint(path, points[0], PathPointTypeStart, false);
    for (int i = 0; i < count; ++i) {
        const GpPointF p0 = points[(i + count - 1) % count];
        const GpPointF p1 = points[i];
        const GpPointF p2 = points[(i + 1) % count];
        const GpPointF p3 = points[(i + 2) % count];
        GpPointF c1, c2;
        CardinalControls(p0, p1, p2, p3, tension, c1, c2);
        for (const GpPointF& q : {c1, c2, p2}) {
            path.points.push_back(q);
            path.types.push_back(PathPointTypeBezier);
        }
    }
    CloseFigure(path);
}

void CloseFigure(GpPath& path) {
    // The close flag is set only on a figure that has points. Calling this again, or on an empty
    // path, only leaves newFigure set.
    if (!path.types.empty() && !path.newFigure) {
        path.types.back() |= PathPointTypeCloseSubpath;
    }
    path.newFigure = true;
}

void SetFromPainterPath(GpPath& path, const QPainterPath& qpath) {
    path.points.clear();
    path.types.clear();
    path.newFigure = true;
    // −1 means no figure has been started yet.
    int figureStart = -1;
    // A figure that comes back to its start is closed; a last line back to the start is left
    // out, as the close draws it (GDI+ keeps no repeated first point).
    auto closeIfBack = [&] {
        if (figureStart >= 0 && path.points.size() > size_t(figureStart) + 1) {
            const GpPointF& a = path.points[figureStart];
            const GpPointF& b = path.points.back();
            if (a.X == b.X && a.Y == b.Y) {
                // The closing line is dropped only when at least three points would remain.
                // Example: move (0,0), line (1,0), line (0,0) keeps all three points and flags the
                // last one. A square drawn with five points loses its fifth point.
                if ((path.types.back() & PathPointTypePathTypeMask) == PathPointTypeLine &&
                    path.points.size() > size_t(figureStart) + 3) {
                    path.points.pop_back();
                    path.types.pop_back();
                }
                path.types.back() |= PathPointTypeCloseSubpath;
            }
        }
    };
    for (int i = 0; i < qpath.elementCount(); ++i) {
        const QPainterPath::Element e = qpath.elementAt(i);
        switch (e.type) {
        case QPainterPath::MoveToElement:
            closeIfBack();
            figureStart = int(path.points.size());
            path.points.push_back(P(e.x, e.y));
            path.types.push_back(PathPointTypeStart);
            break;
        case QPainterPath::LineToElement:
            path.points.push_back(P(e.x, e.y));
            path.types.push_back(PathPointTypeLine);
            break;
        // Curve-to elements and their data elements all become Bézier points, three for each
        // cubic.
        default:
            path.points.push_back(P(e.x, e.y));
            path.types.push_back(PathPointTypeBezier);
            break;
        }
    }
    closeIfBack();
    // The next addition starts a new figure.
    path.newFigure = true;
}

} // namespace platform::gdiplus
