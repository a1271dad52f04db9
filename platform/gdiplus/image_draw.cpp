// Drawing images on a surface, and surfaces on images.
#include "platform/gdiplus/flat_image.h"

#include "platform/gdiplus/handle_registry.h"
#include "platform/gdiplus/surface_painter.h"

#include <algorithm>
#include <cmath>
#include <optional>

using platform::gdiplus::Find;
using platform::gdiplus::Register;
using platform::gdiplus::SurfacePainter;

namespace {

bool Finite(std::initializer_list<double> values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// Source lengths in pixels for a source unit (GDI+ measures points, inches... at the image's
// resolution).
double SourcePixels(double length, GpUnit unit, double dpi) {
    switch (unit) {
    case UnitPoint:
        return length * dpi / 72.0;
    case UnitInch:
        return length * dpi;
    case UnitDocument:
        return length * dpi / 300.0;
    case UnitMillimeter:
        return length * dpi / 25.4;
    default:
        return length;
    }
}

// True when the surface paints into the image's own pixels (a surface on the image itself, or a
// target sharing its pixel data).
bool DrawsOnItself(const GpGraphics& graphics, const GpImage& image) {
    const QImage* target = platform::gdiplus::SurfaceTarget(graphics);
    return target != nullptr && (target == &image.image || target->constBits() == image.image.constBits());
}

// The length to change `length` source pixels at for showing them `shownLength` long: the
// smallest of the fixed steps length / sqrt(2)^k that holds twice the shown length. A picture
// zooming on the stage keeps its step, and so its changed copy, for many frames; within a step
// the copy is at most about three times the shown length.
int SteppedLength(double shownLength, int length) {
    const double wanted = std::min<double>(length, std::ceil(2 * shownLength) + 1);
    int stepped = length;
    for (int k = 1; k < 64; ++k) {
        const int next = static_cast<int>(std::ceil(length / std::pow(std::sqrt(2.0), k) - 1e-9));
        if (next < wanted || next < 1) {
            break;
        }
        stepped = next;
    }
    return stepped;
}

// The size to change a picture's pixels at for drawing its whole-pixel `source` rectangle as the
// painter maps it now, a step of size at or above twice its shown size (pictures shown at about
// their own size or larger, and parts of pixels, are changed whole: empty size).
QSize ReducedSize(const QPainter& painter, const QRectF& source, const QImage& image) {
    // Checked in floating point first: a source far outside any picture has no whole-pixel form.
    if (!QRectF(image.rect()).contains(source) || source.isEmpty()) {
        return {};
    }
    const QRect area = source.toRect();
    if (QRectF(area) != source) {
        return {};
    }
    const QRectF shown = painter.combinedTransform().mapRect(source);
    const QSize reduced(SteppedLength(shown.width(), area.width()),
                        SteppedLength(shown.height(), area.height()));
    if (reduced.isEmpty() || reduced == area.size()) {
        return {};
    }
    return reduced;
}

// Draws the source rectangle of the image onto the parallelogram whose upper-left, upper-right
// and lower-left corners are p0, p1, p2 (world coordinates).
GpStatus DrawMapped(GpGraphics* graphics, GpImage* image, QPointF p0, QPointF p1, QPointF p2, QRectF source,
                    GpUnit srcUnit, const GpImageAttributes* attributes) {
    GpGraphics* g = Find<GpGraphics>(graphics);
    GpImage* img = Find<GpImage>(image);
    if (g == nullptr || img == nullptr || img->image.isNull()) {
        return InvalidParameter;
    }
    const GpImageAttributes* attrs = nullptr;
    if (attributes != nullptr) {
        attrs = Find<GpImageAttributes>(attributes);
        if (attrs == nullptr) {
            return InvalidParameter;
        }
    }
    if (srcUnit < UnitWorld || srcUnit > UnitMillimeter) {
        return InvalidParameter;
    }
    if (!Finite({p0.x(), p0.y(), p1.x(), p1.y(), p2.x(), p2.y(), source.x(), source.y(), source.width(),
                 source.height()})) {
        return InvalidParameter;
    }
    source = QRectF(
        SourcePixels(source.x(), srcUnit, img->dpiX), SourcePixels(source.y(), srcUnit, img->dpiY),
        SourcePixels(source.width(), srcUnit, img->dpiX), SourcePixels(source.height(), srcUnit, img->dpiY));
    if (source.width() == 0 || source.height() == 0) {
        return Ok; // nothing to draw from, which GDI+ does not count as an error
    }
    SurfacePainter sp(*g, platform::gdiplus::SurfaceUse::Images);
    if (sp.status() != Ok) {
        return sp.status();
    }
    const double sw = source.width();
    const double sh = source.height();
    const double m11 = (p1.x() - p0.x()) / sw;
    const double m12 = (p1.y() - p0.y()) / sw;
    const double m21 = (p2.x() - p0.x()) / sh;
    const double m22 = (p2.y() - p0.y()) / sh;
    const QTransform map(m11, m12, m21, m22, p0.x() - m11 * source.x() - m21 * source.y(),
                         p0.y() - m12 * source.x() - m22 * source.y());
    QPainter& painter = sp.painter();
    painter.setWorldTransform(map, true);
    // Attributes that only fade the picture are the painter's opacity, not a faded copy of it.
    const std::optional<double> opacity =
        attrs != nullptr ? platform::gdiplus::AlphaScaleOnly(*attrs) : std::optional<double>(1.0);
    if (!opacity) {
        const QSize reduced = ReducedSize(painter, source, img->image);
        if (!reduced.isEmpty()) {
            const QImage small = platform::gdiplus::ApplyImageAttributesReduced(*attrs, img->image, img,
                                                                                source.toRect(), reduced);
            painter.drawImage(source, small, QRectF(small.rect()));
        } else {
            painter.drawImage(source, platform::gdiplus::ApplyImageAttributes(*attrs, img->image, img),
                              source);
        }
        return Ok;
    }
    if (*opacity < 1.0) {
        painter.setOpacity(painter.opacity() * *opacity);
    }
    if (DrawsOnItself(*g, *img)) {
        // The painter writes into the very pixels it would read: draw from a copy of the source
        // rectangle alone (and the pixels beside it that smoothing reads).
        const QRectF inImage = source.normalized().intersected(QRectF(img->image.rect()));
        const QRect area = inImage.toAlignedRect().adjusted(-1, -1, 1, 1).intersected(img->image.rect());
        if (area.isEmpty()) {
            return Ok;
        }
        const QImage pixels = img->image.copy(area);
        platform::gdiplus::CountPixelsCopiedForDrawing(pixels.sizeInBytes());
        painter.drawImage(source, pixels, source.translated(-area.topLeft()));
        return Ok;
    }
    // Shared, not copied: drawing a picture holds no second one.
    painter.drawImage(source, img->image, source);
    return Ok;
}

GpStatus DrawRect(GpGraphics* graphics, GpImage* image, double x, double y, double w, double h, QRectF source,
                  GpUnit unit, const GpImageAttributes* attributes) {
    return DrawMapped(graphics, image, QPointF(x, y), QPointF(x + w, y), QPointF(x, y + h), source, unit,
                      attributes);
}

QRectF WholeImage(GpImage* image) {
    GpImage* img = Find<GpImage>(image);
    return img != nullptr ? QRectF(0, 0, img->image.width(), img->image.height()) : QRectF();
}

// The size an image takes at its physical size on the surface (its resolution against the
// surface's).
QSizeF PhysicalSize(GpGraphics* graphics, GpImage* image, QSizeF pixels) {
    GpGraphics* g = Find<GpGraphics>(graphics);
    GpImage* img = Find<GpImage>(image);
    if (g == nullptr || img == nullptr || !(img->dpiX > 0) || !(img->dpiY > 0)) {
        return pixels;
    }
    return QSizeF(pixels.width() * g->dpiX / img->dpiX, pixels.height() * g->dpiY / img->dpiY);
}

// Draws onto the parallelogram of three points (GpPointF or GpPoint).
template <class Pt>
GpStatus DrawPoints(GpGraphics* graphics, GpImage* image, const Pt* points, int count, QRectF source,
                    GpUnit unit, const GpImageAttributes* attributes) {
    if (points == nullptr) {
        return InvalidParameter;
    }
    if (count != 3) {
        return count == 4 ? NotImplemented : InvalidParameter; // GDI+ has no perspective drawing either
    }
    const auto at = [&](int i) {
        return QPointF(points[i].X, points[i].Y);
    };
    return DrawMapped(graphics, image, at(0), at(1), at(2), source, unit, attributes);
}

} // namespace

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    const QRectF source = WholeImage(image);
    const QSizeF size = PhysicalSize(graphics, image, source.size());
    return DrawRect(graphics, image, x, y, size.width(), size.height(), source, UnitPixel, nullptr);
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, int x, int y) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawImage(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y));
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return DrawRect(graphics, image, x, y, width, height, WholeImage(image), UnitPixel, nullptr);
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, int x, int y, int width, int height) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawImageRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                             static_cast<REAL>(width), static_cast<REAL>(height));
}

GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return DrawPoints(graphics, image, points, count, WholeImage(image), UnitPixel, nullptr);
}

GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points, int count) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return DrawPoints(graphics, image, points, count, WholeImage(image), UnitPixel, nullptr);
}

GpStatus GdipDrawImagePointRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL srcx, REAL srcy,
                                REAL srcwidth, REAL srcheight, GpUnit srcUnit) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    GpImage* img = Find<GpImage>(image);
    if (img == nullptr) {
        return InvalidParameter;
    }
    const QSizeF pixels(SourcePixels(srcwidth, srcUnit, img->dpiX),
                        SourcePixels(srcheight, srcUnit, img->dpiY));
    const QSizeF size = PhysicalSize(graphics, image, pixels);
    return DrawRect(graphics, image, x, y, size.width(), size.height(),
                    QRectF(srcx, srcy, srcwidth, srcheight), srcUnit, nullptr);
}

GpStatus GdipDrawImagePointRectI(GpGraphics* graphics, GpImage* image, int x, int y, int srcx, int srcy,
                                 int srcwidth, int srcheight, GpUnit srcUnit) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawImagePointRect(graphics, image, static_cast<REAL>(x), static_cast<REAL>(y),
                                  static_cast<REAL>(srcx), static_cast<REAL>(srcy),
                                  static_cast<REAL>(srcwidth), static_cast<REAL>(srcheight), srcUnit);
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth,
                               REAL dstheight, REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight,
                               GpUnit srcUnit, const GpImageAttributes* imageAttributes, DrawImageAbort,
                               void*) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return DrawRect(graphics, image, dstx, dsty, dstwidth, dstheight, QRectF(srcx, srcy, srcwidth, srcheight),
                    srcUnit, imageAttributes);
}

GpStatus GdipDrawImageRectRectI(GpGraphics* graphics, GpImage* image, int dstx, int dsty, int dstwidth,
                                int dstheight, int srcx, int srcy, int srcwidth, int srcheight,
                                GpUnit srcUnit, const GpImageAttributes* imageAttributes,
                                DrawImageAbort callback, void* callbackData) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return GdipDrawImageRectRect(graphics, image, static_cast<REAL>(dstx), static_cast<REAL>(dsty),
                                 static_cast<REAL>(dstwidth), static_cast<REAL>(dstheight),
                                 static_cast<REAL>(srcx), static_cast<REAL>(srcy),
                                 static_cast<REAL>(srcwidth), static_cast<REAL>(srcheight), srcUnit,
                                 imageAttributes, callback, callbackData);
}

GpStatus GdipDrawImagePointsRect(GpGraphics* graphics, GpImage* image, const GpPointF* points, int count,
                                 REAL srcx, REAL srcy, REAL srcwidth, REAL srcheight, GpUnit srcUnit,
                                 const GpImageAttributes* imageAttributes, DrawImageAbort, void*) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return DrawPoints(graphics, image, points, count, QRectF(srcx, srcy, srcwidth, srcheight), srcUnit,
                      imageAttributes);
}

GpStatus GdipDrawImagePointsRectI(GpGraphics* graphics, GpImage* image, const GpPoint* points, int count,
                                  int srcx, int srcy, int srcwidth, int srcheight, GpUnit srcUnit,
                                  const GpImageAttributes* imageAttributes, DrawImageAbort, void*) {
    if (platform::gdiplus::SurfaceBusy(graphics)) {
        return ObjectBusy;
    }
    return DrawPoints(graphics, image, points, count, QRectF(srcx, srcy, srcwidth, srcheight), srcUnit,
                      imageAttributes);
}

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
    GpImage* img = Find<GpImage>(image);
    if (img == nullptr || graphics == nullptr) {
        return InvalidParameter;
    }
    *graphics = nullptr;
    if ((img->pixelFormat & PixelFormatIndexed) != 0) {
        return OutOfMemory; // GDI+ gives no surface on an indexed picture
    }
    auto g = std::make_unique<GpGraphics>();
    g->image = image;
    g->pageUnit = UnitDisplay;
    g->dpiX = static_cast<REAL>(img->dpiX);
    g->dpiY = static_cast<REAL>(img->dpiY);
    *graphics = Register(std::move(g));
    return Ok;
}

GpStatus GdipGetNearestColor(GpGraphics* graphics, ARGB* argb) {
    if (Find<GpGraphics>(graphics) == nullptr || argb == nullptr) {
        return InvalidParameter;
    }
    return Ok; // 32-bit surfaces show every colour as it is
}
