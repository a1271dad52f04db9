#pragma once
// A 3 x 2 affine matrix (GDI+ order m11, m12, m21, m22, dx, dy) for the transforms of surfaces,
// pens and brushes. Orders: 0 prepend, 1 append (0 when left out).

#include "graphics/gdiplus_base.h"

class GdiplusMatrix : public GdiplusBase {
public:
    GdiplusMatrix() = default;
    GdiplusMatrix(GdiplusMatrix&& other) noexcept : GdiplusBase(std::move(other)) {}
    GdiplusMatrix& operator=(GdiplusMatrix&& other) noexcept;
    ~GdiplusMatrix() override;

    bool DeleteMatrix();
    bool CreateMatrix();
    bool CreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    // The matrix mapping the rectangle onto the parallelogram (x1, y1, x2, y2, x3, y3).
    bool CreateMatrix3(const RectF& rect, const std::array<REAL, 6>& plg);
    bool CreateMatrix3I(const Rect& rect, const std::array<int, 6>& plg);
    bool CloneMatrix(GdiplusMatrix& target) const;
    bool SetMatrixElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy);
    bool GetMatrixElements(std::vector<REAL>& elements) const;
    bool MultiplyMatrix(const GdiplusMatrix& matrix, std::optional<int> order = {});
    bool TranslateMatrix(REAL dx, REAL dy, std::optional<int> order = {});
    REAL GetMatrixElements2() const; // dx
    REAL GetMatrixElements3() const; // dy
    bool RotateMatrix(REAL angle, std::optional<int> order = {});
    bool RotateMatrixAt(REAL angle, const PointF& centre, std::optional<int> order = {});
    bool InvertMatrix();
    bool ScaleMatrix(REAL sx, REAL sy, std::optional<int> order = {});
    bool ScaleMatrixAt(REAL sx, REAL sy, const PointF& centre, std::optional<int> order = {});
    bool ShearMatrix(REAL shearX, REAL shearY, std::optional<int> order = {});
    bool SetMatrixElements2(); // the identity
    bool TransformMatrixPoints(std::vector<PointF>& points) const;
    bool TransformMatrixPointsI(std::vector<Point>& points) const;
    bool VectorTransformMatrixPoints(std::vector<PointF>& points) const;
    bool VectorTransformMatrixPointsI(std::vector<Point>& points) const;
    bool IsMatrixInvertible() const;
    bool IsMatrixIdentity() const;
    bool IsMatrixEqual(const GdiplusMatrix& matrix) const;

private:
    GpMatrix* M() const { return static_cast<GpMatrix*>(TypedHandle); }
    bool Adopt(GpStatus status, GpMatrix* made);
};
