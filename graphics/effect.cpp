/*
 * Owns one GDI+ effect handle together with a block of auxiliary data allocated by GDI+, its size
 * and a use flag. CreateBlurEffect releases any held effect before making a new one.
 * SetNativeHandle keeps NativeHandle and TypedHandle equal, so the parameter calls, which use
 * TypedHandle, address the same effect. DeleteEffect frees the auxiliary data with GdipFree before
 * deleting the effect. A move hands all five fields over and leaves the source empty, so the
 * source's destructor then does nothing.
 */
#include "graphics/effect.h"

#include <utility>

GdiplusEffect::~GdiplusEffect() {
    DeleteEffect();
}

GdiplusEffect::GdiplusEffect(GdiplusEffect&& other) noexcept
    : NativeHandle(std::exchange(other.NativeHandle, nullptr)),
      AuxDataSize_(std::exchange(other.AuxDataSize_, 0)), AuxData_(std::exchange(other.AuxData_, nullptr)),
      UseAuxData_(std::exchange(other.UseAuxData_, 0)),
      TypedHandle(std::exchange(other.TypedHandle, nullptr)) {}

// Deleting first releases the effect and the auxiliary data this object held before it takes the
// other's.
GdiplusEffect& GdiplusEffect::operator=(GdiplusEffect&& other) noexcept {
    if (this != &other) {
        DeleteEffect();
        NativeHandle = std::exchange(other.NativeHandle, nullptr);
        AuxDataSize_ = std::exchange(other.AuxDataSize_, 0);
        AuxData_ = std::exchange(other.AuxData_, nullptr);
        UseAuxData_ = std::exchange(other.UseAuxData_, 0);
        TypedHandle = std::exchange(other.TypedHandle, nullptr);
    }
    return *this;
}

void GdiplusEffect::SetNativeHandle(CGpEffect* handle) {
    NativeHandle = handle;
    SetTypedHandle(handle);
}

bool GdiplusEffect::DeleteEffect() {
    if (NativeHandle == nullptr) {
        return false;
    }
    GdipFree(AuxData_);
    AuxData_ = nullptr;
    AuxDataSize_ = 0;
    UseAuxData_ = 0;
    const bool ok = graphics_detail::Record(GdipDeleteEffect(NativeHandle));
    // This clears TypedHandle too, since SetNativeHandle forwards to SetTypedHandle.
    SetNativeHandle(nullptr);
    return ok;
}

int GdiplusEffect::AuxDataSize(std::optional<int> value) {
    if (value) {
        AuxDataSize_ = *value;
    }
    return AuxDataSize_;
}

void* GdiplusEffect::AuxData(std::optional<void*> value) {
    if (value) {
        AuxData_ = *value;
    }
    return AuxData_;
}

int GdiplusEffect::UseAuxData(std::optional<int> value) {
    if (value) {
        UseAuxData_ = *value;
    }
    return UseAuxData_;
}

int GdiplusEffect::GetEffectParameterSize() {
    UINT size = 0;
    graphics_detail::Record(GdipGetEffectParameterSize(NativeHandle, &size));
    return static_cast<int>(size);
}

bool GdiplusEffect::CreateBlurEffect() {
    // An effect held before is released first, so re-creating never leaks.
    if (NativeHandle != nullptr) {
        DeleteEffect();
    }
    CGpEffect* made = nullptr;
    const bool ok = graphics_detail::Record(GdipCreateEffect(BlurEffectGuid, &made));
    // Stored even when creation fails; made starts as nullptr, so a failure that does not write it
    // leaves the object empty.
    SetNativeHandle(made);
    return ok;
}

bool GdiplusEffect::SetEffectParameters(const BlurParams& params) {
    return graphics_detail::Record(GdipSetEffectParameters(TypedHandle, &params, sizeof params));
}

bool GdiplusEffect::GetEffectParameters(BlurParams& params) {
    // The size goes in as the capacity of the buffer that GDI+ fills.
    UINT size = sizeof params;
    return graphics_detail::Record(GdipGetEffectParameters(TypedHandle, &size, &params));
}
