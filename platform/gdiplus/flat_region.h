/*
 * Declares the region functions: creating regions from nothing (infinite), rectangles, paths or
 * region data; combining and transforming them in place; and querying bounds, emptiness, equality,
 * visibility, serialised data and scan rectangles. Each takes and returns GpRegion handles, with
 * results written through pointer arguments.
 */
#pragma once
// GDI+ flat functions of regions (GpRegion): areas of the plane built from rectangles and paths,
// or the infinite plane. GDI regions (HRGN) do not exist on this platform: the functions that
// exchange them return NotImplemented.

#include "platform/gdiplus/gdiplus_types.h"

GpStatus GdipCreateRegion(GpRegion** region); // infinite
GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region);
GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region);
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region);
GpStatus GdipCreateRegionHrgn(HRGN hrgn, GpRegion** region);
// Region data as GdipGetRegionData writes it; every size is checked.
GpStatus GdipCreateRegionRgnData(const BYTE* data, int size, GpRegion** region);
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone);
GpStatus GdipDeleteRegion(GpRegion* region);
GpStatus GdipSetInfinite(GpRegion* region);
GpStatus GdipSetEmpty(GpRegion* region);
// Each combine call rewrites the first region, merging it with the rectangle, path or second
// region by the GpCombineMode.
GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, GpCombineMode mode);
GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, GpCombineMode mode);
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, GpCombineMode mode);
GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, GpCombineMode mode);
GpStatus GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy);
GpStatus GdipTranslateRegionI(GpRegion* region, int dx, int dy);
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix);
// The bounds, empty, infinite and equality queries need a registered graphics handle; the
// visibility tests accept a null one.
GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect);
GpStatus GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, GpRect* rect);
// Reports the exact byte count that GdipGetRegionData needs for the same unchanged region.
GpStatus GdipGetRegionDataSize(GpRegion* region, UINT* bufferSize);
GpStatus GdipGetRegionData(GpRegion* region, BYTE* buffer, UINT bufferSize, UINT* sizeFilled);
GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn);
GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleRegionPointI(GpRegion* region, int x, int y, GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleRegionRect(GpRegion* region, REAL x, REAL y, REAL width, REAL height,
                                 GpGraphics* graphics, BOOL* result);
GpStatus GdipIsVisibleRegionRectI(GpRegion* region, int x, int y, int width, int height, GpGraphics* graphics,
                                  BOOL* result);
// The matrix is applied to the area before it is split into rectangles; the count call gives the
// room the scan getters need.
GpStatus GdipGetRegionScansCount(GpRegion* region, UINT* count, GpMatrix* matrix);
GpStatus GdipGetRegionScans(GpRegion* region, GpRectF* rects, int* count, GpMatrix* matrix);
GpStatus GdipGetRegionScansI(GpRegion* region, GpRect* rects, int* count, GpMatrix* matrix);
