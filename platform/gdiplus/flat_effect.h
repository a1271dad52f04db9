#pragma once
// GDI+ 1.1 effects (the blur) and applying them to a bitmap.

#include "platform/gdiplus/encoder_guid.h"
#include "platform/gdiplus/gdiplus_types.h"

// The blur effect's identifier.
constexpr GUID BlurEffectGuid = {
    0x633C80A4, 0x1843, 0x482B, {0x9E, 0xF2, 0xBE, 0x28, 0x34, 0xC5, 0xFD, 0xD4}};

struct BlurParams {
    float radius;
    BOOL expandEdge;
};
static_assert(sizeof(BlurParams) == 8);

GpStatus GdipCreateEffect(const GUID guid, CGpEffect** effect);
GpStatus GdipDeleteEffect(CGpEffect* effect);
GpStatus GdipGetEffectParameterSize(CGpEffect* effect, UINT* size);
GpStatus GdipSetEffectParameters(CGpEffect* effect, const void* params, const UINT size);
GpStatus GdipGetEffectParameters(CGpEffect* effect, UINT* size, void* params);
// Applies the effect to the bitmap, or to the part of it inside `roi` (left, top, right,
// bottom). The blur returns no auxiliary data (null, size 0).
GpStatus GdipBitmapApplyEffect(GpBitmap* bitmap, CGpEffect* effect, RECT* roi, BOOL useAuxData,
                               void** auxData, int* auxDataSize);
