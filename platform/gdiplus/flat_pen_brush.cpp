/*
 * Implements flat pen and brush entry points over objects kept in a handle registry. Each call
 * first checks its plain arguments, then resolves handles with Find and changes the object in
 * place through With. Creating, cloning and getter calls that hand back a pen, brush or custom cap
 * register a new object, and the caller frees it with the matching delete call. Pens hold their
 * own clone of any brush or custom cap given to them. Line gradients keep a rectangle, start and
 * end points, a shape transform for unit-square geometry and a separate brush transform that
 * carries the orientation.
 */
#include "platform/gdiplus/flat_pen_brush.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/surface_painter.h"

#include <algorithm>
#include <cmath>

using namespace platform::gdiplus;

namespace {

// Looks up `handle` as a T with Find and runs `f` on the object, so a handle Find cannot resolve
// gives InvalidParameter before `f` runs; otherwise the status `f` returns is passed through
// unchanged.
template <class T, class F> GpStatus With(const void* handle, F&& f) {
    T* object = Find<T>(handle);
    return object == nullptr ? InvalidParameter : f(*object);
}

// Copies one field, named by a pointer to member, into `out`; for example Get(pen, width,
// &GpPen::width) reads the pen width. A null `out` is refused before the handle is looked up.
template <class T, class V> GpStatus Get(const void* handle, V* out, V T::*member) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    return With<T>(handle, [&](T& o) {
        *out = o.*member;
        return Ok;
    });
}

// Pens measure in world, pixel or physical units, never in display units.
bool ValidPenUnit(int unit) {
    // The range test relies on the unit constants lying in order from UnitWorld to UnitMillimeter.
    return unit >= UnitWorld && unit <= UnitMillimeter && unit != UnitDisplay;
}

// Accepts two separate runs of cap values plus LineCapCustom; values that fall between the two
// runs are refused.
bool ValidCap(int cap) {
    return (cap >= LineCapFlat && cap <= LineCapTriangle) ||
           (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor) || cap == LineCapCustom;
}

bool ValidDashCap(int cap) {
    return cap == DashCapFlat || cap == DashCapRound || cap == DashCapTriangle;
}

// Only a custom style reads the stored dashArray; every other style gets its pattern from
// DashStylePattern. The result is a fresh vector.
std::vector<REAL> DashPattern(const GpPen& pen) {
    return pen.dashStyle == DashStyleCustom ? pen.dashArray : DashStylePattern(pen.dashStyle);
}

} // namespace

// --- pens ---

namespace {

// Takes ownership of `brush`; if a check fails, the brush is freed when the unique_ptr goes out of
// scope. NaN and infinite widths are refused here and again in GdipSetPenWidth.
GpStatus NewPen(std::unique_ptr<GpBrush> brush, REAL width, GpUnit unit, GpPen** pen) {
    if (pen == nullptr || !ValidPenUnit(unit) || !std::isfinite(width)) {
        return InvalidParameter;
    }
    auto p = std::make_unique<GpPen>();
    p->brush = std::move(brush);
    p->width = width;
    p->unit = unit;
    *pen = Register(std::move(p));
    return Ok;
}

} // namespace

// The pen draws with a new solid fill of `color`, which the pen owns outright.
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
    auto fill = std::make_unique<GpSolidFill>();
    fill->color = color;
    return NewPen(std::move(fill), width, unit, pen);
}

// The pen gets a clone, so later changes to the caller's brush, or deleting it, leave the pen as
// it is. The brush is resolved before the output pointer is checked.
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen) {
    GpBrush* b = Find<GpBrush>(brush);
    if (b == nullptr) {
        return InvalidParameter;
    }
    return NewPen(b->Clone(), width, unit, pen);
}

// The copy is a separate registered handle and must be freed with GdipDeletePen.
GpStatus GdipClonePen(GpPen* pen, GpPen** clone) {
    if (clone == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        *clone = Register(std::make_unique<GpPen>(p));
        return Ok;
    });
}

// A handle that Unregister does not accept, such as one already deleted, reports InvalidParameter.
GpStatus GdipDeletePen(GpPen* pen) {
    return Unregister<GpPen>(pen) ? Ok : InvalidParameter;
}

GpStatus GdipGetPenWidth(GpPen* pen, REAL* width) {
    return Get(pen, width, &GpPen::width);
}

// Uses the same finite-width rule as pen creation.
GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
    if (!std::isfinite(width)) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.width = width;
        return Ok;
    });
}

GpStatus GdipGetPenUnit(GpPen* pen, GpUnit* unit) {
    return Get(pen, unit, &GpPen::unit);
}

GpStatus GdipSetPenUnit(GpPen* pen, GpUnit unit) {
    if (!ValidPenUnit(unit)) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.unit = unit;
        return Ok;
    });
}

// All three caps are checked before any is stored, so one bad value leaves the pen unchanged.
// LineCapCustom is accepted here, but only SetCustomCap stores a custom cap object.
GpStatus GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap) {
    if (!ValidCap(startCap) || !ValidCap(endCap) || !ValidDashCap(dashCap)) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.startCap = startCap;
        p.endCap = endCap;
        p.dashCap = dashCap;
        return Ok;
    });
}

GpStatus GdipSetPenStartCap(GpPen* pen, GpLineCap startCap) {
    if (!ValidCap(startCap)) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.startCap = startCap;
        return Ok;
    });
}

GpStatus GdipSetPenEndCap(GpPen* pen, GpLineCap endCap) {
    if (!ValidCap(endCap)) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.endCap = endCap;
        return Ok;
    });
}

GpStatus GdipSetPenDashCap197819(GpPen* pen, GpDashCap dashCap) {
    if (!ValidDashCap(dashCap)) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.dashCap = dashCap;
        return Ok;
    });
}

GpStatus GdipGetPenStartCap(GpPen* pen, GpLineCap* startCap) {
    return Get(pen, startCap, &GpPen::startCap);
}

GpStatus GdipGetPenEndCap(GpPen* pen, GpLineCap* endCap) {
    return Get(pen, endCap, &GpPen::endCap);
}

GpStatus GdipGetPenDashCap197819(GpPen* pen, GpDashCap* dashCap) {
    return Get(pen, dashCap, &GpPen::dashCap);
}

// The range test relies on the join constants running in order from LineJoinMiter to
// LineJoinMiterClipped.
GpStatus GdipSetPenLineJoin(GpPen* pen, GpLineJoin lineJoin) {
    if (lineJoin < LineJoinMiter || lineJoin > LineJoinMiterClipped) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.lineJoin = lineJoin;
        return Ok;
    });
}

GpStatus GdipGetPenLineJoin(GpPen* pen, GpLineJoin* lineJoin) {
    return Get(pen, lineJoin, &GpPen::lineJoin);
}

namespace {

// Stores a clone of the cap, so the caller still owns and deletes its own handle. It also sets the
// matching cap kind to LineCapCustom, so the enum getters report the custom cap. The cap is
// resolved before the pen.
GpStatus SetCustomCap(GpPen* pen, GpCustomLineCap* customCap, bool start) {
    GpCustomLineCap* cap = Find<GpCustomLineCap>(customCap);
    if (cap == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        (start ? p.customStartCap : p.customEndCap) = cap->Clone();
        (start ? p.startCap : p.endCap) = LineCapCustom;
        return Ok;
    });
}

// On success the caller receives a new registered clone and frees it with GdipDeleteCustomLineCap;
// the pen keeps its own copy.
GpStatus GetCustomCap(GpPen* pen, GpCustomLineCap** customCap, bool start) {
    if (customCap == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        const auto& cap = start ? p.customStartCap : p.customEndCap;
        if (!cap) {
            *customCap = nullptr;
            return Ok; // GDI+ hands back a null cap for a pen without one
        }
        *customCap = Register(cap->Clone());
        return Ok;
    });
}

} // namespace

GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap) {
    return SetCustomCap(pen, customCap, true);
}

GpStatus GdipGetPenCustomStartCap(GpPen* pen, GpCustomLineCap** customCap) {
    return GetCustomCap(pen, customCap, true);
}

GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap) {
    return SetCustomCap(pen, customCap, false);
}

GpStatus GdipGetPenCustomEndCap(GpPen* pen, GpCustomLineCap** customCap) {
    return GetCustomCap(pen, customCap, false);
}

GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap) {
    return Unregister<GpCustomLineCap>(customCap) ? Ok : InvalidParameter;
}

// For example, a limit of 0.25 is stored as 1, while 4 is stored as given.
GpStatus GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit) {
    return With<GpPen>(pen, [&](GpPen& p) {
        p.miterLimit = std::max<REAL>(miterLimit, 1); // GDI+ keeps the limit at 1 or more
        return Ok;
    });
}

GpStatus GdipGetPenMiterLimit(GpPen* pen, REAL* miterLimit) {
    return Get(pen, miterLimit, &GpPen::miterLimit);
}

// Only the centre and inset alignments are accepted.
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment penMode) {
    if (penMode != PenAlignmentCenter && penMode != PenAlignmentInset) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.alignment = penMode;
        return Ok;
    });
}

GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* penMode) {
    return Get(pen, penMode, &GpPen::alignment);
}

// Both handles are resolved first. A non-invertible matrix is refused and leaves the pen's
// transform unchanged; otherwise the matrix value is copied into the pen.
GpStatus GdipSetPenTransform(GpPen* pen, GpMatrix* matrix) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        if (!m->m.isInvertible()) {
            return InvalidParameter;
        }
        p.transform = m->m;
        return Ok;
    });
}

// Writes into the caller's existing matrix object instead of registering a new one.
GpStatus GdipGetPenTransform(GpPen* pen, GpMatrix* matrix) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        m->m = p.transform;
        return Ok;
    });
}

// A default QTransform is the identity.
GpStatus GdipResetPenTransform(GpPen* pen) {
    return With<GpPen>(pen, [](GpPen& p) {
        p.transform = QTransform();
        return Ok;
    });
}

namespace {

// Shared by the multiply, translate, scale and rotate calls. Compose combines `step` with the
// pen's transform according to `order`, and a false result from it is reported as
// InvalidParameter.
GpStatus PenStep(GpPen* pen, const QTransform& step, GpMatrixOrder order) {
    return With<GpPen>(pen,
                       [&](GpPen& p) { return Compose(p.transform, step, order) ? Ok : InvalidParameter; });
}

} // namespace

GpStatus GdipMultiplyPenTransform(GpPen* pen, const GpMatrix* matrix, GpMatrixOrder order) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return PenStep(pen, m->m, order);
}

GpStatus GdipTranslatePenTransform(GpPen* pen, REAL dx, REAL dy, GpMatrixOrder order) {
    return PenStep(pen, QTransform::fromTranslate(dx, dy), order);
}

GpStatus GdipScalePenTransform(GpPen* pen, REAL sx, REAL sy, GpMatrixOrder order) {
    return PenStep(pen, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipRotatePenTransform(GpPen* pen, REAL angle, GpMatrixOrder order) {
    // QTransform::rotate takes degrees.
    return PenStep(pen, QTransform().rotate(angle), order);
}

// A solid brush is recoloured in place; any other brush, such as a texture or gradient, is
// replaced by a new solid fill and dropped.
GpStatus GdipSetPenColor(GpPen* pen, ARGB argb) {
    return With<GpPen>(pen, [&](GpPen& p) {
        if (auto* solid = dynamic_cast<GpSolidFill*>(p.brush.get())) {
            solid->color = argb;
        } else {
            auto fill = std::make_unique<GpSolidFill>();
            fill->color = argb;
            p.brush = std::move(fill);
        }
        return Ok;
    });
}

// Fails with InvalidParameter when the pen's brush is not a solid fill or is absent, since
// dynamic_cast then yields null.
GpStatus GdipGetPenColor(GpPen* pen, ARGB* argb) {
    if (argb == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        auto* solid = dynamic_cast<GpSolidFill*>(p.brush.get());
        if (solid == nullptr) {
            return InvalidParameter;
        }
        *argb = solid->color;
        return Ok;
    });
}

// As with GdipCreatePen2, the pen stores a clone, not the caller's brush.
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush) {
    GpBrush* b = Find<GpBrush>(brush);
    if (b == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.brush = b->Clone();
        return Ok;
    });
}

// Returns a registered clone the caller must delete with GdipDeleteBrush; a pen without a brush
// gives GenericError.
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush) {
    if (brush == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        if (!p.brush) {
            return GenericError;
        }
        *brush = Register(p.brush->Clone());
        return Ok;
    });
}

// Converts the brush type straight into a pen type, so the numeric values of the two enums must
// line up.
GpStatus GdipGetPenFillType(GpPen* pen, GpPenType* type) {
    if (type == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        *type = p.brush ? GpPenType(p.brush->Type()) : PenTypeUnknown;
        return Ok;
    });
}

GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashStyle) {
    return Get(pen, dashStyle, &GpPen::dashStyle);
}

// The range test relies on the dash style constants running in order up to DashStyleCustom.
GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle) {
    if (dashStyle < DashStyleSolid || dashStyle > DashStyleCustom) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        if (dashStyle == DashStyleCustom) {
            // The custom pattern starts as the pattern the pen draws now, as in GDI+.
            p.dashArray = DashPattern(p);
            // When the current pattern is empty, the custom pattern starts as one-on, one-off, so
            // the stored dashArray is never empty.
            if (p.dashArray.empty()) {
                p.dashArray = {1, 1};
            }
        }
        p.dashStyle = dashStyle;
        return Ok;
    });
}

GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset) {
    return Get(pen, offset, &GpPen::dashOffset);
}

// Any offset is stored; no finiteness check is made.
GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset) {
    return With<GpPen>(pen, [&](GpPen& p) {
        p.dashOffset = offset;
        return Ok;
    });
}

// Counts the pattern the pen draws, so a built-in style reports its own pattern length even when
// dashArray is empty.
GpStatus GdipGetPenDashCount(GpPen* pen, int* count) {
    if (count == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        *count = int(DashPattern(p).size());
        return Ok;
    });
}

GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dash, int count) {
    if (dash == nullptr || count <= 0) {
        return InvalidParameter;
    }
    for (int i = 0; i < count; ++i) {
        // Written as !(x > 0) so that NaN fails as well as zero and negatives. Every entry is
        // checked before the pen is touched, so a bad entry never leaves a partly copied array.
        if (!(dash[i] > 0) || !std::isfinite(dash[i])) {
            return InvalidParameter;
        }
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.dashArray.assign(dash, dash + count);
        // Storing an array always switches the pen to the custom style, which makes DashPattern
        // use it.
        p.dashStyle = DashStyleCustom;
        return Ok;
    });
}

GpStatus GdipGetPenDashArray(GpPen* pen, REAL* dash, int count) {
    if (dash == nullptr || count <= 0) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        // A shorter buffer gets the first `count` entries, as GDI+ gives them.
        const std::vector<REAL> pattern = DashPattern(p);
        // When the buffer is longer than the pattern, the entries past the pattern keep whatever
        // they held.
        std::copy_n(pattern.begin(), std::min(size_t(count), pattern.size()), dash);
        return Ok;
    });
}

GpStatus GdipGetPenCompoundCount(GpPen* pen, int* count) {
    if (count == nullptr) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        *count = int(p.compoundArray.size());
        return Ok;
    });
}

GpStatus GdipSetPenCompoundArray(GpPen* pen, const REAL* dash, int count) {
    // Compound arrays come in pairs, at least one. For example {0, 0.3, 0.7, 1} is accepted, while
    // {0, 0.5, 0.4, 1} is refused because it goes down.
    if (dash == nullptr || count < 2 || count % 2 != 0) {
        return InvalidParameter;
    }
    for (int i = 0; i < count; ++i) {
        if (dash[i] < 0 || dash[i] > 1 || (i > 0 && dash[i] < dash[i - 1])) {
            return InvalidParameter;
        }
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        p.compoundArray.assign(dash, dash + count);
        return Ok;
    });
}

GpStatus GdipGetPenCompoundArray(GpPen* pen, REAL* dash, int count) {
    if (dash == nullptr || count <= 0) {
        return InvalidParameter;
    }
    return With<GpPen>(pen, [&](GpPen& p) {
        // A buffer smaller than the stored array gives InsufficientBuffer. When no compound array
        // is stored, any positive count succeeds and copies nothing.
        if (count < int(p.compoundArray.size())) {
            return InsufficientBuffer;
        }
        std::copy(p.compoundArray.begin(), p.compoundArray.end(), dash);
        return Ok;
    });
}

// --- brushes ---

GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone) {
    if (clone == nullptr) {
        return InvalidParameter;
    }
    // The clone is a new registered handle, freed with GdipDeleteBrush.
    return With<GpBrush>(brush, [&](GpBrush& b) {
        *clone = Register(b.Clone());
        return Ok;
    });
}

// As with pens, a handle Unregister does not accept reports InvalidParameter.
GpStatus GdipDeleteBrush(GpBrush* brush) {
    return Unregister<GpBrush>(brush) ? Ok : InvalidParameter;
}

GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type) {
    if (type == nullptr) {
        return InvalidParameter;
    }
    return With<GpBrush>(brush, [&](GpBrush& b) {
        *type = b.Type();
        return Ok;
    });
}

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
    if (brush == nullptr) {
        return InvalidParameter;
    }
    auto b = std::make_unique<GpSolidFill>();
    b->color = color;
    *brush = Register(std::move(b));
    return Ok;
}

// The handle must resolve as a solid fill for With to find it.
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
    return With<GpSolidFill>(brush, [&](GpSolidFill& b) {
        b.color = color;
        return Ok;
    });
}

GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color) {
    return Get(brush, color, &GpSolidFill::color);
}

GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
    GpImage* img = Find<GpImage>(image);
    // The image must resolve, be non-null, and the wrap mode must lie from WrapModeTile to
    // WrapModeClamp, which relies on the constants running in order.
    if (img == nullptr || texture == nullptr || img->image.isNull() || wrapMode < WrapModeTile ||
        wrapMode > WrapModeClamp) {
        return InvalidParameter;
    }
    auto t = std::make_unique<GpTexture>();
    // The texture keeps its own premultiplied ARGB32 QImage, so it does not depend on the GpImage
    // handle afterwards.
    t->image = img->image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    t->wrap = wrapMode;
    *texture = Register(std::move(t));
    return Ok;
}

// --- linear gradients ---

namespace {

bool ValidLineWrap(GpWrapMode wrap) {
    return wrap >= WrapModeTile && wrap <= WrapModeTileFlipXY; // clamp is refused for gradients
}

// Returns the bounding box of the two points. For example, (0,5) and (10,5) give {0,5,10,0}; the
// zero height becomes 10 and Y moves up by 5, giving {0,0,10,10}.
GpRectF PointsRect(GpPointF a, GpPointF b) {
    GpRectF r{std::min(a.X, b.X), std::min(a.Y, b.Y), std::abs(b.X - a.X), std::abs(b.Y - a.Y)};
    // A gradient along one axis still has a square tile, as GDI+ reports it.
    if (r.Width == 0) {
        r.Width = r.Height;
        r.X -= r.Width / 2;
    } else if (r.Height == 0) {
        r.Height = r.Width;
        r.Y -= r.Height / 2;
    }
    return r;
}

// A gradient that runs along (cos, sin) across `r`, held as GDI+ holds it: colour 1 on the
// rectangle's left edge and colour 2 on its right edge in brush space, and a transform that turns
// that about the rectangle's centre and stretches it so the two edges meet the ends of the
// rectangle's extent along the direction. The orientation is then part of the brush's transform:
// reading it gives what GDI+ gives, and resetting it leaves a horizontal gradient.
void OrientedGeometry(GpLineGradient& line, const GpRectF& r, double cos, double sin) {
    // The ratio divisions need a nonzero width and height. PointsRect gives a degenerate axis the
    // other side's length, and GdipCreateLineBrush refuses equal points, so both are nonzero.
    const double cx = r.X + r.Width / 2.0, cy = r.Y + r.Height / 2.0;
    // Each ratio grows the rectangle's size to its extent along the turned axes. For a 10 by 10
    // square with cos = sin = 0.7071, each ratio is (7.071 + 7.071) / 10 = 1.414; for a horizontal
    // direction both are 1.
    const double widthRatio = (std::abs(cos) * r.Width + std::abs(sin) * r.Height) / r.Width;
    const double heightRatio = (std::abs(sin) * r.Width + std::abs(cos) * r.Height) / r.Height;
    line.rect = r;
    line.start = {r.X, r.Y};
    line.end = {r.X + r.Width, r.Y};
    line.shape = QTransform();
    // QTransform applies the left factor first: move the centre to the origin, stretch, turn the x
    // axis onto (cos, sin), then move back. For a horizontal direction the product is the
    // identity.
    line.transform = QTransform::fromTranslate(-cx, -cy) * QTransform::fromScale(widthRatio, heightRatio) *
                     QTransform(cos, sin, -sin, cos, 0, 0) * QTransform::fromTranslate(cx, cy);
}

// Called after the geometry is built; if the output pointer or wrap mode is refused, the
// unique_ptr frees the unused gradient.
GpStatus MakeLine(std::unique_ptr<GpLineGradient> line, ARGB c1, ARGB c2, GpWrapMode wrap,
                  GpLineGradient** out) {
    if (out == nullptr || !ValidLineWrap(wrap)) {
        return InvalidParameter;
    }
    line->colors[0] = c1;
    line->colors[1] = c2;
    line->wrap = wrap;
    *out = Register(std::move(line));
    return Ok;
}

// The gradient of `angle` degrees (clockwise) across the rectangle: colour 1 at the corner
// the direction meets first, colour 2 at the opposite one. A scalable angle is taken in the
// rectangle's own proportions, so the bands follow the rectangle when it stretches.
void AngleGeometry(GpLineGradient& line, const GpRectF& r, double angle, bool scalable) {
    // Converts degrees to radians. Without scaling, the direction is applied in the rectangle's
    // real proportions through OrientedGeometry.
    const double a = angle * 3.14159265358979323846 / 180.0;
    const double dx = std::cos(a), dy = std::sin(a);
    if (!scalable) {
        OrientedGeometry(line, r, dx, dy);
        return;
    }
    // Projects the unit square's corners onto the direction to find the extremes the gradient must
    // span; the huge starting values are replaced by the first corner.
    const double corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    double lo = 1e300, hi = -1e300;
    for (const auto& c : corners) {
        const double proj = c[0] * dx + c[1] * dy;
        lo = std::min(lo, proj);
        hi = std::max(hi, proj);
    }
    // Start and end lie on the line through the origin along the direction. For 45 degrees the
    // projections are 0, 0.707, 0.707 and 1.414, giving start (0,0) and end (1,1). For 135
    // degrees, lo is -0.707, giving start (0.5,-0.5) and end (-0.5,0.5).
    line.start = {REAL(lo * dx), REAL(lo * dy)};
    line.end = {REAL(hi * dx), REAL(hi * dy)};
    // Maps the unit square onto the rectangle, so the chosen angle is taken in the rectangle's own
    // proportions.
    line.shape = QTransform::fromScale(r.Width, r.Height) * QTransform::fromTranslate(r.X, r.Y);
    line.rect = r;
}

} // namespace

GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                             GpWrapMode wrapMode, GpLineGradient** lineGradient) {
    if (point1 == nullptr || point2 == nullptr || (point1->X == point2->X && point1->Y == point2->Y)) {
        return point1 && point2 ? OutOfMemory : InvalidParameter; // GDI+'s status for a zero-length gradient
    }
    auto line = std::make_unique<GpLineGradient>();
    // The difference is taken in double. Equal points were refused above, so `length` is nonzero.
    // For example, (0,0) to (10,10) gives a unit direction of (0.7071, 0.7071) across the square
    // {0,0,10,10}.
    const double dx = double(point2->X) - point1->X, dy = double(point2->Y) - point1->Y;
    const double length = std::hypot(dx, dy);
    OrientedGeometry(*line, PointsRect(*point1, *point2), dx / length, dy / length);
    return MakeLine(std::move(line), color1, color2, wrapMode, lineGradient);
}

// Converts to floating point and delegates, so every check, including the equal-point status,
// happens in GdipCreateLineBrush.
GpStatus GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1, ARGB color2,
                              GpWrapMode wrapMode, GpLineGradient** lineGradient) {
    if (point1 == nullptr || point2 == nullptr) {
        return InvalidParameter;
    }
    const GpPointF a{REAL(point1->X), REAL(point1->Y)}, b{REAL(point2->X), REAL(point2->Y)};
    return GdipCreateLineBrush(&a, &b, color1, color2, wrapMode, lineGradient);
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                     GpWrapMode wrapMode, GpLineGradient** lineGradient) {
    if (rect == nullptr || mode < LinearGradientModeHorizontal || mode > LinearGradientModeBackwardDiagonal) {
        return InvalidParameter;
    }
    // Only exact zeros are caught here; negative sizes go on to build the geometry.
    if (rect->Width == 0 || rect->Height == 0) {
        return OutOfMemory; // GDI+'s status for an empty rectangle
    }
    auto line = std::make_unique<GpLineGradient>();
    const GpRectF& r = *rect;
    line->rect = r;
    switch (mode) {
    // The horizontal and vertical modes use rectangle coordinates directly and leave shape and
    // transform at their defaults.
    case LinearGradientModeHorizontal:
        line->start = {r.X, r.Y};
        line->end = {r.X + r.Width, r.Y};
        break;
    case LinearGradientModeVertical:
        line->start = {r.X, r.Y};
        line->end = {r.X, r.Y + r.Height};
        break;
    case LinearGradientModeForwardDiagonal:
        // In the unit square, stretched onto the rectangle, so that the bands run parallel to the
        // other diagonal and the two colours sit in opposite corners.
        line->start = {0, 0};
        line->end = {1, 1};
        line->shape = QTransform::fromScale(r.Width, r.Height) * QTransform::fromTranslate(r.X, r.Y);
        break;
    // The mirror of the forward case: colour 1 starts at the unit square's (1,0) corner and colour
    // 2 ends at (0,1).
    case LinearGradientModeBackwardDiagonal:
        line->start = {1, 0};
        line->end = {0, 1};
        line->shape = QTransform::fromScale(r.Width, r.Height) * QTransform::fromTranslate(r.X, r.Y);
        break;
    }
    return MakeLine(std::move(line), color1, color2, wrapMode, lineGradient);
}

GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                      GpWrapMode wrapMode, GpLineGradient** lineGradient) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    return GdipCreateLineBrushFromRect(&r, color1, color2, mode, wrapMode, lineGradient);
}

GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                              BOOL isAngleScalable, GpWrapMode wrapMode,
                                              GpLineGradient** lineGradient) {
    // The angle must be finite; any nonzero isAngleScalable counts as true.
    if (rect == nullptr || !std::isfinite(angle)) {
        return InvalidParameter;
    }
    if (rect->Width == 0 || rect->Height == 0) {
        return OutOfMemory;
    }
    auto line = std::make_unique<GpLineGradient>();
    AngleGeometry(*line, *rect, angle, isAngleScalable != 0);
    return MakeLine(std::move(line), color1, color2, wrapMode, lineGradient);
}

GpStatus GdipCreateLineBrushFromRectWithAngleI(const GpRect* rect, ARGB color1, ARGB color2, REAL angle,
                                               BOOL isAngleScalable, GpWrapMode wrapMode,
                                               GpLineGradient** lineGradient) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    // Converts to floating point and delegates all checks.
    const GpRectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
    return GdipCreateLineBrushFromRectWithAngle(&r, color1, color2, angle, isAngleScalable, wrapMode,
                                                lineGradient);
}

GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        b.colors[0] = color1;
        b.colors[1] = color2;
        return Ok;
    });
}

GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors) {
    if (colors == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        // The caller's buffer must hold two colours.
        colors[0] = b.colors[0];
        colors[1] = b.colors[1];
        return Ok;
    });
}

GpStatus GdipGetLineRect(GpLineGradient* brush, GpRectF* rect) {
    return Get(brush, rect, &GpLineGradient::rect);
}

// Each field is rounded on its own with RoundToInt, so the rounded right edge need not match
// rounding X + Width.
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        *rect = {RoundToInt((b.rect.X)), RoundToInt((b.rect.Y)), RoundToInt((b.rect.Width)),
                 RoundToInt((b.rect.Height))};
        return Ok;
    });
}

GpStatus GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection) {
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        // Any nonzero BOOL is stored as true.
        b.gammaCorrection = useGammaCorrection != 0;
        return Ok;
    });
}

GpStatus GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection) {
    if (useGammaCorrection == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        *useGammaCorrection = b.gammaCorrection ? 1 : 0;
        return Ok;
    });
}

GpStatus GdipGetLineBlendCount(GpLineGradient* brush, int* count) {
    if (count == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        *count = int(b.blendFactors.size());
        return Ok;
    });
}

// Each setter here stores factors and positions of equal length, so the single size check covers
// both copies.
GpStatus GdipGetLineBlend(GpLineGradient* brush, REAL* blend, REAL* positions, int count) {
    if (blend == nullptr || positions == nullptr || count <= 0) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        if (count < int(b.blendFactors.size())) {
            return InsufficientBuffer;
        }
        std::copy(b.blendFactors.begin(), b.blendFactors.end(), blend);
        std::copy(b.blendPositions.begin(), b.blendPositions.end(), positions);
        return Ok;
    });
}

namespace {

// A single position is accepted with no further check. Longer lists must start at exactly 0, end
// at exactly 1 and never decrease: {0, 0.5, 1} passes, while {0, 0.6, 0.4, 1} is refused.
bool ValidPositions(const REAL* positions, int count) {
    if (count < 1) {
        return false;
    }
    if (count == 1) {
        return true;
    }
    if (positions[0] != 0 || positions[count - 1] != 1) {
        return false;
    }
    for (int i = 1; i < count; ++i) {
        if (positions[i] < positions[i - 1]) {
            return false;
        }
    }
    return true;
}

} // namespace

// The factors themselves are not range-checked.
GpStatus GdipSetLineBlend(GpLineGradient* brush, const REAL* blend, const REAL* positions, int count) {
    if (blend == nullptr || positions == nullptr || !ValidPositions(positions, count)) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        b.blendFactors.assign(blend, blend + count);
        b.blendPositions.assign(positions, positions + count);
        // Clearing the preset colours means GdipGetLinePresetBlend then reports GenericError.
        b.presetColors.clear();
        b.presetPositions.clear();
        return Ok;
    });
}

GpStatus GdipGetLinePresetBlendCount(GpLineGradient* brush, int* count) {
    if (count == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        *count = int(b.presetColors.size());
        return Ok;
    });
}

GpStatus GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend, REAL* positions, int count) {
    // At least two slots are required even before the stored count is known.
    if (blend == nullptr || positions == nullptr || count < 2) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        if (b.presetColors.empty()) {
            return GenericError; // no preset colours were set
        }
        if (count < int(b.presetColors.size())) {
            return InsufficientBuffer;
        }
        std::copy(b.presetColors.begin(), b.presetColors.end(), blend);
        std::copy(b.presetPositions.begin(), b.presetPositions.end(), positions);
        return Ok;
    });
}

// Stores preset colours and positions; the blend factors are left as they were.
GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend, const REAL* positions, int count) {
    if (blend == nullptr || positions == nullptr || count < 2 || !ValidPositions(positions, count)) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        b.presetColors.assign(blend, blend + count);
        b.presetPositions.assign(positions, positions + count);
        return Ok;
    });
}

GpStatus GdipSetLineSigmaBlend(GpLineGradient* brush, REAL focus, REAL scale) {
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        // A bell of normal-curve sides rising from 0 to `scale` at the focus and falling back.
        constexpr int kSide = 16;
        // An erf curve rescaled so that 0 maps to exactly 0 and 1 to exactly 1; k sets how steep
        // the middle is.
        auto bell = [](double t) { // 0 -> 0, 1 -> 1, S-shaped
            const double k = 2.5;
            const double lo = std::erf(-k), hi = std::erf(k);
            return (std::erf(k * (2 * t - 1)) - lo) / (hi - lo);
        };
        std::vector<REAL> factors, positions;
        // The rising side gives 17 points from position 0 to the focus, with factors climbing from
        // 0 to `scale`.
        if (focus > 0) {
            for (int i = 0; i <= kSide; ++i) {
                positions.push_back(REAL(focus * i / kSide));
                factors.push_back(REAL(scale * bell(double(i) / kSide)));
            }
        }
        if (focus < 1) {
            // Starts at 1 when a rising side exists, so the focus point is not listed twice. A
            // focus of 0.5 gives 17 + 16 = 33 points with factor `scale` at 0.5; a focus of 0
            // gives only the 17 falling points.
            for (int i = focus > 0 ? 1 : 0; i <= kSide; ++i) {
                positions.push_back(REAL(focus + (1 - focus) * i / kSide));
                factors.push_back(REAL(scale * bell(1.0 - double(i) / kSide)));
            }
        }
        // Forces exact ends, since the float arithmetic may land just off 0 or 1 and
        // ValidPositions-style rules expect exact ends.
        positions.front() = 0;
        positions.back() = 1;
        b.blendFactors = factors;
        b.blendPositions = positions;
        b.presetColors.clear();
        b.presetPositions.clear();
        return Ok;
    });
}

GpStatus GdipSetLineLinearBlend(GpLineGradient* brush, REAL focus, REAL scale) {
    if (focus < 0 || focus > 1 || scale < 0 || scale > 1) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        // A focus at either end uses two points, so no position repeats. For example, a focus of
        // 0.3 and scale of 0.8 give factors {0, 0.8, 0} at positions {0, 0.3, 1}.
        if (focus == 0) {
            b.blendFactors = {scale, 0};
            b.blendPositions = {0, 1};
        } else if (focus == 1) {
            b.blendFactors = {0, scale};
            b.blendPositions = {0, 1};
        } else {
            b.blendFactors = {0, scale, 0};
            b.blendPositions = {0, focus, 1};
        }
        b.presetColors.clear();
        b.presetPositions.clear();
        return Ok;
    });
}

GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode) {
    // Uses the same wrap rule as creation, so clamp is refused here too.
    if (!ValidLineWrap(wrapMode)) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        b.wrap = wrapMode;
        return Ok;
    });
}

GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode) {
    return Get(brush, wrapMode, &GpLineGradient::wrap);
}

// Writes into the caller's matrix. For gradients built by OrientedGeometry, the result includes
// the orientation set at creation.
GpStatus GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        m->m = b.transform;
        return Ok;
    });
}

// Replaces the whole transform, including any orientation set at creation; a non-invertible matrix
// is refused and leaves the brush unchanged.
GpStatus GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return With<GpLineGradient>(brush, [&](GpLineGradient& b) {
        if (!m->m.isInvertible()) {
            return InvalidParameter;
        }
        b.transform = m->m;
        return Ok;
    });
}

// Drops the orientation as well as any later steps, since both live in the same transform.
GpStatus GdipResetLineTransform(GpLineGradient* brush) {
    return With<GpLineGradient>(brush, [](GpLineGradient& b) {
        b.transform = QTransform();
        return Ok;
    });
}

namespace {

// Works like PenStep on the gradient's brush transform; the shape transform is left untouched.
GpStatus LineStep(GpLineGradient* brush, const QTransform& step, GpMatrixOrder order) {
    return With<GpLineGradient>(
        brush, [&](GpLineGradient& b) { return Compose(b.transform, step, order) ? Ok : InvalidParameter; });
}

} // namespace

GpStatus GdipMultiplyLineTransform(GpLineGradient* brush, const GpMatrix* matrix, GpMatrixOrder order) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return LineStep(brush, m->m, order);
}

GpStatus GdipTranslateLineTransform(GpLineGradient* brush, REAL dx, REAL dy, GpMatrixOrder order) {
    return LineStep(brush, QTransform::fromTranslate(dx, dy), order);
}

GpStatus GdipScaleLineTransform(GpLineGradient* brush, REAL sx, REAL sy, GpMatrixOrder order) {
    return LineStep(brush, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipRotateLineTransform(GpLineGradient* brush, REAL angle, GpMatrixOrder order) {
    // As with pens, QTransform::rotate takes degrees.
    return LineStep(brush, QTransform().rotate(angle), order);
}
