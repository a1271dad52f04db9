#include "platform/gdiplus/flat_text.h"

GpStatus GdipDrawString(GpGraphics*, const char16_t*, int, const GpFont*, const GpRectF*,
                        const GpStringFormat*, const GpBrush*) {
    return NotImplemented;
}

GpStatus GdipMeasureString(GpGraphics*, const char16_t*, int, const GpFont*, const GpRectF*,
                           const GpStringFormat*, GpRectF*, int*, int*) {
    return NotImplemented;
}

GpStatus GdipMeasureCharacterRanges(GpGraphics*, const char16_t*, int, const GpFont*, const GpRectF*,
                                    const GpStringFormat*, int, GpRegion**) {
    return NotImplemented;
}

GpStatus GdipDrawDriverString(GpGraphics*, const std::uint16_t*, int, const GpFont*, const GpBrush*,
                              const GpPointF*, int, const GpMatrix*) {
    return NotImplemented;
}

GpStatus GdipMeasureDriverString(GpGraphics*, const std::uint16_t*, int, const GpFont*, const GpPointF*, int,
                                 const GpMatrix*, GpRectF*) {
    return NotImplemented;
}
