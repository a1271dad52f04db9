/*
 * Implements the pen wrapper as thin forwards to the GDI+ flat API. Each call passes P(), the
 * native pen held in the base, and hands the returned status to Record, whose result becomes the
 * bool or chooses between the value read and 0. Creating and cloning go through Adopt, which gives
 * AdoptCreated the status, the new pointer and a deleting callback. Rotating and scaling about a
 * point go through AboutCentre with a translate callback and the operation callback.
 */
#include "graphics/pen.h"

#include "graphics/brush.h"
#include "graphics/matrix.h"

#include <cmath>

using graphics_detail::Handle;
using graphics_detail::Record;

// This pen is deleted first so that its handle is not lost, and then it takes other's handle. The
// self check stops a self-move from deleting the very handle it would take.
GdiplusPen& GdiplusPen::operator=(GdiplusPen&& other) noexcept {
    if (this != &other) {
        DeletePen();
        TakeFrom(other);
    }
    return *this;
}

GdiplusPen::~GdiplusPen() {
    DeletePen();
}

bool GdiplusPen::DeletePen() {
    // With nothing held there is nothing to delete, so false is returned and no status is
    // recorded.
    if (TypedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDeletePen(P()));
    // The handle is dropped even when the deletion failed, so a later call cannot delete it a
    // second time.
    SetNativeHandle(nullptr);
    return ok;
}

bool GdiplusPen::Adopt(GpStatus status, GpPen* made) {
    // The deleting callback is bound to this object and reads P() only when it is called, so it
    // acts on whatever handle is held at that moment.
    return AdoptCreated(status, made, [this] { GdipDeletePen(P()); });
}

bool GdiplusPen::CreatePen1(ARGB colour, REAL width, std::optional<int> unit) {
    GpPen* made = nullptr;
    // A left-out unit is 0, which is UnitWorld in GDI+'s enumeration.
    const GpStatus created = GdipCreatePen1(colour, width, GpUnit(unit.value_or(0)), &made);
    return Adopt(created, made);
}

bool GdiplusPen::CreatePen2(const GdiplusSolidBrush& brush, REAL width, std::optional<int> unit) {
    GpPen* made = nullptr;
    const GpStatus created = GdipCreatePen2(Handle<GpBrush>(brush), width, GpUnit(unit.value_or(0)), &made);
    return Adopt(created, made);
}

bool GdiplusPen::ClonePen(GdiplusPen& target) const {
    GpPen* made = nullptr;
    const GpStatus created = GdipClonePen(P(), &made);
    // The clone is adopted by target, so the result lands there and this pen is unchanged.
    return target.Adopt(created, made);
}

REAL GdiplusPen::GetPenWidth() const {
    // Starts at 0, which is what is returned if GDI+ writes nothing.
    REAL width = 0;
    Record(GdipGetPenWidth(P(), &width));
    return width;
}

bool GdiplusPen::SetPenWidth(REAL width) {
    return Record(GdipSetPenWidth(P(), width));
}

int GdiplusPen::GetPenUnit() const {
    GpUnit unit = UnitWorld;
    // On failure 0 is returned, the same number as UnitWorld, so the int alone cannot tell a
    // failure from a world unit.
    return Record(GdipGetPenUnit(P(), &unit)) ? int(unit) : 0;
}

bool GdiplusPen::SetPenUnit(REAL unit) {
    // The REAL unit is truncated towards zero: 2.9 becomes 2 and -0.5 becomes 0.
    return Record(GdipSetPenUnit(P(), GpUnit(int(std::trunc(unit)))));
}

bool GdiplusPen::SetPenLineCap(int startCap, int endCap, int dashCap) {
    // All three caps are passed as given, with no range checks. The dash cap goes through the
    // 197819 entry point, which takes a GpDashCap.
    return Record(GdipSetPenLineCap197819(P(), GpLineCap(startCap), GpLineCap(endCap), GpDashCap(dashCap)));
}

bool GdiplusPen::SetPenLineCap2(int startCap, int endCap, int dashCap) {
    return SetPenLineCap(startCap, endCap, dashCap);
}

bool GdiplusPen::SetPenStartCap(int cap) {
    return Record(GdipSetPenStartCap(P(), GpLineCap(cap)));
}

bool GdiplusPen::SetPenEndCap(int cap) {
    return Record(GdipSetPenEndCap(P(), GpLineCap(cap)));
}

bool GdiplusPen::SetPenDashCap(int cap) {
    return Record(GdipSetPenDashCap197819(P(), GpDashCap(cap)));
}

int GdiplusPen::GetPenStartCap() const {
    GpLineCap cap = LineCapFlat;
    return Record(GdipGetPenStartCap(P(), &cap)) ? int(cap) : 0;
}

int GdiplusPen::GetPenEndCap() const {
    GpLineCap cap = LineCapFlat;
    return Record(GdipGetPenEndCap(P(), &cap)) ? int(cap) : 0;
}

int GdiplusPen::GetPenDashCap() const {
    GpDashCap cap = DashCapFlat;
    return Record(GdipGetPenDashCap197819(P(), &cap)) ? int(cap) : 0;
}

int GdiplusPen::GetPenDashCap2() const {
    return GetPenDashCap();
}

bool GdiplusPen::SetPenLineJoin(int lineJoin) {
    return Record(GdipSetPenLineJoin(P(), GpLineJoin(lineJoin)));
}

int GdiplusPen::GetPenLineJoin() const {
    GpLineJoin join = LineJoinMiter;
    return Record(GdipGetPenLineJoin(P(), &join)) ? int(join) : 0;
}

bool GdiplusPen::SetPenCustomStartCap(const GdiplusBase& cap) {
    return Record(GdipSetPenCustomStartCap(P(), Handle<GpCustomLineCap>(cap)));
}

bool GdiplusPen::GetPenCustomStartCap(GdiplusBase& target) const {
    GpCustomLineCap* made = nullptr;
    // On success target takes the returned cap handle through SetNativeHandle. On failure target
    // is left untouched.
    const bool ok = Record(GdipGetPenCustomStartCap(P(), &made));
    if (ok) {
        target.SetNativeHandle(made);
    }
    return ok;
}

bool GdiplusPen::SetPenCustomEndCap(const GdiplusBase& cap) {
    return Record(GdipSetPenCustomEndCap(P(), Handle<GpCustomLineCap>(cap)));
}

bool GdiplusPen::GetPenCustomEndCap(GdiplusBase& target) const {
    GpCustomLineCap* made = nullptr;
    const bool ok = Record(GdipGetPenCustomEndCap(P(), &made));
    if (ok) {
        target.SetNativeHandle(made);
    }
    return ok;
}

bool GdiplusPen::SetPenMiterLimit(REAL limit) {
    return Record(GdipSetPenMiterLimit(P(), limit));
}

REAL GdiplusPen::GetPenMiterLimit() const {
    REAL limit = 0;
    Record(GdipGetPenMiterLimit(P(), &limit));
    return limit;
}

bool GdiplusPen::SetPenMode(int alignment) {
    // In GDI+, alignment 0 centres the stroke on the line and 1 draws it inside the shape.
    return Record(GdipSetPenMode(P(), GpPenAlignment(alignment)));
}

int GdiplusPen::GetPenMode() const {
    GpPenAlignment mode = PenAlignmentCenter;
    return Record(GdipGetPenMode(P(), &mode)) ? int(mode) : 0;
}

bool GdiplusPen::SetPenTransform(const GdiplusMatrix& matrix) {
    return Record(GdipSetPenTransform(P(), Handle<GpMatrix>(matrix)));
}

bool GdiplusPen::GetPenTransform(GdiplusMatrix& matrix) const {
    // The pen's transform is written into the matrix that target already holds, so that matrix
    // must have been created first.
    return Record(GdipGetPenTransform(P(), Handle<GpMatrix>(matrix)));
}

bool GdiplusPen::ResetPenTransform() {
    return Record(GdipResetPenTransform(P()));
}

bool GdiplusPen::MultiplyPenTransform(const GdiplusMatrix& matrix, std::optional<int> order) {
    // Order 0 is MatrixOrderPrepend in GDI+, so a left-out order applies the new matrix before the
    // existing one.
    return Record(GdipMultiplyPenTransform(P(), Handle<GpMatrix>(matrix), GpMatrixOrder(order.value_or(0))));
}

bool GdiplusPen::RotatePenTransform(REAL angle, std::optional<int> order) {
    return Record(GdipRotatePenTransform(P(), angle, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusPen::RotatePenTransformAt(REAL angle, const PointF& centre, std::optional<int> order) {
    const auto o = GpMatrixOrder(order.value_or(0));
    // Both lambdas capture by reference and use the same order o. The translate lambda takes the
    // offsets that AboutCentre supplies, and the second performs the rotation itself.
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslatePenTransform(P(), x, y, o); },
        [&] { return GdipRotatePenTransform(P(), angle, o); });
}

bool GdiplusPen::ScalePenTransform(REAL sx, REAL sy, std::optional<int> order) {
    return Record(GdipScalePenTransform(P(), sx, sy, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusPen::ScalePenTransformAt(REAL sx, REAL sy, const PointF& centre, std::optional<int> order) {
    const auto o = GpMatrixOrder(order.value_or(0));
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslatePenTransform(P(), x, y, o); },
        [&] { return GdipScalePenTransform(P(), sx, sy, o); });
}

bool GdiplusPen::TranslatePenTransform(REAL dx, REAL dy, std::optional<int> order) {
    return Record(GdipTranslatePenTransform(P(), dx, dy, GpMatrixOrder(order.value_or(0))));
}

ARGB GdiplusPen::GetPenColor() const {
    ARGB colour = 0;
    Record(GdipGetPenColor(P(), &colour));
    return colour;
}

bool GdiplusPen::SetPenColor(ARGB colour) {
    return Record(GdipSetPenColor(P(), colour));
}

bool GdiplusPen::SetPenBrushFill(const GdiplusSolidBrush& brush) {
    return Record(GdipSetPenBrushFill(P(), Handle<GpBrush>(brush)));
}

bool GdiplusPen::GetPenBrushFill(GdiplusSolidBrush& target) const {
    GpBrush* made = nullptr;
    // On success the brush that target held is deleted before target takes the pen's fill, and
    // LastGdiplusStatus is then set to Ok. A failed read leaves target as it was.
    const bool ok = Record(GdipGetPenBrushFill(P(), &made));
    if (ok) {
        target.DeleteBrush();
        target.SetNativeHandle(made);
        LastGdiplusStatus = Ok;
    }
    return ok;
}

int GdiplusPen::GetPenFillType() const {
    GpPenType type = PenTypeSolidColor;
    return Record(GdipGetPenFillType(P(), &type)) ? int(type) : 0;
}

bool GdiplusPen::SetPenDashStyle(int style) {
    return Record(GdipSetPenDashStyle(P(), GpDashStyle(style)));
}

int GdiplusPen::GetPenDashStyle() const {
    GpDashStyle style = DashStyleSolid;
    return Record(GdipGetPenDashStyle(P(), &style)) ? int(style) : 0;
}

REAL GdiplusPen::GetPenDashOffset() const {
    REAL offset = 0;
    Record(GdipGetPenDashOffset(P(), &offset));
    return offset;
}

bool GdiplusPen::SetPenDashOffset(REAL offset) {
    return Record(GdipSetPenDashOffset(P(), offset));
}

int GdiplusPen::GetPenDashArray(std::vector<REAL>& values) const {
    // The count is read first and values is sized to it. A count of 0 empties the vector and skips
    // the array call. The count is returned even if reading the array fails, which leaves the
    // vector filled with zeros.
    int count = 0;
    if (!Record(GdipGetPenDashCount(P(), &count))) {
        return 0;
    }
    values.assign(size_t(count), 0);
    if (count > 0) {
        Record(GdipGetPenDashArray(P(), values.data(), count));
    }
    return count;
}

bool GdiplusPen::SetPenDashArray(const std::vector<REAL>& values) {
    // GDI+ dash lengths are multiples of the pen width: {3, 1} on a pen 2 wide draws dashes 6 long
    // with gaps 2 long. The vector's size is narrowed to int.
    return Record(GdipSetPenDashArray(P(), values.data(), int(values.size())));
}

bool GdiplusPen::SetPenCompoundArray(const std::vector<REAL>& values) {
    // In GDI+ the values are rising fractions from 0 to 1 that split the pen width into parallel
    // strokes. For example, {0, 0.3, 0.7, 1} draws two stripes with a gap between them.
    return Record(GdipSetPenCompoundArray(P(), values.data(), int(values.size())));
}

int GdiplusPen::GetPenCompoundArray(std::vector<REAL>& values) const {
    // Works the same way as GetPenDashArray: the count is read first, a count of 0 skips the array
    // call, and the count is returned even if the array read fails.
    int count = 0;
    if (!Record(GdipGetPenCompoundCount(P(), &count))) {
        return 0;
    }
    values.assign(size_t(count), 0);
    if (count > 0) {
        Record(GdipGetPenCompoundArray(P(), values.data(), count));
    }
    return count;
}
