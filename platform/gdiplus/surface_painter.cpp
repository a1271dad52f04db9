/*
 * Turns a graphics object's state into a QPainter drawing on a QImage, converts GDI+ brushes and
 * pens into Qt ones, and applies image attributes to pixels. SurfaceTarget finds the pixels.
 * DeviceTransform and DeviceClip merge the world, page and container state. The SurfacePainter
 * constructor sets render hints, composition, clip and transform, and its destructor restores
 * opacity after source copies onto pictures without alpha. AdjustColors takes a fast integer path
 * when it can and otherwise runs a general floating-point pass per pixel. AdjustedPixels keeps one
 * adjusted result per attributes object and counts the bytes it copies.
 */
#include "platform/gdiplus/surface_painter.h"

#include "platform/gdi/gdi.h"
#include "platform/gdiplus/handle_registry.h"

#include <QLinearGradient>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <optional>
#include <vector>

namespace platform::gdiplus {

namespace {

// Pixels per unit of GDI+'s units at the given resolution.
double UnitFactor(GpUnit unit, double dpi) {
    // At 96 dpi, for example, a point is 96/72 ≈ 1.333 pixels and a millimetre is 96/25.4 ≈ 3.78
    // pixels.
    switch (unit) {
    case UnitPoint:
        return dpi / 72.0;
    case UnitInch:
        return dpi;
    case UnitDocument:
        return dpi / 300.0;
    case UnitMillimeter:
        return dpi / 25.4;
    default:
        return 1.0; // world, display and pixel
    }
}

// Reads the value as 0xAARRGGBB with straight, not premultiplied, alpha.
QColor ToQColor(ARGB argb) {
    return QColor::fromRgba(argb);
}

ARGB Lerp(ARGB a, ARGB b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    ARGB out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= ARGB(std::lround(ca + (cb - ca) * t)) << shift;
    }
    return out;
}

} // namespace

// Prefers the graphics' picture, then its DC's image, then its window's image, and gives null when
// none is live. A picture in another format is converted in place to premultiplied ARGB32, so the
// GpImage itself keeps the new format afterwards. Indexed pictures and pictures under 8 bits deep
// are refused instead.
QImage* SurfaceTarget(const GpGraphics& graphics) {
    if (graphics.image != nullptr) {
        GpImage* image = Find<GpImage>(graphics.image);
        if (image == nullptr || image->image.isNull()) {
            return nullptr;
        }
        if (image->image.format() != QImage::Format_ARGB32_Premultiplied) {
            if (image->image.format() == QImage::Format_Indexed8 || image->image.depth() < 8) {
                return nullptr;
            }
            image->image.convertTo(QImage::Format_ARGB32_Premultiplied);
        }
        return &image->image;
    }
    if (graphics.dc != nullptr) {
        return platform::gdi::DCImage(graphics.dc);
    }
    if (graphics.window != nullptr) {
        return platform::gdi::WindowImage(graphics.window);
    }
    return nullptr;
}

// A point goes through the world transform first, then the page scale, then the container
// transform. For example, UnitInch at 96 dpi with a page scale of 0.5 scales by 48. World, display
// and pixel units use only the page scale.
QTransform DeviceTransform(const GpGraphics& g) {
    QTransform page;
    if (g.pageUnit != UnitWorld && g.pageUnit != UnitDisplay && g.pageUnit != UnitPixel) {
        page = QTransform::fromScale(UnitFactor(g.pageUnit, g.dpiX) * g.pageScale,
                                     UnitFactor(g.pageUnit, g.dpiY) * g.pageScale);
    } else if (g.pageScale != 1) {
        page = QTransform::fromScale(g.pageScale, g.pageScale);
    }
    return g.world * page * g.containerTransform;
}

// Gives whichever of the two clips is set, their intersection when both are set, and no clip when
// neither is.
std::optional<QPainterPath> DeviceClip(const GpGraphics& g) {
    if (!g.clip) {
        return g.containerClip;
    }
    if (!g.containerClip) {
        return g.clip;
    }
    return g.clip->intersected(*g.containerClip);
}

// A null or unknown handle counts as not busy.
bool SurfaceBusy(const GpGraphics* handle) {
    const GpGraphics* graphics = handle != nullptr ? Find<GpGraphics>(handle) : nullptr;
    return graphics != nullptr && graphics->dcBusy;
}

// On any failure `status_` records the reason and the painter is never begun. A DC that is handed
// out is checked first, so such a surface is not painted on at all.
SurfacePainter::SurfacePainter(GpGraphics& graphics, SurfaceUse use) : graphics_(graphics) {
    if (graphics.dcBusy) {
        status_ = ObjectBusy;
        return;
    }
    QImage* target = SurfaceTarget(graphics);
    if (target == nullptr || target->isNull() || !painter_.begin(target)) {
        status_ = InvalidParameter;
        return;
    }
    // Only the three antialiasing smoothing modes turn antialiasing on; every other mode draws
    // aliased.
    const bool smooth = graphics.smoothing == SmoothingModeAntiAlias ||
                        graphics.smoothing == SmoothingModeAntiAlias8x8 ||
                        graphics.smoothing == SmoothingModeHighQuality;
    painter_.setRenderHint(QPainter::Antialiasing, smooth);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform,
                           graphics.interpolation != InterpolationModeNearestNeighbor &&
                               graphics.interpolation != InterpolationModeLowQuality);
    painter_.setRenderHint(QPainter::TextAntialiasing,
                           graphics.textHint != TextRenderingHintSingleBitPerPixel &&
                               graphics.textHint != TextRenderingHintSingleBitPerPixelGridFit);
    // Source copy replaces destination pixels, alpha included. The target is remembered only for
    // pictures whose pixel format has no alpha and is not indexed, so the destructor can make them
    // opaque again.
    if (graphics.compositingMode == CompositingModeSourceCopy) {
        painter_.setCompositionMode(QPainter::CompositionMode_Source);
        const GpImage* image = graphics.image != nullptr ? Find<GpImage>(graphics.image) : nullptr;
        if (image != nullptr &&
            (image->pixelFormat & (PixelFormatAlpha | PixelFormatPAlpha | PixelFormatIndexed)) == 0) {
            opaqueTarget_ = target;
        }
    }
    if (auto clip = DeviceClip(graphics)) {
        painter_.setClipPath(*clip);
    }
    QTransform device = DeviceTransform(graphics);
    // GDI+ puts pixel centres on whole coordinates unless asked for the half-pixel offset; with
    // aliased drawing both conventions cover the same pixels (gradients are aligned in Brush).
    if (use == SurfaceUse::Shapes && smooth && graphics.pixelOffset != PixelOffsetModeHalf &&
        graphics.pixelOffset != PixelOffsetModeHighQuality) {
        device *= QTransform::fromTranslate(0.5, 0.5);
        // Brush reads this flag so that it does not shift line gradients a second time.
        centresShifted_ = true;
    }
    painter_.setTransform(device);
}

// Does work only after a source copy onto a picture without alpha. Painting is ended first, so
// every drawn pixel is in the image before the loop reads it.
SurfacePainter::~SurfacePainter() {
    if (opaqueTarget_ == nullptr || !painter_.isActive()) {
        return;
    }
    painter_.end();
    // A picture without alpha keeps what was copied onto it as if over black: the premultiplied
    // colour, made opaque, as GDI+ stores translucent colours on such a picture.
    for (int y = 0; y < opaqueTarget_->height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(opaqueTarget_->scanLine(y));
        for (int x = 0; x < opaqueTarget_->width(); ++x) {
            // Only the alpha byte is forced to 255 and the premultiplied colour is kept. For
            // example, 50% red copied as 0x80800000 becomes 0xFF800000, a dark red.
            row[x] |= 0xFF000000u;
        }
    }
}

// Returns the converted brush unchanged unless it is a line gradient drawn with neither the
// half-pixel offset mode nor the constructor's centre shift.
QBrush SurfacePainter::Brush(const GpBrush& brush) {
    QBrush result = ToQBrush(brush);
    const bool halfOffset =
        graphics_.pixelOffset == PixelOffsetModeHalf || graphics_.pixelOffset == PixelOffsetModeHighQuality;
    if (centresShifted_ || halfOffset || dynamic_cast<const GpLineGradient*>(&brush) == nullptr) {
        return result;
    }
    // Qt takes a gradient's colour at device x + 0.5: move the gradient half a device pixel on.
    const QTransform device = painter_.transform();
    if (device.isInvertible()) {
        // The shift is built in device space (into device, half a pixel on, back out), so it stays
        // half a device pixel at any world scale. A transform that cannot be inverted gets no
        // shift.
        result.setTransform(result.transform() * device * QTransform::fromTranslate(0.5, 0.5) *
                            device.inverted());
    }
    return result;
}

// Only solid, line-gradient and texture brushes are converted; any other brush type gives an empty
// QBrush, which paints nothing.
QBrush ToQBrush(const GpBrush& brush) {
    if (auto* solid = dynamic_cast<const GpSolidFill*>(&brush)) {
        return QBrush(ToQColor(solid->color));
    }
    if (auto* line = dynamic_cast<const GpLineGradient*>(&brush)) {
        QLinearGradient gradient(QPointF(line->start.X, line->start.Y), QPointF(line->end.X, line->end.Y));
        QGradientStops stops;
        // Preset colours win when there are at least two with matching positions. Otherwise
        // matching blend factors mix the two end colours. Otherwise the gradient runs plainly from
        // one end colour to the other. Every position is clamped into 0..1.
        if (line->presetColors.size() >= 2 && line->presetColors.size() == line->presetPositions.size()) {
            for (size_t i = 0; i < line->presetColors.size(); ++i) {
                stops.append(
                    {std::clamp<double>(line->presetPositions[i], 0, 1), ToQColor(line->presetColors[i])});
            }
        } else if (line->blendFactors.size() >= 2 &&
                   line->blendFactors.size() == line->blendPositions.size()) {
            for (size_t i = 0; i < line->blendFactors.size(); ++i) {
                stops.append({std::clamp<double>(line->blendPositions[i], 0, 1),
                              ToQColor(Lerp(line->colors[0], line->colors[1], line->blendFactors[i]))});
            }
        } else {
            stops = {{0.0, ToQColor(line->colors[0])}, {1.0, ToQColor(line->colors[1])}};
        }
        if (line->gammaCorrection) {
            // Blend in linear light (gamma 2.2), approximated by extra stops between each pair.
            QGradientStops corrected;
            auto toLinear = [](double c) {
                return std::pow(c, 2.2);
            };
            auto toGamma = [](double c) {
                return std::pow(std::clamp(c, 0.0, 1.0), 1 / 2.2);
            };
            // Each neighbouring pair becomes 8 stops at eighths of the gap, with colour mixed in
            // linear light and alpha mixed straight. The last original stop is appended once at
            // the end. For example, halfway from black to white is 0.5 in linear light, which is
            // 0.5^(1/2.2) ≈ 0.73: lighter than a plain mix.
            for (int i = 0; i + 1 < stops.size(); ++i) {
                const auto& [p0, c0] = stops[i];
                const auto& [p1, c1] = stops[i + 1];
                constexpr int kSteps = 8;
                for (int k = 0; k < kSteps; ++k) {
                    const double t = double(k) / kSteps;
                    QColor c;
                    c.setRgbF(float(toGamma(toLinear(c0.redF()) * (1 - t) + toLinear(c1.redF()) * t)),
                              float(toGamma(toLinear(c0.greenF()) * (1 - t) + toLinear(c1.greenF()) * t)),
                              float(toGamma(toLinear(c0.blueF()) * (1 - t) + toLinear(c1.blueF()) * t)),
                              float(c0.alphaF() * (1 - t) + c1.alphaF() * t));
                    corrected.append({p0 + (p1 - p0) * t, c});
                }
            }
            corrected.append(stops.back());
            stops = corrected;
        }
        gradient.setStops(stops);
        // Tile repeats the gradient and Clamp pads it with the end colours. Every other wrap mode,
        // the flip modes included, reflects it.
        switch (line->wrap) {
        case WrapModeTile:
            gradient.setSpread(QGradient::RepeatSpread);
            break;
        case WrapModeClamp:
            gradient.setSpread(QGradient::PadSpread);
            break;
        default:
            gradient.setSpread(QGradient::ReflectSpread);
            break;
        }
        QBrush result(gradient);
        // The gradient's own shape transform is applied before the brush transform.
        result.setTransform(line->shape * line->transform);
        return result;
    }
    if (auto* texture = dynamic_cast<const GpTexture*>(&brush)) {
        // Flipping wrap modes tile a block of the picture and its mirror images.
        const QImage& image = texture->image;
        QImage tile = image;
        const bool flipX = texture->wrap == WrapModeTileFlipX || texture->wrap == WrapModeTileFlipXY;
        const bool flipY = texture->wrap == WrapModeTileFlipY || texture->wrap == WrapModeTileFlipXY;
        // For example, a 10×20 picture with TileFlipXY gives a 20×40 tile: the picture top left,
        // its horizontal mirror to the right, its vertical mirror below and the two-way mirror
        // bottom right. The draws cover the whole new tile. Other wrap modes, and a null picture,
        // use the picture as it is.
        if ((flipX || flipY) && !image.isNull()) {
            tile = QImage(image.width() * (flipX ? 2 : 1), image.height() * (flipY ? 2 : 1),
                          QImage::Format_ARGB32_Premultiplied);
            QPainter p(&tile);
            p.setCompositionMode(QPainter::CompositionMode_Source);
            p.drawImage(0, 0, image);
            if (flipX) {
                p.drawImage(image.width(), 0, image.mirrored(true, false));
            }
            if (flipY) {
                p.drawImage(0, image.height(), image.mirrored(false, true));
            }
            if (flipX && flipY) {
                p.drawImage(image.width(), image.height(), image.mirrored(true, true));
            }
        }
        QBrush result(tile);
        result.setTransform(texture->transform);
        return result;
    }
    return QBrush();
}

namespace {

// Square and round caps, including their anchor forms, map to Qt caps; every other cap is drawn
// flat.
Qt::PenCapStyle CapStyle(int cap) {
    switch (cap) {
    case LineCapSquare:
    case LineCapSquareAnchor:
        return Qt::SquareCap;
    case LineCapRound:
    case LineCapRoundAnchor:
        return Qt::RoundCap;
    default:
        return Qt::FlatCap;
    }
}

} // namespace

// Patterns are dash-space pairs in multiples of the pen width. Solid and unknown styles give the
// empty pattern, which ToQPen treats as no dashes. The returned references point at statics, so
// they stay valid.
const std::vector<REAL>& DashStylePattern(GpDashStyle style) {
    static const std::vector<REAL> none, dash{3, 1}, dot{1, 1}, dashDot{3, 1, 1, 1},
        dashDotDot{3, 1, 1, 1, 1, 1};
    switch (style) {
    case DashStyleDash:
        return dash;
    case DashStyleDot:
        return dot;
    case DashStyleDashDot:
        return dashDot;
    case DashStyleDashDotDot:
        return dashDotDot;
    default:
        return none;
    }
}

QPen ToQPen(const GpPen& pen, const QTransform& device, REAL dpi) {
    QPen result;
    if (pen.brush) {
        if (auto* solid = dynamic_cast<const GpSolidFill*>(pen.brush.get())) {
            result.setColor(ToQColor(solid->color));
        } else {
            result.setBrush(ToQBrush(*pen.brush));
        }
    }
    double width = pen.width;
    // A world-unit pen keeps its width and is scaled with the painter. Its device width is
    // estimated as the width times the square root of |determinant|. For example, 0.5 wide under a
    // scale of 1.5 is 0.75 device pixels, so it becomes Qt's width 0, a one-pixel line. Pens in
    // other units are converted to pixels and made cosmetic, so the transform does not widen them.
    if (pen.unit == UnitWorld) {
        const double scale = std::sqrt(std::abs(device.determinant()));
        if (width * scale < 1.0) {
            result.setWidthF(0); // GDI+ draws thinner pens one device pixel wide
        } else {
            result.setWidthF(width);
        }
    } else {
        width *= UnitFactor(pen.unit, dpi);
        result.setCosmetic(true);
        result.setWidthF(width < 1.0 ? 0 : width);
    }
    // Dash patterns in multiples of the width, as GDI+ scales them.
    QList<qreal> pattern;
    if (pen.dashStyle == DashStyleCustom) {
        for (REAL v : pen.dashArray) {
            // Each custom value is kept at 0.001 or more. An odd pattern such as {2,1,1} becomes
            // {2,1,1,2,1,1}.
            pattern.append(std::max<qreal>(v, 1e-3));
        }
        if (pattern.size() % 2 == 1) {
            pattern += pattern; // Qt needs dash-space pairs; repeating an odd pattern is what GDI+ does
        }
    } else {
        for (REAL v : DashStylePattern(pen.dashStyle)) {
            pattern.append(v);
        }
    }
    // A dashed pen takes its cap from the dash cap (round or flat) and a solid pen from its start
    // cap, since a Qt pen carries a single cap style.
    if (!pattern.isEmpty()) {
        result.setDashPattern(pattern);
        result.setDashOffset(pen.dashOffset);
        result.setCapStyle(pen.dashCap == DashCapRound ? Qt::RoundCap : Qt::FlatCap);
    } else {
        result.setCapStyle(CapStyle(pen.startCap));
    }
    // Any join other than bevel or round is drawn as a miter with the pen's limit.
    switch (pen.lineJoin) {
    case LineJoinBevel:
        result.setJoinStyle(Qt::BevelJoin);
        break;
    case LineJoinRound:
        result.setJoinStyle(Qt::RoundJoin);
        break;
    default:
        result.setJoinStyle(Qt::MiterJoin);
        result.setMiterLimit(pen.miterLimit);
        break;
    }
    return result;
}

namespace {

struct Channels {
    double v[4]; // r, g, b, a in 0..1
};

// Only red, green and blue are compared, each inclusively between the low and high colours; alpha
// is ignored.
bool IsKeyed(QRgb p, ARGB low, ARGB high) {
    auto in = [](int c, int lo, int hi) {
        return c >= lo && c <= hi;
    };
    return in(qRed(p), qRed(low), qRed(high)) && in(qGreen(p), qGreen(low), qGreen(high)) &&
           in(qBlue(p), qBlue(low), qBlue(high));
}

// `p` as the colour map gives it: the new colour of the first entry for it, else itself.
QRgb Remapped(const std::vector<GpColorMap>& remap, QRgb p) {
    // The whole 32-bit value, alpha included, must match exactly, and the first matching entry
    // wins.
    for (const GpColorMap& map : remap) {
        if (p == map.oldColor) {
            return map.newColor;
        }
    }
    return p;
}

// Treats the colour as a row of r, g, b, a. Each output channel is that row dotted with one
// column, plus row 4 of that column as an offset, then clamped to 0..1. Column 4 is never read.
// For example, an identity matrix with m[3][3] = 0.5 halves alpha.
void ApplyMatrix(const GpColorMatrix& m, Channels& c) {
    Channels out{};
    for (int col = 0; col < 4; ++col) {
        double sum = m.m[4][col];
        for (int row = 0; row < 4; ++row) {
            sum += c.v[row] * m.m[row][col];
        }
        out.v[col] = std::clamp(sum, 0.0, 1.0);
    }
    c = out;
}

// All 25 entries must match the identity, including the fifth row and column.
bool IsIdentity(const GpColorMatrix& m) {
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (m.m[row][col] != (row == col ? 1.0f : 0.0f)) {
                return false;
            }
        }
    }
    return true;
}

// The alpha factor of a matrix that changes nothing but scales alpha by it.
std::optional<float> AlphaScale(const GpColorMatrix& m) {
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 5; ++col) {
            if (!(row == 3 && col == 3) && m.m[row][col] != (row == col ? 1.0f : 0.0f)) {
                return std::nullopt;
            }
        }
    }
    // Every other entry must equal the identity. This factor may still be negative or above 1, and
    // AdjustSimply refuses such factors.
    return m.m[3][3];
}

// The alpha a matrix that only scales alpha by `scale` gives each alpha, as the general pass
// computes it; kept for the last scale asked, as the pass is called row by row.
const std::array<quint8, 256>& ScaledAlphas(float scale) {
    thread_local float madeFor = -1.0f;
    thread_local std::array<quint8, 256> alphas{};
    // The table is rebuilt only when the scale changes. For example, at 0.5 alpha 255 maps to 128
    // and alpha 100 maps to 50.
    if (madeFor != scale) {
        for (int v = 0; v < 256; ++v) {
            alphas[size_t(v)] = quint8(std::lround(std::clamp(v / 255.0 * double(scale), 0.0, 1.0) * 255));
        }
        madeFor = scale;
    }
    return alphas;
}

// Remaps, keys and a matrix that at most scales alpha: the same numbers as the general pass,
// without taking every pixel through floating point.
bool AdjustSimply(const GpImageAdjust& a, float alphaScale, QRgb* pixels, size_t count) {
    // False sends the caller to the general pass. A NaN scale also fails this range test.
    if (a.hasGamma || a.hasThreshold || a.hasOutputChannel || !(alphaScale >= 0.0f && alphaScale <= 1.0f)) {
        return false;
    }
    // A scale of exactly 1 needs no table, which lets a key on its own take the loops below.
    const std::array<quint8, 256>* alphas = alphaScale == 1.0f ? nullptr : &ScaledAlphas(alphaScale);
    const int lowR = qRed(a.keyLow), lowG = qGreen(a.keyLow), lowB = qBlue(a.keyLow);
    const int highR = qRed(a.keyHigh), highG = qGreen(a.keyHigh), highB = qBlue(a.keyHigh);
    if (!a.hasRemap && alphas == nullptr) {
        // A key alone (the usual transparent colour): one test a pixel, without branches.
        if (a.hasColorKey && (a.keyLow & 0x00FFFFFFu) == (a.keyHigh & 0x00FFFFFFu)) {
            const QRgb key = a.keyLow & 0x00FFFFFFu;
            const auto clear = [key](QRgb p) {
                return (p & 0x00FFFFFFu) == key ? 0u : p;
            };
            // In blocks of a fixed size, which the compiler turns into vector work.
            constexpr size_t kBlock = 8;
            size_t i = 0;
            for (; i + kBlock <= count; i += kBlock) {
                for (size_t k = 0; k < kBlock; ++k) {
                    pixels[i + k] = clear(pixels[i + k]);
                }
            }
            for (; i < count; ++i) {
                pixels[i] = clear(pixels[i]);
            }
        } else if (a.hasColorKey) {
            for (size_t i = 0; i < count; ++i) {
                const QRgb p = pixels[i];
                const int r = qRed(p), g = qGreen(p), b = qBlue(p);
                const bool keyed =
                    (r >= lowR) & (r <= highR) & (g >= lowG) & (g <= highG) & (b >= lowB) & (b <= highB);
                pixels[i] = keyed ? 0u : p;
            }
        }
        // With neither a remap nor a key, the pixels are left as they are.
        return true;
    }
    for (size_t i = 0; i < count; ++i) {
        QRgb p = pixels[i];
        if (a.hasRemap) {
            p = Remapped(a.remap, p);
        }
        if (a.hasColorKey) {
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            if (r >= lowR && r <= highR && g >= lowG && g <= highG && b >= lowB && b <= highB) {
                pixels[i] = 0;
                continue;
            }
        }
        // Only the alpha byte goes through the table; the colour bytes are kept as they are.
        pixels[i] = alphas == nullptr ? p : (p & 0x00FFFFFFu) | (QRgb((*alphas)[qAlpha(p)]) << 24);
    }
    return true;
}

} // namespace

// Per pixel the order is remap, then key (a keyed pixel is cleared and the other steps are
// skipped), then matrix, gamma, threshold, output channel, and finally rounding back to bytes.
void AdjustColors(const GpImageAdjust& a, QRgb* pixels, size_t count) {
    if (a.noOp || !a.Any()) {
        return;
    }
    // A matrix that is the identity (a keyed picture at full opacity) changes nothing, and one
    // that only fades needs no pass through all channels.
    std::optional<float> alphaScale = 1.0f;
    // Without a matrix the scale stays 1. With default flags it is the matrix's alpha factor, or
    // none when the matrix does more. With SkipGrays an identity matrix counts as 1. Any other
    // case takes the general pass.
    if (a.hasColorMatrix) {
        alphaScale = a.matrixFlags == ColorMatrixFlagsDefault ? AlphaScale(a.colorMatrix) : std::nullopt;
        if (!alphaScale && a.matrixFlags == ColorMatrixFlagsSkipGrays && IsIdentity(a.colorMatrix)) {
            alphaScale = 1.0f; // greys are skipped, and the rest is left as it is
        }
    }
    if (alphaScale && AdjustSimply(a, *alphaScale, pixels, count)) {
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        QRgb p = pixels[i];
        if (a.hasRemap) {
            p = Remapped(a.remap, p);
        }
        if (a.hasColorKey && IsKeyed(p, a.keyLow, a.keyHigh)) {
            pixels[i] = 0;
            continue;
        }
        Channels c{{qRed(p) / 255.0, qGreen(p) / 255.0, qBlue(p) / 255.0, qAlpha(p) / 255.0}};
        if (a.hasColorMatrix) {
            // A grey has equal red, green and blue. Default flags apply the matrix to every pixel.
            // SkipGrays leaves greys as they are. AltGray gives greys the grey matrix only when
            // one is set, and otherwise leaves them.
            const bool gray = qRed(p) == qGreen(p) && qGreen(p) == qBlue(p);
            if (!gray || a.matrixFlags == ColorMatrixFlagsDefault) {
                ApplyMatrix(a.colorMatrix, c);
            } else if (a.matrixFlags == ColorMatrixFlagsAltGray && a.hasGrayMatrix) {
                ApplyMatrix(a.grayMatrix, c);
            }
        }
        // The exponent acts on colour only, and a gamma of 0 or less is ignored. For example,
        // gamma 2 turns 0.5 into 0.25.
        if (a.hasGamma && a.gamma > 0) {
            for (int k = 0; k < 3; ++k) {
                c.v[k] = std::pow(c.v[k], double(a.gamma));
            }
        }
        if (a.hasThreshold) {
            for (int k = 0; k < 3; ++k) {
                // Only values strictly above the threshold become 1, so a value equal to it
                // becomes 0.
                c.v[k] = c.v[k] > a.threshold ? 1.0 : 0.0;
            }
        }
        if (a.hasOutputChannel) {
            // The intensity of one ink (cyan, magenta, yellow, black) shown as grey.
            double ink = 0;
            switch (a.channel) {
            case ColorChannelFlagsC:
                ink = 1.0 - c.v[0];
                break;
            case ColorChannelFlagsM:
                ink = 1.0 - c.v[1];
                break;
            case ColorChannelFlagsY:
                ink = 1.0 - c.v[2];
                break;
            default:
                // For example, with the colour (0.2, 0.6, 0.4) and channel C, the ink is 0.8 and
                // the pixel becomes grey 0.2. The default case shows black as 1 minus the largest
                // channel.
                ink = 1.0 - std::max({c.v[0], c.v[1], c.v[2]});
                break;
            }
            c.v[0] = c.v[1] = c.v[2] = 1.0 - ink;
        }
        pixels[i] = qRgba(int(std::lround(c.v[0] * 255)), int(std::lround(c.v[1] * 255)),
                          int(std::lround(c.v[2] * 255)), int(std::lround(c.v[3] * 255)));
    }
}

namespace {
// A running total of bytes copied for drawing. Relaxed order is enough because it is only a
// counter.
std::atomic<std::uint64_t> pixelsCopiedForDrawing{0};

// Uses the bitmap adjustments when any are set, and otherwise the default ones.
const GpImageAdjust& BitmapAdjust(const GpImageAttributes& attributes) {
    return attributes.adjust[ColorAdjustTypeBitmap].Any() ? attributes.adjust[ColorAdjustTypeBitmap]
                                                          : attributes.adjust[ColorAdjustTypeDefault];
}
} // namespace

std::uint64_t PixelsCopiedForDrawing() {
    return pixelsCopiedForDrawing.load(std::memory_order_relaxed);
}

// A negative byte count adds nothing.
void CountPixelsCopiedForDrawing(qsizetype bytes) {
    pixelsCopiedForDrawing.fetch_add(static_cast<std::uint64_t>(std::max<qsizetype>(bytes, 0)),
                                     std::memory_order_relaxed);
}

// Gives 1 when nothing is changed, the alpha factor when the matrix only scales alpha within 0..1,
// and none otherwise. Unlike AlphaScale it skips column 4, which ApplyMatrix never reads.
std::optional<double> AlphaScaleOnly(const GpImageAttributes& attributes) {
    const GpImageAdjust& a = BitmapAdjust(attributes);
    if (a.noOp || !a.Any()) {
        return 1.0;
    }
    if (!a.hasColorMatrix || a.hasRemap || a.hasColorKey || a.hasGamma || a.hasThreshold ||
        a.hasOutputChannel || a.matrixFlags != ColorMatrixFlagsDefault) {
        return std::nullopt;
    }
    const auto& m = a.colorMatrix.m;
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            if (row == 3 && col == 3) {
                continue;
            }
            if (m[row][col] != (row == col ? 1.0f : 0.0f)) {
                return std::nullopt;
            }
        }
    }
    if (!(m[3][3] >= 0.0f && m[3][3] <= 1.0f)) {
        return std::nullopt;
    }
    return static_cast<double>(m[3][3]);
}

namespace {

QImage AdjustedPixels(const GpImageAttributes& attributes, const QImage& image, const void* imageId,
                      const QRect& area, const QSize& reduced) {
    auto& cache = attributes.cache;
    // A single cached entry per attributes object. A hit needs the same image identity, the same
    // QImage cacheKey (so changed pixels miss), the same attributes generation, and the same area
    // and reduced size.
    if (cache.image == imageId && cache.imageKey == image.cacheKey() &&
        cache.generation == attributes.generation && cache.area == area && cache.reduced == reduced &&
        !cache.result.isNull()) {
        return cache.result;
    }
    // The old result goes before the new one is made: the two are never held together.
    cache.result = QImage();
    const GpImageAdjust& a = BitmapAdjust(attributes);
    QImage out;
    // An empty `reduced` means the whole picture at its own size, and `area` is then unused.
    if (reduced.isEmpty()) {
        out = image.convertToFormat(QImage::Format_ARGB32);
    } else {
        // Each pixel of the reduced picture is one pixel of the picture (no smoothing), taken
        // straight over: the attributes then see the picture's own colours.
        out = QImage(reduced, QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(QPointF(0, 0), QSizeF(reduced)), image, QRectF(area));
    }
    for (int y = 0; y < out.height(); ++y) {
        AdjustColors(a, reinterpret_cast<QRgb*>(out.scanLine(y)), size_t(out.width()));
    }
    // Pixels are adjusted as straight ARGB32 and premultiplied only afterwards. The byte count is
    // added only when the cache misses.
    out.convertTo(QImage::Format_ARGB32_Premultiplied);
    CountPixelsCopiedForDrawing(out.sizeInBytes());
    cache.image = imageId;
    cache.imageKey = image.cacheKey();
    cache.generation = attributes.generation;
    cache.area = area;
    cache.reduced = reduced;
    cache.result = out;
    return out;
}

} // namespace

// An empty area and size select the full-size path.
QImage ApplyImageAttributes(const GpImageAttributes& attributes, const QImage& image, const void* imageId) {
    return AdjustedPixels(attributes, image, imageId, QRect(), QSize());
}

// `area`, in picture pixels, is sampled down to `reduced` without smoothing before the attributes
// are applied.
QImage ApplyImageAttributesReduced(const GpImageAttributes& attributes, const QImage& image,
                                   const void* imageId, const QRect& area, const QSize& reduced) {
    return AdjustedPixels(attributes, image, imageId, area, reduced);
}

} // namespace platform::gdiplus
