#pragma once
// What every drawing flat function needs of a surface: a QPainter opened on the surface's target
// (the bitmap selected into its device context, or its image) with the surface's transform, clip
// and modes set, plus the conversions of GDI+ pens and brushes into Qt's.

#include "platform/gdiplus/objects.h"

#include <QBrush>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace platform::gdiplus {

// The image the surface draws on now, or null when its device context or image is gone.
QImage* SurfaceTarget(const GpGraphics& graphics);

// World to device: the world transform, then the page unit and scale, then the container's.
QTransform DeviceTransform(const GpGraphics& graphics);

// The clip in device pixels (the surface's clip within its container's), or nothing when infinite.
std::optional<QPainterPath> DeviceClip(const GpGraphics& graphics);

// True for a live surface whose device context is out (between GdipGetDC and GdipReleaseDC):
// GDI+ answers ObjectBusy for it before it looks at a drawing call's other arguments.
bool SurfaceBusy(const GpGraphics* handle);

// What a painter draws: shapes and text put pixel centres on whole coordinates as GDI+ does;
// images map their pixels' edges onto whole coordinates, so that a picture drawn 1:1 lands on the
// surface's pixels unchanged whatever the smoothing.
enum class SurfaceUse { Shapes, Images };

// A painter on the surface, ready to draw in world coordinates. Check status() first: ObjectBusy
// between GdipGetDC and GdipReleaseDC, InvalidParameter when the target is gone.
class SurfacePainter {
public:
    explicit SurfacePainter(GpGraphics& graphics, SurfaceUse use = SurfaceUse::Shapes);
    ~SurfacePainter();
    SurfacePainter(const SurfacePainter&) = delete;
    SurfacePainter& operator=(const SurfacePainter&) = delete;

    GpStatus status() const { return status_; }
    QPainter& painter() { return painter_; }
    GpGraphics& graphics() { return graphics_; }

    // The Qt brush of a GDI+ brush for this painter as it is transformed now: gradients take their
    // colour at each pixel's centre on GDI+'s whole coordinates, so that the pixels at a
    // gradient's ends show its end colours whether or not the drawing is smoothed.
    QBrush Brush(const GpBrush& brush);

private:
    GpGraphics& graphics_;
    QPainter painter_;
    GpStatus status_ = Ok;
    bool centresShifted_ = false;    // the transform already puts pixel centres on whole coordinates
    QImage* opaqueTarget_ = nullptr; // a picture without alpha that source copy may leave translucent
};

// The Qt brush of a GDI+ brush (solid, linear gradient with its blend and wrap mode, texture).
QBrush ToQBrush(const GpBrush& brush);

// The dash and space lengths (in pen widths) of a predefined dash style; none for solid and custom.
const std::vector<REAL>& DashStylePattern(GpDashStyle style);

// The Qt pen of a GDI+ pen for a painter whose world-to-device transform is `device`: widths
// below one device pixel draw one pixel wide, as GDI+ does; dash patterns are GDI+'s.
QPen ToQPen(const GpPen& pen, const QTransform& device, REAL dpi);

// The image as the attributes change it for drawing (colour keys, colour matrix, threshold,
// gamma, remap table, output channel), in Format_ARGB32_Premultiplied. The result is cached in
// the attributes until they or the image (its cacheKey) change. `imageId` names the source image.
QImage ApplyImageAttributes(const GpImageAttributes& attributes, const QImage& image, const void* imageId);

// The opacity the attributes give an image when all they change is its alpha, scaled by a factor
// of 0 to 1 (a colour matrix that is the identity but for its alpha entry): the painter's opacity
// draws that without a pass over the pixels. Nothing for any other attributes.
std::optional<double> AlphaScaleOnly(const GpImageAttributes& attributes);

// Bytes of pixels copied or converted so far to draw images from (an image drawn onto itself, an
// image's attributes applied): what drawing holds beside the pictures it draws. Counted for all
// threads.
std::uint64_t PixelsCopiedForDrawing();
void CountPixelsCopiedForDrawing(qsizetype bytes);

// ApplyImageAttributes for a picture shown much smaller than it is: `area` of the image taken at
// `reduced` pixels (each a pixel of the picture, none blended, so colour keys still find theirs)
// and changed by the attributes, cached the same way. What a large picture drawn small costs is
// then the size it is shown, not a second picture of its own size.
QImage ApplyImageAttributesReduced(const GpImageAttributes& attributes, const QImage& image,
                                   const void* imageId, const QRect& area, const QSize& reduced);

// Changes colours (non-premultiplied ARGB) as one set of image adjustments says.
void AdjustColors(const GpImageAdjust& adjust, QRgb* pixels, size_t count);

// A coordinate as a whole number, rounded or floored/ceiled by `f`, held inside the int range
// (coordinates far outside any surface must not overflow the conversion).
template <class F> int ToInt(double value, F&& f) {
    if (!(value == value)) {
        return 0;
    }
    const double v = f(value);
    return v <= -2147483648.0 ? INT32_MIN : v >= 2147483647.0 ? INT32_MAX : int(v);
}
inline int RoundToInt(double value) {
    return ToInt(value, [](double v) { return std::round(v); });
}

// Maps `count` points in place; whole-number points are rounded into the int range.
template <class Pt> void MapPointArray(const QTransform& t, Pt* points, int count) {
    for (int i = 0; i < count; ++i) {
        const QPointF q = t.map(QPointF(points[i].X, points[i].Y));
        if constexpr (std::is_same_v<Pt, GpPoint>) {
            points[i] = {RoundToInt(q.x()), RoundToInt(q.y())};
        } else {
            points[i] = {REAL(q.x()), REAL(q.y())};
        }
    }
}

// Applies `step` to `m` in GDI+'s order (prepend: step first); false for an unknown order.
bool Compose(QTransform& m, const QTransform& step, GpMatrixOrder order);

} // namespace platform::gdiplus
