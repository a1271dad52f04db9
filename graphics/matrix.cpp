/*
 * A GDI+ matrix wrapper whose methods pass GDI+ status through Record and return success. Creating
 * and cloning hand the new handle to Adopt, and DeleteMatrix frees it. A left-out matrix order is
 * 0 throughout. Rotating and scaling about a point go through AboutCentre, with translate and
 * rotate or scale callbacks that share one order. The getters and queries read into zeroed locals,
 * so a failed call yields 0 or false after its status is recorded.
 */
#include "graphics/matrix.h"

using graphics_detail::Record;

GdiplusMatrix& GdiplusMatrix::operator=(GdiplusMatrix&& other) noexcept {
    if (this != &other) {
        // DeleteMatrix does nothing on an empty matrix, so this method needs no empty test of its
        // own.
        DeleteMatrix();
        TakeFrom(other);
    }
    return *this;
}

GdiplusMatrix::~GdiplusMatrix() {
    DeleteMatrix();
}

bool GdiplusMatrix::DeleteMatrix() {
    // An empty matrix returns false without calling GDI+ or touching the recorded status.
    if (TypedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDeleteMatrix(M()));
    // The handle is cleared even on failure, so the destructor never deletes it twice.
    SetNativeHandle(nullptr);
    return ok;
}

bool GdiplusMatrix::Adopt(GpStatus status, GpMatrix* made) {
    return AdoptCreated(status, made, [this] { GdipDeleteMatrix(M()); });
}

bool GdiplusMatrix::CreateMatrix() {
    GpMatrix* made = nullptr;
    const GpStatus created = GdipCreateMatrix(&made);
    return Adopt(created, made);
}

bool GdiplusMatrix::CreateMatrix2(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    GpMatrix* made = nullptr;
    const GpStatus created = GdipCreateMatrix2(m11, m12, m21, m22, dx, dy, &made);
    return Adopt(created, made);
}

bool GdiplusMatrix::CreateMatrix3(const RectF& rect, const std::array<REAL, 6>& plg) {
    // The six numbers are three x, y pairs. For example, {0,0, 10,0, 0,20} gives the points (0,0),
    // (10,0) and (0,20) that the rectangle is mapped onto.
    const GpPointF pts[3] = {{plg[0], plg[1]}, {plg[2], plg[3]}, {plg[4], plg[5]}};
    GpMatrix* made = nullptr;
    const GpStatus created = GdipCreateMatrix3(&rect, pts, &made);
    return Adopt(created, made);
}

bool GdiplusMatrix::CreateMatrix3I(const Rect& rect, const std::array<int, 6>& plg) {
    const GpPoint pts[3] = {{plg[0], plg[1]}, {plg[2], plg[3]}, {plg[4], plg[5]}};
    GpMatrix* made = nullptr;
    const GpStatus created = GdipCreateMatrix3I(&rect, pts, &made);
    return Adopt(created, made);
}

bool GdiplusMatrix::CloneMatrix(GdiplusMatrix& target) const {
    GpMatrix* made = nullptr;
    const GpStatus created = GdipCloneMatrix(M(), &made);
    return target.Adopt(created, made);
}

bool GdiplusMatrix::SetMatrixElements(REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy) {
    return Record(GdipSetMatrixElements(M(), m11, m12, m21, m22, dx, dy));
}

bool GdiplusMatrix::GetMatrixElements(std::vector<REAL>& elements) const {
    // The vector is filled with six zeros first so GDI+ has room to write m11, m12, m21, m22, dx
    // and dy in that order.
    elements.assign(6, 0);
    return Record(GdipGetMatrixElements(M(), elements.data()));
}

bool GdiplusMatrix::MultiplyMatrix(const GdiplusMatrix& matrix, std::optional<int> order) {
    return Record(GdipMultiplyMatrix(M(), matrix.M(), GpMatrixOrder(order.value_or(0))));
}

bool GdiplusMatrix::TranslateMatrix(REAL dx, REAL dy, std::optional<int> order) {
    return Record(GdipTranslateMatrix(M(), dx, dy, GpMatrixOrder(order.value_or(0))));
}

REAL GdiplusMatrix::GetMatrixElements2() const {
    // The method returns element 4, dx. Because e starts zeroed, a failed call that writes nothing
    // returns 0.
    REAL e[6] = {};
    Record(GdipGetMatrixElements(M(), e));
    return e[4];
}

REAL GdiplusMatrix::GetMatrixElements3() const {
    // The method returns element 5, dy, with the same zeroed start as GetMatrixElements2.
    REAL e[6] = {};
    Record(GdipGetMatrixElements(M(), e));
    return e[5];
}

bool GdiplusMatrix::RotateMatrix(REAL angle, std::optional<int> order) {
    return Record(GdipRotateMatrix(M(), angle, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusMatrix::RotateMatrixAt(REAL angle, const PointF& centre, std::optional<int> order) {
    const auto o = GpMatrixOrder(order.value_or(0));
    // Both the translations and the rotation use the same order o. How they are combined around
    // the centre is up to AboutCentre.
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslateMatrix(M(), x, y, o); },
        [&] { return GdipRotateMatrix(M(), angle, o); });
}

bool GdiplusMatrix::InvertMatrix() {
    return Record(GdipInvertMatrix(M()));
}

bool GdiplusMatrix::ScaleMatrix(REAL sx, REAL sy, std::optional<int> order) {
    return Record(GdipScaleMatrix(M(), sx, sy, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusMatrix::ScaleMatrixAt(REAL sx, REAL sy, const PointF& centre, std::optional<int> order) {
    const auto o = GpMatrixOrder(order.value_or(0));
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslateMatrix(M(), x, y, o); },
        [&] { return GdipScaleMatrix(M(), sx, sy, o); });
}

bool GdiplusMatrix::ShearMatrix(REAL shearX, REAL shearY, std::optional<int> order) {
    return Record(GdipShearMatrix(M(), shearX, shearY, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusMatrix::SetMatrixElements2() {
    // These elements are the identity matrix, so any previous transform is discarded.
    return Record(GdipSetMatrixElements(M(), 1, 0, 0, 1, 0, 0));
}

bool GdiplusMatrix::TransformMatrixPoints(std::vector<PointF>& points) const {
    // The points are transformed in place, and the count is cast to int.
    return Record(GdipTransformMatrixPoints(M(), points.data(), int(points.size())));
}

bool GdiplusMatrix::TransformMatrixPointsI(std::vector<Point>& points) const {
    return Record(GdipTransformMatrixPointsI(M(), points.data(), int(points.size())));
}

bool GdiplusMatrix::VectorTransformMatrixPoints(std::vector<PointF>& points) const {
    // A vector transform leaves out the dx and dy translation, so only rotation, scale and shear
    // affect the points.
    return Record(GdipVectorTransformMatrixPoints(M(), points.data(), int(points.size())));
}

bool GdiplusMatrix::VectorTransformMatrixPointsI(std::vector<Point>& points) const {
    return Record(GdipVectorTransformMatrixPointsI(M(), points.data(), int(points.size())));
}

bool GdiplusMatrix::IsMatrixInvertible() const {
    // The result starts at 0, so a failed query reads as false while its status is still recorded.
    BOOL result = 0;
    Record(GdipIsMatrixInvertible(M(), &result));
    return result != 0;
}

bool GdiplusMatrix::IsMatrixIdentity() const {
    BOOL result = 0;
    Record(GdipIsMatrixIdentity(M(), &result));
    return result != 0;
}

bool GdiplusMatrix::IsMatrixEqual(const GdiplusMatrix& matrix) const {
    BOOL result = 0;
    Record(GdipIsMatrixEqual(M(), matrix.M(), &result));
    return result != 0;
}
