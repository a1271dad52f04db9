/*
 * Declares the pen wrapper over a native GDI+ pen. A pen is made from a colour or a solid brush,
 * or cloned into another wrapper, and is then read and changed through getter and setter pairs
 * that return either a bool for success or the value read. Integer parameters carry GDI+
 * enumeration values as they are. The native handle is reached only through the private P(), and
 * new handles pass through Adopt.
 */
#pragma once
// A pen: colour or brush fill, width in its unit, caps, joins, dash pattern and transform.
// GDI+'s defaults hold for a new pen: flat caps, miter joins, miter limit 10, solid.

#include "graphics/gdiplus_base.h"

class GdiplusMatrix;
class GdiplusSolidBrush;

class GdiplusPen : public GdiplusBase {
public:
    GdiplusPen() = default;
    // Hands other's handle to the base's move. Declaring this removes the implicit copy
    // operations, so pens can be moved but not copied.
    GdiplusPen(GdiplusPen&& other) noexcept : GdiplusBase(std::move(other)) {}
    GdiplusPen& operator=(GdiplusPen&& other) noexcept;
    ~GdiplusPen() override;

    bool DeletePen();
    bool CreatePen1(ARGB colour, REAL width, std::optional<int> unit = {});
    bool CreatePen2(const GdiplusSolidBrush& brush, REAL width, std::optional<int> unit = {});
    bool ClonePen(GdiplusPen& target) const;
    REAL GetPenWidth() const;
    bool SetPenWidth(REAL width);
    int GetPenUnit() const;
    bool SetPenUnit(REAL unit); // truncated to the whole unit number
    bool SetPenLineCap(int startCap, int endCap, int dashCap);
    // A second name for SetPenLineCap.
    bool SetPenLineCap2(int startCap, int endCap, int dashCap);
    bool SetPenStartCap(int cap);
    bool SetPenEndCap(int cap);
    bool SetPenDashCap(int cap);
    int GetPenStartCap() const;
    int GetPenEndCap() const;
    int GetPenDashCap() const;
    // A second name for GetPenDashCap.
    int GetPenDashCap2() const;
    bool SetPenLineJoin(int lineJoin);
    int GetPenLineJoin() const;
    // Custom caps are native cap objects held by a plain base object.
    bool SetPenCustomStartCap(const GdiplusBase& cap);
    bool GetPenCustomStartCap(GdiplusBase& target) const;
    bool SetPenCustomEndCap(const GdiplusBase& cap);
    bool GetPenCustomEndCap(GdiplusBase& target) const;
    bool SetPenMiterLimit(REAL limit);
    REAL GetPenMiterLimit() const;
    bool SetPenMode(int alignment);
    int GetPenMode() const;
    bool SetPenTransform(const GdiplusMatrix& matrix);
    // matrix must already hold a created matrix, and the pen's transform is written into it.
    bool GetPenTransform(GdiplusMatrix& matrix) const;
    bool ResetPenTransform();
    bool MultiplyPenTransform(const GdiplusMatrix& matrix, std::optional<int> order = {});
    bool RotatePenTransform(REAL angle, std::optional<int> order = {});
    bool RotatePenTransformAt(REAL angle, const PointF& centre, std::optional<int> order = {});
    bool ScalePenTransform(REAL sx, REAL sy, std::optional<int> order = {});
    bool ScalePenTransformAt(REAL sx, REAL sy, const PointF& centre, std::optional<int> order = {});
    bool TranslatePenTransform(REAL dx, REAL dy, std::optional<int> order = {});
    ARGB GetPenColor() const;
    bool SetPenColor(ARGB colour);
    bool SetPenBrushFill(const GdiplusSolidBrush& brush);
    // Whatever brush target held is replaced on success.
    bool GetPenBrushFill(GdiplusSolidBrush& target) const;
    int GetPenFillType() const;
    bool SetPenDashStyle(int style);
    int GetPenDashStyle() const;
    REAL GetPenDashOffset() const;
    bool SetPenDashOffset(REAL offset);
    // Returns the number of dash values, which is 0 on failure or when the pen has none.
    int GetPenDashArray(std::vector<REAL>& values) const;
    bool SetPenDashArray(const std::vector<REAL>& values);
    bool SetPenCompoundArray(const std::vector<REAL>& values);
    int GetPenCompoundArray(std::vector<REAL>& values) const;

private:
    // The base stores the handle untyped, and this cast returns it as a pen.
    GpPen* P() const { return static_cast<GpPen*>(TypedHandle); }
    // Used by the creating calls, and by ClonePen, which calls it on the target.
    bool Adopt(GpStatus status, GpPen* made);
};
