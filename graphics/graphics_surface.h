/*
 * Wraps one GDI+ Graphics handle, stored as the base class's typed handle and read back through
 * G(), and gives each flat-API call on it a method, most of which return a bool. A surface first
 * gets its handle from CreateFromHDC, CreateFromHWNDICM or GetImageGraphicsContext; Adopt is the
 * protected step that puts a newly made handle in place of the old one. Modes, the world
 * transform, the page unit and scale, and the clip are all state kept on that handle. They must
 * therefore be set before the drawing, filling, text and image calls they should affect.
 * SaveGraphics/RestoreGraphics and BeginContainer/EndContainer bracket such changes so they can be
 * undone in nested order.
 */
#pragma once
// The drawing surface: one GDI+ Graphics made on a device context, a window or an image, with every
// drawing, filling, text, image, transform and clipping function of the flat API as a method.
// In the clip, transform and fill methods the last flat argument (combine mode, matrix order,
// fill mode) is optional and 0 when left out. Fonts, string formats, images and cached bitmaps are
// passed as their library objects through GdiplusBase.

#include "graphics/gdiplus_base.h"

// Only declared, not included: these types appear here only in references, pointers and a
// referenced vector, which incomplete types allow, so including this header does not pull in their
// own headers.
class GdiplusGraphicsPath;
class GdiplusImageAttributes;
class GdiplusMatrix;
class GdiplusPen;
class GdiplusRegion;
class GdiplusSolidBrush;

// Arguments and results that carry GDI+ enumeration values (modes, units, coordinate spaces,
// flags) are plain ints, so any int compiles; nothing in these signatures limits them to valid
// values.
class GdiplusGraphics : public GdiplusBase {
public:
    GdiplusGraphics() = default;
    // The class declares no data of its own, so moving the base moves everything; declaring this
    // constructor also makes the language delete the implicit copy constructor and copy
    // assignment, so a surface can be moved but never copied.
    GdiplusGraphics(GdiplusGraphics&& other) noexcept : GdiplusBase(std::move(other)) {}
    GdiplusGraphics& operator=(GdiplusGraphics&& other) noexcept;
    // Overrides the base's virtual destructor, so deleting a surface through a GdiplusBase pointer
    // still runs this one.
    ~GdiplusGraphics() override;

    // G() later reads the typed handle back with a static_cast to GpGraphics*, so a handle set
    // here must be a GDI+ Graphics.
    void SetTypedHandle(void* handle) override;
    virtual void SetDerivedHandle(void* handle); // nothing at this level
    bool DeleteGraphics();
    // The intention is a GDI+ FlushIntention: 0 returns at once after queuing pending drawing, 1
    // waits until it has been carried out.
    void Flush(std::optional<int> intention = {}); // records no status
    bool CreateFromHWNDICM(HWND hwnd, std::optional<bool> icm = {});
    // With the device given (even 0), GdipCreateFromHDC2; else GdipCreateFromHDC.
    bool CreateFromHDC(HDC hdc, std::optional<void*> device = {});
    // The resulting surface draws straight into that image's pixels; GDI+ refuses images with an
    // indexed pixel format.
    bool GetImageGraphicsContext(const GdiplusBase& image);
    // The surface as a device context; GDI+ drawing is refused until ReleaseDC.
    HDC GetDC();
    // Pass back exactly the HDC that GetDC returned.
    bool ReleaseDC(HDC hdc);

    int GetCompositingMode() const;
    bool SetCompositingMode(int mode);
    // Both coordinates are written through the references; the rendering origin anchors dithering
    // and hatch patterns.
    bool GetRenderingOrigin(int& x, int& y) const;
    bool SetRenderingOrigin(int x, int y);
    int GetCompositingQuality() const;
    bool SetCompositingQuality(int quality);
    bool SetSmoothingMode(int mode);
    int GetSmoothingMode() const;
    bool SetTextRenderingHint(int hint);
    int GetTextRenderingHint() const;
    bool SetInterpolationMode(int mode);
    int GetInterpolationMode() const;
    bool SetPixelOffsetMode(int mode);
    int GetPixelOffsetMode() const;

    // The world transform maps drawing coordinates to page space; the page unit and page scale
    // then map page space to device pixels, so every point passes through both stages.
    bool SetWorldTransform(const GdiplusMatrix& matrix);
    bool GetWorldTransform(GdiplusMatrix& matrix) const;
    bool ResetWorldTransform();
    // Order 0 is GDI+'s prepend, which applies the new matrix before the current one. With a
    // current translate of (10,0) and a scale by 2, prepend sends (1,0) to (2,0) and then to
    // (12,0), while append (order 1) gives (11,0) and then (22,0).
    bool MultiplyWorldTransform(const GdiplusMatrix& matrix, std::optional<int> order = {});
    bool TranslateWorldTransform(REAL dx, REAL dy, std::optional<int> order = {});
    bool ScaleWorldTransform(REAL sx, REAL sy, std::optional<int> order = {});
    bool ScaleWorldTransformAt(REAL sx, REAL sy, const PointF& centre, std::optional<int> order = {});
    bool RotateWorldTransform(REAL angle, std::optional<int> order = {});
    bool RotateWorldTransformAt(REAL angle, const PointF& centre, std::optional<int> order = {});
    bool SetPageUnit(int unit);
    int GetPageUnit() const;
    bool SetPageScale(REAL scale);
    REAL GetPageScale() const;
    REAL GetDpiX() const;
    REAL GetDpiY() const;
    // Spaces are GDI+ coordinate spaces (0 world, 1 page, 2 device); even though the method is
    // const, the points passed in are overwritten with the converted values.
    bool TransformPoints(int destSpace, int srcSpace, std::vector<PointF>& points) const;
    // Works like TransformPoints but on integer points, so the results are rounded to whole units.
    bool TransformPointsI(int destSpace, int srcSpace, std::vector<Point>& points) const;
    // Returns the colour closest to the given one that the surface's device can show.
    ARGB GetNearestColor(ARGB colour) const;

    bool DrawLine(const GdiplusPen& pen, REAL x1, REAL y1, REAL x2, REAL y2);
    bool DrawLineI(const GdiplusPen& pen, int x1, int y1, int x2, int y2);
    // Joins consecutive points with straight segments and leaves the figure open; DrawPolygon
    // draws the same joins and then closes back to the first point.
    bool DrawLines(const GdiplusPen& pen, const std::vector<PointF>& points);
    bool DrawLinesI(const GdiplusPen& pen, const std::vector<Point>& points);
    // Angles are in degrees, measured clockwise from the x-axis because y grows downward, on the
    // ellipse inscribed in the rectangle. A start of 0 with a sweep of 90 draws the lower-right
    // quarter.
    bool DrawArc(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                 REAL sweepAngle);
    bool DrawArcI(const GdiplusPen& pen, int x, int y, int width, int height, REAL startAngle,
                  REAL sweepAngle);
    // The curve begins at the first point and ends at the fourth; the middle two points pull it
    // toward themselves but are not passed through.
    bool DrawBezier(const GdiplusPen& pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                    REAL y4);
    bool DrawBezierI(const GdiplusPen& pen, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    // Points come as 3n+1: a start point, then three per curve, with each curve's end serving as
    // the next one's start, so 7 points give two joined curves.
    bool DrawBeziers(const GdiplusPen& pen, const std::vector<PointF>& points);
    bool DrawBeziersI(const GdiplusPen& pen, const std::vector<Point>& points);
    bool DrawRectangle(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height);
    bool DrawRectangleI(const GdiplusPen& pen, int x, int y, int width, int height);
    bool DrawRectangles(const GdiplusPen& pen, const std::vector<RectF>& rects);
    bool DrawRectanglesI(const GdiplusPen& pen, const std::vector<Rect>& rects);
    bool DrawEllipse(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height);
    bool DrawEllipseI(const GdiplusPen& pen, int x, int y, int width, int height);
    bool DrawPie(const GdiplusPen& pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                 REAL sweepAngle);
    bool DrawPieI(const GdiplusPen& pen, int x, int y, int width, int height, REAL startAngle,
                  REAL sweepAngle);
    bool DrawPolygon(const GdiplusPen& pen, const std::vector<PointF>& points);
    bool DrawPolygonI(const GdiplusPen& pen, const std::vector<Point>& points);
    bool DrawPath(const GdiplusPen& pen, const GdiplusGraphicsPath& path);
    // Draws a cardinal spline through every point. DrawCurve uses GDI+'s default tension of 0.5,
    // while the tension argument of the "2" forms sets it: 0 gives straight segments and larger
    // values bend more.
    bool DrawCurve(const GdiplusPen& pen, const std::vector<PointF>& points);
    bool DrawCurveI(const GdiplusPen& pen, const std::vector<Point>& points);
    bool DrawCurve2(const GdiplusPen& pen, const std::vector<PointF>& points, REAL tension);
    bool DrawCurve2I(const GdiplusPen& pen, const std::vector<Point>& points, REAL tension);
    // The curve starts at points[offset] and runs for numberOfSegments segments, so offset +
    // numberOfSegments must stay a valid index. With 6 points, offset 1 and 3 segments, it runs
    // from points[1] to points[4].
    bool DrawCurve3(const GdiplusPen& pen, const std::vector<PointF>& points, int offset,
                    int numberOfSegments, REAL tension);
    bool DrawCurve3I(const GdiplusPen& pen, const std::vector<Point>& points, int offset,
                     int numberOfSegments, REAL tension);
    // The curve also runs smoothly from the last point back to the first, so no explicit closing
    // point is needed.
    bool DrawClosedCurve(const GdiplusPen& pen, const std::vector<PointF>& points);
    bool DrawClosedCurveI(const GdiplusPen& pen, const std::vector<Point>& points);
    bool DrawClosedCurve2(const GdiplusPen& pen, const std::vector<PointF>& points, REAL tension);
    bool DrawClosedCurve2I(const GdiplusPen& pen, const std::vector<Point>& points, REAL tension);

    // ARGB packs alpha into the top byte and then red, green and blue, so 0xFF0000FF is opaque
    // blue.
    virtual bool GraphicsClear(std::optional<ARGB> colour = {});
    bool FillRectangle(const GdiplusSolidBrush& brush, REAL x, REAL y, REAL width, REAL height);
    bool FillRectangle2(const GdiplusSolidBrush& brush, const RectF& rect);
    bool FillRectangleI(const GdiplusSolidBrush& brush, int x, int y, int width, int height);
    bool FillRectangles(const GdiplusSolidBrush& brush, const std::vector<RectF>& rects);
    bool FillRectanglesI(const GdiplusSolidBrush& brush, const std::vector<Rect>& rects);
    // Fill mode 0 is GDI+'s alternate and 1 is winding. For a five-pointed star given as one
    // polygon, alternate leaves the inner pentagon empty and winding fills it.
    bool FillPolygon(const GdiplusSolidBrush& brush, const std::vector<PointF>& points,
                     std::optional<int> fillMode = {});
    bool FillPolygonI(const GdiplusSolidBrush& brush, const std::vector<Point>& points,
                      std::optional<int> fillMode = {});
    bool FillEllipse(const GdiplusSolidBrush& brush, REAL x, REAL y, REAL width, REAL height);
    bool FillEllipseI(const GdiplusSolidBrush& brush, int x, int y, int width, int height);
    bool FillPie(const GdiplusSolidBrush& brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                 REAL sweepAngle);
    bool FillPieI(const GdiplusSolidBrush& brush, int x, int y, int width, int height, REAL startAngle,
                  REAL sweepAngle);
    bool FillPath(const GdiplusSolidBrush& brush, const GdiplusGraphicsPath& path);
    bool FillClosedCurve(const GdiplusSolidBrush& brush, const std::vector<PointF>& points);
    bool FillClosedCurve2(const GdiplusSolidBrush& brush, const std::vector<PointF>& points, REAL tension,
                          std::optional<int> fillMode = {});
    bool FillClosedCurveI(const GdiplusSolidBrush& brush, const std::vector<Point>& points);
    bool FillClosedCurve2I(const GdiplusSolidBrush& brush, const std::vector<Point>& points, REAL tension,
                           std::optional<int> fillMode = {});
    bool FillRegion(const GdiplusSolidBrush& brush, const GdiplusRegion& region);

    // Texts are GBK; the "2" methods take UTF-16. A null format is GDI+'s default format.
    bool DrawString(const std::string& text, const GdiplusBase& font, const GdiplusSolidBrush& brush,
                    const RectF& layoutRect, const GdiplusBase* format = nullptr);
    bool DrawString2(std::u16string_view text, const GdiplusBase& font, const GdiplusSolidBrush& brush,
                     const RectF& layoutRect, const GdiplusBase* format = nullptr);
    bool MeasureString(const std::string& text, const GdiplusBase& font, const RectF& layoutRect,
                       const GdiplusBase* format, RectF& boundingBox) const;
    bool MeasureString2(std::u16string_view text, const GdiplusBase& font, const RectF& layoutRect,
                        const GdiplusBase* format, RectF& boundingBox) const;
    // The boxes of the format's measurable character ranges, one region each; on success the
    // regions array holds exactly `count` new regions, on failure it is left as it was.
    bool MeasureCharacterRanges(const std::string& text, const GdiplusBase& font, const RectF& layoutRect,
                                const GdiplusBase& format, int count,
                                std::vector<GdiplusRegion>& regions) const;
    bool MeasureCharacterRanges2(std::u16string_view text, const GdiplusBase& font, const RectF& layoutRect,
                                 const GdiplusBase& format, int count,
                                 std::vector<GdiplusRegion>& regions) const;
    // Positions give each glyph's origin, one per character, unless the realized-advance flag is
    // set, in which case only the first is used. A matrix, when given, is applied to the glyphs on
    // top of the world transform.
    bool DrawDriverString(const std::string& text, const GdiplusBase& font, const GdiplusSolidBrush& brush,
                          const std::vector<PointF>& positions, std::optional<int> flags = {},
                          const GdiplusMatrix* matrix = nullptr);
    bool DrawDriverString2(std::u16string_view text, const GdiplusBase& font, const GdiplusSolidBrush& brush,
                           const std::vector<PointF>& positions, std::optional<int> flags = {},
                           const GdiplusMatrix* matrix = nullptr);
    // GDI+ accepts contrast values from 0 to 12; the value affects antialiased text only.
    bool SetTextContrast(UINT contrast);
    UINT GetTextContrast() const;

    // Draws the image at its physical size, taken from its own resolution. An image 200 pixels
    // wide stored at 192 dpi comes out 100 pixels wide on a 96-dpi device.
    bool DrawImage(const GdiplusBase& image, REAL x, REAL y);
    bool DrawImageI(const GdiplusBase& image, int x, int y);
    bool DrawCachedBitmap(const GdiplusBase& bitmap, REAL x, REAL y);
    bool DrawImageRectRect(const GdiplusBase& image, REAL x, REAL y, REAL width, REAL height,
                           std::optional<int> unit = {});
    bool DrawImageRectRectI(const GdiplusBase& image, int x, int y, int width, int height,
                            std::optional<int> unit = {});
    // The three points are the destination's upper-left, upper-right and lower-left corners, and
    // the fourth corner is derived to make a parallelogram. (0,0), (100,0) and (0,50) give a plain
    // 100 by 50 rectangle, while moving the third point sideways shears the image.
    bool DrawImagePoints(const GdiplusBase& image, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3);
    bool DrawImagePointsI(const GdiplusBase& image, int x1, int y1, int x2, int y2, int x3, int y3);
    // Draws only the source rectangle, in the given unit, unscaled, with its top-left corner
    // placed at (x, y).
    bool DrawImagePointRect(const GdiplusBase& image, REAL x, REAL y, REAL srcX, REAL srcY, REAL srcWidth,
                            REAL srcHeight, std::optional<int> unit = {});
    bool DrawImagePointRectI(const GdiplusBase& image, int x, int y, int srcX, int srcY, int srcWidth,
                             int srcHeight, std::optional<int> unit = {});
    // The source rectangle is stretched onto the destination rectangle, so a source of 50 by 50
    // drawn into 100 by 100 doubles every pixel; null attributes draw the colours unchanged.
    bool DrawImageRectRect2(const GdiplusBase& image, REAL x, REAL y, REAL width, REAL height, REAL srcX,
                            REAL srcY, REAL srcWidth, REAL srcHeight, std::optional<int> unit = {},
                            const GdiplusImageAttributes* attributes = nullptr);
    bool DrawImageRectRectI2(const GdiplusBase& image, int x, int y, int width, int height, int srcX,
                             int srcY, int srcWidth, int srcHeight, std::optional<int> unit = {},
                             const GdiplusImageAttributes* attributes = nullptr);
    bool DrawImagePointsRect(const GdiplusBase& image, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                             REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight,
                             std::optional<int> unit = {},
                             const GdiplusImageAttributes* attributes = nullptr);
    bool DrawImagePointsRectI(const GdiplusBase& image, int x1, int y1, int x2, int y2, int x3, int y3,
                              int srcX, int srcY, int srcWidth, int srcHeight, std::optional<int> unit = {},
                              const GdiplusImageAttributes* attributes = nullptr);

    // Metafiles cannot be enumerated on this platform: these return false with NotImplemented.
    bool EnumerateMetafileDestPoint(const GdiplusBase& metafile, const PointF& destPoint,
                                    EnumerateMetafileProc callback, void* data = nullptr,
                                    const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileDestPointI(const GdiplusBase& metafile, const Point& destPoint,
                                     EnumerateMetafileProc callback, void* data = nullptr,
                                     const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileDestPoints(const GdiplusBase& metafile, const std::vector<PointF>& destPoints,
                                     EnumerateMetafileProc callback, void* data = nullptr,
                                     const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileDestPointsI(const GdiplusBase& metafile, const std::vector<Point>& destPoints,
                                      EnumerateMetafileProc callback, void* data = nullptr,
                                      const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileDestRect(const GdiplusBase& metafile, const RectF& destRect,
                                   EnumerateMetafileProc callback, void* data = nullptr,
                                   const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileDestRectI(const GdiplusBase& metafile, const Rect& destRect,
                                    EnumerateMetafileProc callback, void* data = nullptr,
                                    const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileSrcRectDestPoint(const GdiplusBase& metafile, const PointF& destPoint,
                                           const RectF& srcRect, int srcUnit, EnumerateMetafileProc callback,
                                           void* data = nullptr,
                                           const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileSrcRectDestPointI(const GdiplusBase& metafile, const Point& destPoint,
                                            const Rect& srcRect, int srcUnit, EnumerateMetafileProc callback,
                                            void* data = nullptr,
                                            const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileSrcRectDestPoints(const GdiplusBase& metafile,
                                            const std::vector<PointF>& destPoints, const RectF& srcRect,
                                            int srcUnit, EnumerateMetafileProc callback, void* data = nullptr,
                                            const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileSrcRectDestPointsI(const GdiplusBase& metafile,
                                             const std::vector<Point>& destPoints, const Rect& srcRect,
                                             int srcUnit, EnumerateMetafileProc callback,
                                             void* data = nullptr,
                                             const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileSrcRectDestRect(const GdiplusBase& metafile, const RectF& destRect,
                                          const RectF& srcRect, int srcUnit, EnumerateMetafileProc callback,
                                          void* data = nullptr,
                                          const GdiplusImageAttributes* attributes = nullptr);
    bool EnumerateMetafileSrcRectDestRectI(const GdiplusBase& metafile, const Rect& destRect,
                                           const Rect& srcRect, int srcUnit, EnumerateMetafileProc callback,
                                           void* data = nullptr,
                                           const GdiplusImageAttributes* attributes = nullptr);

    // Combine mode 0 is GDI+'s replace; 1 intersects, 2 unites, 3 xors, 4 excludes and 5
    // complements. Setting one rectangle and then another with mode 1 leaves only their overlap
    // drawable.
    bool SetClipGraphics(const GdiplusGraphics& source, std::optional<int> mode = {});
    bool SetClipPath(const GdiplusGraphicsPath& path, std::optional<int> mode = {});
    bool SetClipRect(REAL x, REAL y, REAL width, REAL height, std::optional<int> mode = {});
    bool SetClipRectI(int x, int y, int width, int height, std::optional<int> mode = {});
    bool SetClipRegion(const GdiplusRegion& region, std::optional<int> mode = {});
    bool SetClipHrgn(HRGN hrgn, std::optional<int> mode = {});
    bool ResetClip();
    bool TranslateClip(REAL dx, REAL dy);
    bool TranslateClipI(int dx, int dy);
    bool GetClip(GdiplusRegion& region) const;
    RectF GetClipBounds() const;
    Rect GetClipBoundsI() const;
    // The visible clip is the clip intersected with the device's visible area, so for a window it
    // excludes anything outside that window; the IsVisible and IsVisibleClipEmpty tests use this
    // visible clip.
    RectF GetVisibleClipBounds() const;
    Rect GetVisibleClipBoundsI() const;
    bool IsClipEmpty() const;
    bool IsVisibleClipEmpty() const;
    bool IsVisiblePoint(REAL x, REAL y) const;
    bool IsVisiblePointI(int x, int y) const;
    bool IsVisibleRect(REAL x, REAL y, REAL width, REAL height) const;
    bool IsVisibleRectI(int x, int y, int width, int height) const;
    // The returned token restores the modes, transform and clip saved here. Restoring a state also
    // discards every state saved after it: after saving A and then B, restoring A leaves B
    // unusable.
    GraphicsState SaveGraphics();
    bool RestoreGraphics(GraphicsState state);
    // Inside the container, srcRect in the given unit maps onto destRect; a source of 100 by 100
    // mapped onto 200 by 200 doubles everything drawn. Each container must be ended with its own
    // token, innermost first.
    GraphicsContainer BeginContainer(const RectF& destRect, const RectF& srcRect,
                                     std::optional<int> unit = {});
    GraphicsContainer BeginContainerI(const Rect& destRect, const Rect& srcRect,
                                      std::optional<int> unit = {});
    GraphicsContainer BeginContainer2();
    bool EndContainer(GraphicsContainer state);
    // Adds a comment record when the surface draws into a metafile; a std::string can carry
    // arbitrary bytes, including zeros.
    bool Comment(const std::string& data);

protected:
    // static_cast keeps a null value null, so G() returns null whenever no handle is held.
    GpGraphics* G() const { return static_cast<GpGraphics*>(TypedHandle); }
    // Takes a newly made surface, releasing the one held before.
    bool Adopt(GpStatus status, GpGraphics* made);
};
