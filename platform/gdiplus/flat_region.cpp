/*
 * Implements the region functions on top of a registry of handles: each call looks up its handle
 * with Find and returns InvalidParameter when the handle is not registered. A region is either
 * flagged infinite (the default-constructed GpRegion) or holds a QPainterPath area; region-built
 * areas get the winding fill rule through AreaRegion. Combining goes through CombineRegions, and
 * scan lists come from RegionScans after the area is mapped by a matrix. Serialise and Parse
 * exchange a binary form with a size, a checksum, a version and exactly one node, and Parse
 * accepts only that shape. The handles made here are released by GdipDeleteRegion.
 */
#include "platform/gdiplus/flat_region.h"

#include "platform/bytes/little_endian.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/path_geometry.h"
#include "platform/gdiplus/region_ops.h"
#include "platform/gdiplus/surface_painter.h"

#include <cmath>
#include <cstring>

using namespace platform::gdiplus;

namespace {

// Runs `f` on the registered region and returns whatever `f` returns; an unknown handle never
// reaches `f`.
template <class F> GpStatus WithRegion(GpRegion* handle, F&& f) {
    GpRegion* r = Find<GpRegion>(handle);
    return r == nullptr ? InvalidParameter : f(*r);
}

// Accepts a null graphics and rejects only an unregistered non-null one; callers that need a
// graphics object test for null themselves.
bool GraphicsOk(GpGraphics* graphics) {
    return graphics == nullptr || Find<GpGraphics>(graphics) != nullptr;
}

// normalized() makes negative sizes describe the same area: (10, 10, -4, 5) becomes x 6 to 10, y
// 10 to 15.
QPainterPath RectPath(double x, double y, double w, double h) {
    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    p.addRect(QRectF(x, y, w, h).normalized());
    return p;
}

// Takes the path by value and forces the winding rule, so every region built from a rectangle, a
// parsed path or a combined path shares one fill rule.
GpRegion AreaRegion(QPainterPath area) {
    GpRegion r;
    r.infinite = false;
    area.setFillRule(Qt::WindingFill);
    r.area = area;
    return r;
}

// A false result from CombineRegions turns into InvalidParameter; the region is changed in place.
GpStatus Combine(GpRegion* region, const GpRegion& other, GpCombineMode mode) {
    return WithRegion(region,
                      [&](GpRegion& r) { return CombineRegions(r, other, mode) ? Ok : InvalidParameter; });
}

// Region data: a 16-byte header (size of what follows the first two fields, checksum, version,
// combine count 0) and one node: infinite, empty, or a path in point/type form.
constexpr quint32 kRegionVersion = 0xDBC01002;
constexpr quint32 kPathVersion = 0xDBC01001;
constexpr quint32 kNodePath = 0x10000001;
constexpr quint32 kNodeEmpty = 0x10000002;
constexpr quint32 kNodeInfinite = 0x10000003;

// Appends `v` as 4 little-endian bytes, the byte order Get reads back.
void Put(std::vector<BYTE>& out, quint32 v) {
    platform::AppendLittleEndian(out, v, 4);
}

// Rolling multiply-by-31 hash that wraps modulo 2^32: the bytes {1, 2} give 1 * 31 + 2 = 33.
quint32 Checksum(const BYTE* data, size_t size) {
    quint32 sum = 0;
    for (size_t i = 0; i < size; ++i) {
        sum = sum * 31 + data[i];
    }
    return sum;
}

// Builds the body first, because the leading size and checksum are computed from it. An infinite
// or empty region gives a 12-byte body and a 20-byte record.
std::vector<BYTE> Serialise(const GpRegion& r) {
    std::vector<BYTE> body;
    Put(body, kRegionVersion);
    Put(body, 0);
    if (r.infinite) {
        Put(body, kNodeInfinite);
    } else if (IsEmptyArea(r.area)) {
        Put(body, kNodeEmpty);
    } else {
        GpPath path;
        SetFromPainterPath(path, r.area);
        const quint32 n = quint32(path.points.size());
        // Rounds the type-byte count up to a multiple of 4: with 5 points this is 8, so 3 zero
        // bytes are padded after the types.
        const quint32 typeBytes = (n + 3) / 4 * 4;
        Put(body, kNodePath);
        // Size of the path part: 12 bytes of path header (version, count, fill flag), 8 bytes per
        // point and the padded types. For 5 points this is 12 + 40 + 8 = 60.
        Put(body, 12 + n * 8 + typeBytes);
        Put(body, kPathVersion);
        Put(body, n);
        Put(body, 1); // winding
        for (const GpPointF& p : path.points) {
            quint32 bits;
            // memcpy copies the float's bit pattern into an integer without breaking aliasing
            // rules; Parse reverses this step.
            std::memcpy(&bits, &p.X, 4);
            Put(body, bits);
            std::memcpy(&bits, &p.Y, 4);
            Put(body, bits);
        }
        body.insert(body.end(), path.types.begin(), path.types.end());
        body.resize(body.size() + (typeBytes - n), 0);
    }
    std::vector<BYTE> out;
    // The first field is the body size plus 4, so it counts the checksum field and the body; Parse
    // subtracts the 4 again.
    Put(out, quint32(body.size() + 4));
    Put(out, Checksum(body.data(), body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

quint32 Get(const BYTE* p) {
    return quint32(platform::LoadLittleEndian(p, 4));
}

// Checks each size before reading through it. Any bytes past the declared size are ignored, and a
// false result leaves `r` untouched.
bool Parse(const BYTE* data, size_t size, GpRegion& r) {
    // 20 bytes is the smallest record, an infinite or empty node; a declared size of at least 16
    // means the version, combine count and node tag are present.
    if (size < 20) {
        return false;
    }
    const quint32 declared = Get(data);
    if (declared < 16 || size_t(declared) + 4 > size) {
        return false;
    }
    const BYTE* body = data + 8;
    const size_t bodySize = declared - 4;
    // The checksum covers exactly bodySize bytes from offset 8, the same span that Serialise
    // hashed.
    if (Get(data + 4) != Checksum(body, bodySize) || Get(body) != kRegionVersion || Get(body + 4) != 0) {
        return false;
    }
    const quint32 node = Get(body + 8);
    if (node == kNodeInfinite) {
        r = GpRegion();
        return true;
    }
    if (node == kNodeEmpty) {
        r = AreaRegion(QPainterPath());
        return true;
    }
    // A path node needs its tag, its size and the 12-byte path header: 16 + 12 bytes of body.
    if (node != kNodePath || bodySize < 16 + 12) {
        return false;
    }
    const quint32 pathSize = Get(body + 12);
    const BYTE* p = body + 16;
    const size_t available = bodySize - 16;
    // Capping pathSize at the bytes left keeps every later read, which is bounded by pathSize,
    // inside the buffer.
    if (pathSize < 12 || pathSize > available || Get(p) != kPathVersion) {
        return false;
    }
    // Held as 64 bits so that n * 9 + 12 cannot wrap even for a count near 2^32; the 9 is 8
    // coordinate bytes plus 1 type byte per point, and the padding is not required. With 5 points,
    // pathSize must be at least 57.
    const quint64 n = Get(p + 4);
    if (n * 9 + 12 > pathSize) {
        return false;
    }
    GpPath path;
    // The flag is used by ToPainterPath; AreaRegion then sets the winding rule on the resulting
    // painter path.
    path.fillMode = Get(p + 8) ? FillModeWinding : FillModeAlternate;
    for (quint64 i = 0; i < n; ++i) {
        GpPointF pt;
        const quint32 x = Get(p + 12 + i * 8), y = Get(p + 16 + i * 8);
        std::memcpy(&pt.X, &x, 4);
        std::memcpy(&pt.Y, &y, 4);
        // The comparison is negated so that NaN, for which every comparison is false, is rejected
        // too; infinities fail the 1e9 bound.
        if (!(std::abs(pt.X) <= 1e9f) || !(std::abs(pt.Y) <= 1e9f)) { // finite and of a sane size
            return false;
        }
        path.points.push_back(pt);
    }
    // The types are the n bytes after the points; any padding after them is not read.
    path.types.assign(p + 12 + n * 8, p + 12 + n * 9);
    r = AreaRegion(path.ToPainterPath());
    return true;
}

} // namespace

// A default GpRegion is the infinite region.
GpStatus GdipCreateRegion(GpRegion** region) {
    if (region == nullptr) {
        return InvalidParameter;
    }
    *region = Register(std::make_unique<GpRegion>());
    return Ok;
}

GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
    if (rect == nullptr || region == nullptr) {
        return InvalidParameter;
    }
    *region = Register(
        std::make_unique<GpRegion>(AreaRegion(RectPath(rect->X, rect->Y, rect->Width, rect->Height))));
    return Ok;
}

// A null `region` is rejected by GdipCreateRegionRect.
GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    return GdipCreateRegionRect(&r, region);
}

// The area does not go through AreaRegion, so the path's even-odd or winding rule stays on the
// region.
GpStatus GdipCreateRegionPath(GpPath* path, GpRegion** region) {
    GpPath* p = Find<GpPath>(path);
    if (p == nullptr || region == nullptr) {
        return InvalidParameter;
    }
    GpRegion r;
    r.infinite = false;
    r.area = p->ToPainterPath(); // keeps the path's fill rule
    *region = Register(std::make_unique<GpRegion>(r));
    return Ok;
}

GpStatus GdipCreateRegionHrgn(HRGN, GpRegion**) {
    return NotImplemented;
}

// When parsing fails, no handle is registered and *region is not written.
GpStatus GdipCreateRegionRgnData(const BYTE* data, int size, GpRegion** region) {
    if (data == nullptr || size <= 0 || region == nullptr) {
        return InvalidParameter;
    }
    GpRegion r;
    if (!Parse(data, size_t(size), r)) {
        return InvalidParameter;
    }
    *region = Register(std::make_unique<GpRegion>(r));
    return Ok;
}

// make_unique copies the registered region, so the clone and the source change independently
// afterwards.
GpStatus GdipCloneRegion(GpRegion* region, GpRegion** clone) {
    if (clone == nullptr) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        *clone = Register(std::make_unique<GpRegion>(r));
        return Ok;
    });
}

GpStatus GdipDeleteRegion(GpRegion* region) {
    return Unregister<GpRegion>(region) ? Ok : InvalidParameter;
}

GpStatus GdipSetInfinite(GpRegion* region) {
    return WithRegion(region, [](GpRegion& r) {
        // Assigning a default-constructed region resets both the infinite flag and the area.
        r = GpRegion();
        return Ok;
    });
}

GpStatus GdipSetEmpty(GpRegion* region) {
    return WithRegion(region, [](GpRegion& r) {
        r.infinite = false;
        r.area = QPainterPath();
        return Ok;
    });
}

GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, GpCombineMode mode) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    return Combine(region, AreaRegion(RectPath(rect->X, rect->Y, rect->Width, rect->Height)), mode);
}

GpStatus GdipCombineRegionRectI(GpRegion* region, const GpRect* rect, GpCombineMode mode) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    return GdipCombineRegionRect(region, &r, mode);
}

// simplified() turns the path's own fill rule into plain outlines before AreaRegion forces
// winding; without it, the overlaps of an even-odd path would become filled.
GpStatus GdipCombineRegionPath(GpRegion* region, GpPath* path, GpCombineMode mode) {
    GpPath* p = Find<GpPath>(path);
    if (p == nullptr) {
        return InvalidParameter;
    }
    QPainterPath area = p->ToPainterPath();
    // Boolean operations keep one fill rule: settle the path's own first.
    area = area.simplified();
    return Combine(region, AreaRegion(area), mode);
}

GpStatus GdipCombineRegionRegion(GpRegion* region, GpRegion* region2, GpCombineMode mode) {
    GpRegion* other = Find<GpRegion>(region2);
    if (other == nullptr) {
        return InvalidParameter;
    }
    // `region2` may be the same handle as `region`; the copy keeps CombineRegions from reading the
    // region it is rewriting.
    const GpRegion copy = *other;
    return Combine(region, copy, mode);
}

GpStatus GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy) {
    return WithRegion(region, [&](GpRegion& r) {
        // An infinite region has no area to move, and shifting the whole plane leaves it
        // unchanged.
        if (!r.infinite) {
            r.area.translate(dx, dy);
        }
        return Ok;
    });
}

GpStatus GdipTranslateRegionI(GpRegion* region, int dx, int dy) {
    return GdipTranslateRegion(region, REAL(dx), REAL(dy));
}

// The matrix must be a registered handle; its QTransform `m` maps the area's outlines.
GpStatus GdipTransformRegion(GpRegion* region, GpMatrix* matrix) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        if (!r.infinite) {
            r.area = m->m.map(r.area);
        }
        return Ok;
    });
}

// Unlike the visibility tests, this call requires a graphics handle. An infinite region reports
// the fixed kInfiniteStart/kInfiniteSize square, and an empty one reports all zeros.
GpStatus GdipGetRegionBounds(GpRegion* region, GpGraphics* graphics, GpRectF* rect) {
    if (rect == nullptr || graphics == nullptr || !GraphicsOk(graphics)) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        if (r.infinite) {
            *rect = {REAL(kInfiniteStart), REAL(kInfiniteStart), REAL(kInfiniteSize), REAL(kInfiniteSize)};
        } else if (IsEmptyArea(r.area)) {
            *rect = {0, 0, 0, 0};
        } else {
            const QRectF b = r.area.boundingRect();
            *rect = {REAL(b.x()), REAL(b.y()), REAL(b.width()), REAL(b.height())};
        }
        return Ok;
    });
}

GpStatus GdipGetRegionBoundsI(GpRegion* region, GpGraphics* graphics, GpRect* rect) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    GpRectF f{};
    const GpStatus s = GdipGetRegionBounds(region, graphics, &f);
    if (s == Ok) {
        const int x = RoundToInt(std::floor(f.X)), y = RoundToInt(std::floor(f.Y));
        *rect = {x, y, RoundToInt(std::ceil(double(f.X) + f.Width) - std::floor(f.X)),
                 RoundToInt(std::ceil(double(f.Y) + f.Height) - std::floor(f.Y))};
    }
    return s;
}

// Serialises the whole region only to measure it, so the size always matches what
// GdipGetRegionData writes for an unchanged region.
GpStatus GdipGetRegionDataSize(GpRegion* region, UINT* bufferSize) {
    if (bufferSize == nullptr) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        *bufferSize = UINT(Serialise(r).size());
        return Ok;
    });
}

// A buffer that is too small gives InsufficientBuffer and nothing is written; `sizeFilled` is
// optional.
GpStatus GdipGetRegionData(GpRegion* region, BYTE* buffer, UINT bufferSize, UINT* sizeFilled) {
    if (buffer == nullptr) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        const std::vector<BYTE> data = Serialise(r);
        if (bufferSize < data.size()) {
            return InsufficientBuffer;
        }
        std::memcpy(buffer, data.data(), data.size());
        if (sizeFilled != nullptr) {
            *sizeFilled = UINT(data.size());
        }
        return Ok;
    });
}

// Clears `hrgn` when it is given, so the caller never keeps a stale value.
GpStatus GdipGetRegionHRgn(GpRegion*, GpGraphics*, HRGN* hrgn) {
    if (hrgn != nullptr) {
        *hrgn = nullptr;
    }
    return NotImplemented;
}

GpStatus GdipIsEmptyRegion(GpRegion* region, GpGraphics* graphics, BOOL* result) {
    if (result == nullptr || graphics == nullptr || !GraphicsOk(graphics)) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        *result = !r.infinite && IsEmptyArea(r.area);
        return Ok;
    });
}

GpStatus GdipIsInfiniteRegion(GpRegion* region, GpGraphics* graphics, BOOL* result) {
    if (result == nullptr || graphics == nullptr || !GraphicsOk(graphics)) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        // An area that covers the infinite bounds is infinite, however it was made.
        *result = r.infinite || r.area.contains(InfinitePath().boundingRect()) ? 1 : 0;
        return Ok;
    });
}

// When either region is infinite, the two are equal only if both are. Otherwise the XOR of a copy
// with the other is empty exactly when the two cover the same area.
GpStatus GdipIsEqualRegion(GpRegion* region, GpRegion* region2, GpGraphics* graphics, BOOL* result) {
    GpRegion* other = Find<GpRegion>(region2);
    if (result == nullptr || other == nullptr || graphics == nullptr || !GraphicsOk(graphics)) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        if (r.infinite || other->infinite) {
            *result = r.infinite == other->infinite;
            return Ok;
        }
        GpRegion difference = r;
        CombineRegions(difference, *other, CombineModeXor);
        *result = IsEmptyArea(difference.area) ? 1 : 0;
        return Ok;
    });
}

// The graphics handle may be null here; every point lies in an infinite region.
GpStatus GdipIsVisibleRegionPoint(GpRegion* region, REAL x, REAL y, GpGraphics* graphics, BOOL* result) {
    if (result == nullptr || !GraphicsOk(graphics)) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        *result = r.infinite || r.area.contains(QPointF(x, y));
        return Ok;
    });
}

GpStatus GdipIsVisibleRegionPointI(GpRegion* region, int x, int y, GpGraphics* graphics, BOOL* result) {
    return GdipIsVisibleRegionPoint(region, REAL(x), REAL(y), graphics, result);
}

// Any overlap counts: the rectangle only has to intersect the area, not lie inside it.
GpStatus GdipIsVisibleRegionRect(GpRegion* region, REAL x, REAL y, REAL width, REAL height,
                                 GpGraphics* graphics, BOOL* result) {
    if (result == nullptr || !GraphicsOk(graphics)) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        *result = r.infinite || r.area.intersects(QRectF(x, y, width, height).normalized());
        return Ok;
    });
}

GpStatus GdipIsVisibleRegionRectI(GpRegion* region, int x, int y, int width, int height, GpGraphics* graphics,
                                  BOOL* result) {
    return GdipIsVisibleRegionRect(region, REAL(x), REAL(y), REAL(width), REAL(height), graphics, result);
}

namespace {

// The matrix is required. An infinite region yields its single fixed square without being mapped;
// any other area is mapped first and then split by RegionScans.
GpStatus Scans(GpRegion* region, GpMatrix* matrix, std::vector<QRect>& out) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return WithRegion(region, [&](GpRegion& r) {
        if (r.infinite) {
            out = {QRect(int(kInfiniteStart), int(kInfiniteStart), int(kInfiniteSize), int(kInfiniteSize))};
        } else {
            out = RegionScans(m->m.map(r.area));
        }
        return Ok;
    });
}

// On entry *count is the room in `rects` (GDI+ trusts the caller to have asked the count first;
// a region that grew since would overrun). Null `rects` asks for the count only.
template <class R> GpStatus CopyScans(GpRegion* region, R* rects, int* count, GpMatrix* matrix) {
    if (count == nullptr) {
        return InvalidParameter;
    }
    // *count is written only on success; an InsufficientBuffer result leaves it as the caller set
    // it.
    std::vector<QRect> scans;
    const GpStatus s = Scans(region, matrix, scans);
    if (s != Ok) {
        return s;
    }
    if (rects != nullptr) {
        if (*count < int(scans.size())) {
            return InsufficientBuffer;
        }
        using V = decltype(R::X);
        // V is the type of R's X member (REAL for GpRectF, an integer for GpRect), so one template
        // fills both rectangle kinds.
        for (size_t i = 0; i < scans.size(); ++i) {
            rects[i] = {V(scans[i].x()), V(scans[i].y()), V(scans[i].width()), V(scans[i].height())};
        }
    }
    *count = int(scans.size());
    return Ok;
}

} // namespace

// Builds the full scan list only to count it, which uses the same matrix and infinite handling as
// the copying calls.
GpStatus GdipGetRegionScansCount(GpRegion* region, UINT* count, GpMatrix* matrix) {
    if (count == nullptr) {
        return InvalidParameter;
    }
    std::vector<QRect> scans;
    const GpStatus s = Scans(region, matrix, scans);
    if (s == Ok) {
        *count = UINT(scans.size());
    }
    return s;
}

GpStatus GdipGetRegionScans(GpRegion* region, GpRectF* rects, int* count, GpMatrix* matrix) {
    return CopyScans(region, rects, count, matrix);
}

GpStatus GdipGetRegionScansI(GpRegion* region, GpRect* rects, int* count, GpMatrix* matrix) {
    return CopyScans(region, rects, count, matrix);
}
