#pragma once
// Building GDI+ paths: figures are appended in GDI+'s point/type form, with GDI+'s geometry
// (arcs by true angle, clockwise in y-down coordinates; ellipses as four Béziers starting at the
// right; cardinal splines converted to Béziers).

#include "platform/gdiplus/objects.h"

namespace platform::gdiplus {

// Whole-number points as float points (the …I functions' arrays); none for a negative count.
std::vector<GpPointF> FloatPoints(const GpPoint* points, int count);

// Appends a point; it starts a figure when the path expects one, otherwise it is joined on
// (a first point equal to the figure's last point is not repeated).
void AppendPoint(GpPath& path, GpPointF point, BYTE type, bool joinFirst);
void AddLines(GpPath& path, const GpPointF* points, int count);
// count = 1 + 3k points.
void AddBeziers(GpPath& path, const GpPointF* points, int count);
void AddArc(GpPath& path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
void AddEllipse(GpPath& path, REAL x, REAL y, REAL width, REAL height);
void AddRectangle(GpPath& path, REAL x, REAL y, REAL width, REAL height);
void AddPie(GpPath& path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle);
void AddPolygon(GpPath& path, const GpPointF* points, int count);
// True when `segments` (at least one) curve segments from points[offset] lie within `count` points;
// computed without overflow, whatever the numbers.
bool CurveSegmentsFit(int count, int offset, int segments);
// Cardinal spline through points[offset .. offset + segments], as GDI+ (tension 0.5 by default).
void AddCurve(GpPath& path, const GpPointF* points, int count, int offset, int segments, REAL tension);
void AddClosedCurve(GpPath& path, const GpPointF* points, int count, REAL tension);
void CloseFigure(GpPath& path);
// Replaces the path's figures with those of a Qt path (kept fill mode).
void SetFromPainterPath(GpPath& path, const QPainterPath& qpath);

} // namespace platform::gdiplus
