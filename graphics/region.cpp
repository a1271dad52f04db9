/*
 * Wraps one native GDI+ region handle, kept in the base's TypedHandle and reached through R().
 * Every Create method and CloneRegion send the native status and the new handle through Adopt, so
 * a region already held is handed to AdoptCreated with a deleter instead of being leaked.
 * DeleteRegion and the destructor release the handle. Mutators and predicates pass R() straight to
 * the flat API and send each status to Record. The getters return a zeroed value and give the
 * status only to Record, so a zero result alone does not tell a failure from a real zero.
 */
#include "graphics/region.h"

#include "graphics/graphics_surface.h"
#include "graphics/matrix.h"
#include "graphics/path.h"

using graphics_detail::Handle;
using graphics_detail::Record;

GdiplusRegion& GdiplusRegion::operator=(GdiplusRegion&& other) noexcept {
    // The self check matters: without it DeleteRegion would free the very region that TakeFrom is
    // about to take.
    if (this != &other) {
        DeleteRegion();
        TakeFrom(other);
    }
    return *this;
}

GdiplusRegion::~GdiplusRegion() {
    DeleteRegion();
}

bool GdiplusRegion::DeleteRegion() {
    // With no region held, this returns false and sends nothing to Record.
    if (TypedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDeleteRegion(R()));
    // The handle is cleared even when the native delete fails, so the destructor never deletes the
    // same handle twice.
    SetNativeHandle(nullptr);
    return ok;
}

bool GdiplusRegion::Adopt(GpStatus status, GpRegion* made) {
    // The lambda deletes whatever R() holds at the moment AdoptCreated runs it, which lets each
    // Create and CloneRegion replace a held region.
    return AdoptCreated(status, made, [this] { GdipDeleteRegion(R()); });
}

bool GdiplusRegion::CreateRegion() {
    GpRegion* made = nullptr;
    const GpStatus created = GdipCreateRegion(&made);
    return Adopt(created, made);
}

bool GdiplusRegion::CreateRegionRect(const RectF& rect) {
    GpRegion* made = nullptr;
    const GpStatus created = GdipCreateRegionRect(&rect, &made);
    return Adopt(created, made);
}

bool GdiplusRegion::CreateRegionRectI(const Rect& rect) {
    GpRegion* made = nullptr;
    const GpStatus created = GdipCreateRegionRectI(&rect, &made);
    return Adopt(created, made);
}

bool GdiplusRegion::CreateRegionPath(const GdiplusGraphicsPath& path) {
    GpRegion* made = nullptr;
    const GpStatus created = GdipCreateRegionPath(Handle<GpPath>(path), &made);
    return Adopt(created, made);
}

bool GdiplusRegion::CreateRegionHrgn(HRGN hrgn) {
    GpRegion* made = nullptr;
    const GpStatus created = GdipCreateRegionHrgn(hrgn, &made);
    return Adopt(created, made);
}

bool GdiplusRegion::CreateRegionRgnData(const std::string& data, int size) {
    // A 40-byte string with size 48, or any negative size, stops here and never reaches the native
    // call.
    if (size < 0 || size_t(size) > data.size()) {
        return Record(InvalidParameter); // the size must not reach past the bytes given
    }
    GpRegion* made = nullptr;
    const GpStatus created = GdipCreateRegionRgnData(reinterpret_cast<const BYTE*>(data.data()), size, &made);
    return Adopt(created, made);
}

bool GdiplusRegion::CloneRegion(GdiplusRegion& target) const {
    GpRegion* made = nullptr;
    const GpStatus created = GdipCloneRegion(R(), &made);
    // The copy is adopted by target, so it is target's old region that gets replaced; this region
    // is left as it was.
    return target.Adopt(created, made);
}

bool GdiplusRegion::SetInfinite() {
    return Record(GdipSetInfinite(R()));
}

bool GdiplusRegion::SetEmpty() {
    return Record(GdipSetEmpty(R()));
}

bool GdiplusRegion::CombineRegionRect(const RectF& rect, std::optional<int> mode) {
    // With no mode given, 1 is used: CombineRegionRect(r) intersects with r, while
    // CombineRegionRect(r, 2) unions it, by the modes listed in the header.
    return Record(GdipCombineRegionRect(R(), &rect, GpCombineMode(mode.value_or(1))));
}

bool GdiplusRegion::CombineRegionRectI(const Rect& rect, std::optional<int> mode) {
    return Record(GdipCombineRegionRectI(R(), &rect, GpCombineMode(mode.value_or(1))));
}

bool GdiplusRegion::CombineRegionRegion(const GdiplusRegion& region, std::optional<int> mode) {
    return Record(GdipCombineRegionRegion(R(), region.R(), GpCombineMode(mode.value_or(1))));
}

bool GdiplusRegion::CombineRegionPath(const GdiplusGraphicsPath& path, std::optional<int> mode) {
    return Record(GdipCombineRegionPath(R(), Handle<GpPath>(path), GpCombineMode(mode.value_or(1))));
}

bool GdiplusRegion::TranslateRegion(REAL dx, REAL dy) {
    return Record(GdipTranslateRegion(R(), dx, dy));
}

bool GdiplusRegion::TranslateRegionI(int dx, int dy) {
    return Record(GdipTranslateRegionI(R(), dx, dy));
}

bool GdiplusRegion::TransformRegion(const GdiplusMatrix& matrix) {
    return Record(GdipTransformRegion(R(), Handle<GpMatrix>(matrix)));
}

RectF GdiplusRegion::GetRegionBounds(const GdiplusGraphics& graphics) const {
    // Starts at zero, so a call that writes nothing yields an empty rectangle.
    RectF rect{0, 0, 0, 0};
    Record(GdipGetRegionBounds(R(), Handle<GpGraphics>(graphics), &rect));
    return rect;
}

Rect GdiplusRegion::GetRegionBoundsI(const GdiplusGraphics& graphics) const {
    Rect rect{0, 0, 0, 0};
    Record(GdipGetRegionBoundsI(R(), Handle<GpGraphics>(graphics), &rect));
    return rect;
}

UINT GdiplusRegion::GetRegionDataSize() const {
    UINT size = 0;
    Record(GdipGetRegionDataSize(R(), &size));
    return size;
}

std::string GdiplusRegion::GetRegionData(UINT bufferSize, UINT& sizeFilled) const {
    // The string is always bufferSize long, however much was filled, and sizeFilled says how many
    // bytes hold data. Sizing it with GetRegionDataSize and passing the string and sizeFilled to
    // CreateRegionRgnData rebuilds the region.
    std::string buffer(bufferSize, '\0');
    sizeFilled = 0;
    Record(GdipGetRegionData(R(), reinterpret_cast<BYTE*>(buffer.data()), bufferSize, &sizeFilled));
    return buffer;
}

HRGN GdiplusRegion::GetRegionHRgn(const GdiplusGraphics& graphics) const {
    HRGN hrgn = nullptr;
    Record(GdipGetRegionHRgn(R(), Handle<GpGraphics>(graphics), &hrgn));
    return hrgn;
}

bool GdiplusRegion::IsEmptyRegion(const GdiplusGraphics& graphics) const {
    // Starts at false, so a query that writes nothing reads as false; the same holds for each
    // predicate below.
    BOOL result = 0;
    Record(GdipIsEmptyRegion(R(), Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusRegion::IsInfiniteRegion(const GdiplusGraphics& graphics) const {
    BOOL result = 0;
    Record(GdipIsInfiniteRegion(R(), Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusRegion::IsEqualRegion(const GdiplusRegion& region, const GdiplusGraphics& graphics) const {
    BOOL result = 0;
    Record(GdipIsEqualRegion(R(), region.R(), Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusRegion::IsVisibleRegionPoint(const PointF& point, const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    // graphics may be null, which is the header's default, and it is handed to Handle<GpGraphics>
    // as given.
    Record(GdipIsVisibleRegionPoint(R(), point.X, point.Y, Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusRegion::IsVisibleRegionPointI(const Point& point, const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    Record(GdipIsVisibleRegionPointI(R(), point.X, point.Y, Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

bool GdiplusRegion::IsVisibleRegionRect(const RectF& rect, const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    Record(GdipIsVisibleRegionRect(R(), rect.X, rect.Y, rect.Width, rect.Height, Handle<GpGraphics>(graphics),
                                   &result));
    return result != 0;
}

bool GdiplusRegion::IsVisibleRegionRectI(const Rect& rect, const GdiplusGraphics* graphics) const {
    BOOL result = 0;
    Record(GdipIsVisibleRegionRectI(R(), rect.X, rect.Y, rect.Width, rect.Height,
                                    Handle<GpGraphics>(graphics), &result));
    return result != 0;
}

UINT GdiplusRegion::GetRegionScansCount(const GdiplusMatrix& matrix) const {
    UINT count = 0;
    Record(GdipGetRegionScansCount(R(), &count, Handle<GpMatrix>(matrix)));
    return count;
}

int GdiplusRegion::GetRegionScans(const GdiplusMatrix& matrix, std::vector<RectF>& rects) const {
    UINT count = 0;
    // If the count cannot be read, this returns 0 and leaves rects as the caller passed it.
    if (!Record(GdipGetRegionScansCount(R(), &count, Handle<GpMatrix>(matrix)))) {
        return 0;
    }
    rects.assign(count, RectF{0, 0, 0, 0});
    // filled goes in as the room in rects and comes back as the number of scans written. With a
    // count of 3, rects holds three zero rectangles and 3 is passed.
    int filled = int(count);
    Record(GdipGetRegionScans(R(), rects.data(), &filled, Handle<GpMatrix>(matrix)));
    return filled;
}

int GdiplusRegion::GetRegionScansI(const GdiplusMatrix& matrix, std::vector<Rect>& rects) const {
    UINT count = 0;
    // This uses the same two steps as GetRegionScans, count first and then fill, but with integer
    // rectangles.
    if (!Record(GdipGetRegionScansCount(R(), &count, Handle<GpMatrix>(matrix)))) {
        return 0;
    }
    rects.assign(count, Rect{0, 0, 0, 0});
    int filled = int(count);
    Record(GdipGetRegionScansI(R(), rects.data(), &filled, Handle<GpMatrix>(matrix)));
    return filled;
}
