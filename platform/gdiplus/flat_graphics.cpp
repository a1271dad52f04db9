/*
 * Implements the flat GDI+ graphics calls on top of Qt's QPainter: each exported function resolves
 * its GpGraphics handle through the handle registry, checks its arguments, and then either reads
 * or writes fields of that object or opens a SurfacePainter on its target and draws. Mode setters
 * and getters share SetMode, GetMode and WithGraphics, which turn an unknown handle into
 * InvalidParameter. Most drawing calls first return ObjectBusy when SurfaceBusy says so, convert
 * integer arguments to float, and end in Stroke or Fill. The clip is kept in device coordinates as
 * an optional path, with absence meaning infinite; world-space input is mapped through
 * DeviceTransform on the way in and through its inverse on the way out. Save and container calls
 * push id-tagged snapshots onto g.stack, and restore and end pop back to a matching id.
 */
#include "platform/gdiplus/flat_graphics.h"

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/path_geometry.h"
#include "platform/gdiplus/region_ops.h"
#include "platform/gdiplus/surface_painter.h"

#include <QPainterPathStroker>

#include <cmath>

using namespace platform::gdiplus;

namespace {

// Resolves the handle through the registry and runs `f` on the object. An unknown handle yields
// InvalidParameter without calling `f`; otherwise `f`'s own status is returned unchanged, which is
// how the lambdas below report ObjectBusy or their own failures.
template <class F> GpStatus WithGraphics(GpGraphics* handle, F&& f) {
    GpGraphics* g = Find<GpGraphics>(handle);
    return g == nullptr ? InvalidParameter : f(*g);
}

// Writes `value` into the field named by the pointer-to-member. `valid` is computed by the caller
// and checked before the handle is looked up, so an out-of-range value fails even for a bad
// handle: GdipSetTextContrast(g, 13) returns InvalidParameter without any lookup.
template <class V> GpStatus SetMode(GpGraphics* handle, V GpGraphics::*member, V value, bool valid) {
    if (!valid) {
        return InvalidParameter;
    }
    return WithGraphics(handle, [&](GpGraphics& g) {
        g.*member = value;
        return Ok;
    });
}

// The output pointer is checked before the handle is looked up; on any failure `*out` is left
// untouched.
template <class V> GpStatus GetMode(GpGraphics* handle, V GpGraphics::*member, V* out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(handle, [&](GpGraphics& g) {
        *out = g.*member;
        return Ok;
    });
}

// Copies `count` points into a Qt polygon, reserving space first so the appends never reallocate.
// Every caller has already rejected a null array and a count below the minimum for its shape.
QPolygonF ToPolygon(const GpPointF* points, int count) {
    QPolygonF poly;
    poly.reserve(count);
    for (int i = 0; i < count; ++i) {
        poly.append(QPointF(points[i].X, points[i].Y));
    }
    return poly;
}

// Ownership of the new object moves into the registry, and the handle it returns is what the
// caller receives. Each caller has already checked that `out` is non-null.
GpStatus NewGraphics(std::unique_ptr<GpGraphics> g, GpGraphics** out) {
    *out = Register(std::move(g));
    return Ok;
}

// True when the pen's line-end caps are more than Qt's one cap style can draw: different start and
// end caps, triangles or anchors. Dashed lines end in their dash cap, which Qt draws itself.
bool NeedsOwnCaps(const GpPen& pen) {
    // A dashed line returns false here even when its start and end caps differ, so those caps are
    // left to Qt's dash cap.
    if (pen.dashStyle != DashStyleSolid) {
        return false;
    }
    // Flat, square and round are the three caps that Qt's single cap style can draw. For example,
    // Round at both ends gives false and Qt draws it; Flat at the start with Round at the end
    // gives true.
    auto plain = [](GpLineCap c) {
        return c == LineCapFlat || c == LineCapSquare || c == LineCapRound;
    };
    return pen.startCap != pen.endCap || !plain(pen.startCap);
}

// The cap shape at an end point `at` of a line running outwards along the unit vector `out`, for a
// pen `width` wide, as GDI+ draws it (anchors are twice the width across).
QPainterPath CapShape(GpLineCap cap, QPointF at, QPointF out, double width) {
    // `normal` is `out` turned a quarter turn, so `out` and `normal` are the cap's local axes; `h`
    // is half the pen width.
    const QPointF normal(-out.y(), out.x());
    const double h = width / 2;
    QPainterPath shape;
    switch (cap) {
    case LineCapSquare:
        // The square cap reaches `h` beyond the end and is the pen's full width across. For a pen
        // 4 wide at (0,0) with `out` (1,0), the corners are (0,2), (2,2), (2,-2) and (0,-2).
        shape.addPolygon(QPolygonF{at + normal * h, at + normal * h + out * h, at - normal * h + out * h,
                                   at - normal * h});
        break;
    case LineCapRound:
        shape.addEllipse(at, h, h);
        break;
    case LineCapTriangle:
        // The triangle's apex lies `h` beyond the end point and its base is the line's full width.
        shape.addPolygon(QPolygonF{at + normal * h, at + out * h, at - normal * h});
        break;
    case LineCapSquareAnchor:
        // The square anchor has corners one width along both axes, so it is a square with sides of
        // 2·width centred on the end point and turned with the line.
        shape.addPolygon(QPolygonF{at + (normal + out) * width, at + (out - normal) * width,
                                   at - (normal + out) * width, at + (normal - out) * width});
        break;
    case LineCapRoundAnchor:
        // The round anchor has radius `width`, so its diameter is twice the pen width.
        shape.addEllipse(at, width, width);
        break;
    case LineCapDiamondAnchor:
        shape.addPolygon(
            QPolygonF{at + out * width, at + normal * width, at - out * width, at - normal * width});
        break;
    case LineCapArrowAnchor:
        shape.addPolygon(
            QPolygonF{at, at - out * (2 * width) + normal * width, at - out * (2 * width) - normal * width});
        break;
    default:
        break; // flat, no anchor, custom: nothing beyond the line's end
    }
    shape.closeSubpath();
    return shape;
}

// The line-end caps of every open figure of `shape`.
QPainterPath CapsPath(const QPainterPath& shape, const GpPen& pen) {
    // Caps are sized for at least a width of 1, so a hairline or thinner pen still gets visible
    // caps; a pen 0.5 wide gets caps sized as if it were 1 wide.
    const double width = std::max<double>(pen.width, 1.0);
    const int n = shape.elementCount();
    auto point = [&](int i) {
        return QPointF(shape.elementAt(i).x, shape.elementAt(i).y);
    };
    auto unit = [](QPointF v) {
        const double len = std::hypot(v.x(), v.y());
        return len > 0 ? v / len : QPointF();
    };
    QPainterPath caps;
    int first = 0;
    // Each figure runs from a MoveTo element up to the element before the next MoveTo. Bézier
    // control points are elements too, so at a curved end the neighbour that gives the direction
    // is a control point, which lies along the curve's tangent there.
    while (first < n) {
        int last = first + 1;
        while (last < n && shape.elementAt(last).type != QPainterPath::MoveToElement) {
            ++last;
        }
        // `last` now indexes the figure's final element rather than the next figure's MoveTo.
        --last;
        const QPointF start = point(first), end = point(last);
        // Single-point figures and figures that end where they start get no caps. A rectangle that
        // returns to its first corner is skipped, while a line from (0,0) to (10,0) gets one cap
        // at each end.
        if (last > first && start != end) {
            int k = first + 1;
            // Repeated points at an end would give a zero direction, so the scan moves inward past
            // them. For the points (0,0), (0,0), (5,0), `k` stops at 2, and the start direction is
            // (0,0)−(5,0) → (−1,0). If every point is equal, `unit` returns the zero vector.
            while (k < last && point(k) == start) {
                ++k;
            }
            int j = last - 1;
            while (j > first && point(j) == end) {
                --j;
            }
            // Each direction points outwards, away from the figure: the end point minus its
            // nearest distinct neighbour.
            caps.addPath(CapShape(pen.startCap, start, unit(start - point(k)), width));
            caps.addPath(CapShape(pen.endCap, end, unit(end - point(j)), width));
        }
        first = last + 1;
    }
    // Winding fill keeps caps that overlap, for example where two figures meet, from cancelling
    // each other out as they could under odd-even fill.
    caps.setFillRule(Qt::WindingFill);
    return caps;
}

// Strokes with the pen: `draw` draws the figure with the painter's pen (no brush); `shapeOf` gives
// the same figure as a path, asked for only when Qt's pen cannot draw it alone: caps Qt does not have
// (for figures that may be `open`), or a pen transform, which shapes the pen's nib as GDI+ does.
template <class F, class S>
GpStatus Stroke(GpGraphics* graphics, GpPen* pen, F&& draw, S&& shapeOf, bool open) {
    // Both handles are resolved before any painting starts; if either is unknown, nothing is
    // drawn.
    GpGraphics* g = Find<GpGraphics>(graphics);
    GpPen* p = Find<GpPen>(pen);
    if (g == nullptr || p == nullptr) {
        return InvalidParameter;
    }
    // A SurfacePainter whose status is not Ok is returned as is, before any pen is built.
    SurfacePainter sp(*g);
    if (sp.status() != Ok) {
        return sp.status();
    }
    QPainter& painter = sp.painter();
    QPen qpen = ToQPen(*p, painter.transform(), g->dpiX);
    // Only figures that may be open have ends; closed shapes such as rectangles pass `open` false,
    // so they never get caps of their own.
    const bool ownCaps = open && NeedsOwnCaps(*p);
    if (ownCaps) {
        // Qt is told to draw flat ends so that its own cap does not stick out beneath the caps
        // CapsPath adds.
        qpen.setCapStyle(Qt::FlatCap);
    }
    const QTransform& t = p->transform;
    // Only the linear part of the pen transform shapes the nib; its translation is dropped.
    const QTransform nib(t.m11(), t.m12(), t.m21(), t.m22(), 0, 0);
    // Used only for world-unit pens whose nib is invertible and not the identity. This branch
    // fills and returns, so the inset handling below does not run for such pens.
    if (!nib.isIdentity() && nib.isInvertible() && p->unit == UnitWorld) {
        // Stroke where the nib is round, then shape the outline by the pen transform.
        const QTransform back = nib.inverted();
        // The figure is mapped back by the inverse nib, stroked with a plain pen, and the outline
        // is mapped forward again. With a scale of (3,1) and a width of 2, a vertical line ends up
        // 6 wide and a horizontal line stays 2 thick.
        const QPainterPath shape = back.map(shapeOf());
        QPen nibPen = qpen;
        // Non-cosmetic, so the stroker measures the width in the shape's own units; the width is
        // kept above zero.
        nibPen.setCosmetic(false);
        nibPen.setWidthF(std::max<double>(p->width, 1e-3));
        QPainterPathStroker stroker(nibPen);
        QPainterPath outline = stroker.createStroke(shape);
        if (ownCaps) {
            // The caps are built on the back-mapped shape, so the forward mapping below deforms
            // them together with the line.
            outline.addPath(CapsPath(shape, *p));
        }
        outline.setFillRule(Qt::WindingFill);
        // The outline is filled with the pen's brush; the painter's own pen plays no part in this
        // branch.
        painter.fillPath(nib.map(outline), qpen.brush());
        return Ok;
    }
    // Inset applies only to closed figures and to pens wider than 1.
    if (p->alignment == PenAlignmentInset && !open && qpen.widthF() > 1) {
        // An inset pen lies wholly inside the closed shape: twice as wide, cut at the outline.
        const QPainterPath shape = shapeOf();
        // Half of a centred stroke lies outside the outline. Doubling the width and clipping to
        // the shape leaves the inner half at the original width: a 4-wide pen is drawn 8 wide, and
        // the outer 4 are cut away.
        painter.setClipPath(shape, Qt::IntersectClip);
        qpen.setWidthF(qpen.widthF() * 2);
    }
    painter.setPen(qpen);
    // No brush, so rectangles, ellipses and polygons are outlined but not filled.
    painter.setBrush(Qt::NoBrush);
    draw(painter);
    if (ownCaps) {
        // The caps are painted after the line and with the same brush. This calls `shapeOf` a
        // second time.
        painter.fillPath(CapsPath(shapeOf(), *p), qpen.brush());
    }
    return Ok;
}

// Resolves both handles, opens a SurfacePainter and sets up the painter so that `draw` paints only
// interiors with the converted brush.
template <class F> GpStatus Fill(GpGraphics* graphics, GpBrush* brush, F&& draw) {
    GpGraphics* g = Find<GpGraphics>(graphics);
    GpBrush* b = Find<GpBrush>(brush);
    if (g == nullptr || b == nullptr) {
        return InvalidParameter;
    }
    SurfacePainter sp(*g);
    if (sp.status() != Ok) {
        return sp.status();
    }
    QPainter& painter = sp.painter();
    // No pen is set, so only the interior is painted and there is no outline.
    painter.setPen(Qt::NoPen);
    painter.setBrush(sp.Brush(*b));
    // For a clamped texture the clip is cut to the image rectangle moved by the texture transform.
    // A 16×16 image translated by (100,0) paints only from x 100 to 116 and from y 0 to 16.
    if (auto* texture = dynamic_cast<GpTexture*>(b); texture != nullptr && texture->wrap == WrapModeClamp) {
        // A clamped texture paints its picture once and nothing around it.
        QPainterPath once;
        once.addRect(QRectF(texture->image.rect()));
        painter.setClipPath(texture->transform.map(once), Qt::IntersectClip);
    }
    draw(painter);
    return Ok;
}

// Paths are stroked as if they were open, so open figures get caps of their own; CapsPath itself
// skips figures that return to their start.
GpStatus StrokePath(GpGraphics* graphics, GpPen* pen, const GpPath& path) {
    const QPainterPath shape = path.ToPainterPath();
    return Stroke(
        graphics, pen, [&](QPainter& p) { p.drawPath(shape); }, [&] { return shape; }, true);
}

// The path is converted inside the lambda, so the conversion happens only after the handle checks
// in Fill have passed.
GpStatus FillGpPath(GpGraphics* graphics, GpBrush* brush, const GpPath& path) {
    return Fill(graphics, brush, [&](QPainter& p) { p.drawPath(path.ToPainterPath()); });
}

} // namespace

// --- creation ---

GpStatus GdipCreateFromHDC(HDC hdc, GpGraphics** graphics) {
    // Accepts only a DC for which the gdi layer has an image, and a non-null output pointer.
    if (graphics == nullptr || platform::gdi::DCImage(hdc) == nullptr) {
        return InvalidParameter;
    }
    auto g = std::make_unique<GpGraphics>();
    // GdipGetDC hands this stored DC straight back instead of creating one.
    g->dc = hdc;
    return NewGraphics(std::move(g), graphics);
}

// The extra argument is ignored.
GpStatus GdipCreateFromHDC2(HDC hdc, void*, GpGraphics** graphics) {
    return GdipCreateFromHDC(hdc, graphics);
}

// Accepts only a window for which the gdi layer has an image.
GpStatus GdipCreateFromHWND(HWND hwnd, GpGraphics** graphics) {
    if (graphics == nullptr || platform::gdi::WindowImage(hwnd) == nullptr) {
        return InvalidParameter;
    }
    auto g = std::make_unique<GpGraphics>();
    g->window = hwnd;
    return NewGraphics(std::move(g), graphics);
}

GpStatus GdipCreateFromHWNDICM(HWND hwnd, GpGraphics** graphics) {
    return GdipCreateFromHWND(hwnd, graphics); // colour management has no meaning here: a plain surface
}

// A DC created by GdipGetDC and never released is deleted here. After the unregister, the handle
// is no longer found by any call.
GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
    GpGraphics* g = Find<GpGraphics>(graphics);
    if (g == nullptr) {
        return InvalidParameter;
    }
    if (g->heldDC != nullptr) {
        DeleteDC(g->heldDC);
    }
    Unregister<GpGraphics>(graphics);
    return Ok;
}

GpStatus GdipFlush(GpGraphics* graphics, GpFlushIntention) {
    // Every call draws to completion; nothing is pending.
    return WithGraphics(graphics, [](GpGraphics&) { return Ok; });
}

// Only one DC may be out at a time. A graphics made from a DC returns that DC; any other surface
// gets a new DC on its target image, which is remembered as heldDC so that release or delete can
// free it.
GpStatus GdipGetDC(GpGraphics* graphics, HDC* hdc) {
    if (hdc == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        // A second GdipGetDC call before GdipReleaseDC gets ObjectBusy.
        if (g.dcBusy) {
            return ObjectBusy;
        }
        if (g.dc != nullptr) {
            *hdc = g.dc;
        } else {
            QImage* target = SurfaceTarget(g);
            if (target == nullptr) {
                // Without a target image there is nothing to put a DC on.
                return InvalidParameter;
            }
            g.heldDC = platform::gdi::CreateDCOnImage(target);
            *hdc = g.heldDC;
        }
        // Set only on success, so a failed call leaves the graphics free.
        g.dcBusy = true;
        return Ok;
    });
}

// Accepts only a DC that this graphics handed out while one is outstanding. A created heldDC is
// deleted; a DC supplied at creation is kept.
GpStatus GdipReleaseDC(GpGraphics* graphics, HDC hdc) {
    return WithGraphics(graphics, [&](GpGraphics& g) {
        if (!g.dcBusy || hdc == nullptr || (hdc != g.dc && hdc != g.heldDC)) {
            return InvalidParameter;
        }
        if (g.heldDC != nullptr) {
            DeleteDC(g.heldDC);
            g.heldDC = nullptr;
        }
        g.dcBusy = false;
        return Ok;
    });
}

// --- modes ---

GpStatus GdipSetCompositingMode(GpGraphics* graphics, GpCompositingMode mode) {
    // Only source-over and source-copy are accepted.
    return SetMode(graphics, &GpGraphics::compositingMode, mode,
                   mode == CompositingModeSourceOver || mode == CompositingModeSourceCopy);
}

GpStatus GdipGetCompositingMode(GpGraphics* graphics, GpCompositingMode* mode) {
    return GetMode(graphics, &GpGraphics::compositingMode, mode);
}

// Any values are accepted; there is no range check.
GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, int x, int y) {
    return WithGraphics(graphics, [&](GpGraphics& g) {
        g.renderingOriginX = x;
        g.renderingOriginY = y;
        return Ok;
    });
}

GpStatus GdipGetRenderingOrigin(GpGraphics* graphics, int* x, int* y) {
    if (x == nullptr || y == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        *x = g.renderingOriginX;
        *y = g.renderingOriginY;
        return Ok;
    });
}

GpStatus GdipSetCompositingQuality(GpGraphics* graphics, GpCompositingQuality quality) {
    // The check is an inclusive range over the enum values from Default to AssumeLinear.
    return SetMode(graphics, &GpGraphics::compositingQuality, quality,
                   quality >= CompositingQualityDefault && quality <= CompositingQualityAssumeLinear);
}

GpStatus GdipGetCompositingQuality(GpGraphics* graphics, GpCompositingQuality* quality) {
    return GetMode(graphics, &GpGraphics::compositingQuality, quality);
}

GpStatus GdipSetSmoothingMode(GpGraphics* graphics, GpSmoothingMode mode) {
    // Default and high speed draw aliased, as GDI+ does (see SurfacePainter).
    return SetMode(graphics, &GpGraphics::smoothing, mode,
                   mode >= SmoothingModeDefault && mode <= SmoothingModeAntiAlias8x8);
}

GpStatus GdipGetSmoothingMode(GpGraphics* graphics, GpSmoothingMode* mode) {
    return GetMode(graphics, &GpGraphics::smoothing, mode);
}

GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, GpPixelOffsetMode mode) {
    return SetMode(graphics, &GpGraphics::pixelOffset, mode,
                   mode >= PixelOffsetModeDefault && mode <= PixelOffsetModeHalf);
}

GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, GpPixelOffsetMode* mode) {
    return GetMode(graphics, &GpGraphics::pixelOffset, mode);
}

GpStatus GdipSetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint mode) {
    return SetMode(graphics, &GpGraphics::textHint, mode,
                   mode >= TextRenderingHintSystemDefault && mode <= TextRenderingHintClearTypeGridFit);
}

GpStatus GdipGetTextRenderingHint(GpGraphics* graphics, GpTextRenderingHint* mode) {
    return GetMode(graphics, &GpGraphics::textHint, mode);
}

GpStatus GdipSetTextContrast(GpGraphics* graphics, UINT contrast) {
    // The contrast range is 0 to 12; UINT cannot be negative, so only the upper bound needs a
    // check.
    return SetMode(graphics, &GpGraphics::textContrast, contrast, contrast <= 12);
}

GpStatus GdipGetTextContrast(GpGraphics* graphics, UINT* contrast) {
    return GetMode(graphics, &GpGraphics::textContrast, contrast);
}

GpStatus GdipSetInterpolationMode(GpGraphics* graphics, GpInterpolationMode mode) {
    // The range is checked against the value as passed, before it is mapped.
    if (mode < InterpolationModeDefault || mode > InterpolationModeHighQualityBicubic) {
        return InvalidParameter;
    }
    // Default and low quality are bilinear in GDI+.
    const GpInterpolationMode stored =
        mode == InterpolationModeDefault || mode == InterpolationModeLowQuality ? InterpolationModeBilinear
        : mode == InterpolationModeHighQuality ? InterpolationModeHighQualityBicubic
                                               : mode;
    // The stored value is the mapped one, so GdipGetInterpolationMode after setting Default
    // returns Bilinear, and after setting HighQuality returns HighQualityBicubic.
    return SetMode(graphics, &GpGraphics::interpolation, stored, true);
}

GpStatus GdipGetInterpolationMode(GpGraphics* graphics, GpInterpolationMode* mode) {
    return GetMode(graphics, &GpGraphics::interpolation, mode);
}

// --- transforms ---

GpStatus GdipSetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
    // The matrix is resolved before the graphics; its QTransform value is copied, so later changes
    // to the matrix object do not reach the graphics.
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        g.world = m->m;
        return Ok;
    });
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
    return WithGraphics(graphics, [](GpGraphics& g) {
        g.world = QTransform();
        return Ok;
    });
}

namespace {

// Compose folds `step` into the world transform in the given order; a false return becomes
// InvalidParameter.
GpStatus WorldStep(GpGraphics* graphics, const QTransform& step, GpMatrixOrder order) {
    return WithGraphics(graphics,
                        [&](GpGraphics& g) { return Compose(g.world, step, order) ? Ok : InvalidParameter; });
}

} // namespace

GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return WorldStep(graphics, m->m, order);
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
    return WorldStep(graphics, QTransform::fromTranslate(dx, dy), order);
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
    return WorldStep(graphics, QTransform::fromScale(sx, sy), order);
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL angle, GpMatrixOrder order) {
    // QTransform::rotate takes its angle in degrees.
    return WorldStep(graphics, QTransform().rotate(angle), order);
}

// Writes into an existing matrix object rather than creating one.
GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
    GpMatrix* m = Find<GpMatrix>(matrix);
    if (m == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        m->m = g.world;
        return Ok;
    });
}

GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
    // World is not a page unit.
    return SetMode(graphics, &GpGraphics::pageUnit, unit, unit >= UnitDisplay && unit <= UnitMillimeter);
}

GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
    return GetMode(graphics, &GpGraphics::pageUnit, unit);
}

GpStatus GdipSetPageScale(GpGraphics* graphics, REAL scale) {
    // The scale must be above zero and at most 1e9; NaN fails both comparisons and so is rejected
    // as well.
    return SetMode(graphics, &GpGraphics::pageScale, scale, scale > 0 && scale <= 1e9f);
}

GpStatus GdipGetPageScale(GpGraphics* graphics, REAL* scale) {
    return GetMode(graphics, &GpGraphics::pageScale, scale);
}

// The DPI values are read only; nothing in this file sets them.
GpStatus GdipGetDpiX(GpGraphics* graphics, REAL* dpi) {
    return GetMode(graphics, &GpGraphics::dpiX, dpi);
}

GpStatus GdipGetDpiY(GpGraphics* graphics, REAL* dpi) {
    return GetMode(graphics, &GpGraphics::dpiY, dpi);
}

namespace {

// The transform from a coordinate space to device space.
bool ToDevice(const GpGraphics& g, GpCoordinateSpace space, QTransform& out) {
    // World maps through the full device transform. Page uses a fresh GpGraphics that carries only
    // the page unit, scale, DPI and container transform, so this graphics' world transform is left
    // out. Device is the identity.
    switch (space) {
    case CoordinateSpaceWorld:
        out = DeviceTransform(g);
        return true;
    case CoordinateSpacePage: {
        GpGraphics copy;
        copy.pageUnit = g.pageUnit;
        copy.pageScale = g.pageScale;
        copy.dpiX = g.dpiX;
        copy.dpiY = g.dpiY;
        copy.containerTransform = g.containerTransform;
        out = DeviceTransform(copy);
        return true;
    }
    case CoordinateSpaceDevice:
        out = QTransform();
        return true;
    default:
        // Any other space makes the caller return InvalidParameter.
        return false;
    }
}

template <class Pt>
GpStatus TransformAll(GpGraphics* graphics, GpCoordinateSpace dest, GpCoordinateSpace src, Pt* points,
                      int count) {
    // A null array or a count of zero or less is rejected before the handle is looked up.
    if (points == nullptr || count <= 0) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        QTransform from, to;
        if (!ToDevice(g, src, from) || !ToDevice(g, dest, to)) {
            return InvalidParameter;
        }
        bool invertible = false;
        // Qt applies the left factor first, so points go from `src` to device and then back from
        // device into `dest`. From world to device the result is DeviceTransform itself; from
        // device to world it is its inverse.
        const QTransform t = from * to.inverted(&invertible);
        if (!invertible) {
            return InvalidParameter;
        }
        // The points are mapped in place.
        MapPointArray(t, points, count);
        return Ok;
    });
}

} // namespace

// Float points go through the shared template.
GpStatus GdipTransformPoints(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                             GpPointF* points, int count) {
    return TransformAll(graphics, destSpace, srcSpace, points, count);
}

// Integer points go through the same template as the float ones.
GpStatus GdipTransformPointsI(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                              GpPoint* points, int count) {
    return TransformAll(graphics, destSpace, srcSpace, points, count);
}

// --- drawing ---

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
    // Drawing starts only when SurfaceBusy does not report this graphics as busy. The pen and
    // graphics handles are checked inside Stroke.
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return Stroke(
        graphics, pen, [&](QPainter& p) { p.drawLine(QPointF(x1, y1), QPointF(x2, y2)); },
        [&] {
            // The path is built only when Stroke needs it for its own caps or for a nib transform.
            QPainterPath shape(QPointF(x1, y1));
            shape.lineTo(x2, y2);
            return shape;
        },
        true);
}

// The forwarded call checks busy again before it draws.
GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // A polyline needs at least two points.
    if (points == nullptr || count < 2) {
        return InvalidParameter;
    }
    // The polygon is built once and shared by reference by both lambdas; Stroke runs them before
    // this function returns.
    const QPolygonF poly = ToPolygon(points, count);
    return Stroke(
        graphics, pen, [&](QPainter& p) { p.drawPolyline(poly); },
        [&] {
            QPainterPath shape;
            shape.addPolygon(poly);
            return shape;
        },
        true);
}

GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (points == nullptr || count < 2) {
        return InvalidParameter;
    }
    // The count is checked before converting, since FloatPoints reads `count` points.
    const auto f = FloatPoints(points, count);
    return GdipDrawLines(graphics, pen, f.data(), count);
}

GpStatus GdipDrawArc(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Empty or negative boxes are rejected. The arc is stroked as an open path, so it can get caps
    // of its own.
    if (width <= 0 || height <= 0) {
        return InvalidParameter;
    }
    GpPath path;
    AddArc(path, x, y, width, height, startAngle, sweepAngle);
    return StrokePath(graphics, pen, path);
}

GpStatus GdipDrawArcI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height, REAL startAngle,
                      REAL sweepAngle) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawArc(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

GpStatus GdipDrawBeziers(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Four or more points must be 1 + 3n: 7 points make two curves, while 5 points are rejected.
    if (points == nullptr || count <= 0 || (count >= 4 && (count - 1) % 3 != 0)) {
        return InvalidParameter;
    }
    // With 1 to 3 points the call succeeds and draws nothing, but only if both handles are valid.
    if (count < 4) {
        // Too few points for one curve: GDI+ draws nothing and reports success.
        return Find<GpGraphics>(graphics) != nullptr && Find<GpPen>(pen) != nullptr ? Ok : InvalidParameter;
    }
    GpPath path;
    AddBeziers(path, points, count);
    return StrokePath(graphics, pen, path);
}

GpStatus GdipDrawBeziersI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Only null and non-positive counts are stopped here; a count such as 5 passes on and is
    // rejected by the float version.
    if (points == nullptr || count <= 0) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipDrawBeziers(graphics, pen, f.data(), count);
}

GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3,
                        REAL y3, REAL x4, REAL y4) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Four points make exactly one curve.
    const GpPointF pts[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
    return GdipDrawBeziers(graphics, pen, pts, 4);
}

GpStatus GdipDrawBezierI(GpGraphics* graphics, GpPen* pen, int x1, int y1, int x2, int y2, int x3, int y3,
                         int x4, int y4) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawBezier(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4),
                          REAL(y4));
}

GpStatus GdipDrawRectangles(GpGraphics* graphics, GpPen* pen, const GpRectF* rects, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Rectangles are passed as closed (`open` false), so they never get caps of their own.
    if (rects == nullptr || count <= 0) {
        return InvalidParameter;
    }
    // GDI+ leaves out rectangles with a negative width or height.
    auto drawn = [&](int i) {
        // Zero-sized rectangles are kept and drawn. Using the same test in both lambdas keeps the
        // drawn figure and the path that Stroke sees in step.
        return rects[i].Width >= 0 && rects[i].Height >= 0;
    };
    return Stroke(
        graphics, pen,
        [&](QPainter& p) {
            for (int i = 0; i < count; ++i) {
                if (drawn(i)) {
                    p.drawRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
                }
            }
        },
        [&] {
            QPainterPath shape;
            for (int i = 0; i < count; ++i) {
                if (drawn(i)) {
                    shape.addRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height));
                }
            }
            return shape;
        },
        false);
}

GpStatus GdipDrawRectanglesI(GpGraphics* graphics, GpPen* pen, const GpRect* rects, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (rects == nullptr || count <= 0) {
        return InvalidParameter;
    }
    // Each integer rectangle is widened to float and passed on unchanged.
    std::vector<GpRectF> f(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        f[size_t(i)] = {REAL(rects[i].X), REAL(rects[i].Y), REAL(rects[i].Width), REAL(rects[i].Height)};
    }
    return GdipDrawRectangles(graphics, pen, f.data(), count);
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // A single rectangle goes through the array form.
    const GpRectF r{x, y, width, height};
    return GdipDrawRectangles(graphics, pen, &r, 1);
}

GpStatus GdipDrawRectangleI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawRectangle(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // An ellipse with a negative size is the same ellipse as its mirror image.
    const QRectF box = QRectF(x, y, width, height).normalized();
    return Stroke(
        graphics, pen, [&](QPainter& p) { p.drawEllipse(box); },
        [&] {
            QPainterPath shape;
            shape.addEllipse(box);
            return shape;
        },
        false);
}

GpStatus GdipDrawEllipseI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawEllipse(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipDrawPie(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Empty or negative boxes are rejected before the pie path is built.
    if (width <= 0 || height <= 0) {
        return InvalidParameter;
    }
    GpPath path;
    AddPie(path, x, y, width, height, startAngle, sweepAngle);
    return StrokePath(graphics, pen, path);
}

GpStatus GdipDrawPieI(GpGraphics* graphics, GpPen* pen, int x, int y, int width, int height, REAL startAngle,
                      REAL sweepAngle) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawPie(graphics, pen, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // A polygon outline needs at least two points; it is passed as closed, so it gets no caps of
    // its own.
    if (points == nullptr || count < 2) {
        return InvalidParameter;
    }
    const QPolygonF poly = ToPolygon(points, count);
    return Stroke(
        graphics, pen, [&](QPainter& p) { p.drawPolygon(poly); },
        [&] {
            QPainterPath shape;
            shape.addPolygon(poly);
            // Closing the path lets inset pens clip to the polygon's closed area.
            shape.closeSubpath();
            return shape;
        },
        false);
}

GpStatus GdipDrawPolygonI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (points == nullptr || count < 2) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipDrawPolygon(graphics, pen, f.data(), count);
}

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // The path handle is resolved after the busy check; the graphics and pen are checked inside
    // Stroke.
    GpPath* p = Find<GpPath>(path);
    if (p == nullptr) {
        return InvalidParameter;
    }
    return StrokePath(graphics, pen, *p);
}

GpStatus GdipDrawCurve3(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count, int offset,
                        int numberOfSegments, REAL tension) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // CurveSegmentsFit checks the count, offset and segment count together before any path is
    // built.
    if (points == nullptr || !CurveSegmentsFit(count, offset, numberOfSegments)) {
        return InvalidParameter;
    }
    GpPath path;
    AddCurve(path, points, count, offset, numberOfSegments, tension);
    return StrokePath(graphics, pen, path);
}

GpStatus GdipDrawCurve3I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count, int offset,
                         int numberOfSegments, REAL tension) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Only the array and a minimum count are checked here; offset and segments are checked in the
    // float version.
    if (points == nullptr || count < 2) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipDrawCurve3(graphics, pen, f.data(), count, offset, numberOfSegments, tension);
}

GpStatus GdipDrawCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count, REAL tension) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Every segment is drawn: 5 points give offset 0 and 4 segments.
    return GdipDrawCurve3(graphics, pen, points, count, 0, count - 1, tension);
}

GpStatus GdipDrawCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count, REAL tension) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawCurve3I(graphics, pen, points, count, 0, count - 1, tension);
}

GpStatus GdipDrawCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // The default tension is 0.5.
    return GdipDrawCurve2(graphics, pen, points, count, 0.5f);
}

GpStatus GdipDrawCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawCurve2I(graphics, pen, points, count, 0.5f);
}

GpStatus GdipDrawClosedCurve2(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count,
                              REAL tension) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // A closed curve needs at least three points.
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    GpPath path;
    AddClosedCurve(path, points, count, tension);
    return StrokePath(graphics, pen, path);
}

GpStatus GdipDrawClosedCurve2I(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count,
                               REAL tension) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipDrawClosedCurve2(graphics, pen, f.data(), count, tension);
}

GpStatus GdipDrawClosedCurve(GpGraphics* graphics, GpPen* pen, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // The default tension is 0.5.
    return GdipDrawClosedCurve2(graphics, pen, points, count, 0.5f);
}

GpStatus GdipDrawClosedCurveI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawClosedCurve2I(graphics, pen, points, count, 0.5f);
}

// --- filling ---

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
    // No busy check is made here. The transform is reset, so the fill covers device pixels
    // whatever the world transform is.
    return WithGraphics(graphics, [&](GpGraphics& g) {
        SurfacePainter sp(g);
        if (sp.status() != Ok) {
            return sp.status();
        }
        QPainter& p = sp.painter();
        p.resetTransform();
        // Source composition replaces every pixel, alpha included, instead of blending the colour
        // over what is there.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // A device with no width gets an empty rectangle, so nothing is filled.
        p.fillRect(QRect(QPoint(0, 0), p.device()->width() > 0
                                           ? QSize(p.device()->width(), p.device()->height())
                                           : QSize()),
                   QColor::fromRgba(color));
        return Ok;
    });
}

GpStatus GdipFillRectangles(GpGraphics* graphics, GpBrush* brush, const GpRectF* rects, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (rects == nullptr || count <= 0) {
        return InvalidParameter;
    }
    // The brush that Fill set on the painter is taken once and passed to each fillRect.
    return Fill(graphics, brush, [&](QPainter& p) {
        const QBrush b = p.brush();
        for (int i = 0; i < count; ++i) {
            // Unlike the draw form, zero-sized rectangles are skipped here: both sides must be
            // positive.
            if (rects[i].Width > 0 && rects[i].Height > 0) {
                p.fillRect(QRectF(rects[i].X, rects[i].Y, rects[i].Width, rects[i].Height), b);
            }
        }
    });
}

GpStatus GdipFillRectanglesI(GpGraphics* graphics, GpBrush* brush, const GpRect* rects, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (rects == nullptr || count <= 0) {
        return InvalidParameter;
    }
    std::vector<GpRectF> f(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        f[size_t(i)] = {REAL(rects[i].X), REAL(rects[i].Y), REAL(rects[i].Width), REAL(rects[i].Height)};
    }
    return GdipFillRectangles(graphics, brush, f.data(), count);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    const GpRectF r{x, y, width, height};
    return GdipFillRectangles(graphics, brush, &r, 1);
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                         GpFillMode fillMode) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // A fill needs at least one point and one of the two fill modes.
    if (points == nullptr || count < 1 || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) {
        return InvalidParameter;
    }
    return Fill(graphics, brush, [&](QPainter& p) {
        // Alternate maps to Qt's odd-even rule and Winding maps to Qt's winding rule.
        p.drawPolygon(ToPolygon(points, count),
                      fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    });
}

GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count,
                          GpFillMode fillMode) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // The fill mode is passed on unchecked; the float version checks it.
    if (points == nullptr || count < 1) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipFillPolygon(graphics, brush, f.data(), count, fillMode);
}

GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // There is no size check: a negative size is filled as its mirror image and a zero size fills
    // nothing.
    return Fill(graphics, brush,
                [&](QPainter& p) { p.drawEllipse(QRectF(x, y, width, height).normalized()); });
}

GpStatus GdipFillEllipseI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipFillEllipse(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipFillPie(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height,
                     REAL startAngle, REAL sweepAngle) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // Empty or negative boxes are rejected before the pie path is built.
    if (width <= 0 || height <= 0) {
        return InvalidParameter;
    }
    GpPath path;
    AddPie(path, x, y, width, height, startAngle, sweepAngle);
    return FillGpPath(graphics, brush, path);
}

GpStatus GdipFillPieI(GpGraphics* graphics, GpBrush* brush, int x, int y, int width, int height,
                      REAL startAngle, REAL sweepAngle) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipFillPie(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height), startAngle, sweepAngle);
}

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // The path handle is resolved after the busy check; the graphics and brush are checked inside
    // Fill.
    GpPath* p = Find<GpPath>(path);
    if (p == nullptr) {
        return InvalidParameter;
    }
    return FillGpPath(graphics, brush, *p);
}

GpStatus GdipFillClosedCurve2(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count,
                              REAL tension, GpFillMode fillMode) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (points == nullptr || count < 3 || (fillMode != FillModeAlternate && fillMode != FillModeWinding)) {
        return InvalidParameter;
    }
    GpPath path;
    // The fill mode is stored on the path before the curve is added, and the path is then handed
    // to FillGpPath.
    path.fillMode = fillMode;
    AddClosedCurve(path, points, count, tension);
    return FillGpPath(graphics, brush, path);
}

GpStatus GdipFillClosedCurve2I(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count,
                               REAL tension, GpFillMode fillMode) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    if (points == nullptr || count < 3) {
        return InvalidParameter;
    }
    const auto f = FloatPoints(points, count);
    return GdipFillClosedCurve2(graphics, brush, f.data(), count, tension, fillMode);
}

GpStatus GdipFillClosedCurve(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    // The defaults are a tension of 0.5 and alternate fill.
    return GdipFillClosedCurve2(graphics, brush, points, count, 0.5f, FillModeAlternate);
}

GpStatus GdipFillClosedCurveI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipFillClosedCurve2I(graphics, brush, points, count, 0.5f, FillModeAlternate);
}

GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    GpRegion* r = Find<GpRegion>(region);
    if (r == nullptr) {
        return InvalidParameter;
    }
    // The region is copied before painting, so the lambda works on a snapshot.
    const GpRegion copy = *r;
    return Fill(graphics, brush, [&](QPainter& p) {
        if (copy.infinite) {
            // The whole surface, as the world sees it.
            bool invertible = false;
            // An infinite region is drawn as the device rectangle mapped back through the inverse
            // painter transform, which the painter then maps onto the whole device. If the
            // transform cannot be inverted, nothing is drawn and the call still returns Ok.
            const QTransform back = p.transform().inverted(&invertible);
            if (invertible) {
                p.drawPolygon(back.map(QPolygonF(QRectF(0, 0, p.device()->width(), p.device()->height()))));
            }
        } else {
            p.drawPath(copy.area);
        }
    });
}

GpStatus GdipDrawCachedBitmap(GpGraphics* graphics, GpCachedBitmap* cachedBitmap, int x, int y) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    GpCachedBitmap* cached = Find<GpCachedBitmap>(cachedBitmap);
    if (cached == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        // The painter is opened with the Images surface use.
        SurfacePainter sp(g, platform::gdiplus::SurfaceUse::Images);
        if (sp.status() != Ok) {
            return sp.status();
        }
        // A cached bitmap ignores the world transform but for its translation, as in GDI+.
        QPainter& p = sp.painter();
        // Only the start point goes through the transform. After the reset, the image is drawn
        // unscaled, with its position cut toward zero: a point mapped to (20.7, −3.4) places the
        // image at (20, −3).
        const QPointF at = p.transform().map(QPointF(x, y));
        p.resetTransform();
        p.drawImage(QPointF(std::trunc(at.x()), std::trunc(at.y())), cached->image);
        return Ok;
    });
}

// --- metafiles: no meaning on this platform ---

#define OMBRIX_NO_METAFILES(...)                                                                             \
    { return NotImplemented; }

// Every metafile enumeration entry point returns NotImplemented without looking at any of its
// arguments.
GpStatus GdipEnumerateMetafileDestPoint(GpGraphics*, const GpMetafile*, const GpPointF*,
                                        EnumerateMetafileProc, void*, const GpImageAttributes*)
    OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileDestPointI(GpGraphics*, const GpMetafile*, const GpPoint*, EnumerateMetafileProc,
                                    void*, const GpImageAttributes*) OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileDestPoints(GpGraphics*, const GpMetafile*, const GpPointF*, int,
                                    EnumerateMetafileProc, void*, const GpImageAttributes*)
        OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileDestPointsI(GpGraphics*, const GpMetafile*, const GpPoint*, int,
                                     EnumerateMetafileProc, void*, const GpImageAttributes*)
        OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileDestRect(GpGraphics*, const GpMetafile*, const GpRectF*, EnumerateMetafileProc,
                                  void*, const GpImageAttributes*) OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileDestRectI(GpGraphics*, const GpMetafile*, const GpRect*, EnumerateMetafileProc,
                                   void*, const GpImageAttributes*) OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileSrcRectDestPoint(GpGraphics*, const GpMetafile*, const GpPointF*, const GpRectF*,
                                          GpUnit, EnumerateMetafileProc, void*, const GpImageAttributes*)
        OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileSrcRectDestPointI(GpGraphics*, const GpMetafile*, const GpPoint*, const GpRect*,
                                           GpUnit, EnumerateMetafileProc, void*, const GpImageAttributes*)
        OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileSrcRectDestPoints(GpGraphics*, const GpMetafile*, const GpPointF*, int,
                                           const GpRectF*, GpUnit, EnumerateMetafileProc, void*,
                                           const GpImageAttributes*) OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileSrcRectDestPointsI(GpGraphics*, const GpMetafile*, const GpPoint*, int,
                                            const GpRect*, GpUnit, EnumerateMetafileProc, void*,
                                            const GpImageAttributes*) OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileSrcRectDestRect(GpGraphics*, const GpMetafile*, const GpRectF*, const GpRectF*,
                                         GpUnit, EnumerateMetafileProc, void*, const GpImageAttributes*)
        OMBRIX_NO_METAFILES() GpStatus
    GdipEnumerateMetafileSrcRectDestRectI(GpGraphics*, const GpMetafile*, const GpRect*, const GpRect*,
                                          GpUnit, EnumerateMetafileProc, void*, const GpImageAttributes*)
        OMBRIX_NO_METAFILES()

#undef OMBRIX_NO_METAFILES

    // --- clipping ---

    namespace {

    // No stored clip is reported as an infinite region; otherwise the device-space path is copied.
    GpRegion ClipOf(const GpGraphics& g) {
        GpRegion r;
        r.infinite = !g.clip.has_value();
        if (g.clip) {
            r.area = *g.clip;
        }
        return r;
    }

    // An infinite region clears the stored clip rather than storing a path.
    void SetClipFrom(GpGraphics & g, const GpRegion& r) {
        if (r.infinite) {
            g.clip.reset();
        } else {
            g.clip = r.area;
        }
    }

    // Combines the clip with an area given in world coordinates.
    GpStatus CombineClip(GpGraphics & g, const GpRegion& world, GpCombineMode mode) {
        // The world area is mapped into device space before combining. Because the clip is stored
        // in device terms, later world transform changes do not move it. An infinite region stays
        // infinite.
        GpRegion device = world;
        if (!device.infinite) {
            device.area = DeviceTransform(g).map(world.area);
        }
        GpRegion clip = ClipOf(g);
        // Combining works on a copy, so on failure the stored clip is unchanged.
        if (!CombineRegions(clip, device, mode)) {
            return InvalidParameter;
        }
        SetClipFrom(g, clip);
        return Ok;
    }

    // Wraps a path as a finite region.
    GpRegion AreaRegion(const QPainterPath& area) {
        GpRegion r;
        r.infinite = false;
        r.area = area;
        return r;
    }

    // Without a target image the surface counts as empty, so visibility queries report nothing
    // visible.
    QRectF SurfaceRect(const GpGraphics& g) {
        QImage* target = SurfaceTarget(g);
        return target ? QRectF(0, 0, target->width(), target->height()) : QRectF();
    }

} // namespace

GpStatus GdipSetClipGraphics(GpGraphics* graphics, GpGraphics* srcgraphics, GpCombineMode combineMode) {
    GpGraphics* src = Find<GpGraphics>(srcgraphics);
    if (src == nullptr) {
        return InvalidParameter;
    }
    const GpRegion device = ClipOf(*src); // device clip of the other surface
    // Both clips are in device space, so they are combined without any transform; if the other
    // graphics has no clip, it counts as infinite.
    return WithGraphics(graphics, [&](GpGraphics& g) {
        GpRegion clip = ClipOf(g);
        if (!CombineRegions(clip, device, combineMode)) {
            return InvalidParameter;
        }
        SetClipFrom(g, clip);
        return Ok;
    });
}

GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height,
                         GpCombineMode combineMode) {
    return WithGraphics(graphics, [&](GpGraphics& g) {
        QPainterPath area;
        // Negative sizes are normalized before combining.
        area.addRect(QRectF(x, y, width, height).normalized());
        return CombineClip(g, AreaRegion(area), combineMode);
    });
}

GpStatus GdipSetClipRectI(GpGraphics* graphics, int x, int y, int width, int height,
                          GpCombineMode combineMode) {
    return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), combineMode);
}

GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, GpCombineMode combineMode) {
    GpPath* p = Find<GpPath>(path);
    if (p == nullptr) {
        return InvalidParameter;
    }
    // simplified() merges overlapping subpaths into one outline before the path is used as an
    // area.
    const QPainterPath area = p->ToPainterPath().simplified();
    return WithGraphics(graphics,
                        [&](GpGraphics& g) { return CombineClip(g, AreaRegion(area), combineMode); });
}

GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, GpCombineMode combineMode) {
    GpRegion* r = Find<GpRegion>(region);
    if (r == nullptr) {
        return InvalidParameter;
    }
    const GpRegion copy = *r;
    // The region is copied before use, as in GdipFillRegion.
    return WithGraphics(graphics, [&](GpGraphics& g) { return CombineClip(g, copy, combineMode); });
}

GpStatus GdipSetClipHrgn(GpGraphics*, HRGN, GpCombineMode) {
    // Region handles are not supported and the arguments are not read.
    return NotImplemented;
}

GpStatus GdipResetClip(GpGraphics* graphics) {
    return WithGraphics(graphics, [](GpGraphics& g) {
        // Clearing the clip makes it infinite.
        g.clip.reset();
        return Ok;
    });
}

GpStatus GdipTranslateClip(GpGraphics* graphics, REAL dx, REAL dy) {
    return WithGraphics(graphics, [&](GpGraphics& g) {
        if (g.clip) {
            // The offset is in world units: move by its device image.
            const QTransform t = DeviceTransform(g);
            // Mapping two points and subtracting cancels the translation part. If the device
            // transform scales by 2 and moves by (100,0), an offset of (5,0) moves the clip by
            // (10,0). With no clip there is nothing to move.
            const QPointF d = t.map(QPointF(dx, dy)) - t.map(QPointF(0, 0));
            g.clip->translate(d);
        }
        return Ok;
    });
}

GpStatus GdipTranslateClipI(GpGraphics* graphics, int dx, int dy) {
    return GdipTranslateClip(graphics, REAL(dx), REAL(dy));
}

GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region) {
    GpRegion* r = Find<GpRegion>(region);
    if (r == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        // With no clip, `*r` is set to a default-constructed region.
        if (!g.clip) {
            *r = GpRegion();
            return Ok;
        }
        bool invertible = false;
        const QTransform back = DeviceTransform(g).inverted(&invertible);
        r->infinite = false;
        // If the device transform cannot be inverted, an empty finite area is returned.
        r->area = invertible ? back.map(*g.clip) : QPainterPath();
        return Ok;
    });
}

namespace {

// The clip (optionally within the surface) in world coordinates.
QRectF WorldClipBounds(const GpGraphics& g, bool visibleOnly) {
    QPainterPath device;
    // With no clip, a very large rectangle built from the kInfinite constants takes the clip's
    // place.
    if (auto clip = DeviceClip(g)) {
        device = *clip;
    } else {
        device.addRect(QRectF(kInfiniteStart, kInfiniteStart, kInfiniteSize, kInfiniteSize));
    }
    if (visibleOnly) {
        QPainterPath surface;
        surface.addRect(SurfaceRect(g));
        // For the visible bounds, the clip is cut to the target image's rectangle.
        device = device.intersected(surface);
    }
    bool invertible = false;
    const QTransform back = DeviceTransform(g).inverted(&invertible);
    // If the transform cannot be inverted, the result is an empty rectangle.
    return invertible ? back.map(device).boundingRect() : QRectF();
}

GpRect ToRectI(const QRectF& r) {
    // Flooring the near edges and ceiling the far edges gives an integer rectangle that covers the
    // float one. For (1.2, 3.7) with size 2.0×0.5, the result is x 1, width 3, y 3, height 2.
    const int x = RoundToInt(std::floor(r.left())), y = RoundToInt(std::floor(r.top()));
    return {x, y, RoundToInt(std::ceil(r.right()) - std::floor(r.left())),
            RoundToInt(std::ceil(r.bottom()) - std::floor(r.top()))};
}

} // namespace

GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        // Bounds of the whole clip, not cut to the surface.
        const QRectF r = WorldClipBounds(g, false);
        *rect = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
        return Ok;
    });
}

GpStatus GdipGetClipBoundsI(GpGraphics* graphics, GpRect* rect) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        *rect = ToRectI(WorldClipBounds(g, false));
        return Ok;
    });
}

GpStatus GdipGetVisibleClipBounds(GpGraphics* graphics, GpRectF* rect) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        // Bounds of the clip cut to the surface rectangle.
        const QRectF r = WorldClipBounds(g, true);
        *rect = {REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())};
        return Ok;
    });
}

GpStatus GdipGetVisibleClipBoundsI(GpGraphics* graphics, GpRect* rect) {
    if (rect == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        *rect = ToRectI(WorldClipBounds(g, true));
        return Ok;
    });
}

GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
    if (result == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        const auto clip = DeviceClip(g);
        *result = clip && IsEmptyArea(*clip);
        return Ok;
    });
}

GpStatus GdipIsVisibleClipEmpty(GpGraphics* graphics, BOOL* result) {
    if (result == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        QPainterPath visible;
        // A missing target gives an empty surface rectangle, so the visible clip reports empty.
        visible.addRect(SurfaceRect(g));
        if (auto clip = DeviceClip(g)) {
            visible = visible.intersected(*clip);
        }
        *result = IsEmptyArea(visible);
        return Ok;
    });
}

GpStatus GdipIsVisiblePoint(GpGraphics* graphics, REAL x, REAL y, BOOL* result) {
    if (result == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        const QPointF d = DeviceTransform(g).map(QPointF(x, y));
        const auto clip = DeviceClip(g);
        *result = SurfaceRect(g).contains(d) && (!clip || clip->contains(d));
        return Ok;
    });
}

GpStatus GdipIsVisiblePointI(GpGraphics* graphics, int x, int y, BOOL* result) {
    return GdipIsVisiblePoint(graphics, REAL(x), REAL(y), result);
}

GpStatus GdipIsVisibleRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result) {
    if (result == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        QPainterPath rect;
        rect.addRect(QRectF(x, y, width, height).normalized());
        QPainterPath visible;
        visible.addRect(SurfaceRect(g));
        if (auto clip = DeviceClip(g)) {
            visible = visible.intersected(*clip);
        }
        *result = visible.intersects(DeviceTransform(g).map(rect)) ? 1 : 0;
        return Ok;
    });
}

GpStatus GdipIsVisibleRectI(GpGraphics* graphics, int x, int y, int width, int height, BOOL* result) {
    return GdipIsVisibleRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), result);
}

// --- state and containers ---

namespace {

GpGraphics::Saved Snapshot(GpGraphics& g, bool container) {
    // Ids come from `nextStateId++`, so every save and container gets a new, larger id. The
    // snapshot holds the transforms, page settings, both clips and the rendering modes, but not
    // the DPI or the DC fields.
    return {g.nextStateId++,
            container,
            g.world,
            g.pageUnit,
            g.pageScale,
            g.clip,
            g.containerTransform,
            g.containerClip,
            g.smoothing,
            g.compositingMode,
            g.compositingQuality,
            g.interpolation,
            g.pixelOffset,
            g.textHint,
            g.textContrast,
            g.renderingOriginX,
            g.renderingOriginY};
}

// Copies every saved field back; the entry's id and kind are left out.
void Restore(GpGraphics& g, const GpGraphics::Saved& s) {
    g.world = s.world;
    g.pageUnit = s.pageUnit;
    g.pageScale = s.pageScale;
    g.clip = s.clip;
    g.containerTransform = s.containerTransform;
    g.containerClip = s.containerClip;
    g.smoothing = s.smoothing;
    g.compositingMode = s.compositingMode;
    g.compositingQuality = s.compositingQuality;
    g.interpolation = s.interpolation;
    g.pixelOffset = s.pixelOffset;
    g.textHint = s.textHint;
    g.textContrast = s.textContrast;
    g.renderingOriginX = s.renderingOriginX;
    g.renderingOriginY = s.renderingOriginY;
}

// Pops the stack down to the entry `id` (of the given kind) and restores it; entries above it
// (saves inside a container, containers inside a save) go with it.
GpStatus PopTo(GpGraphics& g, unsigned id, bool container) {
    // The search runs from the top of the stack. Given [save 1, container 2, save 3],
    // EndContainer(2) restores entry 2 and drops save 3 with it, while RestoreGraphics(2) finds a
    // container and changes nothing.
    for (size_t i = g.stack.size(); i-- > 0;) {
        if (g.stack[i].id == id) {
            if (g.stack[i].container != container) {
                return Ok; // GDI+ ignores a state of the other kind
            }
            Restore(g, g.stack[i]);
            g.stack.resize(i);
            return Ok;
        }
    }
    return Ok; // an unknown state changes nothing
}

// The snapshot is taken before anything changes, so ending the container brings back the outer
// state exactly.
GpStatus Begin(GpGraphics* graphics, const QTransform* mapping, GraphicsContainer* state) {
    if (state == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        g.stack.push_back(Snapshot(g, true));
        *state = g.stack.back().id;
        // The new container draws within the old one's transform and clip, starting afresh.
        const QTransform outer = DeviceTransform(g);
        // Qt applies the left factor first, so the container's own mapping comes first and the
        // outer device transform after it. Without a mapping, the container simply inherits the
        // outer transform.
        g.containerTransform = mapping ? *mapping * outer : outer;
        // The outer clip in device terms becomes the container's bound, while the container's own
        // clip starts out infinite.
        g.containerClip = DeviceClip(g);
        // World, page unit, page scale and clip are reset, so drawing starts out in the
        // container's own space.
        g.world = QTransform();
        g.pageUnit = UnitDisplay;
        g.pageScale = 1;
        g.clip.reset();
        return Ok;
    });
}

} // namespace

GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
    if (state == nullptr) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [&](GpGraphics& g) {
        // A plain save is tagged as not a container, so GdipEndContainer will not pop it.
        g.stack.push_back(Snapshot(g, false));
        *state = g.stack.back().id;
        return Ok;
    });
}

GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
    // Pops only to a save with this id; a container id or an unknown id leaves the state as it is.
    return WithGraphics(graphics, [&](GpGraphics& g) { return PopTo(g, state, false); });
}

GpStatus GdipBeginContainer(GpGraphics* graphics, const GpRectF* dstrect, const GpRectF* srcrect, GpUnit unit,
                            GraphicsContainer* state) {
    // World and display units count as pixels here.
    if (dstrect == nullptr || srcrect == nullptr || unit < UnitWorld || unit > UnitMillimeter ||
        srcrect->Width == 0 || srcrect->Height == 0) {
        // A zero source size is rejected because it would divide by zero in the scale below.
        return InvalidParameter;
    }
    GpGraphics* g = Find<GpGraphics>(graphics);
    if (g == nullptr) {
        return InvalidParameter;
    }
    // Source units to pixels, then the source rectangle onto the destination rectangle.
    GpGraphics unitProbe;
    // The probe graphics has only the unit and DPI set, so its device transform turns source units
    // into pixels.
    unitProbe.pageUnit = unit;
    unitProbe.dpiX = g->dpiX;
    unitProbe.dpiY = g->dpiY;
    const QTransform units = DeviceTransform(unitProbe);
    const QRectF src = units.mapRect(QRectF(srcrect->X, srcrect->Y, srcrect->Width, srcrect->Height));
    // Source units become pixels, the source origin moves to 0, the scale turns the source size
    // into the destination size, and the destination origin is added. With a unit that maps one to
    // one, a source of (0,0,100,50) and a destination of (10,20,200,100), the point (50,25) ends
    // up at (110,70).
    const QTransform mapping =
        units * QTransform::fromTranslate(-src.x(), -src.y()) *
        QTransform::fromScale(dstrect->Width / src.width(), dstrect->Height / src.height()) *
        QTransform::fromTranslate(dstrect->X, dstrect->Y);
    return Begin(graphics, &mapping, state);
}

GpStatus GdipBeginContainerI(GpGraphics* graphics, const GpRect* dstrect, const GpRect* srcrect, GpUnit unit,
                             GraphicsContainer* state) {
    if (dstrect == nullptr || srcrect == nullptr) {
        return InvalidParameter;
    }
    // The integer rectangles are widened to float and passed on to the float version.
    const GpRectF d{REAL(dstrect->X), REAL(dstrect->Y), REAL(dstrect->Width), REAL(dstrect->Height)};
    const GpRectF s{REAL(srcrect->X), REAL(srcrect->Y), REAL(srcrect->Width), REAL(srcrect->Height)};
    return GdipBeginContainer(graphics, &d, &s, unit, state);
}

GpStatus GdipBeginContainer2(GpGraphics* graphics, GraphicsContainer* state) {
    // Without a mapping the container keeps the outer transform.
    return Begin(graphics, nullptr, state);
}

GpStatus GdipEndContainer(GpGraphics* graphics, GraphicsContainer state) {
    // Pops only to a container with this id; a plain save's id changes nothing.
    return WithGraphics(graphics, [&](GpGraphics& g) { return PopTo(g, state, true); });
}

GpStatus GdipComment(GpGraphics* graphics, UINT sizeData, const BYTE* data) {
    // The comment data is never read; only a null pointer with a positive size is rejected, and
    // after that only the handle is checked.
    if (data == nullptr && sizeData > 0) {
        return InvalidParameter;
    }
    return WithGraphics(graphics, [](GpGraphics&) { return Ok; });
}
