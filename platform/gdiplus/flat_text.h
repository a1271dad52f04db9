#pragma once
// GDI+ flat functions that draw and measure text on a graphics surface.
// Texts are UTF-16 (char16_t); a length of -1 means "up to the terminating 0".

#include "platform/gdiplus/gdiplus_types.h"

GpStatus GdipDrawString(GpGraphics* graphics, const char16_t* string, int length, const GpFont* font,
                        const GpRectF* layoutRect, const GpStringFormat* format, const GpBrush* brush);

// codepointsFitted and linesFilled may be null.
GpStatus GdipMeasureString(GpGraphics* graphics, const char16_t* string, int length, const GpFont* font,
                           const GpRectF* layoutRect, const GpStringFormat* format, GpRectF* boundingBox,
                           int* codepointsFitted, int* linesFilled);

// Fills regionCount existing regions with the areas of the format's measurable character ranges;
// regionCount must equal the format's range count.
GpStatus GdipMeasureCharacterRanges(GpGraphics* graphics, const char16_t* string, int length,
                                    const GpFont* font, const GpRectF* layoutRect,
                                    const GpStringFormat* format, int regionCount, GpRegion** regions);

// Draws the characters one by one at `positions` (base-line origins, one per character, or only
// the first with DriverStringOptionsRealizedAdvance). The caller passes as many positions as
// characters; callers that may have fewer pass the smaller count as the length.
GpStatus GdipDrawDriverString(GpGraphics* graphics, const std::uint16_t* text, int length, const GpFont* font,
                              const GpBrush* brush, const GpPointF* positions, int flags,
                              const GpMatrix* matrix);

GpStatus GdipMeasureDriverString(GpGraphics* graphics, const std::uint16_t* text, int length,
                                 const GpFont* font, const GpPointF* positions, int flags,
                                 const GpMatrix* matrix, GpRectF* boundingBox);
