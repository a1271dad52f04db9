#pragma once
// GdiplusEffect: a GDI+ 1.1 blur effect with its parameters and the auxiliary data of its last
// application; GdiplusBitmap::BitmapApplyEffect applies it. Move-only.

#include "graphics/gdiplus_base.h"

#include <optional>

class GdiplusEffect {
public:
    GdiplusEffect() = default;
    ~GdiplusEffect();
    GdiplusEffect(GdiplusEffect&& other) noexcept;
    GdiplusEffect& operator=(GdiplusEffect&& other) noexcept;
    GdiplusEffect(const GdiplusEffect&) = delete;
    GdiplusEffect& operator=(const GdiplusEffect&) = delete;

    void SetNativeHandle(CGpEffect* handle);
    CGpEffect* GetNativeHandle() const { return NativeHandle; }
    void SetTypedHandle(CGpEffect* handle) { TypedHandle = handle; }
    // Frees the auxiliary data, deletes the effect; false on an empty effect.
    bool DeleteEffect();
    // Accessors: a given value is stored; the member's value is returned in every case.
    int AuxDataSize(std::optional<int> value = std::nullopt);
    void* AuxData(std::optional<void*> value = std::nullopt);
    int UseAuxData(std::optional<int> value = std::nullopt);
    int GetEffectParameterSize();
    bool CreateBlurEffect();
    bool SetEffectParameters(const BlurParams& params);
    bool GetEffectParameters(BlurParams& params);

private:
    CGpEffect* NativeHandle = nullptr;
    int AuxDataSize_ = 0;
    void* AuxData_ = nullptr;
    int UseAuxData_ = 0;
    CGpEffect* TypedHandle = nullptr;
};
