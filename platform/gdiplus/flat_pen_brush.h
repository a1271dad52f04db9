/*
 * Declares the flat, handle-based functions for pens and for brushes (solid fills, textures and
 * linear gradients). Every function returns a GpStatus and hands results back through pointer
 * arguments. The creators and cloners write a new handle through a pointer-to-pointer, and
 * GdipDeletePen and GdipDeleteBrush are the matching release calls. Functions that read arrays
 * come in pairs: a Get…Count call whose result sizes the buffer, and a getter that takes that
 * buffer and its length.
 */
#pragma once
// GDI+ flat functions of pens (GpPen) and brushes (GpBrush: solid fills, linear gradients,
// textures). A pen made from a colour holds a solid fill; widths are in the pen's unit.

#include "platform/gdiplus/gdiplus_types.h"

// --- pens ---
GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen);
// Builds the pen from an existing brush instead of a colour; GdipGetPenBrushFill and
// GdipGetPenFillType report what such a pen fills with.
GpStatus GdipCreatePen2(GpBrush* brush, REAL width, GpUnit unit, GpPen** pen);
GpStatus GdipClonePen(GpPen* pen, GpPen** clone);
GpStatus GdipDeletePen(GpPen* pen);
GpStatus GdipGetPenWidth(GpPen* pen, REAL* width);
GpStatus GdipSetPenWidth(GpPen* pen, REAL width);
GpStatus GdipGetPenUnit(GpPen* pen, GpUnit* unit);
GpStatus GdipSetPenUnit(GpPen* pen, GpUnit unit);
// Sets the start cap, end cap and dash cap in one call; the three setters after it change one cap
// each.
GpStatus GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap);
GpStatus GdipSetPenStartCap(GpPen* pen, GpLineCap startCap);
GpStatus GdipSetPenEndCap(GpPen* pen, GpLineCap endCap);
GpStatus GdipSetPenDashCap197819(GpPen* pen, GpDashCap dashCap);
GpStatus GdipGetPenStartCap(GpPen* pen, GpLineCap* startCap);
GpStatus GdipGetPenEndCap(GpPen* pen, GpLineCap* endCap);
GpStatus GdipGetPenDashCap197819(GpPen* pen, GpDashCap* dashCap);
GpStatus GdipSetPenLineJoin(GpPen* pen, GpLineJoin lineJoin);
GpStatus GdipGetPenLineJoin(GpPen* pen, GpLineJoin* lineJoin);
// Custom caps are GpCustomLineCap handles; the getters write a handle through a
// pointer-to-pointer, and GdipDeleteCustomLineCap is the call that releases one.
GpStatus GdipSetPenCustomStartCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus GdipGetPenCustomStartCap(GpPen* pen, GpCustomLineCap** customCap);
GpStatus GdipSetPenCustomEndCap(GpPen* pen, GpCustomLineCap* customCap);
GpStatus GdipGetPenCustomEndCap(GpPen* pen, GpCustomLineCap** customCap);
GpStatus GdipDeleteCustomLineCap(GpCustomLineCap* customCap);
GpStatus GdipSetPenMiterLimit(GpPen* pen, REAL miterLimit);
GpStatus GdipGetPenMiterLimit(GpPen* pen, REAL* miterLimit);
GpStatus GdipSetPenMode(GpPen* pen, GpPenAlignment penMode);
GpStatus GdipGetPenMode(GpPen* pen, GpPenAlignment* penMode);
// The pen's transform uses GpMatrix handles; in the Multiply, Translate, Scale and Rotate forms,
// the GpMatrixOrder says whether the new step goes before or after the current transform.
GpStatus GdipSetPenTransform(GpPen* pen, GpMatrix* matrix);
GpStatus GdipGetPenTransform(GpPen* pen, GpMatrix* matrix);
GpStatus GdipResetPenTransform(GpPen* pen);
GpStatus GdipMultiplyPenTransform(GpPen* pen, const GpMatrix* matrix, GpMatrixOrder order);
GpStatus GdipTranslatePenTransform(GpPen* pen, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus GdipScalePenTransform(GpPen* pen, REAL sx, REAL sy, GpMatrixOrder order);
GpStatus GdipRotatePenTransform(GpPen* pen, REAL angle, GpMatrixOrder order);
// Gives the pen a solid colour; GdipGetPenColor below reads it back only while the pen is still a
// solid-colour pen.
GpStatus GdipSetPenColor(GpPen* pen, ARGB argb);
// InvalidParameter when the pen is not a solid-colour pen.
GpStatus GdipGetPenColor(GpPen* pen, ARGB* argb);
GpStatus GdipSetPenBrushFill(GpPen* pen, GpBrush* brush);
GpStatus GdipGetPenBrushFill(GpPen* pen, GpBrush** brush);
GpStatus GdipGetPenFillType(GpPen* pen, GpPenType* type);
GpStatus GdipGetPenDashStyle(GpPen* pen, GpDashStyle* dashStyle);
GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle dashStyle);
GpStatus GdipGetPenDashOffset(GpPen* pen, REAL* offset);
GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset);
// The dash pattern (GDI+'s for the styles 1 to 4, the custom one for style 5; 0 for solid).
GpStatus GdipGetPenDashCount(GpPen* pen, int* count);
// The setter takes `count` dash lengths; the getter's `count` is the room in `dash`, so callers
// size it from GdipGetPenDashCount first.
GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dash, int count);
GpStatus GdipGetPenDashArray(GpPen* pen, REAL* dash, int count);
GpStatus GdipGetPenCompoundCount(GpPen* pen, int* count);
// The compound array follows the same pattern as the dash array: `count` REAL entries, with the
// getter sized by GdipGetPenCompoundCount.
GpStatus GdipSetPenCompoundArray(GpPen* pen, const REAL* dash, int count);
GpStatus GdipGetPenCompoundArray(GpPen* pen, REAL* dash, int count);

// --- brushes ---
GpStatus GdipCloneBrush(GpBrush* brush, GpBrush** clone);
GpStatus GdipDeleteBrush(GpBrush* brush);
GpStatus GdipGetBrushType(GpBrush* brush, GpBrushType* type);
GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush);
GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color);
GpStatus GdipGetSolidFillColor(GpSolidFill* brush, ARGB* color);
// A texture brush of the image's pixels (copied), tiled by `wrapMode`.
GpStatus GdipCreateTexture(GpImage* image, GpWrapMode wrapMode, GpTexture** texture);

// Linear gradients: colour1 at the start, colour2 at the end, repeated by the wrap mode
// (WrapModeClamp is refused, as GDI+ does).
GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                             GpWrapMode wrapMode, GpLineGradient** lineGradient);
GpStatus GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1, ARGB color2,
                              GpWrapMode wrapMode, GpLineGradient** lineGradient);
// The gradient runs across the rectangle in the direction that `mode` selects, instead of between
// two explicit points.
GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                     GpWrapMode wrapMode, GpLineGradient** lineGradient);
GpStatus GdipCreateLineBrushFromRectI(const GpRect* rect, ARGB color1, ARGB color2, GpLinearGradientMode mode,
                                      GpWrapMode wrapMode, GpLineGradient** lineGradient);
// The direction is given by `angle`, and `isAngleScalable` says whether that angle follows the
// rectangle's proportions.
GpStatus GdipCreateLineBrushFromRectWithAngle(const GpRectF* rect, ARGB color1, ARGB color2, REAL angle,
                                              BOOL isAngleScalable, GpWrapMode wrapMode,
                                              GpLineGradient** lineGradient);
GpStatus GdipCreateLineBrushFromRectWithAngleI(const GpRect* rect, ARGB color1, ARGB color2, REAL angle,
                                               BOOL isAngleScalable, GpWrapMode wrapMode,
                                               GpLineGradient** lineGradient);
GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2);
GpStatus GdipGetLineColors(GpLineGradient* brush, ARGB* colors); // two entries
GpStatus GdipGetLineRect(GpLineGradient* brush, GpRectF* rect);
GpStatus GdipGetLineRectI(GpLineGradient* brush, GpRect* rect);
GpStatus GdipSetLineGammaCorrection(GpLineGradient* brush, BOOL useGammaCorrection);
GpStatus GdipGetLineGammaCorrection(GpLineGradient* brush, BOOL* useGammaCorrection);
// Blend factors pair REAL values with positions; the preset blend further down pairs ARGB colours
// with positions; each has its own count call to size both arrays.
GpStatus GdipGetLineBlendCount(GpLineGradient* brush, int* count);
GpStatus GdipGetLineBlend(GpLineGradient* brush, REAL* blend, REAL* positions, int count);
GpStatus GdipSetLineBlend(GpLineGradient* brush, const REAL* blend, const REAL* positions, int count);
GpStatus GdipGetLinePresetBlendCount(GpLineGradient* brush, int* count);
GpStatus GdipGetLinePresetBlend(GpLineGradient* brush, ARGB* blend, REAL* positions, int count);
GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* blend, const REAL* positions, int count);
// The sigma and linear forms build the blend from a focus and a scale rather than from
// caller-supplied arrays.
GpStatus GdipSetLineSigmaBlend(GpLineGradient* brush, REAL focus, REAL scale);
GpStatus GdipSetLineLinearBlend(GpLineGradient* brush, REAL focus, REAL scale);
GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode);
GpStatus GdipGetLineWrapMode(GpLineGradient* brush, GpWrapMode* wrapMode);
// The gradient's transform functions mirror the pen's transform set, including the GpMatrixOrder
// argument.
GpStatus GdipGetLineTransform(GpLineGradient* brush, GpMatrix* matrix);
GpStatus GdipSetLineTransform(GpLineGradient* brush, const GpMatrix* matrix);
GpStatus GdipResetLineTransform(GpLineGradient* brush);
GpStatus GdipMultiplyLineTransform(GpLineGradient* brush, const GpMatrix* matrix, GpMatrixOrder order);
GpStatus GdipTranslateLineTransform(GpLineGradient* brush, REAL dx, REAL dy, GpMatrixOrder order);
GpStatus GdipScaleLineTransform(GpLineGradient* brush, REAL sx, REAL sy, GpMatrixOrder order);
GpStatus GdipRotateLineTransform(GpLineGradient* brush, REAL angle, GpMatrixOrder order);
