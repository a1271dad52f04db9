/*
 * Implements the GDI+ path calls on top of a GpPath record: parallel point and type vectors, a
 * fill mode, and a newFigure flag. That flag is set when the path is empty, when it ends in a
 * closed point, or when a figure is explicitly started or the path is flattened. Handles come from
 * Register and are looked up with Find. Each call resolves its handle through WithPath and returns
 * InvalidParameter for one that is not registered. Shape-adding calls check their arguments, then
 * hand off to helpers such as AddLines and AddArc. Geometric calls convert the path to a
 * QPainterPath, let Qt compute, and write the result back.
 */
#include "platform/gdiplus/flat_path.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/path_geometry.h"
#include "platform/gdiplus/surface_painter.h"

#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

using namespace platform::gdiplus;

namespace {

// Only the low type bits are compared, so marker and close flags on any point are accepted. With
// count 0 nothing is read, which lets an empty path pass a null types pointer.
bool ValidTypes(const BYTE* types, int count) {
    for (int i = 0; i < count; ++i) {
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        if (kind != PathPointTypeStart && kind != PathPointTypeLine && kind != PathPointTypeBezier) {
            return false;
        }
    }
    return true;
}

GpStatus MakePath(std::vector<GpPointF> points, const BYTE* types, int count, GpFillMode fillMode,
                  GpPath** out) {
    // The checks short-circuit in order, so ValidTypes is reached with a null types pointer only
    // when count is 0. The points vector is not compared with count here; callers build it from
    // the same count.
    if (out == nullptr || count < 0 || (count > 0 && types == nullptr) || !ValidTypes(types, count) ||
        (fillMode != FillModeAlternate && fillMode != FillModeWinding)) {
        return InvalidParameter;
    }
    auto path = std::make_unique<GpPath>();
    path->points = std::move(points);
    path->types.assign(types, types + count);
    if (count > 0) {
        // Whatever type the caller gave the first point, it becomes a Start and keeps its flag
        // bits. For example, a first byte of Line|CloseSubpath becomes Start|CloseSubpath.
        path->types[0] = BYTE((path->types[0] & ~PathPointTypePathTypeMask) | PathPointTypeStart);
    }
    path->fillMode = fillMode;
    // types.back() is read only when count > 0, because the || stops first on an empty path. A
    // path whose last point carries the close flag begins its next addition as a new figure.
    path->newFigure = count == 0 || (path->types.back() & PathPointTypeCloseSubpath);
    *out = Register(std::move(path));
    return Ok;
}

// The transform of a matrix handle (callers have checked it), identity for none.
QTransform MatrixOf(const GpMatrix* handle) {
    const GpMatrix* matrix = handle != nullptr ? Find<GpMatrix>(handle) : nullptr;
    return matrix != nullptr ? matrix->m : QTransform();
}

// Only coordinates change, in double precision and stored back as REAL. Types stay as they were,
// so Bézier control points move together with their curve.
void MapPoints(GpPath& path, const QTransform& m) {
    for (GpPointF& p : path.points) {
        const QPointF q = m.map(QPointF(p.X, p.Y));
        p = {REAL(q.x()), REAL(q.y())};
    }
}

// The flattened path: Béziers replaced by line runs within `flatness`.
void Flatten(GpPath& path, const QTransform& m) {
    // Figure by figure, as GDI+ does: lines and lone points stay as they are (a closed figure
    // gets no repeated first point), each Bézier becomes a run of lines ending at its end point,
    // and a point's marker and close flags move to the point that now ends its segment.
    constexpr BYTE kFlags = PathPointTypePathMarker | PathPointTypeCloseSubpath;
    // Using the shorter of the two lengths means a mismatched pair never reads past either vector.
    // Any surplus entries are dropped from the result.
    const size_t n = std::min(path.points.size(), path.types.size());
    std::vector<GpPointF> points;
    std::vector<BYTE> types;
    // Points are transformed as they are read, so the flattened output is already in the matrix's
    // coordinates.
    auto at = [&](size_t i) {
        return m.map(QPointF(path.points[i].X, path.points[i].Y));
    };
    auto add = [&](QPointF p, BYTE type) {
        points.push_back({REAL(p.x()), REAL(p.y())});
        types.push_back(type);
    };
    size_t i = 0;
    while (i < n) {
        const BYTE kind = path.types[i] & PathPointTypePathTypeMask;
        // The first point always opens a figure, even when its stored type is not Start.
        if (i == 0 || kind == PathPointTypeStart) {
            add(at(i), BYTE(PathPointTypeStart | (path.types[i] & kFlags)));
            ++i;
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            // Qt flattens with its own tolerance (a fraction of a pixel), finer than GDI+'s 0.25.
            QPainterPath curve(at(i - 1));
            // The curve starts from the previous input point, which is the pen position before the
            // Bézier, mapped the same way as the rest.
            curve.cubicTo(at(i), at(i + 1), at(i + 2));
            const QList<QPolygonF> runs = curve.toSubpathPolygons();
            // The single cubic gives one polygon. Its first point was already emitted and its last
            // is replaced below by the exact end point. For example, a 6-point run adds points 1
            // to 4 as lines, then at(i + 2), giving 5 new points.
            const QPolygonF run = runs.isEmpty() ? QPolygonF() : runs.front();
            for (int k = 1; k + 1 < run.size(); ++k) {
                add(run[k], PathPointTypeLine);
            }
            // The end point takes the marker and close flags of the third Bézier point, since that
            // is where the segment ends.
            add(at(i + 2), BYTE(PathPointTypeLine | (path.types[i + 2] & kFlags)));
            i += 3;
        } else {
            // Also reached by a Bézier with fewer than three points left; each leftover point is
            // kept as a plain line point.
            add(at(i), BYTE(PathPointTypeLine | (path.types[i] & kFlags)));
            ++i;
        }
    }
    path.points = std::move(points);
    path.types = std::move(types);
    // After flattening, the next addition starts a new figure instead of joining the last one.
    path.newFigure = true;
}

// The pen is converted with an identity transform, so the outline is in the path's own coordinates
// and callers apply any matrix afterwards. The width is raised to at least 1, so a zero-width pen
// still gives a one-unit-wide outline.
QPainterPath Stroke(const GpPath& path, const GpPen& pen) {
    QPen q = ToQPen(pen, QTransform(), 96);
    QPainterPathStroker stroker(q);
    stroker.setWidth(std::max<qreal>(pen.width, 1.0));
    return stroker.createStroke(path.ToPainterPath());
}

// An unknown handle returns InvalidParameter without calling f; otherwise f's own status is
// returned.
template <class F> GpStatus WithPath(GpPath* handle, F&& f) {
    GpPath* path = Find<GpPath>(handle);
    if (path == nullptr) {
        return InvalidParameter;
    }
    return f(*path);
}

} // namespace

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path) {
    // Count 0 with null points and types passes every MakePath check and gives an empty path.
    return MakePath({}, nullptr, 0, fillMode, path);
}

GpStatus GdipCreatePath2(const GpPointF* points, const BYTE* types, int count, GpFillMode fillMode,
                         GpPath** path) {
    // Points are checked here because MakePath only receives the copied vector; the types are
    // checked inside MakePath.
    if (count < 0 || (count > 0 && points == nullptr)) {
        return InvalidParameter;
    }
    return MakePath(std::vector<GpPointF>(points, points + count), types, count, fillMode, path);
}

GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, int count, GpFillMode fillMode,
                          GpPath** path) {
    if (count < 0 || (count > 0 && points == nullptr)) {
        return InvalidParameter;
    }
    return MakePath(FloatPoints(points, count), types, count, fillMode, path);
}

GpStatus GdipClonePath(GpPath* path, GpPath** clone) {
    // The clone is a full copy of the record registered under a new handle, so later changes to
    // either path do not reach the other.
    GpPath* p = Find<GpPath>(path);
    if (p == nullptr || clone == nullptr) {
        return InvalidParameter;
    }
    *clone = Register(std::make_unique<GpPath>(*p));
    return Ok;
}

GpStatus GdipDeletePath(GpPath* path) {
    // Unregister reports false for an unknown handle, which becomes InvalidParameter.
    return Unregister<GpPath>(path) ? Ok : InvalidParameter;
}

GpStatus GdipResetPath(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        p.points.clear();
        p.types.clear();
        p.newFigure = true;
        // Reset also returns the fill mode to Alternate, not just the points.
        p.fillMode = FillModeAlternate;
        return Ok;
    });
}

GpStatus GdipGetPointCount(GpPath* path, int* count) {
    // The output pointer is checked before the handle, so a null count gives InvalidParameter even
    // for an unknown path.
    if (count == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        *count = int(p.points.size());
        return Ok;
    });
}

GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, int count) {
    return WithPath(path, [&](GpPath& p) {
        // A null buffer is InvalidParameter whatever the count. A non-null buffer shorter than the
        // path is InsufficientBuffer. For example, with 5 types and count 3 the call returns
        // InsufficientBuffer. A larger count copies just the path's entries.
        if (types == nullptr || count < int(p.types.size())) {
            return count < int(p.types.size()) && types != nullptr ? InsufficientBuffer : InvalidParameter;
        }
        std::copy(p.types.begin(), p.types.end(), types);
        return Ok;
    });
}

GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, int count) {
    return WithPath(path, [&](GpPath& p) {
        if (points == nullptr || count < int(p.points.size())) {
            return count < int(p.points.size()) && points != nullptr ? InsufficientBuffer : InvalidParameter;
        }
        std::copy(p.points.begin(), p.points.end(), points);
        return Ok;
    });
}

GpStatus GdipGetPathPointsI(GpPath* path, GpPoint* points, int count) {
    return WithPath(path, [&](GpPath& p) {
        if (points == nullptr || count < int(p.points.size())) {
            return count < int(p.points.size()) && points != nullptr ? InsufficientBuffer : InvalidParameter;
        }
        for (size_t i = 0; i < p.points.size(); ++i) {
            // Each coordinate is rounded with RoundToInt separately, so neighbouring float points
            // can collapse onto the same integer point.
            points[i] = {RoundToInt((p.points[i].X)), RoundToInt((p.points[i].Y))};
        }
        return Ok;
    });
}

GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode) {
    if (fillMode == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        *fillMode = p.fillMode;
        return Ok;
    });
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
    if (fillMode != FillModeAlternate && fillMode != FillModeWinding) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        p.fillMode = fillMode;
        return Ok;
    });
}

GpStatus GdipGetPathData(GpPath* path, GpPathData* pathData) {
    if (pathData == nullptr || pathData->Points == nullptr || pathData->Types == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        // A Count larger than needed is accepted and overwritten with the real point count. A
        // smaller one leaves both buffers untouched.
        if (pathData->Count < int(p.points.size())) {
            return InsufficientBuffer;
        }
        std::copy(p.points.begin(), p.points.end(), pathData->Points);
        std::copy(p.types.begin(), p.types.end(), pathData->Types);
        pathData->Count = int(p.points.size());
        return Ok;
    });
}

GpStatus GdipStartPathFigure(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        // No point changes; only the next addition is affected.
        p.newFigure = true;
        return Ok;
    });
}

GpStatus GdipClosePathFigure(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        CloseFigure(p);
        return Ok;
    });
}

GpStatus GdipClosePathFigures(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        // A point ends a figure when it is the last one or the next point is a Start. For example,
        // types Start, Line, Start, Line, Line get the close flag on indices 1 and 4. An empty
        // path only has its flag set.
        for (size_t i = 0; i < p.types.size(); ++i) {
            const bool last =
                i + 1 == p.types.size() || (p.types[i + 1] & PathPointTypePathTypeMask) == PathPointTypeStart;
            if (last) {
                p.types[i] |= PathPointTypeCloseSubpath;
            }
        }
        p.newFigure = true;
        return Ok;
    });
}

GpStatus GdipSetPathMarker(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        // On an empty path this does nothing and still returns Ok.
        if (!p.types.empty()) {
            p.types.back() |= PathPointTypePathMarker;
        }
        return Ok;
    });
}

GpStatus GdipClearPathMarkers(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        for (BYTE& t : p.types) {
            t &= BYTE(~PathPointTypePathMarker);
        }
        return Ok;
    });
}

GpStatus GdipReversePath(GpPath* path) {
    return WithPath(path, [](GpPath& p) {
        // Each figure is reversed in place and the figures' order is reversed; a point's segment
        // type moves to the point that now ends that segment, close flags stay with their figure.
        const size_t n = p.points.size();
        // Example: figure A is Start, Line, Line|Close at 0..2, and figure B is Start, Line at
        // 3..4. The new points are 4,3,2,1,0. B becomes Start, Line at 0..1. A becomes Start,
        // Line, Line|Close at 2..4: the close flag moves from the old last point to the new last
        // point.
        std::vector<GpPointF> points(p.points.rbegin(), p.points.rend());
        std::vector<BYTE> types(n);
        // Figure bounds in the original order.
        std::vector<std::pair<size_t, size_t>> figures;
        for (size_t i = 0; i < n; ++i) {
            // Index 0 always opens a figure, so figures is never empty when back() is used.
            if ((p.types[i] & PathPointTypePathTypeMask) == PathPointTypeStart || i == 0) {
                figures.push_back({i, i});
            }
            figures.back().second = i;
        }
        for (const auto& [first, last] : figures) {
            const size_t newFirst = n - 1 - last;
            // Whether the figure is closed is read from its original last point, before any flags
            // are moved.
            const bool closed = p.types[last] & PathPointTypeCloseSubpath;
            types[newFirst] = PathPointTypeStart;
            // Only the type and marker bits are carried, so a close flag never lands on an
            // interior point.
            for (size_t k = 1; k <= last - first; ++k) {
                // New point newFirst + k ends the segment that originally ended at last - k + 1.
                types[newFirst + k] =
                    BYTE(p.types[last - k + 1] & (PathPointTypePathTypeMask | PathPointTypePathMarker));
            }
            if (closed) {
                types[newFirst + (last - first)] |= PathPointTypeCloseSubpath;
            }
        }
        p.points = std::move(points);
        p.types = std::move(types);
        return Ok;
    });
}

GpStatus GdipGetPathLastPoint(GpPath* path, GpPointF* lastPoint) {
    if (lastPoint == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        // An empty path has no last point and gives InvalidParameter.
        if (p.points.empty()) {
            return InvalidParameter;
        }
        *lastPoint = p.points.back();
        return Ok;
    });
}

GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, int count) {
    // The arguments are checked before the handle, so a bad point array fails even for an unknown
    // path.
    if (points == nullptr || count < 1) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        AddLines(p, points, count);
        return Ok;
    });
}

GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, int count) {
    // The check comes before conversion, so FloatPoints never receives a null array.
    if (points == nullptr || count < 1) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipAddPathLine2(path, f.data(), count);
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
    const GpPointF pts[2] = {{x1, y1}, {x2, y2}};
    return GdipAddPathLine2(path, pts, 2);
}

GpStatus GdipAddPathLineI(GpPath* path, int x1, int y1, int x2, int y2) {
    return GdipAddPathLine(path, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle) {
    // A flat arc (a corner ellipse of zero height) still adds its end points.
    if (width < 0 || height < 0) {
        // Negative sizes are rejected, but zero is allowed, as the comment above relies on.
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        AddArc(p, x, y, width, height, startAngle, sweepAngle);
        return Ok;
    });
}

GpStatus GdipAddPathArcI(GpPath* path, int x, int y, int width, int height, REAL startAngle,
                         REAL sweepAngle) {
    return GdipAddPathArc(path, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

GpStatus GdipAddPathBeziers(GpPath* path, const GpPointF* points, int count) {
    // count must be 1 + 3k: 4 points give one curve, and 7 give two curves sharing point 3.
    if (points == nullptr || count < 4 || (count - 1) % 3 != 0) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        AddBeziers(p, points, count);
        return Ok;
    });
}

GpStatus GdipAddPathBeziersI(GpPath* path, const GpPoint* points, int count) {
    // Only the minimum is checked here; the 1 + 3k rule is applied by the float call after
    // conversion.
    if (points == nullptr || count < 4) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipAddPathBeziers(path, f.data(), count);
}

GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                           REAL y4) {
    const GpPointF pts[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return GdipAddPathBeziers(path, pts, 4);
}

GpStatus GdipAddPathBezierI(GpPath* path, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return GdipAddPathBezier(path, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4),
                             REAL(y4));
}

GpStatus GdipAddPathCurve3(GpPath* path, const GpPointF* points, int count, int offset, int numberOfSegments,
                           REAL tension) {
    // The offset and segment range is validated before the handle is looked up.
    if (points == nullptr || !CurveSegmentsFit(count, offset, numberOfSegments)) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        AddCurve(p, points, count, offset, numberOfSegments, tension);
        return Ok;
    });
}

GpStatus GdipAddPathCurve3I(GpPath* path, const GpPoint* points, int count, int offset, int numberOfSegments,
                            REAL tension) {
    // Only a negative count is rejected before conversion; the segment range is checked by the
    // float call.
    if (points == nullptr || count < 0) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipAddPathCurve3(path, f.data(), count, offset, numberOfSegments, tension);
}

GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, int count, REAL tension) {
    // All points are used: offset 0 and count - 1 segments, so 5 points give 4 segments.
    return GdipAddPathCurve3(path, points, count, 0, count - 1, tension);
}

GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension) {
    return GdipAddPathCurve3I(path, points, count, 0, count - 1, tension);
}

GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, int count) {
    return GdipAddPathCurve2(path, points, count, 0.5f);
}

GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* points, int count) {
    return GdipAddPathCurve2I(path, points, count, 0.5f);
}

GpStatus GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, int count, REAL tension) {
    // A closed curve needs at least three points.
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        AddClosedCurve(p, points, count, tension);
        return Ok;
    });
}

GpStatus GdipAddPathClosedCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension) {
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipAddPathClosedCurve2(path, f.data(), count, tension);
}

GpStatus GdipAddPathClosedCurve(GpPath* path, const GpPointF* points, int count) {
    return GdipAddPathClosedCurve2(path, points, count, 0.5f);
}

GpStatus GdipAddPathClosedCurveI(GpPath* path, const GpPoint* points, int count) {
    return GdipAddPathClosedCurve2I(path, points, count, 0.5f);
}

GpStatus GdipAddPathRectangles(GpPath* path, const GpRectF* rects, int count) {
    if (rects == nullptr || count < 1) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        for (int i = 0; i < count; ++i) {
            // Empty rectangles add nothing.
            if (rects[i].Width != 0 && rects[i].Height != 0) {
                AddRectangle(p, rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height);
            }
        }
        return Ok;
    });
}

GpStatus GdipAddPathRectanglesI(GpPath* path, const GpRect* rects, int count) {
    if (rects == nullptr || count < 1) {
        return InvalidParameter;
    }
    // Integer rectangles are converted into a temporary float array, which lives until the float
    // call returns.
    std::vector<GpRectF> f(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        f[size_t(i)] = {REAL(rects[i].X), REAL(rects[i].Y), REAL(rects[i].Width), REAL(rects[i].Height)};
    }
    return GdipAddPathRectangles(path, f.data(), count);
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    const GpRectF r{x, y, width, height};
    return GdipAddPathRectangles(path, &r, 1);
}

GpStatus GdipAddPathRectangleI(GpPath* path, int x, int y, int width, int height) {
    return GdipAddPathRectangle(path, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
    // No size check is made before AddEllipse; any width and height are passed through.
    return WithPath(path, [&](GpPath& p) {
        AddEllipse(p, x, y, width, height);
        return Ok;
    });
}

GpStatus GdipAddPathEllipseI(GpPath* path, int x, int y, int width, int height) {
    return GdipAddPathEllipse(path, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle) {
    // As with the ellipse, sizes and angles go to AddPie without checks.
    return WithPath(path, [&](GpPath& p) {
        AddPie(p, x, y, width, height, startAngle, sweepAngle);
        return Ok;
    });
}

GpStatus GdipAddPathPieI(GpPath* path, int x, int y, int width, int height, REAL startAngle,
                         REAL sweepAngle) {
    return GdipAddPathPie(path, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count) {
    // A polygon needs at least three points.
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        AddPolygon(p, points, count);
        return Ok;
    });
}

GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, int count) {
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipAddPathPolygon(path, f.data(), count);
}

GpStatus GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect) {
    const GpPath* other = Find<GpPath>(addingPath);
    if (other == nullptr) {
        return InvalidParameter;
    }
    const GpPath copy = *other; // the path may be added to itself
    return WithPath(path, [&](GpPath& p) {
        for (size_t i = 0; i < copy.points.size(); ++i) {
            const BYTE kind = copy.types[i] & PathPointTypePathTypeMask;
            if (kind == PathPointTypeStart) {
                // Only the source's first point can join the target. This happens when connect is
                // set and the target has points in an open figure; that point is then added as a
                // line instead of a new Start.
                if (i == 0 && connect && !p.newFigure && !p.points.empty()) {
                    AppendPoint(p, copy.points[i], PathPointTypeLine, true);
                    continue;
                }
                p.newFigure = true;
                AppendPoint(p, copy.points[i], PathPointTypeStart, false);
                // The source's own type byte replaces the one AppendPoint wrote, so marker and
                // close flags carry over from the added path.
                p.types.back() = copy.types[i];
            } else {
                p.points.push_back(copy.points[i]);
                p.types.push_back(copy.types[i]);
            }
        }
        // The target takes the source's flag, so an open last figure in the source stays open for
        // the next addition.
        p.newFigure = copy.newFigure;
        return Ok;
    });
}

GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix) {
    // A null matrix means identity, so the call only checks the handle. A non-null matrix must be
    // registered.
    if (matrix != nullptr && Find<GpMatrix>(matrix) == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        MapPoints(p, MatrixOf(matrix));
        return Ok;
    });
}

// The flatness argument is ignored; Qt's own tolerance is used, as in Flatten.
GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL) {
    if (matrix != nullptr && Find<GpMatrix>(matrix) == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        Flatten(p, MatrixOf(matrix));
        return Ok;
    });
}

GpStatus GdipWidenPath(GpPath* path, GpPen* pen, GpMatrix* matrix, REAL) {
    GpPen* pn = Find<GpPen>(pen);
    if (pn == nullptr || (matrix != nullptr && Find<GpMatrix>(matrix) == nullptr)) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        if (p.points.empty()) {
            return OutOfMemory; // GDI+'s answer for widening an empty path
        }
        // The path is stroked in its own coordinates first, so the matrix applied next also scales
        // the pen width.
        QPainterPath outline = Stroke(p, *pn);
        outline.setFillRule(Qt::WindingFill);
        // Merged into non-overlapping outlines, so that either fill mode fills the whole stroke.
        outline = MatrixOf(matrix).map(outline).simplified();
        // The fill mode is saved before SetFromPainterPath and restored after it, so the caller's
        // fill mode survives.
        const GpFillMode mode = p.fillMode;
        SetFromPainterPath(p, outline);
        p.fillMode = mode;
        // Flattening with identity turns any curves in Qt's outline into lines. It also sets
        // newFigure.
        Flatten(p, QTransform());
        return Ok;
    });
}

GpStatus GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL) {
    if (matrix != nullptr && Find<GpMatrix>(matrix) == nullptr) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        QPainterPath q = MatrixOf(matrix).map(p.ToPainterPath());
        q.setFillRule(Qt::WindingFill);
        // Simplifying under the winding rule merges overlapping areas into their outline, which is
        // why the fill mode is then forced to Winding. Curves are not flattened here.
        const QPainterPath outline = q.simplified();
        SetFromPainterPath(p, outline);
        p.fillMode = FillModeWinding;
        return Ok;
    });
}

GpStatus GdipWarpPath(GpPath* path, GpMatrix* matrix, const GpPointF* points, int count, REAL srcx, REAL srcy,
                      REAL srcwidth, REAL srcheight, GpWarpMode warpMode, REAL) {
    if (points == nullptr || (count != 3 && count != 4) ||
        (matrix != nullptr && Find<GpMatrix>(matrix) == nullptr) || srcwidth == 0 || srcheight == 0) {
        return InvalidParameter;
    }
    QPointF dest[4] = {
        {points[0].X, points[0].Y}, {points[1].X, points[1].Y}, {points[2].X, points[2].Y}, {}};
    // Three points give a parallelogram: the fourth corner completes it.
    dest[3] = count == 4 ? QPointF(points[3].X, points[3].Y) : dest[1] + dest[2] - dest[0];
    return WithPath(path, [&](GpPath& p) {
        // The path is flattened first, so each point can be moved on its own and the line runs
        // bend with the warp.
        Flatten(p, MatrixOf(matrix));
        QTransform perspective;
        const QPolygonF from(QRectF(srcx, srcy, srcwidth, srcheight));
        QPolygonF to;
        // The destination points are given as top-left, top-right, bottom-left and bottom-right.
        // They are listed here in order around the quad.
        to << dest[0] << dest[1] << dest[3] << dest[2];
        const bool usePerspective =
            warpMode == WarpModePerspective && QTransform::quadToQuad(from, to, perspective);
        for (GpPointF& pt : p.points) {
            // u and v give the point's position across the source rectangle. Example: a source of
            // (0,0,10,10) with corners (0,0), (20,0), (0,20) and (20,20), and a point at (5,5),
            // gives u = v = 0.5, top (10,0), bottom (10,20), and q (10,10). Points outside the
            // rectangle are extrapolated.
            const double u = (pt.X - srcx) / srcwidth, v = (pt.Y - srcy) / srcheight;
            QPointF q;
            // When perspective was asked for but quadToQuad fails, the bilinear mapping below is
            // used.
            if (usePerspective) {
                q = perspective.map(QPointF(pt.X, pt.Y));
            } else {
                const QPointF top = dest[0] + (dest[1] - dest[0]) * u;
                const QPointF bottom = dest[2] + (dest[3] - dest[2]) * u;
                q = top + (bottom - top) * v;
            }
            pt = {REAL(q.x()), REAL(q.y())};
        }
        return Ok;
    });
}

GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen) {
    const GpPen* pn = pen ? Find<GpPen>(pen) : nullptr;
    if (bounds == nullptr || (pen != nullptr && pn == nullptr) ||
        (matrix != nullptr && Find<GpMatrix>(matrix) == nullptr)) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        // Without a pen the bounds cover the fill geometry. With one they cover the stroke
        // outline, at least one unit wide. The matrix is applied after stroking, so it scales the
        // pen width too.
        QPainterPath q = p.ToPainterPath();
        if (pn != nullptr) {
            q = Stroke(p, *pn);
        }
        const QRectF r = MatrixOf(matrix).map(q).boundingRect();
        *bounds = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
        return Ok;
    });
}

GpStatus GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix, const GpPen* pen) {
    if (bounds == nullptr) {
        return InvalidParameter;
    }
    GpRectF f{};
    const GpStatus status = GdipGetPathWorldBounds(path, &f, matrix, pen);
    if (status == Ok) {
        // Left and top are floored and right and bottom ceiled, so the integer rectangle covers
        // the float one. Example: X 1.5 and Width 2.2 give x 1 and right ceil(3.7) = 4, so width
        // 3.
        const int x = RoundToInt(std::floor(f.X)), y = RoundToInt(std::floor(f.Y));
        *bounds = {x, y, RoundToInt(std::ceil(double(f.X) + f.Width) - std::floor(f.X)),
                   RoundToInt(std::ceil(double(f.Y) + f.Height) - std::floor(f.Y))};
    }
    return status;
}

GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
    // The graphics handle is only validated; its transform is not applied to the test point.
    if (result == nullptr || (graphics != nullptr && Find<GpGraphics>(graphics) == nullptr)) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        *result = p.ToPainterPath().contains(QPointF(x, y)) ? 1 : 0;
        return Ok;
    });
}

GpStatus GdipIsVisiblePathPointI(GpPath* path, int x, int y, GpGraphics* graphics, BOOL* result) {
    return GdipIsVisiblePathPoint(path, REAL(x), REAL(y), graphics, result);
}

GpStatus GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics* graphics,
                                       BOOL* result) {
    GpPen* pn = Find<GpPen>(pen);
    if (result == nullptr || pn == nullptr ||
        (graphics != nullptr && Find<GpGraphics>(graphics) == nullptr)) {
        return InvalidParameter;
    }
    return WithPath(path, [&](GpPath& p) {
        QPainterPath outline = Stroke(p, *pn);
        // Under the winding rule, overlapping parts of the stroke still count as inside.
        outline.setFillRule(Qt::WindingFill);
        *result = outline.contains(QPointF(x, y)) ? 1 : 0;
        return Ok;
    });
}

GpStatus GdipIsOutlineVisiblePathPointI(GpPath* path, int x, int y, GpPen* pen, GpGraphics* graphics,
                                        BOOL* result) {
    return GdipIsOutlineVisiblePathPoint(path, REAL(x), REAL(y), pen, graphics, result);
}
