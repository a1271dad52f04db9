/*
 * Declares wrappers around GDI+ brush handles: a solid brush that reads its handle through B() as
 * a GpBrush, and a linear gradient brush that extends it and reads a second stored pointer,
 * DerivedHandle, through L() as a GpLineGradient. Solid-fill and type queries go through the base
 * handle. The gradient's colour, blend, wrap and transform methods go through the derived one, so
 * they need SetDerivedHandle to have stored it. Both classes move through GdiplusBase.
 */
#pragma once
// Brushes: a solid colour, and a two-colour linear gradient derived from it. Both hold the brush
// again in DerivedHandle, through which the colour and gradient methods address it.

#include "graphics/gdiplus_base.h"

// Only a forward declaration is needed because the matrix appears here only as a reference
// parameter.
class GdiplusMatrix;

class GdiplusSolidBrush : public GdiplusBase {
public:
    GdiplusSolidBrush() = default;
    // The class declares no fields of its own, so moving the base moves all of its state.
    GdiplusSolidBrush(GdiplusSolidBrush&& other) noexcept : GdiplusBase(std::move(other)) {}
    GdiplusSolidBrush& operator=(GdiplusSolidBrush&& other) noexcept;
    ~GdiplusSolidBrush() override;

    // Overrides the base hook so a handle stored through GdiplusBase is also the one B() reads.
    void SetTypedHandle(void* handle) override;
    // Virtual so that storing a handle through a GdiplusSolidBrush reference reaches the
    // gradient's override and fills DerivedHandle as well.
    virtual void SetDerivedHandle(void* handle);
    bool DeleteBrush();
    bool CloneBrush(GdiplusSolidBrush& target) const;
    int GetBrushType() const; // 0 solid, 4 linear gradient ...
    bool CreateSolidFill(ARGB colour);
    bool SetSolidFillColor(ARGB colour);
    ARGB GetSolidFillColor() const;

protected:
    // An unchecked cast of the stored void pointer; it is null while no brush is held.
    GpBrush* B() const { return static_cast<GpBrush*>(TypedHandle); }
    // Takes a newly made brush, releasing the one held before.
    bool Adopt(GpStatus status, GpBrush* made);
};

class GdiplusLinearGradientBrush : public GdiplusSolidBrush {
public:
    GdiplusLinearGradientBrush() = default;
    GdiplusLinearGradientBrush(GdiplusLinearGradientBrush&& other) noexcept
        : GdiplusSolidBrush(std::move(other)) {}
    GdiplusLinearGradientBrush& operator=(GdiplusLinearGradientBrush&& other) noexcept;

    void SetDerivedHandle(void* handle) override;
    // Every creator makes the gradient with wrap mode 0 (tile).
    bool CreateLineBrush(const PointF& point1, const PointF& point2, ARGB colour1, ARGB colour2);
    bool CreateLineBrushI(const Point& point1, const Point& point2, ARGB colour1, ARGB colour2);
    // An empty optional lets a call leave the mode out, which stays distinct from passing 0.
    bool CreateLineBrushFromRect(const RectF& rect, ARGB colour1, ARGB colour2, std::optional<int> mode = {});
    bool CreateLineBrushFromRectI(const Rect& rect, ARGB colour1, ARGB colour2, std::optional<int> mode = {});
    bool CreateLineBrushFromRectWithAngle(const RectF& rect, ARGB colour1, ARGB colour2, REAL angle,
                                          std::optional<bool> isAngleScalable = {});
    bool CreateLineBrushFromRectWithAngleI(const Rect& rect, ARGB colour1, ARGB colour2, REAL angle,
                                           std::optional<bool> isAngleScalable = {});
    bool GetLineColors(ARGB& colour1, ARGB& colour2) const;
    bool SetLineColors(ARGB colour1, ARGB colour2);
    RectF GetLineRect() const;
    Rect GetLineRectI() const;
    bool SetLineGammaCorrection(bool useGammaCorrection);
    bool GetLineGammaCorrection() const;
    bool SetLineBlend(const std::vector<REAL>& factors, const std::vector<REAL>& positions);
    int GetLineBlend(std::vector<REAL>& factors, std::vector<REAL>& positions) const;
    int GetLineBlendCount() const;
    bool SetLinePresetBlend(const std::vector<ARGB>& colours, const std::vector<REAL>& positions);
    int GetLinePresetBlend(std::vector<ARGB>& colours, std::vector<REAL>& positions) const;
    bool SetLineSigmaBlend(REAL focus, REAL scale);
    bool SetLineLinearBlend(REAL focus, REAL scale);
    int GetLineWrapMode() const;
    bool SetLineWrapMode(int wrapMode);
    bool GetLineTransform(GdiplusMatrix& matrix) const;
    bool SetLineTransform(const GdiplusMatrix& matrix);
    bool ResetLineTransform();
    bool MultiplyLineTransform(const GdiplusMatrix& matrix, std::optional<int> order = {});
    bool TranslateLineTransform(REAL dx, REAL dy, std::optional<int> order = {});
    bool ScaleLineTransform(REAL sx, REAL sy, std::optional<int> order = {});
    bool ScaleLineTransformAt(REAL sx, REAL sy, const PointF& centre, std::optional<int> order = {});
    bool RotateLineTransform(REAL angle, std::optional<int> order = {});
    bool RotateLineTransformAt(REAL angle, const PointF& centre, std::optional<int> order = {});

private:
    // Reads DerivedHandle, not TypedHandle, so it stays null until SetDerivedHandle has stored a
    // handle.
    GpLineGradient* L() const { return static_cast<GpLineGradient*>(DerivedHandle); }
};
