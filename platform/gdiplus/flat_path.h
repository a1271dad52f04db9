/*
 * Declares the path entry points. They cover creation and lifetime; reading back points, types and
 * fill mode; figure and marker flags; adding shapes in float and integer (I) forms; and whole-path
 * operations such as transform, flatten, widen, warp, bounds and hit tests. Handles come from the
 * create and clone calls and are released by GdipDeletePath. Every other call takes an existing
 * handle and returns InvalidParameter when it is not registered.
 */
#pragma once
// GDI+ flat functions of paths (GpPath), with GDI+'s meaning and status values.

#include "platform/gdiplus/gdiplus_types.h"

// Creates an empty path; the fill mode must be Alternate or Winding.
GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path);
// `count` points and as many types; types out of GDI+'s range give InvalidParameter.
GpStatus GdipCreatePath2(const GpPointF* points, const BYTE* types, int count, GpFillMode fillMode,
                         GpPath** path);
GpStatus GdipCreatePath2I(const GpPoint* points, const BYTE* types, int count, GpFillMode fillMode,
                          GpPath** path);
// The clone is independent; deleting or changing one path leaves the other as it was.
GpStatus GdipClonePath(GpPath* path, GpPath** clone);
GpStatus GdipDeletePath(GpPath* path);
GpStatus GdipResetPath(GpPath* path);
GpStatus GdipGetPointCount(GpPath* path, int* count);
// A null buffer gives InvalidParameter, and a non-null buffer smaller than the point count gives
// InsufficientBuffer.
GpStatus GdipGetPathTypes(GpPath* path, BYTE* types, int count);
GpStatus GdipGetPathPoints(GpPath* path, GpPointF* points, int count);
GpStatus GdipGetPathPointsI(GpPath* path, GpPoint* points, int count);
GpStatus GdipGetPathFillMode(GpPath* path, GpFillMode* fillMode);
GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode);
// pathData->Count must be the point count; Points and Types are filled.
GpStatus GdipGetPathData(GpPath* path, GpPathData* pathData);
GpStatus GdipStartPathFigure(GpPath* path);
// Closes only the current figure, while the plural form closes every figure.
GpStatus GdipClosePathFigure(GpPath* path);
GpStatus GdipClosePathFigures(GpPath* path);
GpStatus GdipSetPathMarker(GpPath* path);
GpStatus GdipClearPathMarkers(GpPath* path);
// Reverses the point order and each figure's direction, keeping close flags on the figures' last
// points.
GpStatus GdipReversePath(GpPath* path);
GpStatus GdipGetPathLastPoint(GpPath* path, GpPointF* lastPoint);
GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2);
GpStatus GdipAddPathLineI(GpPath* path, int x1, int y1, int x2, int y2);
GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathLine2I(GpPath* path, const GpPoint* points, int count);
GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle);
GpStatus GdipAddPathArcI(GpPath* path, int x, int y, int width, int height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4,
                           REAL y4);
GpStatus GdipAddPathBezierI(GpPath* path, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
GpStatus GdipAddPathBeziers(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathBeziersI(GpPath* path, const GpPoint* points, int count);
GpStatus GdipAddPathCurve(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathCurveI(GpPath* path, const GpPoint* points, int count);
GpStatus GdipAddPathCurve2(GpPath* path, const GpPointF* points, int count, REAL tension);
GpStatus GdipAddPathCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension);
GpStatus GdipAddPathCurve3(GpPath* path, const GpPointF* points, int count, int offset, int numberOfSegments,
                           REAL tension);
GpStatus GdipAddPathCurve3I(GpPath* path, const GpPoint* points, int count, int offset, int numberOfSegments,
                            REAL tension);
GpStatus GdipAddPathClosedCurve(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathClosedCurveI(GpPath* path, const GpPoint* points, int count);
GpStatus GdipAddPathClosedCurve2(GpPath* path, const GpPointF* points, int count, REAL tension);
GpStatus GdipAddPathClosedCurve2I(GpPath* path, const GpPoint* points, int count, REAL tension);
GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathRectangleI(GpPath* path, int x, int y, int width, int height);
GpStatus GdipAddPathRectangles(GpPath* path, const GpRectF* rects, int count);
GpStatus GdipAddPathRectanglesI(GpPath* path, const GpRect* rects, int count);
GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height);
GpStatus GdipAddPathEllipseI(GpPath* path, int x, int y, int width, int height);
GpStatus GdipAddPathPie(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                        REAL sweepAngle);
GpStatus GdipAddPathPieI(GpPath* path, int x, int y, int width, int height, REAL startAngle, REAL sweepAngle);
GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, int count);
GpStatus GdipAddPathPolygonI(GpPath* path, const GpPoint* points, int count);
// With connect set, the added path's first figure can join an open figure at the end of the
// target.
GpStatus GdipAddPathPath(GpPath* path, const GpPath* addingPath, BOOL connect);
GpStatus GdipTransformPath(GpPath* path, GpMatrix* matrix);
// The flatness argument is accepted but not used.
GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness);
// Widening an empty path returns OutOfMemory.
GpStatus GdipWidenPath(GpPath* path, GpPen* pen, GpMatrix* matrix, REAL flatness);
GpStatus GdipWindingModeOutline(GpPath* path, GpMatrix* matrix, REAL flatness);
// count must be 3 or 4, and the source width and height must not be zero.
GpStatus GdipWarpPath(GpPath* path, GpMatrix* matrix, const GpPointF* points, int count, REAL srcx, REAL srcy,
                      REAL srcwidth, REAL srcheight, GpWarpMode warpMode, REAL flatness);
GpStatus GdipGetPathWorldBounds(GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen);
GpStatus GdipGetPathWorldBoundsI(GpPath* path, GpRect* bounds, const GpMatrix* matrix, const GpPen* pen);
// The graphics handle is validated but does not affect the result.
GpStatus GdipIsVisiblePathPoint(GpPath* path, REAL x, REAL y, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisiblePathPointI(GpPath* path, int x, int y, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsOutlineVisiblePathPoint(GpPath* path, REAL x, REAL y, GpPen* pen, GpGraphics* graphics,
                                       BOOL* result);
GpStatus GdipIsOutlineVisiblePathPointI(GpPath* path, int x, int y, GpPen* pen, GpGraphics* graphics,
                                        BOOL* result);
