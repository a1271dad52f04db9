/*
 * Wraps one native GDI+ path, reached through P(), which casts the handle kept in the base class.
 * The making calls produce a new native path, and the private Adopt takes a GDI+ status together
 * with such a pointer. The Add methods then append figures to the path held, the flatten, widen,
 * warp and outline calls rewrite that path in place, and the remaining calls read points, bounds
 * and hit tests from it. Declaring the move members removes the implicit copy operations, so a
 * path object can be moved but not copied.
 */
#pragma once
// A GDI+ path: figures of lines, arcs, Béziers, cardinal curves, shapes and text outlines, with a
// fill mode (0 alternate, 1 winding; 0 when left out). Flatness is 0.25 when left out.

#include "graphics/gdiplus_base.h"

class GdiplusGraphics;
class GdiplusMatrix;
class GdiplusPen;

class GdiplusGraphicsPath : public GdiplusBase {
public:
    GdiplusGraphicsPath() = default;
    GdiplusGraphicsPath(GdiplusGraphicsPath&& other) noexcept : GdiplusBase(std::move(other)) {}
    GdiplusGraphicsPath& operator=(GdiplusGraphicsPath&& other) noexcept;
    ~GdiplusGraphicsPath() override;

    bool DeletePath();
    bool CreatePath(std::optional<int> fillMode = {});
    // Points and types must be as many: arrays of different lengths give InvalidParameter.
    bool CreatePath2(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                     std::optional<int> fillMode = {});
    bool CreatePath2I(const std::vector<Point>& points, const std::vector<BYTE>& types,
                      std::optional<int> fillMode = {});
    bool ClonePath(GdiplusGraphicsPath& target) const;
    bool ResetPath();
    int GetPathFillMode() const;
    bool SetPathFillMode(int fillMode);
    bool GetPathData(PathData& pathData) const;
    // In GDI+ each point has one type byte. The low bits say start, line or Bézier, and further
    // bits flag a marker or the end of a closed figure.
    bool GetPathTypes(std::vector<BYTE>& types, std::optional<int> count = {}) const;
    bool GetPathPoints(std::vector<PointF>& points, std::optional<int> count = {}) const;
    bool GetPathPointsI(std::vector<Point>& points, std::optional<int> count = {}) const;
    // In GDI+ a new figure starts without closing the current one, so the next Add is not joined
    // to the earlier points by a line.
    bool StartPathFigure();
    // Closing adds a line from the figure's last point back to its first and flags the figure
    // closed. ClosePathFigures does this for each open figure.
    bool ClosePathFigure();
    bool ClosePathFigures();
    // A marker flags the last point so that the path can later be split into sections at that
    // point.
    bool SetPathMarker();
    bool ClearPathMarkers();
    bool ReversePath();
    PointF GetPathLastPoint() const;
    bool AddPathLine(REAL x1, REAL y1, REAL x2, REAL y2);
    bool AddPathLineI(int x1, int y1, int x2, int y2);
    bool AddPathLine2(const std::vector<PointF>& points);
    bool AddPathLine2I(const std::vector<Point>& points);
    // Angles are in degrees, measured clockwise from the x axis of the ellipse that fits the
    // rectangle. A negative sweep runs anticlockwise.
    bool AddPathArc(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    bool AddPathArcI(int x, int y, int width, int height, REAL startAngle, REAL sweepAngle);
    bool AddPathBezier(REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4);
    bool AddPathBezierI(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // GDI+ reads 4 points for the first Bézier and 3 for each further one, since each curve's end
    // point starts the next. So 7 points give 2 curves, and 6 points are rejected.
    bool AddPathBeziers(const std::vector<PointF>& points);
    bool AddPathBeziersI(const std::vector<Point>& points);
    // Cardinal splines pass through every point. AddPathCurve uses GDI+'s default tension of 0.5,
    // and a tension of 0 draws straight segments.
    bool AddPathCurve(const std::vector<PointF>& points);
    bool AddPathCurve2(const std::vector<PointF>& points, REAL tension);
    // offset is the index of the point the curve starts at, and numberOfSegments is how many
    // segments follow; points outside that run only bend the ends. With 5 points, offset 1 and 2
    // segments, the curve runs from point 1 through point 2 to point 3.
    bool AddPathCurve3(const std::vector<PointF>& points, int offset, int numberOfSegments, REAL tension);
    bool AddPathCurveI(const std::vector<Point>& points);
    bool AddPathCurve2I(const std::vector<Point>& points, REAL tension);
    bool AddPathCurve3I(const std::vector<Point>& points, int offset, int numberOfSegments, REAL tension);
    // A closed curve joins the last point back to the first with a curved segment and closes the
    // figure.
    bool AddPathClosedCurve(const std::vector<PointF>& points);
    bool AddPathClosedCurve2(const std::vector<PointF>& points, REAL tension);
    bool AddPathClosedCurveI(const std::vector<Point>& points);
    bool AddPathClosedCurve2I(const std::vector<Point>& points, REAL tension);
    bool AddPathRectangle(REAL x, REAL y, REAL width, REAL height);
    // Four quarter arcs of corner ellipses width x height x percent / 100 (percent clamped to 1..100).
    bool AddRoundedRectangle(REAL x, REAL y, REAL width, REAL height, int percent);
    bool AddPathRectangles(const std::vector<RectF>& rects);
    bool AddPathRectangleI(int x, int y, int width, int height);
    bool AddPathRectanglesI(const std::vector<Rect>& rects);
    bool AddPathEllipse(REAL x, REAL y, REAL width, REAL height);
    bool AddPathEllipseI(int x, int y, int width, int height);
    // A pie is the arc plus two lines to the ellipse centre, closed as a figure of its own.
    bool AddPathPie(REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
    bool AddPathPieI(int x, int y, int width, int height, REAL startAngle, REAL sweepAngle);
    // In GDI+ a polygon, like a rectangle or an ellipse, is added as its own closed figure.
    bool AddPathPolygon(const std::vector<PointF>& points);
    bool AddPathPolygonI(const std::vector<Point>& points);
    // When connect is true and the current figure is open, GDI+ joins the added path's first
    // figure to it by a line instead of starting a new figure.
    bool AddPathPath(const GdiplusGraphicsPath& path, bool connect);
    // family: a GdiplusFontFamily; format: a GdiplusStringFormat or none.
    bool AddPathString(const std::string& text, const GdiplusBase& family, int emSize,
                       const RectF& layoutRect, std::optional<int> style = {},
                       const GdiplusBase* format = nullptr);
    bool AddPathString2(std::u16string_view text, const GdiplusBase& family, int emSize,
                        const RectF& layoutRect, std::optional<int> style = {},
                        const GdiplusBase* format = nullptr);
    bool AddPathStringI(const std::string& text, const GdiplusBase& family, int emSize,
                        const Rect& layoutRect, std::optional<int> style = {},
                        const GdiplusBase* format = nullptr);
    bool AddPathStringI2(std::u16string_view text, const GdiplusBase& family, int emSize,
                         const Rect& layoutRect, std::optional<int> style = {},
                         const GdiplusBase* format = nullptr);
    bool TransformPath(const GdiplusMatrix& matrix);
    // Flattening replaces each curve with line segments that stay within flatness of the curve.
    // When a matrix is given it is applied first.
    bool FlattenPath(const GdiplusMatrix* matrix = nullptr, std::optional<REAL> flatness = {});
    // The path becomes the outline of the area the pen would paint when drawing it.
    bool WidenPath(const GdiplusPen& pen, const GdiplusMatrix* matrix = nullptr,
                   std::optional<REAL> flatness = {});
    bool WindingModeOutline(const GdiplusMatrix* matrix = nullptr, std::optional<REAL> flatness = {});
    // The points give the target shape: 3 map sourceRect onto a parallelogram and 4 onto a
    // quadrilateral. In GDI+, warpMode 0 is perspective and 1 is bilinear.
    bool WarpPath(const std::vector<PointF>& points, const RectF& sourceRect,
                  const GdiplusMatrix* matrix = nullptr, std::optional<int> warpMode = {},
                  std::optional<REAL> flatness = {});
    int GetPointCount() const;
    // The bounds are taken after the matrix is applied, and are widened for the pen's stroke when
    // a pen is given. The path itself is not changed.
    RectF GetPathWorldBounds(const GdiplusMatrix* matrix = nullptr, const GdiplusPen* pen = nullptr) const;
    Rect GetPathWorldBoundsI(const GdiplusMatrix* matrix = nullptr, const GdiplusPen* pen = nullptr) const;
    // The test follows the fill mode. Without graphics the point is in world coordinates; with it,
    // GDI+ takes the point in that surface's device coordinates.
    bool IsVisiblePathPoint(REAL x, REAL y, const GdiplusGraphics* graphics = nullptr) const;
    bool IsVisiblePathPointI(int x, int y, const GdiplusGraphics* graphics = nullptr) const;
    // True when the point lies on the stroke the pen would draw, which is not the same as lying
    // inside the fill.
    bool IsOutlineVisiblePathPoint(REAL x, REAL y, const GdiplusPen& pen,
                                   const GdiplusGraphics* graphics = nullptr) const;
    bool IsOutlineVisiblePathPointI(int x, int y, const GdiplusPen& pen,
                                    const GdiplusGraphics* graphics = nullptr) const;

private:
    // The base keeps the handle untyped, and this cast returns it as a path for the GDI+ calls.
    GpPath* P() const { return static_cast<GpPath*>(TypedHandle); }
    bool Adopt(GpStatus status, GpPath* made);
};
