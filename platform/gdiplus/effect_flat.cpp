// GDI+ 1.1 effects: the blur, done by our own Gaussian blur.
#include "platform/gdiplus/flat_effect.h"

#include "platform/gdiplus/effect_blur.h"
#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

using platform::gdiplus::Find;
using platform::gdiplus::Register;
using platform::gdiplus::Unregister;

// Only the blur effect can be made; *effect is cleared first, so it is null on every failure.
GpStatus GdipCreateEffect(const GUID guid, CGpEffect** effect) {
    if (effect == nullptr) {
        return InvalidParameter;
    }
    *effect = nullptr;
    if (!(guid == BlurEffectGuid)) {
        return NotImplemented; // the other effects of GDI+ 1.1 are not used here
    }
    // Registering the effect is what lets later calls find this handle with Find.
    auto made = std::make_unique<CGpEffect>();
    made->kind = guid;
    *effect = Register(std::move(made));
    return Ok;
}

GpStatus GdipDeleteEffect(CGpEffect* effect) {
    // Unregister fails for a handle that is not live, such as one deleted twice.
    return Unregister<CGpEffect>(effect) ? Ok : InvalidParameter;
}

GpStatus GdipGetEffectParameterSize(CGpEffect* effect, UINT* size) {
    if (Find<CGpEffect>(effect) == nullptr || size == nullptr) {
        return InvalidParameter;
    }
    *size = sizeof(BlurParams);
    return Ok;
}

GpStatus GdipSetEffectParameters(CGpEffect* effect, const void* params, const UINT size) {
    CGpEffect* e = Find<CGpEffect>(effect);
    // The size must equal BlurParams exactly; the bytes are copied with memcpy because params may
    // be unaligned.
    if (e == nullptr || params == nullptr || size != sizeof(BlurParams)) {
        return InvalidParameter;
    }
    BlurParams blur{};
    std::memcpy(&blur, params, sizeof blur);
    // The same radius range GaussianBlur accepts, NaN included in the rejection; on failure the
    // effect keeps its old parameters.
    if (!(blur.radius >= 0 && blur.radius <= 255)) {
        return InvalidParameter;
    }
    e->blur = blur;
    return Ok;
}

GpStatus GdipGetEffectParameters(CGpEffect* effect, UINT* size, void* params) {
    CGpEffect* e = Find<CGpEffect>(effect);
    // The caller's buffer must hold at least a BlurParams; *size is then set to the bytes written.
    if (e == nullptr || size == nullptr || params == nullptr || *size < sizeof(BlurParams)) {
        return InvalidParameter;
    }
    std::memcpy(params, &e->blur, sizeof e->blur);
    *size = sizeof(BlurParams);
    return Ok;
}

GpStatus GdipBitmapApplyEffect(GpBitmap* bitmap, CGpEffect* effect, RECT* roi, BOOL, void** auxData,
                               int* auxDataSize) {
    GpBitmap* target = Find<GpBitmap>(bitmap);
    CGpEffect* e = Find<CGpEffect>(effect);
    if (target == nullptr || e == nullptr) {
        return InvalidParameter;
    }
    // No auxiliary data is produced, so both outputs are cleared.
    if (auxData != nullptr) {
        *auxData = nullptr;
    }
    if (auxDataSize != nullptr) {
        *auxDataSize = 0;
    }
    QRect area = target->image.rect();
    // Example: a roi from left -5 to right 20 on a bitmap 10 wide clips to left 0, right 10, width
    // 10.
    if (roi != nullptr) {
        // The part of [left, right) x [top, bottom) inside the bitmap, in 64 bits (no overflow).
        const int64_t left = std::max<int64_t>(roi->left, 0), top = std::max<int64_t>(roi->top, 0);
        const int64_t right = std::min<int64_t>(roi->right, area.width());
        const int64_t bottom = std::min<int64_t>(roi->bottom, area.height());
        if (right <= left || bottom <= top) {
            return InvalidParameter;
        }
        area = QRect(int(left), int(top), int(right - left), int(bottom - top));
    }
    // A radius of 0 returns Ok without changing the pixels.
    if (!platform::GaussianBlur(target->image, area, e->blur.radius, e->blur.expandEdge != 0)) {
        return InvalidParameter;
    }
    // Keeps the stored copy of the active frame in step with the blurred image; an out-of-range
    // frame index leaves the frames alone.
    if (target->activeFrame < target->frames.size()) {
        target->frames[target->activeFrame] = target->image;
    }
    return Ok;
}
