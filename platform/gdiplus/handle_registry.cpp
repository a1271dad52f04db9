/*
 * Creates the process-wide handle registry once and never frees it, builds a pen copy whose brush
 * and custom caps are Clone()s of the source's, and turns a GDI+ path of points and type bytes
 * into a Qt painter path.
 */
#include "platform/gdiplus/handle_registry.h"

namespace platform::gdiplus {

HandleRegistry& HandleRegistry::Instance() {
    // Never destroyed: objects still held at exit are not released after Qt has gone.
    static auto* registry = new HandleRegistry;
    return *registry;
}

} // namespace platform::gdiplus

GpPen::GpPen(const GpPen& other)
    : GpObject(other), brush(other.brush ? other.brush->Clone() : nullptr), width(other.width),
      unit(other.unit), startCap(other.startCap), endCap(other.endCap), dashCap(other.dashCap),
      lineJoin(other.lineJoin), miterLimit(other.miterLimit), alignment(other.alignment),
      transform(other.transform), dashStyle(other.dashStyle), dashOffset(other.dashOffset),
      dashArray(other.dashArray), compoundArray(other.compoundArray),
      customStartCap(other.customStartCap ? other.customStartCap->Clone() : nullptr),
      customEndCap(other.customEndCap ? other.customEndCap->Clone() : nullptr) {}

QPainterPath GpPath::ToPainterPath() const {
    QPainterPath result;
    result.setFillRule(fillMode == FillModeWinding ? Qt::WindingFill : Qt::OddEvenFill);
    // Points and types are walked only as far as both arrays run, so the shorter one cuts the path
    // short.
    const size_t n = std::min(points.size(), types.size());
    size_t i = 0;
    while (i < n) {
        const BYTE kind = types[i] & PathPointTypePathTypeMask;
        const GpPointF& p = points[i];
        // The first point always starts a figure, whatever its type byte says.
        if (kind == PathPointTypeStart || i == 0) {
            result.moveTo(p.X, p.Y);
            ++i;
        } else if (kind == PathPointTypeBezier && i + 2 < n) {
            result.cubicTo(p.X, p.Y, points[i + 1].X, points[i + 1].Y, points[i + 2].X, points[i + 2].Y);
            i += 2;
            if (types[i] & PathPointTypeCloseSubpath) {
                result.closeSubpath();
            }
            ++i;
            continue;
        } else {
            result.lineTo(p.X, p.Y);
            ++i;
        }
        // The close bit is read from the point just consumed.
        if (types[i - 1] & PathPointTypeCloseSubpath) {
            result.closeSubpath();
        }
    }
    return result;
}
