#pragma once
// Region arithmetic shared by the region functions and the surface's clip.

#include "platform/gdiplus/objects.h"

#include <QRect>

#include <vector>

namespace platform::gdiplus {

// GDI+'s infinite region as a rectangle.
constexpr double kInfiniteStart = -4194304.0;
constexpr double kInfiniteSize = 8388608.0;

QPainterPath InfinitePath();
// `target` combined with `other` by a GDI+ combine mode; false for an unknown mode.
bool CombineRegions(GpRegion& target, const GpRegion& other, GpCombineMode mode);
bool IsEmptyArea(const QPainterPath& area);
// The region's pixels (pixel centres inside) as rectangles of runs, merged down the rows.
std::vector<QRect> RegionScans(const QPainterPath& area);

} // namespace platform::gdiplus
