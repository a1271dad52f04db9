#pragma once
// GDI+ flat functions of graphics surfaces (GpGraphics): creation on device contexts, windows
// and images, modes, transforms, clipping, containers, and drawing and filling of lines, curves
// and shapes. Text and image drawing are in flat_text.h and flat_image.h. Metafiles have no
// meaning on this platform: their enumeration returns NotImplemented, as do GDI regions.

#include "platform/gdiplus/gdiplus_types.h"

using EnumerateMetafileProc = BOOL (*)(int recordType, UINT flags, UINT dataSize, const BYTE* data,
                                       void* callbackData);

// On success the new surface is written through the graphics out-pointer, and the caller owns it
// until it is passed to GdipDeleteGraphics.
GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics);
// Same as GdipCreateFromHDC, with one more device handle passed untyped as void*.
GpStatus GdipCreateFromHDC2(HDC hdc, void* hDevice, GpGraphics** graphics);
GpStatus GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics);
// Same signature as GdipCreateFromHWND, so a caller can switch between the two without changing
// arguments.
GpStatus GdipCreateFromHWNDICM(HWND hwnd, GpGraphics** graphics);
GpStatus GdipDeleteGraphics(GpGraphics* graphics);
// The GpFlushIntention argument picks between queuing pending output and waiting for it to finish,
// as in the GDI+ flat API.
GpStatus GdipFlush(GpGraphics* graphics, GpFlushIntention intention);
// The surface as a device context; GDI+ drawing is refused (ObjectBusy) until GdipReleaseDC.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc);
// Pass back the same hdc that GdipGetDC produced; only then does GDI+ drawing on the surface work
// again.
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc);

// Each Set function here has a Get partner with the same enum or integer type, which writes the
// current value through its pointer argument, so a caller can read a mode, change it and put the
// old value back.
GpStatus GdipSetCompositingMode(GpGraphics* graphics, GpCompositingMode compositingMode);
GpStatus GdipGetCompositingMode(GpGraphics* graphics, GpCompositingMode* compositingMode);
// The rendering origin is in whole device pixels, which is why x and y are int and not REAL.
GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, int x, int y);
GpStatus GdipGetRenderingOrigin(GpGraphics* graphics, int* x, int* y);
GpStatus GdipSetCompositingQuality(GpGraphics* graphics, GpCompositingQuality compositingQuality);
GpStatus GdipGetCompositingQuality(GpGraphics* graphics, GpCompositingQuality* compositingQuality);
GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode smoothingMode);
GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* smoothingMode);
GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, GpPixelOffsetMode pixelOffsetMode);
GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, GpPixelOffsetMode* pixelOffsetMode);
GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint mode);
GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint* mode);
// Contrast is an unsigned integer and has no REAL variant.
GpStatus GdipSetTextContrast(GpGraphics* graphics, UINT contrast);
GpStatus GdipGetTextContrast(GpGraphics* graphics, UINT* contrast);
GpStatus GdipSetInterpolationMode(GpGraphics* graphics, GpInterpolationMode interpolationMode);
GpStatus GdipGetInterpolationMode(GpGraphics* graphics, GpInterpolationMode* interpolationMode);

// The matrix is supplied by the caller; GdipGetWorldTransform below writes into a GpMatrix the
// caller has already created and does not allocate one.
GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
GpStatus GdipResetWorldTransform(GpGraphics* graphics);
// GpMatrixOrder decides which side the new matrix is multiplied on. With prepend, the new matrix
// applies to points before the existing transform. With append, it applies after. For example,
// translating by (10, 0) and then rotating 90 degrees moves the point (0, 0) to (10, 0) with
// prepend, but to (0, 10) with append.
GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order);
GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order);
// The angle is in degrees, as in the GDI+ flat API.
GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order);
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix);
// The page unit and page scale combine with the world transform to map world coordinates to device
// pixels.
GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit);
GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit);
GpStatus GdipSetPageScale(GpGraphics* graphics, REAL scale);
GpStatus GdipGetPageScale(GpGraphics* graphics, REAL* scale);
// Dots per inch of the surface on each axis; together with the page unit this fixes how many
// pixels one page unit covers.
GpStatus GdipGetDpiX(GpGraphics* graphics, REAL* dpi);
GpStatus GdipGetDpiY(GpGraphics* graphics, REAL* dpi);
GpStatus GdipTransformPoints(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                             GpPointF* points, int count);
GpStatus GdipTransformPointsI(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                              GpPoint* points, int count);

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2);
// Consecutive points are joined, so count points give count minus one segments; for example, 4
// points draw 3 connected segments.
GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
// The arc lies on the ellipse bounded by x, y, width and height. Both angles are in degrees and
// measured from the positive x axis.
GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle);
GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height, REAL startAngle,
                      REAL sweepAngle);
GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                        REAL y3, REAL x4, REAL y4);
GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2, int x3, int y3,
                         int x4, int y4);
// The first point starts the first curve and each further three points add one curve, so count
// must be 3n+1; for example, 7 points draw 2 joined Bézier curves.
GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
// A rectangle with a negative width or height draws nothing, as in GDI+.
GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height);
// Draws count rectangles from the array, each with the same pen.
GpStatus GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const GpRectF* rects, int count);
GpStatus GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const GpRect* rects, int count);
GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height);
GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle);
GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height, REAL startAngle,
                      REAL sweepAngle);
// The last point is joined back to the first, unlike GdipDrawLines.
GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path);
// Draws a cardinal spline through every point. The variants with 2 in the name add a tension
// argument, and GdipDrawCurve3 draws only numberOfSegments segments starting at points[offset];
// for example, with 5 points, offset 1 and 2 segments, the curve runs from points[1] to points[3].
GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count, REAL tension);
GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count, REAL tension);
GpStatus GdipDrawCurve3(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count, int offset,
                        int numberOfSegments, REAL tension);
GpStatus GdipDrawCurve3I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count, int offset,
                         int numberOfSegments, REAL tension);
// Like GdipDrawCurve, but the spline also runs from the last point back to the first.
GpStatus GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count);
GpStatus GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count);
GpStatus GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count,
                              REAL tension);
GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count,
                               REAL tension);

// Sets every pixel inside the clip to the colour (no blending).
GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color);
// Fill functions paint the inside of a shape with a brush instead of outlining it with a pen; each
// has an int variant.
GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height);
GpStatus GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, int count);
GpStatus GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const GpRect* rects, int count);
// GpFillMode decides which areas of a self-crossing outline are inside. Alternate fills by the
// even-odd rule, while winding fills every area the outline encircles.
GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                         GpFillMode fillMode);
GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count,
                          GpFillMode fillMode);
GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height);
GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle);
GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height,
                      REAL startAngle, REAL sweepAngle);
GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path);
// Fills the area enclosed by the closed cardinal spline through the points; the 2 variants add a
// tension argument and a fill mode.
GpStatus GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count);
GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count);
GpStatus GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                              REAL tension, GpFillMode fillMode);
GpStatus GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count,
                               REAL tension, GpFillMode fillMode);
GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region);
// The cached bitmap is placed with its top-left corner at integer surface coordinates x and y.
GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, int x, int y);

// The enumeration variants differ only in how the destination is given: a point, an array of
// points, or a rectangle, in REAL or int form. The SrcRect forms also pick a part of the metafile
// in srcUnit.
GpStatus GdipEnumerateMetafileDestPoint(GpGraphics* graphics, const GpMetafile* metafile,
                                        const GpPointF* destPoint, EnumerateMetafileProc callback,
                                        void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestPointI(GpGraphics* graphics, const GpMetafile* metafile,
                                         const GpPoint* destPoint, EnumerateMetafileProc callback,
                                         void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestPoints(GpGraphics* graphics, const GpMetafile* metafile,
                                         const GpPointF* destPoints, int count,
                                         EnumerateMetafileProc callback, void* callbackData,
                                         const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestPointsI(GpGraphics* graphics, const GpMetafile* metafile,
                                          const GpPoint* destPoints, int count,
                                          EnumerateMetafileProc callback, void* callbackData,
                                          const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestRect(GpGraphics* graphics, const GpMetafile* metafile,
                                       const GpRectF* destRect, EnumerateMetafileProc callback,
                                       void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileDestRectI(GpGraphics* graphics, const GpMetafile* metafile,
                                        const GpRect* destRect, EnumerateMetafileProc callback,
                                        void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPoint(GpGraphics* graphics, const GpMetafile* metafile,
                                               const GpPointF* destPoint, const GpRectF* srcRect,
                                               GpUnit srcUnit, EnumerateMetafileProc callback,
                                               void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPointI(GpGraphics* graphics, const GpMetafile* metafile,
                                                const GpPoint* destPoint, const GpRect* srcRect,
                                                GpUnit srcUnit, EnumerateMetafileProc callback,
                                                void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPoints(GpGraphics* graphics, const GpMetafile* metafile,
                                                const GpPointF* destPoints, int count, const GpRectF* srcRect,
                                                GpUnit srcUnit, EnumerateMetafileProc callback,
                                                void* callbackData, const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestPointsI(GpGraphics* graphics, const GpMetafile* metafile,
                                                 const GpPoint* destPoints, int count, const GpRect* srcRect,
                                                 GpUnit srcUnit, EnumerateMetafileProc callback,
                                                 void* callbackData,
                                                 const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestRect(GpGraphics* graphics, const GpMetafile* metafile,
                                              const GpRectF* destRect, const GpRectF* srcRect, GpUnit srcUnit,
                                              EnumerateMetafileProc callback, void* callbackData,
                                              const GpImageAttributes* imageAttributes);
GpStatus GdipEnumerateMetafileSrcRectDestRectI(GpGraphics* graphics, const GpMetafile* metafile,
                                               const GpRect* destRect, const GpRect* srcRect, GpUnit srcUnit,
                                               EnumerateMetafileProc callback, void* callbackData,
                                               const GpImageAttributes* imageAttributes);

// GpCombineMode sets how the new area merges with the current clip: replace, intersect, union,
// xor, exclude or complement. GdipSetClipGraphics takes the area from the clip of srcgraphics.
GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* srcgraphics, GpCombineMode combineMode);
GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                         GpCombineMode combineMode);
GpStatus GdipSetClipRectI(GpGraphics* graphics, int x, int y, int width, int height,
                          GpCombineMode combineMode);
GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, GpCombineMode combineMode);
GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, GpCombineMode combineMode);
GpStatus GdipSetClipHrgn(GpGraphics* graphics, HRGN hRgn, GpCombineMode combineMode);
GpStatus GdipResetClip(GpGraphics* graphics);
// Shifts the current clip by dx and dy without changing its shape.
GpStatus GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy);
GpStatus GdipTranslateClipI(GpGraphics* graphics, int dx, int dy);
// Writes the clip into a region the caller has already created.
GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region);
// Gives the bounds of the clip alone. The Visible variants below also intersect the clip with the
// surface's drawable area, so their result can be smaller.
GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect);
GpStatus GdipGetVisibleClipBounds(GpGraphics* graphics, GpRectF* rect);
GpStatus GdipGetVisibleClipBoundsI(GpGraphics* graphics, GpRect* rect);
GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleClipEmpty(GpGraphics* graphics, BOOL* result);
// Writes through result whether the point or rectangle falls inside the visible clip, so a caller
// can skip drawing that would be cut away.
GpStatus GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result);
GpStatus GdipIsVisiblePointI(GpGraphics* graphics, int x, int y, BOOL* result);
GpStatus GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result);
GpStatus GdipIsVisibleRectI(GpGraphics* graphics, int x, int y, int width, int height, BOOL* result);

// The state token written here is what GdipRestoreGraphics needs to bring back transforms, clip
// and modes. In GDI+, restoring a state also discards any states saved after it.
GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state);
GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state);
// Opens a nested container in which srcrect, measured in unit, maps onto dstrect on the surface.
// The token must later go to GdipEndContainer, which brings back the state from before the
// container.
GpStatus GdipBeginContainer(GpGraphics* graphics, const GpRectF* dstrect, const GpRectF* srcrect, GpUnit unit,
                            GraphicsContainer* state);
GpStatus GdipBeginContainerI(GpGraphics* graphics, const GpRect* dstrect, const GpRect* srcrect, GpUnit unit,
                             GraphicsContainer* state);
// Opens a container with no coordinate mapping; only the current state is saved for
// GdipEndContainer.
GpStatus GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state);
GpStatus GdipEndContainer(GpGraphics* graphics, GraphicsContainer state);
// Comments only mean something in metafiles; on other surfaces they are accepted and ignored.
GpStatus GdipComment(GpGraphics* graphics, UINT sizeData, const BYTE* data);
