/*
 * Wraps a GDI+ path: nearly every method forwards to the matching flat-API call on the native path
 * and passes its status to Record. Record's result is the return value, or is dropped where a
 * value is returned instead. Creation and cloning hand the new native path, its status and a
 * deleting lambda to Adopt. DeletePath releases the path, and move assignment calls it before
 * taking the other object's handle. Readers of points and types size the caller's vectors before
 * GDI+ fills them, and queries that return a value give a zero default when the call fails.
 */
#include "graphics/path.h"

#include "graphics/graphics_surface.h"
#include "graphics/matrix.h"
#include "graphics/pen.h"

#include <algorithm>

using graphics_detail::Handle;
using graphics_detail::Record;
using graphics_detail::WideText;

GdiplusGraphicsPath& GdiplusGraphicsPath::operator=(GdiplusGraphicsPath&& other) noexcept {
    // The held path is deleted before the other object's handle is taken, so it is not lost.
    if (this != &other) {
        DeletePath();
        TakeFrom(other);
    }
    return *this;
}

GdiplusGraphicsPath::~GdiplusGraphicsPath() {
    DeletePath();
}

bool GdiplusGraphicsPath::DeletePath() {
    // With no path nothing is called and false is returned, so a delete after an earlier one, as
    // from the destructor, does nothing.
    if (TypedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDeletePath(P()));
    // The handle is cleared even when deletion failed, so it is never deleted a second time.
    SetNativeHandle(nullptr);
    return ok;
}

bool GdiplusGraphicsPath::Adopt(GpStatus status, GpPath* made) {
    // AdoptCreated receives the status, the new path and a lambda that deletes a path, and its
    // result is returned.
    return AdoptCreated(status, made, [this] { GdipDeletePath(P()); });
}

bool GdiplusGraphicsPath::CreatePath(std::optional<int> fillMode) {
    GpPath* made = nullptr;
    // Fill mode 0, used when omitted, is alternate; 1 is winding.
    const GpStatus created = GdipCreatePath(GpFillMode(fillMode.value_or(0)), &made);
    return Adopt(created, made);
}

bool GdiplusGraphicsPath::CreatePath2(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                      std::optional<int> fillMode) {
    if (points.size() != types.size()) {
        return Record(InvalidParameter); // a count from one array would read past the other
    }
    GpPath* made = nullptr;
    const GpStatus created = GdipCreatePath2(points.data(), types.data(), int(types.size()),
                                             GpFillMode(fillMode.value_or(0)), &made);
    return Adopt(created, made);
}

bool GdiplusGraphicsPath::CreatePath2I(const std::vector<Point>& points, const std::vector<BYTE>& types,
                                       std::optional<int> fillMode) {
    if (points.size() != types.size()) {
        return Record(InvalidParameter);
    }
    GpPath* made = nullptr;
    const GpStatus created = GdipCreatePath2I(points.data(), types.data(), int(points.size()),
                                              GpFillMode(fillMode.value_or(0)), &made);
    return Adopt(created, made);
}

bool GdiplusGraphicsPath::ClonePath(GdiplusGraphicsPath& target) const {
    GpPath* made = nullptr;
    const GpStatus created = GdipClonePath(P(), &made);
    // The clone goes through target's own Adopt, so target owns it and this path is unchanged.
    return target.Adopt(created, made);
}

bool GdiplusGraphicsPath::ResetPath() {
    return Record(GdipResetPath(P()));
}

int GdiplusGraphicsPath::GetPathFillMode() const {
    GpFillMode mode = FillModeAlternate;
    // A failed query also gives 0, the alternate value, so only the recorded status tells the two
    // apart.
    return Record(GdipGetPathFillMode(P(), &mode)) ? int(mode) : 0;
}

bool GdiplusGraphicsPath::SetPathFillMode(int fillMode) {
    return Record(GdipSetPathFillMode(P(), GpFillMode(fillMode)));
}

bool GdiplusGraphicsPath::GetPathData(PathData& pathData) const {
    int count = 0;
    if (!Record(GdipGetPointCount(P(), &count))) {
        return false;
    }
    // The caller's vectors are resized to the count first; a count of 0 empties them and returns
    // false without recording a status.
    pathData.Points.assign(size_t(std::max(count, 0)), PointF{0, 0});
    pathData.Types.assign(size_t(std::max(count, 0)), 0);
    if (count <= 0) {
        return false;
    }
    // Both native buffers are freed on every exit below, including when either allocation fails.
    auto* points = static_cast<GpPointF*>(Alloc(size_t(count) * sizeof(GpPointF)));
    auto* types = static_cast<BYTE*>(Alloc(size_t(count)));
    if (points == nullptr || types == nullptr) {
        Free(points);
        Free(types);
        return Record(OutOfMemory);
    }
    // The buffers hold count entries and count is passed in, so GDI+ is told their size; a
    // rectangle path of 4 points fills 4 points and 4 types.
    GpPathData native{count, points, types};
    const bool ok = Record(GdipGetPathData(P(), &native));
    if (ok) {
        pathData.Count = native.Count;
        // Only native.Count elements are copied, and Count is set only on success; the vectors
        // keep the size set above.
        std::copy(points, points + native.Count, pathData.Points.begin());
        std::copy(types, types + native.Count, pathData.Types.begin());
    }
    Free(points);
    Free(types);
    return ok;
}

namespace {

// The count to fetch: the given one, or the path's point count.
bool CountOf(GpPath* path, std::optional<int> count, int& n) {
    // A given count is used as it is, even 0 or negative; callers reject negative ones.
    if (count) {
        n = *count;
        return true;
    }
    // Without a count, the path's own count is fetched, and an empty path fails here without a
    // recorded status.
    return Record(GdipGetPointCount(path, &n)) && n > 0;
}

} // namespace

bool GdiplusGraphicsPath::GetPathTypes(std::vector<BYTE>& types, std::optional<int> count) const {
    int n = 0;
    if (!CountOf(P(), count, n) || n < 0) {
        return false;
    }
    // The vector is sized to n first, so GDI+ writes into caller-owned storage of exactly n
    // entries; GetPathPoints and GetPathPointsI do the same.
    types.assign(size_t(n), 0);
    return Record(GdipGetPathTypes(P(), types.data(), n));
}

bool GdiplusGraphicsPath::GetPathPoints(std::vector<PointF>& points, std::optional<int> count) const {
    int n = 0;
    if (!CountOf(P(), count, n) || n < 0) {
        return false;
    }
    points.assign(size_t(n), PointF{0, 0});
    return Record(GdipGetPathPoints(P(), points.data(), n));
}

bool GdiplusGraphicsPath::GetPathPointsI(std::vector<Point>& points, std::optional<int> count) const {
    int n = 0;
    if (!CountOf(P(), count, n) || n < 0) {
        return false;
    }
    points.assign(size_t(n), Point{0, 0});
    return Record(GdipGetPathPointsI(P(), points.data(), n));
}

bool GdiplusGraphicsPath::StartPathFigure() {
    // Begins a new figure without closing the current one, so later points are not joined to
    // earlier ones.
    return Record(GdipStartPathFigure(P()));
}

bool GdiplusGraphicsPath::ClosePathFigure() {
    // Closes only the current figure; ClosePathFigures closes every figure of the path.
    return Record(GdipClosePathFigure(P()));
}

bool GdiplusGraphicsPath::ClosePathFigures() {
    return Record(GdipClosePathFigures(P()));
}

bool GdiplusGraphicsPath::SetPathMarker() {
    // A marker divides the path into sections at its current end.
    return Record(GdipSetPathMarker(P()));
}

bool GdiplusGraphicsPath::ClearPathMarkers() {
    return Record(GdipClearPathMarkers(P()));
}

bool GdiplusGraphicsPath::ReversePath() {
    return Record(GdipReversePath(P()));
}

PointF GdiplusGraphicsPath::GetPathLastPoint() const {
    // Stays (0, 0) when the query fails.
    PointF point{0, 0};
    Record(GdipGetPathLastPoint(P(), &point));
    return point;
}

bool GdiplusGraphicsPath::AddPathLine(REAL x1, REAL y1, REAL x2, REAL y2) {
    return Record(GdipAddPathLine(P(), x1, y1, x2, y2));
}

bool GdiplusGraphicsPath::AddPathLineI(int x1, int y1, int x2, int y2) {
    return Record(GdipAddPathLineI(P(), x1, y1, x2, y2));
}

bool GdiplusGraphicsPath::AddPathLine2(const std::vector<PointF>& points) {
    // Each method that takes a vector passes its size as the count, so the whole vector is added
    // and an empty one passes 0.
    return Record(GdipAddPathLine2(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathLine2I(const std::vector<Point>& points) {
    return Record(GdipAddPathLine2I(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                                     REAL sweepAngle) {
    // Angles are in degrees, clockwise from the x axis; the arc lies on the ellipse bounded by the
    // rectangle.
    return Record(GdipAddPathArc(P(), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphicsPath::AddPathArcI(int x, int y, int width, int height, REAL startAngle, REAL sweepAngle) {
    return Record(GdipAddPathArcI(P(), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphicsPath::AddPathBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                                        REAL y4) {
    return Record(GdipAddPathBezier(P(), x1, y1, x2, y2, x3, y3, x4, y4));
}

bool GdiplusGraphicsPath::AddPathBezierI(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
    return Record(GdipAddPathBezierI(P(), x1, y1, x2, y2, x3, y3, x4, y4));
}

bool GdiplusGraphicsPath::AddPathBeziers(const std::vector<PointF>& points) {
    // Points run start, control, control, end, and each further three points add a curve from the
    // previous end, so 7 points give 2 curves.
    return Record(GdipAddPathBeziers(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathBeziersI(const std::vector<Point>& points) {
    return Record(GdipAddPathBeziersI(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathCurve(const std::vector<PointF>& points) {
    // Adds a cardinal spline through the points. The 2 variants set the tension, and the 3
    // variants add numberOfSegments segments starting at point offset.
    return Record(GdipAddPathCurve(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathCurve2(const std::vector<PointF>& points, REAL tension) {
    return Record(GdipAddPathCurve2(P(), points.data(), int(points.size()), tension));
}

bool GdiplusGraphicsPath::AddPathCurve3(const std::vector<PointF>& points, int offset, int numberOfSegments,
                                        REAL tension) {
    return Record(
        GdipAddPathCurve3(P(), points.data(), int(points.size()), offset, numberOfSegments, tension));
}

bool GdiplusGraphicsPath::AddPathCurveI(const std::vector<Point>& points) {
    return Record(GdipAddPathCurveI(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathCurve2I(const std::vector<Point>& points, REAL tension) {
    return Record(GdipAddPathCurve2I(P(), points.data(), int(points.size()), tension));
}

bool GdiplusGraphicsPath::AddPathCurve3I(const std::vector<Point>& points, int offset, int numberOfSegments,
                                         REAL tension) {
    return Record(
        GdipAddPathCurve3I(P(), points.data(), int(points.size()), offset, numberOfSegments, tension));
}

bool GdiplusGraphicsPath::AddPathClosedCurve(const std::vector<PointF>& points) {
    // The closed variants join the last point back to the first with a curve and close the figure.
    return Record(GdipAddPathClosedCurve(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathClosedCurve2(const std::vector<PointF>& points, REAL tension) {
    return Record(GdipAddPathClosedCurve2(P(), points.data(), int(points.size()), tension));
}

bool GdiplusGraphicsPath::AddPathClosedCurveI(const std::vector<Point>& points) {
    return Record(GdipAddPathClosedCurveI(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathClosedCurve2I(const std::vector<Point>& points, REAL tension) {
    return Record(GdipAddPathClosedCurve2I(P(), points.data(), int(points.size()), tension));
}

bool GdiplusGraphicsPath::AddPathRectangle(REAL x, REAL y, REAL width, REAL height) {
    return Record(GdipAddPathRectangle(P(), x, y, width, height));
}

bool GdiplusGraphicsPath::AddRoundedRectangle(REAL x, REAL y, REAL width, REAL height, int percent) {
    // percent is forced into 1..100, so 0 acts as 1 and 150 as 100.
    percent = std::clamp(percent, 1, 100);
    const REAL right = x + width, bottom = y + height;
    // rw and rh are the width and height of the corner ellipse, truncated to whole units. Width
    // 200, height 100 and percent 20 give 40 and 20, so each corner is a quarter of a 40 × 20
    // ellipse.
    const int rw = int(width * percent / 100.0f), rh = int(height * percent / 100.0f);
    // The arcs' own statuses are not recorded; only the closing one is.
    GdipAddPathArc(P(), right - REAL(rw), y, REAL(rw), REAL(rh), 270, 90);
    GdipAddPathArc(P(), right - REAL(rw), bottom - REAL(rh), REAL(rw), REAL(rh), 0, 90);
    GdipAddPathArc(P(), x, bottom - REAL(rh), REAL(rw), REAL(rh), 90, 90);
    GdipAddPathArc(P(), x, y, REAL(rw), REAL(rh), 180, 90);
    return Record(GdipClosePathFigure(P()));
}

bool GdiplusGraphicsPath::AddPathRectangles(const std::vector<RectF>& rects) {
    return Record(GdipAddPathRectangles(P(), rects.data(), int(rects.size())));
}

bool GdiplusGraphicsPath::AddPathRectangleI(int x, int y, int width, int height) {
    return Record(GdipAddPathRectangleI(P(), x, y, width, height));
}

bool GdiplusGraphicsPath::AddPathRectanglesI(const std::vector<Rect>& rects) {
    return Record(GdipAddPathRectanglesI(P(), rects.data(), int(rects.size())));
}

bool GdiplusGraphicsPath::AddPathEllipse(REAL x, REAL y, REAL width, REAL height) {
    return Record(GdipAddPathEllipse(P(), x, y, width, height));
}

bool GdiplusGraphicsPath::AddPathEllipseI(int x, int y, int width, int height) {
    return Record(GdipAddPathEllipseI(P(), x, y, width, height));
}

bool GdiplusGraphicsPath::AddPathPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                                     REAL sweepAngle) {
    return Record(GdipAddPathPie(P(), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphicsPath::AddPathPieI(int x, int y, int width, int height, REAL startAngle, REAL sweepAngle) {
    return Record(GdipAddPathPieI(P(), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphicsPath::AddPathPolygon(const std::vector<PointF>& points) {
    return Record(GdipAddPathPolygon(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathPolygonI(const std::vector<Point>& points) {
    return Record(GdipAddPathPolygonI(P(), points.data(), int(points.size())));
}

bool GdiplusGraphicsPath::AddPathPath(const GdiplusGraphicsPath& path, bool connect) {
    // connect 1 joins the added path's first figure to the end of this path's current figure; 0
    // keeps it a separate figure.
    return Record(GdipAddPathPath(P(), path.P(), connect ? 1 : 0));
}

bool GdiplusGraphicsPath::AddPathString(const std::string& text, const GdiplusBase& family, int emSize,
                                        const RectF& layoutRect, std::optional<int> style,
                                        const GdiplusBase* format) {
    // The text is converted to wide characters and passed with its length. emSize is widened from
    // int to REAL, and style 0 is the regular font style.
    const WideText wide(text);
    return Record(GdipAddPathString(P(), wide.data(), wide.length(), Handle<GpFontFamily>(family),
                                    style.value_or(0), REAL(emSize), &layoutRect,
                                    Handle<GpStringFormat>(format)));
}

bool GdiplusGraphicsPath::AddPathString2(std::u16string_view text, const GdiplusBase& family, int emSize,
                                         const RectF& layoutRect, std::optional<int> style,
                                         const GdiplusBase* format) {
    // The same call, fed with UTF-16 text.
    const WideText wide(text);
    return Record(GdipAddPathString(P(), wide.data(), wide.length(), Handle<GpFontFamily>(family),
                                    style.value_or(0), REAL(emSize), &layoutRect,
                                    Handle<GpStringFormat>(format)));
}

bool GdiplusGraphicsPath::AddPathStringI(const std::string& text, const GdiplusBase& family, int emSize,
                                         const Rect& layoutRect, std::optional<int> style,
                                         const GdiplusBase* format) {
    // As AddPathString, but with an integer layout rectangle.
    const WideText wide(text);
    return Record(GdipAddPathStringI(P(), wide.data(), wide.length(), Handle<GpFontFamily>(family),
                                     style.value_or(0), REAL(emSize), &layoutRect,
                                     Handle<GpStringFormat>(format)));
}

bool GdiplusGraphicsPath::AddPathStringI2(std::u16string_view text, const GdiplusBase& family, int emSize,
                                          const Rect& layoutRect, std::optional<int> style,
                                          const GdiplusBase* format) {
    const WideText wide(text);
    return Record(GdipAddPathStringI(P(), wide.data(), wide.length(), Handle<GpFontFamily>(family),
                                     style.value_or(0), REAL(emSize), &layoutRect,
                                     Handle<GpStringFormat>(format)));
}

bool GdiplusGraphicsPath::TransformPath(const GdiplusMatrix& matrix) {
    // The matrix is applied to the path's points in place.
    return Record(GdipTransformPath(P(), Handle<GpMatrix>(matrix)));
}

bool GdiplusGraphicsPath::FlattenPath(const GdiplusMatrix* matrix, std::optional<REAL> flatness) {
    // Curves become line segments, and flatness (0.25 when omitted) is the largest distance
    // allowed between a curve and its segments. A given matrix also transforms the points.
    return Record(GdipFlattenPath(P(), Handle<GpMatrix>(matrix), flatness.value_or(0.25f)));
}

bool GdiplusGraphicsPath::WidenPath(const GdiplusPen& pen, const GdiplusMatrix* matrix,
                                    std::optional<REAL> flatness) {
    // Replaces the path with the outline the pen would stroke, using the same flatness default.
    return Record(GdipWidenPath(P(), Handle<GpPen>(pen), Handle<GpMatrix>(matrix), flatness.value_or(0.25f)));
}

bool GdiplusGraphicsPath::WindingModeOutline(const GdiplusMatrix* matrix, std::optional<REAL> flatness) {
    // Replaces the path with its outline as filled under the winding rule.
    return Record(GdipWindingModeOutline(P(), Handle<GpMatrix>(matrix), flatness.value_or(0.25f)));
}

bool GdiplusGraphicsPath::WarpPath(const std::vector<PointF>& points, const RectF& sourceRect,
                                   const GdiplusMatrix* matrix, std::optional<int> warpMode,
                                   std::optional<REAL> flatness) {
    // points gives the destination parallelogram (3 points) or quadrilateral (4) onto which
    // sourceRect is mapped; warp mode 0 is perspective and 1 is bilinear.
    return Record(GdipWarpPath(P(), Handle<GpMatrix>(matrix), points.data(), int(points.size()), sourceRect.X,
                               sourceRect.Y, sourceRect.Width, sourceRect.Height,
                               GpWarpMode(warpMode.value_or(0)), flatness.value_or(0.25f)));
}

int GdiplusGraphicsPath::GetPointCount() const {
    int count = 0;
    // A failed query returns 0, the same as an empty path.
    Record(GdipGetPointCount(P(), &count));
    return count;
}

RectF GdiplusGraphicsPath::GetPathWorldBounds(const GdiplusMatrix* matrix, const GdiplusPen* pen) const {
    RectF bounds{0, 0, 0, 0};
    // The rectangle stays zero when the query fails; a pen widens the bounds by its stroke.
    Record(GdipGetPathWorldBounds(P(), &bounds, Handle<GpMatrix>(matrix), Handle<GpPen>(pen)));
    return bounds;
}

Rect GdiplusGraphicsPath::GetPathWorldBoundsI(const GdiplusMatrix* matrix, const GdiplusPen* pen) const {
    Rect bounds{0, 0, 0, 0};
    Record(GdipGetPathWorldBoundsI(P(), &bounds, Handle<GpMatrix>(matrix), Handle<GpPen>(pen)));
    return bounds;
}

bool GdiplusGraphicsPath::IsVisiblePathPoint(REAL x, REAL y, const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    // The result is false both when the point lies outside and when the query fails.
    Record(GdipIsVisiblePathPoint(P(), x, y, Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusGraphicsPath::IsVisiblePathPointI(int x, int y, const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    Record(GdipIsVisiblePathPointI(P(), x, y, Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusGraphicsPath::IsOutlineVisiblePathPoint(REAL x, REAL y, const GdiplusPen& pen,
                                                    const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    // Tests the pen's stroke along the outline, not the filled interior.
    Record(
        GdipIsOutlineVisiblePathPoint(P(), x, y, Handle<GpPen>(pen), Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusGraphicsPath::IsOutlineVisiblePathPointI(int x, int y, const GdiplusPen& pen,
                                                     const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    Record(
        GdipIsOutlineVisiblePathPointI(P(), x, y, Handle<GpPen>(pen), Handle<GpGraphics>(graphics), &result));
    return result != 0;
}
