/*
 * GdiplusRegion holds at most one native region through GdiplusBase. It can be moved, but because
 * move operations are declared and no copy operations are, it cannot be copied. Create methods
 * replace the held region, and the other methods read or change it through R(). GdiplusGraphics is
 * a friend so that its own calls can reach R().
 */
#pragma once
// A GDI+ region: an area built from rectangles and paths, or the infinite plane. Combine modes:
// 0 replace, 1 intersect, 2 union, 3 xor, 4 exclude, 5 complement (1 when left out).

#include "graphics/gdiplus_base.h"

class GdiplusGraphics;
class GdiplusGraphicsPath;
class GdiplusMatrix;

class GdiplusRegion : public GdiplusBase {
public:
    GdiplusRegion() = default;
    GdiplusRegion(GdiplusRegion&& other) noexcept : GdiplusBase(std::move(other)) {}
    // Releases this object's region before taking the one held by other.
    GdiplusRegion& operator=(GdiplusRegion&& other) noexcept;
    ~GdiplusRegion() override;

    bool DeleteRegion();
    bool CreateRegion(); // infinite
    bool CreateRegionRect(const RectF& rect);
    bool CreateRegionRectI(const Rect& rect);
    bool CreateRegionPath(const GdiplusGraphicsPath& path);
    bool CreateRegionHrgn(HRGN hrgn);
    // size counts the bytes of data that are used, and it must lie between 0 and data.size().
    bool CreateRegionRgnData(const std::string& data, int size);
    bool CloneRegion(GdiplusRegion& target) const;
    bool SetInfinite();
    bool SetEmpty();
    bool CombineRegionRect(const RectF& rect, std::optional<int> mode = {});
    bool CombineRegionRectI(const Rect& rect, std::optional<int> mode = {});
    bool CombineRegionRegion(const GdiplusRegion& region, std::optional<int> mode = {});
    bool CombineRegionPath(const GdiplusGraphicsPath& path, std::optional<int> mode = {});
    bool TranslateRegion(REAL dx, REAL dy);
    bool TranslateRegionI(int dx, int dy);
    bool TransformRegion(const GdiplusMatrix& matrix);
    RectF GetRegionBounds(const GdiplusGraphics& graphics) const;
    Rect GetRegionBoundsI(const GdiplusGraphics& graphics) const;
    UINT GetRegionDataSize() const;
    // Returns bufferSize bytes, of which only the first sizeFilled hold region data.
    std::string GetRegionData(UINT bufferSize, UINT& sizeFilled) const;
    HRGN GetRegionHRgn(const GdiplusGraphics& graphics) const;
    bool IsEmptyRegion(const GdiplusGraphics& graphics) const;
    bool IsInfiniteRegion(const GdiplusGraphics& graphics) const;
    bool IsEqualRegion(const GdiplusRegion& region, const GdiplusGraphics& graphics) const;
    // graphics may be left null.
    bool IsVisibleRegionPoint(const PointF& point, const GdiplusGraphics* graphics = nullptr) const;
    bool IsVisibleRegionPointI(const Point& point, const GdiplusGraphics* graphics = nullptr) const;
    bool IsVisibleRegionRect(const RectF& rect, const GdiplusGraphics* graphics = nullptr) const;
    bool IsVisibleRegionRectI(const Rect& rect, const GdiplusGraphics* graphics = nullptr) const;
    UINT GetRegionScansCount(const GdiplusMatrix& matrix) const;
    int GetRegionScans(const GdiplusMatrix& matrix, std::vector<RectF>& rects) const;
    // Each of these replaces rects, returns the number of scans written, and returns 0 when the
    // count cannot be read.
    int GetRegionScansI(const GdiplusMatrix& matrix, std::vector<Rect>& rects) const;

private:
    friend class GdiplusGraphics;
    // Null while no region is held.
    GpRegion* R() const { return static_cast<GpRegion*>(TypedHandle); }
    // Takes a newly made handle together with its creation status, replacing any region held.
    bool Adopt(GpStatus status, GpRegion* made);
};
