#include "platform/gdiplus/flat_image.h"

GpStatus GdipDrawImage(GpGraphics*, GpImage*, REAL, REAL) {
    return NotImplemented;
}
GpStatus GdipDrawImageI(GpGraphics*, GpImage*, int, int) {
    return NotImplemented;
}
GpStatus GdipDrawImageRect(GpGraphics*, GpImage*, REAL, REAL, REAL, REAL) {
    return NotImplemented;
}
GpStatus GdipDrawImageRectI(GpGraphics*, GpImage*, int, int, int, int) {
    return NotImplemented;
}
GpStatus GdipDrawImagePoints(GpGraphics*, GpImage*, const GpPointF*, int) {
    return NotImplemented;
}
GpStatus GdipDrawImagePointsI(GpGraphics*, GpImage*, const GpPoint*, int) {
    return NotImplemented;
}
GpStatus GdipDrawImagePointRect(GpGraphics*, GpImage*, REAL, REAL, REAL, REAL, REAL, REAL, GpUnit) {
    return NotImplemented;
}
GpStatus GdipDrawImagePointRectI(GpGraphics*, GpImage*, int, int, int, int, int, int, GpUnit) {
    return NotImplemented;
}
GpStatus GdipDrawImageRectRect(GpGraphics*, GpImage*, REAL, REAL, REAL, REAL, REAL, REAL, REAL, REAL, GpUnit,
                               const GpImageAttributes*, DrawImageAbort, void*) {
    return NotImplemented;
}
GpStatus GdipDrawImageRectRectI(GpGraphics*, GpImage*, int, int, int, int, int, int, int, int, GpUnit,
                                const GpImageAttributes*, DrawImageAbort, void*) {
    return NotImplemented;
}
GpStatus GdipDrawImagePointsRect(GpGraphics*, GpImage*, const GpPointF*, int, REAL, REAL, REAL, REAL, GpUnit,
                                 const GpImageAttributes*, DrawImageAbort, void*) {
    return NotImplemented;
}
GpStatus GdipDrawImagePointsRectI(GpGraphics*, GpImage*, const GpPoint*, int, int, int, int, int, GpUnit,
                                  const GpImageAttributes*, DrawImageAbort, void*) {
    return NotImplemented;
}
GpStatus GdipGetImageGraphicsContext(GpImage*, GpGraphics**) {
    return NotImplemented;
}
GpStatus GdipGetNearestColor(GpGraphics*, ARGB*) {
    return NotImplemented;
}
