/*
 * Wraps one GDI+ drawing surface. GdiplusGraphics owns a single GpGraphics, made from a window, a
 * device context or an image, and passes drawing, filling, text, image, metafile, clipping and
 * state calls on to the flat API, recording each status in LastGdiplusStatus. Pens, brushes,
 * paths, regions, matrices, images, fonts and formats are passed in as library objects, and Handle
 * reads their native handles; an empty object becomes a null handle. Text comes in as GBK or
 * UTF-16 and is turned into WideText before any flat text call. The helpers at the top map a
 * left-out optional to 0, except where a call site chooses its own default unit or flag.
 */
#include "graphics/graphics_surface.h"

#include "graphics/brush.h"
#include "graphics/image_attributes.h"
#include "graphics/matrix.h"
#include "graphics/path.h"
#include "graphics/pen.h"
#include "graphics/region.h"

using graphics_detail::Handle;
using graphics_detail::Record;
using graphics_detail::WideText;

namespace {

// A left-out order becomes 0, prepend. A given int is cast to the enum without any range check.
GpMatrixOrder Order(std::optional<int> order) {
    return GpMatrixOrder(order.value_or(0));
}

// A left-out combine mode becomes 0, which is replace in GDI+, so the new clip takes the place of
// the old one.
GpCombineMode Combine(std::optional<int> mode) {
    return GpCombineMode(mode.value_or(0));
}

// A left-out fill mode becomes 0, alternate: a region enclosed an even number of times is left
// unfilled.
GpFillMode FillOf(std::optional<int> mode) {
    return GpFillMode(mode.value_or(0));
}

// Unlike the other helpers, the default here depends on the call site: pixel for the rectangle and
// point-rectangle image draws, world for the points-rectangle draws and containers.
GpUnit Unit(std::optional<int> unit, int fallback) {
    return GpUnit(unit.value_or(fallback));
}

} // namespace

// Deletes this object's own surface before taking the other's, so assigning over a live graphics
// does not leak it. The self check keeps a self-assignment from deleting the surface it would then
// keep.
GdiplusGraphics& GdiplusGraphics::operator=(GdiplusGraphics&& other) noexcept {
    if (this != &other) {
        DeleteGraphics();
        TakeFrom(other);
    }
    return *this;
}

// DeleteGraphics returns at once on an empty object, so a moved-from object's destructor makes no
// flat call.
GdiplusGraphics::~GdiplusGraphics() {
    DeleteGraphics();
}

// Overrides the base so that every SetNativeHandle, including the one that empties the object,
// also reaches SetDerivedHandle.
void GdiplusGraphics::SetTypedHandle(void* handle) {
    TypedHandle = handle;
    SetDerivedHandle(handle);
}

// Does nothing: a graphics object keeps no second-level handle.
void GdiplusGraphics::SetDerivedHandle(void*) {}

// TypedHandle is tested because SetNativeHandle keeps it equal to NativeHandle.
bool GdiplusGraphics::DeleteGraphics() {
    if (TypedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDeleteGraphics(G()));
    // The object is emptied even when the delete fails, so a later delete or the destructor never
    // passes the same native surface again.
    SetNativeHandle(nullptr);
    return ok;
}

// On a failed status the surface held before is kept and `made` is ignored. On success the old
// surface is deleted first, while its handle is still held, and `made` then takes its place.
bool GdiplusGraphics::Adopt(GpStatus status, GpGraphics* made) {
    return AdoptCreated(status, made, [this] { GdipDeleteGraphics(G()); });
}

// The flat call's status is discarded, so LastGdiplusStatus keeps the previous call's value. A
// left-out intention becomes 0.
void GdiplusGraphics::Flush(std::optional<int> intention) {
    GdipFlush(G(), GpFlushIntention(intention.value_or(0)));
}

bool GdiplusGraphics::CreateFromHWNDICM(HWND hwnd, std::optional<bool> icm) {
    GpGraphics* made = nullptr;
    // Only an explicit true selects the colour-managed creation; false or left out uses the plain
    // form.
    const GpStatus status =
        icm.value_or(false) ? GdipCreateFromHWNDICM(hwnd, &made) : GdipCreateFromHWND(hwnd, &made);
    return Adopt(status, made);
}

bool GdiplusGraphics::CreateFromHDC(HDC hdc, std::optional<void*> device) {
    GpGraphics* made = nullptr;
    // Any given device handle, even a null one, selects GdipCreateFromHDC2; only a left-out one
    // uses the single-argument form.
    const GpStatus status =
        device.has_value() ? GdipCreateFromHDC2(hdc, *device, &made) : GdipCreateFromHDC(hdc, &made);
    return Adopt(status, made);
}

bool GdiplusGraphics::GetImageGraphicsContext(const GdiplusBase& image) {
    GpGraphics* made = nullptr;
    // An empty image passes a null handle. The flat status then decides, and on failure the
    // surface held before stays.
    const GpStatus created = GdipGetImageGraphicsContext(Handle<GpImage>(image), &made);
    return Adopt(created, made);
}

// Returns null when the call fails. While the DC is held, it has to be handed back through
// ReleaseDC before the surface is drawn on again.
HDC GdiplusGraphics::GetDC() {
    HDC hdc = nullptr;
    Record(GdipGetDC(G(), &hdc));
    return hdc;
}

bool GdiplusGraphics::ReleaseDC(HDC hdc) {
    return Record(GdipReleaseDC(G(), hdc));
}

// Returns 0 after a failure, which is also a valid mode, so a caller that needs to tell the two
// apart checks LastGdiplusStatus. The getters below follow the same pattern.
int GdiplusGraphics::GetCompositingMode() const {
    GpCompositingMode mode = CompositingModeSourceOver;
    return Record(GdipGetCompositingMode(G(), &mode)) ? int(mode) : 0;
}

bool GdiplusGraphics::SetCompositingMode(int mode) {
    return Record(GdipSetCompositingMode(G(), GpCompositingMode(mode)));
}

// The origin comes back through x and y; the return value only reports the status.
bool GdiplusGraphics::GetRenderingOrigin(int& x, int& y) const {
    return Record(GdipGetRenderingOrigin(G(), &x, &y));
}

// The rendering origin is the anchor for dither and hatch-brush patterns, in device pixels.
bool GdiplusGraphics::SetRenderingOrigin(int x, int y) {
    return Record(GdipSetRenderingOrigin(G(), x, y));
}

// A failed read gives 0, the same as a successful read of that quality.
int GdiplusGraphics::GetCompositingQuality() const {
    GpCompositingQuality quality = CompositingQualityDefault;
    return Record(GdipGetCompositingQuality(G(), &quality)) ? int(quality) : 0;
}

// The int is cast to the enum without a range check here.
bool GdiplusGraphics::SetCompositingQuality(int quality) {
    return Record(GdipSetCompositingQuality(G(), GpCompositingQuality(quality)));
}

// Like the other setters in this group, an out-of-range int reaches the flat call unchanged.
bool GdiplusGraphics::SetSmoothingMode(int mode) {
    return Record(GdipSetSmoothingMode(G(), GpSmoothingMode(mode)));
}

int GdiplusGraphics::GetSmoothingMode() const {
    GpSmoothingMode mode = SmoothingModeDefault;
    return Record(GdipGetSmoothingMode(G(), &mode)) ? int(mode) : 0;
}

bool GdiplusGraphics::SetTextRenderingHint(int hint) {
    return Record(GdipSetTextRenderingHint(G(), GpTextRenderingHint(hint)));
}

// A failed read gives 0 rather than the initial system-default value, because the ternary replaces
// it.
int GdiplusGraphics::GetTextRenderingHint() const {
    GpTextRenderingHint hint = TextRenderingHintSystemDefault;
    return Record(GdipGetTextRenderingHint(G(), &hint)) ? int(hint) : 0;
}

// Interpolation affects scaled DrawImage calls and not vector drawing.
bool GdiplusGraphics::SetInterpolationMode(int mode) {
    return Record(GdipSetInterpolationMode(G(), GpInterpolationMode(mode)));
}

int GdiplusGraphics::GetInterpolationMode() const {
    GpInterpolationMode mode = InterpolationModeDefault;
    return Record(GdipGetInterpolationMode(G(), &mode)) ? int(mode) : 0;
}

// The pixel offset mode shifts pixel centres by half a pixel in the high-quality modes; the int is
// cast unchecked.
bool GdiplusGraphics::SetPixelOffsetMode(int mode) {
    return Record(GdipSetPixelOffsetMode(G(), GpPixelOffsetMode(mode)));
}

int GdiplusGraphics::GetPixelOffsetMode() const {
    GpPixelOffsetMode mode = PixelOffsetModeDefault;
    return Record(GdipGetPixelOffsetMode(G(), &mode)) ? int(mode) : 0;
}

// The matrix is only read and then copied into the surface, so changing the matrix afterwards does
// not change the surface.
bool GdiplusGraphics::SetWorldTransform(const GdiplusMatrix& matrix) {
    return Record(GdipSetWorldTransform(G(), Handle<GpMatrix>(matrix)));
}

// Writes into the caller's existing matrix, so that matrix has to hold a native matrix already. An
// empty one passes null, and no matrix is created here.
bool GdiplusGraphics::GetWorldTransform(GdiplusMatrix& matrix) const {
    return Record(GdipGetWorldTransform(G(), Handle<GpMatrix>(matrix)));
}

// Resets to the identity, so world and page coordinates then coincide.
bool GdiplusGraphics::ResetWorldTransform() {
    return Record(GdipResetWorldTransform(G()));
}

// A left-out order is prepend, so the given matrix acts before the current transform.
bool GdiplusGraphics::MultiplyWorldTransform(const GdiplusMatrix& matrix, std::optional<int> order) {
    return Record(GdipMultiplyWorldTransform(G(), Handle<GpMatrix>(matrix), Order(order)));
}

// With the default prepend order, drawing at (0, 0) after translating by (5, 7) lands at (5, 7)
// and then goes through the old transform.
bool GdiplusGraphics::TranslateWorldTransform(REAL dx, REAL dy, std::optional<int> order) {
    return Record(GdipTranslateWorldTransform(G(), dx, dy, Order(order)));
}

bool GdiplusGraphics::ScaleWorldTransform(REAL sx, REAL sy, std::optional<int> order) {
    return Record(GdipScaleWorldTransform(G(), sx, sy, Order(order)));
}

// Makes three recorded flat calls. With order 0 and centre (10, 20) it translates by (10, 20),
// scales, then translates by (-10, -20), all prepended, so the point (10, 20) stays fixed before
// the old transform. With any other order the translations run (-10, -20) and then (10, 20),
// appended. Only the last call's status is returned, and an earlier failure is overwritten in
// LastGdiplusStatus.
bool GdiplusGraphics::ScaleWorldTransformAt(REAL sx, REAL sy, const PointF& centre,
                                            std::optional<int> order) {
    const GpMatrixOrder o = Order(order);
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslateWorldTransform(G(), x, y, o); },
        [&] { return GdipScaleWorldTransform(G(), sx, sy, o); });
}

// The angle is in degrees, and positive angles turn clockwise on a y-down surface.
bool GdiplusGraphics::RotateWorldTransform(REAL angle, std::optional<int> order) {
    return Record(GdipRotateWorldTransform(G(), angle, Order(order)));
}

// Uses the same three-step scheme as ScaleWorldTransformAt: with centre (10, 20) and order 0, that
// point keeps its place while everything else turns about it. A failure in the first translation
// is not returned if the later steps succeed.
bool GdiplusGraphics::RotateWorldTransformAt(REAL angle, const PointF& centre, std::optional<int> order) {
    const GpMatrixOrder o = Order(order);
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslateWorldTransform(G(), x, y, o); },
        [&] { return GdipRotateWorldTransform(G(), angle, o); });
}

// The page unit together with the page scale maps page coordinates to device pixels.
bool GdiplusGraphics::SetPageUnit(int unit) {
    return Record(GdipSetPageUnit(G(), GpUnit(unit)));
}

// Returns 0, world, after a failure, and 0 is also a real unit.
int GdiplusGraphics::GetPageUnit() const {
    GpUnit unit = UnitWorld;
    return Record(GdipGetPageUnit(G(), &unit)) ? int(unit) : 0;
}

bool GdiplusGraphics::SetPageScale(REAL scale) {
    return Record(GdipSetPageScale(G(), scale));
}

// Returns 0 after a failure, never a usable scale, so a caller that divides by it checks the
// status first.
REAL GdiplusGraphics::GetPageScale() const {
    REAL scale = 0;
    Record(GdipGetPageScale(G(), &scale));
    return scale;
}

// Returns 0 after a failure rather than any default resolution.
REAL GdiplusGraphics::GetDpiX() const {
    REAL dpi = 0;
    Record(GdipGetDpiX(G(), &dpi));
    return dpi;
}

REAL GdiplusGraphics::GetDpiY() const {
    REAL dpi = 0;
    Record(GdipGetDpiY(G(), &dpi));
    return dpi;
}

// Converts the points in place between coordinate spaces. The vector's size is the count, and an
// empty vector passes a count of 0.
bool GdiplusGraphics::TransformPoints(int destSpace, int srcSpace, std::vector<PointF>& points) const {
    return Record(GdipTransformPoints(G(), GpCoordinateSpace(destSpace), GpCoordinateSpace(srcSpace),
                                      points.data(), int(points.size())));
}

// Integer points are rounded by the flat call, so converting there and back may not return the
// exact inputs.
bool GdiplusGraphics::TransformPointsI(int destSpace, int srcSpace, std::vector<Point>& points) const {
    return Record(GdipTransformPointsI(G(), GpCoordinateSpace(destSpace), GpCoordinateSpace(srcSpace),
                                       points.data(), int(points.size())));
}

// The colour goes in and comes back through the same variable, so the result is whatever the flat
// call left there, and the input colour after a call that did not write it.
ARGB GdiplusGraphics::GetNearestColor(ARGB colour) const {
    Record(GdipGetNearestColor(G(), &colour));
    return colour;
}

// --- drawing ---

bool GdiplusGraphics::DrawLine(const GdiplusPen& pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    // An empty pen passes a null handle; the outcome is then left to the flat call's status.
    return Record(GdipDrawLine(G(), Handle<GpPen>(pen), x1, y1, x2, y2));
}

bool GdiplusGraphics::DrawLineI(const GdiplusPen& pen, int x1, int y1, int x2, int y2) {
    return Record(GdipDrawLineI(G(), Handle<GpPen>(pen), x1, y1, x2, y2));
}

// The vector stands for the pointer-and-count pair, with its size cast to int. The points are
// joined in order, so n points give n-1 segments.
bool GdiplusGraphics::DrawLines(const GdiplusPen& pen, const std::vector<PointF>& points) {
    return Record(GdipDrawLines(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawLinesI(const GdiplusPen& pen, const std::vector<Point>& points) {
    return Record(GdipDrawLinesI(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

// The angles are in degrees. The start angle is measured clockwise from the x-axis of the ellipse
// bounded by the rectangle, and the sweep is counted from there.
bool GdiplusGraphics::DrawArc(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                              REAL sweepAngle) {
    return Record(GdipDrawArc(G(), Handle<GpPen>(pen), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphics::DrawArcI(const GdiplusPen& pen, int x, int y, int width, int height, REAL startAngle,
                               REAL sweepAngle) {
    return Record(GdipDrawArcI(G(), Handle<GpPen>(pen), x, y, width, height, startAngle, sweepAngle));
}

// The four points are the start, two control points and the end; the curve passes only through the
// first and the last.
bool GdiplusGraphics::DrawBezier(const GdiplusPen& pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                                 REAL x4, REAL y4) {
    return Record(GdipDrawBezier(G(), Handle<GpPen>(pen), x1, y1, x2, y2, x3, y3, x4, y4));
}

bool GdiplusGraphics::DrawBezierI(const GdiplusPen& pen, int x1, int y1, int x2, int y2, int x3, int y3,
                                  int x4, int y4) {
    return Record(GdipDrawBezierI(G(), Handle<GpPen>(pen), x1, y1, x2, y2, x3, y3, x4, y4));
}

// After the first Bézier, each one reuses the previous end, so the count has to be 3n+1: 4, 7, 10
// and so on.
bool GdiplusGraphics::DrawBeziers(const GdiplusPen& pen, const std::vector<PointF>& points) {
    return Record(GdipDrawBeziers(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawBeziersI(const GdiplusPen& pen, const std::vector<Point>& points) {
    return Record(GdipDrawBeziersI(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawRectangle(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height) {
    return Record(GdipDrawRectangle(G(), Handle<GpPen>(pen), x, y, width, height));
}

bool GdiplusGraphics::DrawRectangleI(const GdiplusPen& pen, int x, int y, int width, int height) {
    return Record(GdipDrawRectangleI(G(), Handle<GpPen>(pen), x, y, width, height));
}

// Each rectangle is outlined with the same pen, and an empty vector passes a count of 0.
bool GdiplusGraphics::DrawRectangles(const GdiplusPen& pen, const std::vector<RectF>& rects) {
    return Record(GdipDrawRectangles(G(), Handle<GpPen>(pen), rects.data(), int(rects.size())));
}

bool GdiplusGraphics::DrawRectanglesI(const GdiplusPen& pen, const std::vector<Rect>& rects) {
    return Record(GdipDrawRectanglesI(G(), Handle<GpPen>(pen), rects.data(), int(rects.size())));
}

bool GdiplusGraphics::DrawEllipse(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height) {
    return Record(GdipDrawEllipse(G(), Handle<GpPen>(pen), x, y, width, height));
}

bool GdiplusGraphics::DrawEllipseI(const GdiplusPen& pen, int x, int y, int width, int height) {
    return Record(GdipDrawEllipseI(G(), Handle<GpPen>(pen), x, y, width, height));
}

// Draws the arc plus the two radii back to the centre of the bounding ellipse.
bool GdiplusGraphics::DrawPie(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                              REAL sweepAngle) {
    return Record(GdipDrawPie(G(), Handle<GpPen>(pen), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphics::DrawPieI(const GdiplusPen& pen, int x, int y, int width, int height, REAL startAngle,
                               REAL sweepAngle) {
    return Record(GdipDrawPieI(G(), Handle<GpPen>(pen), x, y, width, height, startAngle, sweepAngle));
}

// Closes the figure: the last point is joined back to the first.
bool GdiplusGraphics::DrawPolygon(const GdiplusPen& pen, const std::vector<PointF>& points) {
    return Record(GdipDrawPolygon(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawPolygonI(const GdiplusPen& pen, const std::vector<Point>& points) {
    return Record(GdipDrawPolygonI(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

// The path is only read, and its own figures decide which parts are closed.
bool GdiplusGraphics::DrawPath(const GdiplusPen& pen, const GdiplusGraphicsPath& path) {
    return Record(GdipDrawPath(G(), Handle<GpPen>(pen), Handle<GpPath>(path)));
}

// Draws a cardinal spline through every point with the flat call's default tension.
bool GdiplusGraphics::DrawCurve(const GdiplusPen& pen, const std::vector<PointF>& points) {
    return Record(GdipDrawCurve(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawCurveI(const GdiplusPen& pen, const std::vector<Point>& points) {
    return Record(GdipDrawCurveI(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

// A tension of 0 gives straight segments; larger values bend the curve more between the points.
bool GdiplusGraphics::DrawCurve2(const GdiplusPen& pen, const std::vector<PointF>& points, REAL tension) {
    return Record(GdipDrawCurve2(G(), Handle<GpPen>(pen), points.data(), int(points.size()), tension));
}

bool GdiplusGraphics::DrawCurve2I(const GdiplusPen& pen, const std::vector<Point>& points, REAL tension) {
    return Record(GdipDrawCurve2I(G(), Handle<GpPen>(pen), points.data(), int(points.size()), tension));
}

// All points shape the curve, but only part of it is drawn: with 5 points, offset 1 and 2
// segments, the curve runs from point 1 to point 3.
bool GdiplusGraphics::DrawCurve3(const GdiplusPen& pen, const std::vector<PointF>& points, int offset,
                                 int numberOfSegments, REAL tension) {
    return Record(GdipDrawCurve3(G(), Handle<GpPen>(pen), points.data(), int(points.size()), offset,
                                 numberOfSegments, tension));
}

bool GdiplusGraphics::DrawCurve3I(const GdiplusPen& pen, const std::vector<Point>& points, int offset,
                                  int numberOfSegments, REAL tension) {
    return Record(GdipDrawCurve3I(G(), Handle<GpPen>(pen), points.data(), int(points.size()), offset,
                                  numberOfSegments, tension));
}

// The spline is closed back to the first point, so three points already give a loop.
bool GdiplusGraphics::DrawClosedCurve(const GdiplusPen& pen, const std::vector<PointF>& points) {
    return Record(GdipDrawClosedCurve(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawClosedCurveI(const GdiplusPen& pen, const std::vector<Point>& points) {
    return Record(GdipDrawClosedCurveI(G(), Handle<GpPen>(pen), points.data(), int(points.size())));
}

bool GdiplusGraphics::DrawClosedCurve2(const GdiplusPen& pen, const std::vector<PointF>& points,
                                       REAL tension) {
    return Record(GdipDrawClosedCurve2(G(), Handle<GpPen>(pen), points.data(), int(points.size()), tension));
}

bool GdiplusGraphics::DrawClosedCurve2I(const GdiplusPen& pen, const std::vector<Point>& points,
                                        REAL tension) {
    return Record(GdipDrawClosedCurve2I(G(), Handle<GpPen>(pen), points.data(), int(points.size()), tension));
}

// --- filling ---

bool GdiplusGraphics::GraphicsClear(std::optional<ARGB> colour) {
    // A left-out colour is ARGB 0, fully transparent black, which replaces every pixel in the
    // clip, alpha included.
    return Record(GdipGraphicsClear(G(), colour.value_or(0)));
}

// Only the brush's native handle is passed, so the fill comes from whatever GDI+ brush it holds.
bool GdiplusGraphics::FillRectangle(const GdiplusSolidBrush& brush, REAL x, REAL y, REAL width, REAL height) {
    return Record(GdipFillRectangle(G(), Handle<GpBrush>(brush), x, y, width, height));
}

// Unpacks the record into the four-float form of the same flat call.
bool GdiplusGraphics::FillRectangle2(const GdiplusSolidBrush& brush, const RectF& rect) {
    return Record(GdipFillRectangle(G(), Handle<GpBrush>(brush), rect.X, rect.Y, rect.Width, rect.Height));
}

bool GdiplusGraphics::FillRectangleI(const GdiplusSolidBrush& brush, int x, int y, int width, int height) {
    return Record(GdipFillRectangleI(G(), Handle<GpBrush>(brush), x, y, width, height));
}

bool GdiplusGraphics::FillRectangles(const GdiplusSolidBrush& brush, const std::vector<RectF>& rects) {
    return Record(GdipFillRectangles(G(), Handle<GpBrush>(brush), rects.data(), int(rects.size())));
}

bool GdiplusGraphics::FillRectanglesI(const GdiplusSolidBrush& brush, const std::vector<Rect>& rects) {
    return Record(GdipFillRectanglesI(G(), Handle<GpBrush>(brush), rects.data(), int(rects.size())));
}

// A left-out fill mode is alternate; winding fills every enclosed area, so a self-crossing star
// comes out solid.
bool GdiplusGraphics::FillPolygon(const GdiplusSolidBrush& brush, const std::vector<PointF>& points,
                                  std::optional<int> fillMode) {
    return Record(
        GdipFillPolygon(G(), Handle<GpBrush>(brush), points.data(), int(points.size()), FillOf(fillMode)));
}

bool GdiplusGraphics::FillPolygonI(const GdiplusSolidBrush& brush, const std::vector<Point>& points,
                                   std::optional<int> fillMode) {
    return Record(
        GdipFillPolygonI(G(), Handle<GpBrush>(brush), points.data(), int(points.size()), FillOf(fillMode)));
}

bool GdiplusGraphics::FillEllipse(const GdiplusSolidBrush& brush, REAL x, REAL y, REAL width, REAL height) {
    return Record(GdipFillEllipse(G(), Handle<GpBrush>(brush), x, y, width, height));
}

bool GdiplusGraphics::FillEllipseI(const GdiplusSolidBrush& brush, int x, int y, int width, int height) {
    return Record(GdipFillEllipseI(G(), Handle<GpBrush>(brush), x, y, width, height));
}

bool GdiplusGraphics::FillPie(const GdiplusSolidBrush& brush, REAL x, REAL y, REAL width, REAL height,
                              REAL startAngle, REAL sweepAngle) {
    return Record(GdipFillPie(G(), Handle<GpBrush>(brush), x, y, width, height, startAngle, sweepAngle));
}

bool GdiplusGraphics::FillPieI(const GdiplusSolidBrush& brush, int x, int y, int width, int height,
                               REAL startAngle, REAL sweepAngle) {
    return Record(GdipFillPieI(G(), Handle<GpBrush>(brush), x, y, width, height, startAngle, sweepAngle));
}

// The path's figures are filled as if closed, using the path's own fill mode.
bool GdiplusGraphics::FillPath(const GdiplusSolidBrush& brush, const GdiplusGraphicsPath& path) {
    return Record(GdipFillPath(G(), Handle<GpBrush>(brush), Handle<GpPath>(path)));
}

bool GdiplusGraphics::FillClosedCurve(const GdiplusSolidBrush& brush, const std::vector<PointF>& points) {
    return Record(GdipFillClosedCurve(G(), Handle<GpBrush>(brush), points.data(), int(points.size())));
}

// This tension and fill mode version falls back to alternate when the mode is left out, like
// FillPolygon.
bool GdiplusGraphics::FillClosedCurve2(const GdiplusSolidBrush& brush, const std::vector<PointF>& points,
                                       REAL tension, std::optional<int> fillMode) {
    return Record(GdipFillClosedCurve2(G(), Handle<GpBrush>(brush), points.data(), int(points.size()),
                                       tension, FillOf(fillMode)));
}

bool GdiplusGraphics::FillClosedCurveI(const GdiplusSolidBrush& brush, const std::vector<Point>& points) {
    return Record(GdipFillClosedCurveI(G(), Handle<GpBrush>(brush), points.data(), int(points.size())));
}

bool GdiplusGraphics::FillClosedCurve2I(const GdiplusSolidBrush& brush, const std::vector<Point>& points,
                                        REAL tension, std::optional<int> fillMode) {
    return Record(GdipFillClosedCurve2I(G(), Handle<GpBrush>(brush), points.data(), int(points.size()),
                                        tension, FillOf(fillMode)));
}

// Only the part of the region inside the clip is painted.
bool GdiplusGraphics::FillRegion(const GdiplusSolidBrush& brush, const GdiplusRegion& region) {
    return Record(GdipFillRegion(G(), Handle<GpBrush>(brush), Handle<GpRegion>(region)));
}

// --- text ---

namespace {

// Passes WideText's length, so the flat call draws only up to the first 0 code unit. A null format
// handle gives the default layout. The brush comes last in the flat call, after the format, unlike
// the order here.
bool DrawText(GpGraphics* g, const WideText& text, const GdiplusBase& font, const GdiplusSolidBrush& brush,
              const RectF& layoutRect, const GdiplusBase* format) {
    return Record(GdipDrawString(g, text.data(), text.length(), Handle<GpFont>(font), &layoutRect,
                                 Handle<GpStringFormat>(format), Handle<GpBrush>(brush)));
}

// The two null pointers skip the counts of fitted characters and lines, so only the box is filled
// in.
bool MeasureText(GpGraphics* g, const WideText& text, const GdiplusBase& font, const RectF& layoutRect,
                 const GdiplusBase* format, RectF& box) {
    return Record(GdipMeasureString(g, text.data(), text.length(), Handle<GpFont>(font), &layoutRect,
                                    Handle<GpStringFormat>(format), &box, nullptr, nullptr));
}

// Fresh regions are made because the flat call writes into existing regions rather than creating
// them. A count below 1 records InvalidParameter without any flat call. `regions` is replaced only
// on full success; on any failure it keeps its old contents, and the regions made here are
// destroyed with `made`.
bool MeasureRanges(GpGraphics* g, const WideText& text, const GdiplusBase& font, const RectF& layoutRect,
                   const GdiplusBase& format, int count, std::vector<GdiplusRegion>& regions) {
    if (count < 1) {
        return Record(InvalidParameter);
    }
    // Each region starts empty until CreateRegion gives it a native region.
    std::vector<GdiplusRegion> made(static_cast<size_t>(count));
    for (GdiplusRegion& region : made) {
        if (!region.CreateRegion()) {
            return false; // the regions made so far are released with `made`
        }
    }
    // This is a plain handle array for the flat call; ownership of the regions stays with `made`.
    std::vector<GpRegion*> handles;
    for (const GdiplusRegion& region : made) {
        handles.push_back(Handle<GpRegion>(region));
    }
    if (!Record(GdipMeasureCharacterRanges(g, text.data(), text.length(), Handle<GpFont>(font), &layoutRect,
                                           Handle<GpStringFormat>(format), count, handles.data()))) {
        return false;
    }
    // The caller's previous regions are destroyed together with the vector's old contents.
    regions = std::move(made);
    return true;
}

bool DrawDriver(GpGraphics* g, const WideText& text, const GdiplusBase& font, const GdiplusSolidBrush& brush,
                const std::vector<PointF>& positions, std::optional<int> flags, const GdiplusMatrix* matrix) {
    // One position a character (only the first with realized advance): a text longer than its
    // positions is drawn as far as they go, never past the array.
    const int mode = flags.value_or(DriverStringOptionsCmapLookup);
    // With 5 characters and 3 positions, and no realized advance, 3 characters are drawn. With
    // realized advance and at least one position, all 5 are drawn and the rest are placed from the
    // first position.
    const int length = (mode & DriverStringOptionsRealizedAdvance) && !positions.empty()
                           ? text.length()
                           : std::min<int>(text.length(), int(positions.size()));
    // The UTF-16 units go in as 16-bit codes. With flags left out, the character-map lookup reads
    // them as characters rather than glyph indices. A null matrix passes a null handle.
    return Record(GdipDrawDriverString(g, reinterpret_cast<const std::uint16_t*>(text.data()), length,
                                       Handle<GpFont>(font), Handle<GpBrush>(brush), positions.data(),
                                       flags.value_or(DriverStringOptionsCmapLookup),
                                       Handle<GpMatrix>(matrix)));
}

} // namespace

bool GdiplusGraphics::DrawString(const std::string& text, const GdiplusBase& font,
                                 const GdiplusSolidBrush& brush, const RectF& layoutRect,
                                 const GdiplusBase* format) {
    // The GBK text is converted and cut at its first 0 unit before drawing.
    return DrawText(G(), WideText(text), font, brush, layoutRect, format);
}

bool GdiplusGraphics::DrawString2(std::u16string_view text, const GdiplusBase& font,
                                  const GdiplusSolidBrush& brush, const RectF& layoutRect,
                                  const GdiplusBase* format) {
    // The UTF-16 text is taken as given, and an embedded 0 unit still ends what is drawn because
    // the length counts only up to it.
    return DrawText(G(), WideText(text), font, brush, layoutRect, format);
}

bool GdiplusGraphics::MeasureString(const std::string& text, const GdiplusBase& font, const RectF& layoutRect,
                                    const GdiplusBase* format, RectF& boundingBox) const {
    // A failed measurement leaves the box as the flat call left it, while the result and
    // LastGdiplusStatus report the failure.
    return MeasureText(G(), WideText(text), font, layoutRect, format, boundingBox);
}

bool GdiplusGraphics::MeasureString2(std::u16string_view text, const GdiplusBase& font,
                                     const RectF& layoutRect, const GdiplusBase* format,
                                     RectF& boundingBox) const {
    return MeasureText(G(), WideText(text), font, layoutRect, format, boundingBox);
}

bool GdiplusGraphics::MeasureCharacterRanges(const std::string& text, const GdiplusBase& font,
                                             const RectF& layoutRect, const GdiplusBase& format, int count,
                                             std::vector<GdiplusRegion>& regions) const {
    // The ranges come from the format, so an empty format passes a null handle and the outcome is
    // left to the flat call.
    return MeasureRanges(G(), WideText(text), font, layoutRect, format, count, regions);
}

bool GdiplusGraphics::MeasureCharacterRanges2(std::u16string_view text, const GdiplusBase& font,
                                              const RectF& layoutRect, const GdiplusBase& format, int count,
                                              std::vector<GdiplusRegion>& regions) const {
    return MeasureRanges(G(), WideText(text), font, layoutRect, format, count, regions);
}

bool GdiplusGraphics::DrawDriverString(const std::string& text, const GdiplusBase& font,
                                       const GdiplusSolidBrush& brush, const std::vector<PointF>& positions,
                                       std::optional<int> flags, const GdiplusMatrix* matrix) {
    // The converted text is cut at its first 0 unit before positions are matched to characters.
    return DrawDriver(G(), WideText(text), font, brush, positions, flags, matrix);
}

bool GdiplusGraphics::DrawDriverString2(std::u16string_view text, const GdiplusBase& font,
                                        const GdiplusSolidBrush& brush, const std::vector<PointF>& positions,
                                        std::optional<int> flags, const GdiplusMatrix* matrix) {
    return DrawDriver(G(), WideText(text), font, brush, positions, flags, matrix);
}

// GDI+ accepts contrast values from 0 to 12 and applies them to antialiased text.
bool GdiplusGraphics::SetTextContrast(UINT contrast) {
    return Record(GdipSetTextContrast(G(), contrast));
}

// Returns 0 after a failure, which is also a valid contrast.
UINT GdiplusGraphics::GetTextContrast() const {
    UINT contrast = 0;
    Record(GdipGetTextContrast(G(), &contrast));
    return contrast;
}

// --- images ---

bool GdiplusGraphics::DrawImage(const GdiplusBase& image, REAL x, REAL y) {
    // Draws at (x, y) at the image's own size, taking its resolution into account, in the
    // surface's units.
    return Record(GdipDrawImage(G(), Handle<GpImage>(image), x, y));
}

bool GdiplusGraphics::DrawImageI(const GdiplusBase& image, int x, int y) {
    return Record(GdipDrawImageI(G(), Handle<GpImage>(image), x, y));
}

bool GdiplusGraphics::DrawCachedBitmap(const GdiplusBase& bitmap, REAL x, REAL y) {
    // The float position is truncated toward zero: 10.7 becomes 10, and -0.5 becomes 0.
    return Record(GdipDrawCachedBitmap(G(), Handle<GpCachedBitmap>(bitmap), int(x), int(y)));
}

bool GdiplusGraphics::DrawImageRectRect(const GdiplusBase& image, REAL x, REAL y, REAL width, REAL height,
                                        std::optional<int> unit) {
    // The source is always the whole image. Its size comes from two recorded calls whose statuses
    // the draw overwrites; if they fail, w and h stay 0 and the draw gets a zero-size source.
    UINT w = 0, h = 0;
    Record(GdipGetImageWidth(Handle<GpImage>(image), &w));
    Record(GdipGetImageHeight(Handle<GpImage>(image), &h));
    // A left-out unit is pixel, so a 200×100 image drawn into (0, 0, 50, 50) is squeezed into that
    // square.
    return Record(GdipDrawImageRectRect(G(), Handle<GpImage>(image), x, y, width, height, 0, 0, REAL(w),
                                        REAL(h), Unit(unit, UnitPixel), nullptr, nullptr, nullptr));
}

bool GdiplusGraphics::DrawImageRectRectI(const GdiplusBase& image, int x, int y, int width, int height,
                                         std::optional<int> unit) {
    // This is the integer form of the whole-image stretch; the same zero-size rule applies if a
    // size read fails.
    UINT w = 0, h = 0;
    Record(GdipGetImageWidth(Handle<GpImage>(image), &w));
    Record(GdipGetImageHeight(Handle<GpImage>(image), &h));
    return Record(GdipDrawImageRectRectI(G(), Handle<GpImage>(image), x, y, width, height, 0, 0, int(w),
                                         int(h), Unit(unit, UnitPixel), nullptr, nullptr, nullptr));
}

bool GdiplusGraphics::DrawImagePoints(const GdiplusBase& image, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                                      REAL y3) {
    // The three points are the destination's upper-left, upper-right and lower-left corners; the
    // fourth is implied, so the image can be sheared or rotated.
    const GpPointF pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return Record(GdipDrawImagePoints(G(), Handle<GpImage>(image), pts, 3));
}

bool GdiplusGraphics::DrawImagePointsI(const GdiplusBase& image, int x1, int y1, int x2, int y2, int x3,
                                       int y3) {
    const GpPoint pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    return Record(GdipDrawImagePointsI(G(), Handle<GpImage>(image), pts, 3));
}

bool GdiplusGraphics::DrawImagePointRect(const GdiplusBase& image, REAL x, REAL y, REAL srcX, REAL srcY,
                                         REAL srcWidth, REAL srcHeight, std::optional<int> unit) {
    // Draws only the source rectangle of the image, with its upper-left corner at (x, y). A
    // left-out unit is pixel.
    return Record(GdipDrawImagePointRect(G(), Handle<GpImage>(image), x, y, srcX, srcY, srcWidth, srcHeight,
                                         Unit(unit, UnitPixel)));
}

bool GdiplusGraphics::DrawImagePointRectI(const GdiplusBase& image, int x, int y, int srcX, int srcY,
                                          int srcWidth, int srcHeight, std::optional<int> unit) {
    return Record(GdipDrawImagePointRectI(G(), Handle<GpImage>(image), x, y, srcX, srcY, srcWidth, srcHeight,
                                          Unit(unit, UnitPixel)));
}

bool GdiplusGraphics::DrawImageRectRect2(const GdiplusBase& image, REAL x, REAL y, REAL width, REAL height,
                                         REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                                         std::optional<int> unit, const GdiplusImageAttributes* attributes) {
    // An explicit source rectangle plus optional attributes; a null attributes pointer passes a
    // null handle. The two trailing nulls leave out the abort callback and its data.
    return Record(GdipDrawImageRectRect(G(), Handle<GpImage>(image), x, y, width, height, srcX, srcY,
                                        srcWidth, srcHeight, Unit(unit, UnitPixel),
                                        Handle<GpImageAttributes>(attributes), nullptr, nullptr));
}

bool GdiplusGraphics::DrawImageRectRectI2(const GdiplusBase& image, int x, int y, int width, int height,
                                          int srcX, int srcY, int srcWidth, int srcHeight,
                                          std::optional<int> unit, const GdiplusImageAttributes* attributes) {
    // The integer form takes the same defaults: pixel source unit, optional attributes, and no
    // abort callback.
    return Record(GdipDrawImageRectRectI(G(), Handle<GpImage>(image), x, y, width, height, srcX, srcY,
                                         srcWidth, srcHeight, Unit(unit, UnitPixel),
                                         Handle<GpImageAttributes>(attributes), nullptr, nullptr));
}

bool GdiplusGraphics::DrawImagePointsRect(const GdiplusBase& image, REAL x1, REAL y1, REAL x2, REAL y2,
                                          REAL x3, REAL y3, REAL srcX, REAL srcY, REAL srcWidth,
                                          REAL srcHeight, std::optional<int> unit,
                                          const GdiplusImageAttributes* attributes) {
    const GpPointF pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    // A left-out source unit here is world, whereas the rectangle-to-rectangle draws default to
    // pixel.
    return Record(GdipDrawImagePointsRect(G(), Handle<GpImage>(image), pts, 3, srcX, srcY, srcWidth,
                                          srcHeight, Unit(unit, UnitWorld),
                                          Handle<GpImageAttributes>(attributes), nullptr, nullptr));
}

bool GdiplusGraphics::DrawImagePointsRectI(const GdiplusBase& image, int x1, int y1, int x2, int y2, int x3,
                                           int y3, int srcX, int srcY, int srcWidth, int srcHeight,
                                           std::optional<int> unit,
                                           const GdiplusImageAttributes* attributes) {
    const GpPoint pts[3] = {{x1, y1}, {x2, y2}, {x3, y3}};
    // The three destination corners follow the same order as DrawImagePoints.
    return Record(GdipDrawImagePointsRectI(G(), Handle<GpImage>(image), pts, 3, srcX, srcY, srcWidth,
                                           srcHeight, Unit(unit, UnitWorld),
                                           Handle<GpImageAttributes>(attributes), nullptr, nullptr));
}

// --- metafiles ---

bool GdiplusGraphics::EnumerateMetafileDestPoint(const GdiplusBase& metafile, const PointF& destPoint,
                                                 EnumerateMetafileProc callback, void* data,
                                                 const GdiplusImageAttributes* attributes) {
    // The callback runs once for each record of the metafile, with `data` passed through
    // unchanged. The attributes may be null.
    return Record(GdipEnumerateMetafileDestPoint(G(), Handle<GpMetafile>(metafile), &destPoint, callback,
                                                 data, Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileDestPointI(const GdiplusBase& metafile, const Point& destPoint,
                                                  EnumerateMetafileProc callback, void* data,
                                                  const GdiplusImageAttributes* attributes) {
    return Record(GdipEnumerateMetafileDestPointI(G(), Handle<GpMetafile>(metafile), &destPoint, callback,
                                                  data, Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileDestPoints(const GdiplusBase& metafile,
                                                  const std::vector<PointF>& destPoints,
                                                  EnumerateMetafileProc callback, void* data,
                                                  const GdiplusImageAttributes* attributes) {
    // The destination points describe a parallelogram, as in DrawImagePoints, and the count is
    // taken from the vector's size.
    return Record(GdipEnumerateMetafileDestPoints(G(), Handle<GpMetafile>(metafile), destPoints.data(),
                                                  int(destPoints.size()), callback, data,
                                                  Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileDestPointsI(const GdiplusBase& metafile,
                                                   const std::vector<Point>& destPoints,
                                                   EnumerateMetafileProc callback, void* data,
                                                   const GdiplusImageAttributes* attributes) {
    return Record(GdipEnumerateMetafileDestPointsI(G(), Handle<GpMetafile>(metafile), destPoints.data(),
                                                   int(destPoints.size()), callback, data,
                                                   Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileDestRect(const GdiplusBase& metafile, const RectF& destRect,
                                                EnumerateMetafileProc callback, void* data,
                                                const GdiplusImageAttributes* attributes) {
    // The whole metafile is played into the destination rectangle, scaled to fit it.
    return Record(GdipEnumerateMetafileDestRect(G(), Handle<GpMetafile>(metafile), &destRect, callback, data,
                                                Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileDestRectI(const GdiplusBase& metafile, const Rect& destRect,
                                                 EnumerateMetafileProc callback, void* data,
                                                 const GdiplusImageAttributes* attributes) {
    return Record(GdipEnumerateMetafileDestRectI(G(), Handle<GpMetafile>(metafile), &destRect, callback, data,
                                                 Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileSrcRectDestPoint(const GdiplusBase& metafile, const PointF& destPoint,
                                                        const RectF& srcRect, int srcUnit,
                                                        EnumerateMetafileProc callback, void* data,
                                                        const GdiplusImageAttributes* attributes) {
    // The source unit is required here, with no default, and it is cast unchecked. Only the
    // records inside the source rectangle map onto the destination.
    return Record(GdipEnumerateMetafileSrcRectDestPoint(G(), Handle<GpMetafile>(metafile), &destPoint,
                                                        &srcRect, GpUnit(srcUnit), callback, data,
                                                        Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileSrcRectDestPointI(const GdiplusBase& metafile, const Point& destPoint,
                                                         const Rect& srcRect, int srcUnit,
                                                         EnumerateMetafileProc callback, void* data,
                                                         const GdiplusImageAttributes* attributes) {
    return Record(GdipEnumerateMetafileSrcRectDestPointI(G(), Handle<GpMetafile>(metafile), &destPoint,
                                                         &srcRect, GpUnit(srcUnit), callback, data,
                                                         Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileSrcRectDestPoints(const GdiplusBase& metafile,
                                                         const std::vector<PointF>& destPoints,
                                                         const RectF& srcRect, int srcUnit,
                                                         EnumerateMetafileProc callback, void* data,
                                                         const GdiplusImageAttributes* attributes) {
    // Combines a source rectangle with a destination parallelogram; the number of points is cast
    // from the vector's size.
    return Record(GdipEnumerateMetafileSrcRectDestPoints(
        G(), Handle<GpMetafile>(metafile), destPoints.data(), int(destPoints.size()), &srcRect,
        GpUnit(srcUnit), callback, data, Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileSrcRectDestPointsI(const GdiplusBase& metafile,
                                                          const std::vector<Point>& destPoints,
                                                          const Rect& srcRect, int srcUnit,
                                                          EnumerateMetafileProc callback, void* data,
                                                          const GdiplusImageAttributes* attributes) {
    return Record(GdipEnumerateMetafileSrcRectDestPointsI(
        G(), Handle<GpMetafile>(metafile), destPoints.data(), int(destPoints.size()), &srcRect,
        GpUnit(srcUnit), callback, data, Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileSrcRectDestRect(const GdiplusBase& metafile, const RectF& destRect,
                                                       const RectF& srcRect, int srcUnit,
                                                       EnumerateMetafileProc callback, void* data,
                                                       const GdiplusImageAttributes* attributes) {
    // The source rectangle is stretched onto the destination rectangle while the records are
    // enumerated.
    return Record(GdipEnumerateMetafileSrcRectDestRect(G(), Handle<GpMetafile>(metafile), &destRect, &srcRect,
                                                       GpUnit(srcUnit), callback, data,
                                                       Handle<GpImageAttributes>(attributes)));
}

bool GdiplusGraphics::EnumerateMetafileSrcRectDestRectI(const GdiplusBase& metafile, const Rect& destRect,
                                                        const Rect& srcRect, int srcUnit,
                                                        EnumerateMetafileProc callback, void* data,
                                                        const GdiplusImageAttributes* attributes) {
    return Record(GdipEnumerateMetafileSrcRectDestRectI(G(), Handle<GpMetafile>(metafile), &destRect,
                                                        &srcRect, GpUnit(srcUnit), callback, data,
                                                        Handle<GpImageAttributes>(attributes)));
}

// --- clipping and state ---

bool GdiplusGraphics::SetClipGraphics(const GdiplusGraphics& source, std::optional<int> mode) {
    // Combines the other surface's clip into this one by mode, which is replace when left out. The
    // other surface is only read.
    return Record(GdipSetClipGraphics(G(), source.G(), Combine(mode)));
}

bool GdiplusGraphics::SetClipPath(const GdiplusGraphicsPath& path, std::optional<int> mode) {
    return Record(GdipSetClipPath(G(), Handle<GpPath>(path), Combine(mode)));
}

bool GdiplusGraphics::SetClipRect(REAL x, REAL y, REAL width, REAL height, std::optional<int> mode) {
    // The rectangle is taken in world coordinates, so the current world transform applies to it.
    return Record(GdipSetClipRect(G(), x, y, width, height, Combine(mode)));
}

bool GdiplusGraphics::SetClipRectI(int x, int y, int width, int height, std::optional<int> mode) {
    return Record(GdipSetClipRectI(G(), x, y, width, height, Combine(mode)));
}

bool GdiplusGraphics::SetClipRegion(const GdiplusRegion& region, std::optional<int> mode) {
    return Record(GdipSetClipRegion(G(), Handle<GpRegion>(region), Combine(mode)));
}

bool GdiplusGraphics::SetClipHrgn(HRGN hrgn, std::optional<int> mode) {
    // GDI+ copies the region, so the HRGN stays the caller's to delete.
    return Record(GdipSetClipHrgn(G(), hrgn, Combine(mode)));
}

bool GdiplusGraphics::ResetClip() {
    // Sets an infinite clip, so nothing is excluded afterwards.
    return Record(GdipResetClip(G()));
}

bool GdiplusGraphics::TranslateClip(REAL dx, REAL dy) {
    // Moves the clip by (dx, dy) in world units without changing its shape.
    return Record(GdipTranslateClip(G(), dx, dy));
}

bool GdiplusGraphics::TranslateClipI(int dx, int dy) {
    return Record(GdipTranslateClipI(G(), dx, dy));
}

bool GdiplusGraphics::GetClip(GdiplusRegion& region) const {
    // Writes into the caller's region, which has to hold a native region already; an empty one
    // passes null.
    return Record(GdipGetClip(G(), Handle<GpRegion>(region)));
}

RectF GdiplusGraphics::GetClipBounds() const {
    // After a failure the result is a zero rectangle, which only LastGdiplusStatus tells apart
    // from a clip that really is empty.
    RectF rect{0, 0, 0, 0};
    Record(GdipGetClipBounds(G(), &rect));
    return rect;
}

Rect GdiplusGraphics::GetClipBoundsI() const {
    Rect rect{0, 0, 0, 0};
    Record(GdipGetClipBoundsI(G(), &rect));
    return rect;
}

RectF GdiplusGraphics::GetVisibleClipBounds() const {
    // The result is the clip intersected with the visible area of the window or device.
    RectF rect{0, 0, 0, 0};
    Record(GdipGetVisibleClipBounds(G(), &rect));
    return rect;
}

Rect GdiplusGraphics::GetVisibleClipBoundsI() const {
    Rect rect{0, 0, 0, 0};
    Record(GdipGetVisibleClipBoundsI(G(), &rect));
    return rect;
}

bool GdiplusGraphics::IsClipEmpty() const {
    // Returns false after a failure, because result starts at 0.
    BOOL result = 0;
    Record(GdipIsClipEmpty(G(), &result));
    return result != 0;
}

bool GdiplusGraphics::IsVisibleClipEmpty() const {
    BOOL result = 0;
    Record(GdipIsVisibleClipEmpty(G(), &result));
    return result != 0;
}

bool GdiplusGraphics::IsVisiblePoint(REAL x, REAL y) const {
    // True only when the point lies inside the visible clip; a failed call reads false.
    BOOL result = 0;
    Record(GdipIsVisiblePoint(G(), x, y, &result));
    return result != 0;
}

bool GdiplusGraphics::IsVisiblePointI(int x, int y) const {
    BOOL result = 0;
    Record(GdipIsVisiblePointI(G(), x, y, &result));
    return result != 0;
}

bool GdiplusGraphics::IsVisibleRect(REAL x, REAL y, REAL width, REAL height) const {
    // True when any part of the rectangle is visible, not only the whole of it.
    BOOL result = 0;
    Record(GdipIsVisibleRect(G(), x, y, width, height, &result));
    return result != 0;
}

bool GdiplusGraphics::IsVisibleRectI(int x, int y, int width, int height) const {
    BOOL result = 0;
    Record(GdipIsVisibleRectI(G(), x, y, width, height, &result));
    return result != 0;
}

GraphicsState GdiplusGraphics::SaveGraphics() {
    // Returns 0 after a failure; the token is meant only for RestoreGraphics on this same surface.
    GraphicsState state = 0;
    Record(GdipSaveGraphics(G(), &state));
    return state;
}

bool GdiplusGraphics::RestoreGraphics(GraphicsState state) {
    // Restoring a state also discards every state and container saved after it.
    return Record(GdipRestoreGraphics(G(), state));
}

GraphicsContainer GdiplusGraphics::BeginContainer(const RectF& destRect, const RectF& srcRect,
                                                  std::optional<int> unit) {
    GraphicsContainer state = 0;
    // destRect and srcRect set a scale from source to destination for drawing inside the
    // container; a left-out unit is world.
    Record(GdipBeginContainer(G(), &destRect, &srcRect, Unit(unit, UnitWorld), &state));
    return state;
}

GraphicsContainer GdiplusGraphics::BeginContainerI(const Rect& destRect, const Rect& srcRect,
                                                   std::optional<int> unit) {
    GraphicsContainer state = 0;
    Record(GdipBeginContainerI(G(), &destRect, &srcRect, Unit(unit, UnitWorld), &state));
    return state;
}

GraphicsContainer GdiplusGraphics::BeginContainer2() {
    GraphicsContainer state = 0;
    // Opens a container with no extra transform, keeping the current state until EndContainer.
    Record(GdipBeginContainer2(G(), &state));
    return state;
}

bool GdiplusGraphics::EndContainer(GraphicsContainer state) {
    // Ends the container and restores the state from before the matching BeginContainer call.
    return Record(GdipEndContainer(G(), state));
}

bool GdiplusGraphics::Comment(const std::string& data) {
    // The bytes are passed as given, with their size as the length; only a surface that records a
    // metafile stores them.
    return Record(GdipComment(G(), UINT(data.size()), reinterpret_cast<const BYTE*>(data.data())));
}
