/*
 * Wraps GDI+ flat-API brushes: a solid brush class holds the native brush, and the linear-gradient
 * class builds on its ownership and lifetime code. Each create call makes a new native brush and
 * hands its status and pointer to Adopt. Other calls pass their GpStatus to Record, whose boolean
 * becomes the method's result, and getters return their zero-initialised out value when the call
 * fails. TypedHandle shows whether a brush is held, and DerivedHandle holds the same pointer for
 * the kind-specific calls. Destruction and move assignment delete the held brush first.
 */
#include "graphics/brush.h"

#include "graphics/matrix.h"

using graphics_detail::Handle;
using graphics_detail::Record;

// Self-assignment is skipped, because deleting first would destroy the very brush being taken
// over.
GdiplusSolidBrush& GdiplusSolidBrush::operator=(GdiplusSolidBrush&& other) noexcept {
    if (this != &other) {
        DeleteBrush();
        TakeFrom(other);
    }
    return *this;
}

GdiplusSolidBrush::~GdiplusSolidBrush() {
    DeleteBrush();
}

// The kind-specific pointer is set together with the typed one, so both name the same native
// brush.
void GdiplusSolidBrush::SetTypedHandle(void* handle) {
    TypedHandle = handle;
    SetDerivedHandle(handle);
}

void GdiplusSolidBrush::SetDerivedHandle(void* handle) {
    DerivedHandle = handle;
}

// Without a brush there is nothing to delete, and false is returned without any GDI+ call.
bool GdiplusSolidBrush::DeleteBrush() {
    if (TypedHandle == nullptr) {
        return false;
    }
    const bool ok = Record(GdipDeleteBrush(B()));
    // The handle is cleared even when deletion fails, so the destructor does not delete it again.
    SetNativeHandle(nullptr);
    return ok;
}

// The lambda deletes whatever brush B() names at the moment AdoptCreated runs it; AdoptCreated
// decides the result from the status and pointer.
bool GdiplusSolidBrush::Adopt(GpStatus status, GpBrush* made) {
    return AdoptCreated(status, made, [this] { GdipDeleteBrush(B()); });
}

bool GdiplusSolidBrush::CloneBrush(GdiplusSolidBrush& target) const {
    GpBrush* made = nullptr;
    // The clone goes to target, which takes it through Adopt; this brush is left unchanged.
    const GpStatus created = GdipCloneBrush(B(), &made);
    return target.Adopt(created, made);
}

int GdiplusSolidBrush::GetBrushType() const {
    GpBrushType type = BrushTypeSolidColor;
    // Returns 0 when the call fails, otherwise the GpBrushType as an int.
    return Record(GdipGetBrushType(B(), &type)) ? int(type) : 0;
}

bool GdiplusSolidBrush::CreateSolidFill(ARGB colour) {
    GpSolidFill* made = nullptr;
    const GpStatus created = GdipCreateSolidFill(colour, &made);
    // The flat API treats a GpSolidFill as a GpBrush, so the cast only changes the pointer type
    // for Adopt.
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusSolidBrush::SetSolidFillColor(ARGB colour) {
    // This goes through DerivedHandle, the solid-fill view of the held brush. ARGB keeps alpha in
    // the top byte.
    return Record(GdipSetSolidFillColor(static_cast<GpSolidFill*>(DerivedHandle), colour));
}

ARGB GdiplusSolidBrush::GetSolidFillColor() const {
    ARGB colour = 0;
    // The status is recorded but not returned, so on failure the colour reads 0.
    Record(GdipGetSolidFillColor(static_cast<GpSolidFill*>(DerivedHandle), &colour));
    return colour;
}

// --- linear gradient ---

GdiplusLinearGradientBrush&
GdiplusLinearGradientBrush::operator=(GdiplusLinearGradientBrush&& other) noexcept {
    // All ownership work is done by the solid brush: the self-check, the delete and the take-over.
    GdiplusSolidBrush::operator=(std::move(other));
    return *this;
}

void GdiplusLinearGradientBrush::SetDerivedHandle(void* handle) {
    DerivedHandle = handle;
}

bool GdiplusLinearGradientBrush::CreateLineBrush(const PointF& point1, const PointF& point2, ARGB colour1,
                                                 ARGB colour2) {
    GpLineGradient* made = nullptr;
    // Every gradient made here tiles beyond its two ends; SetLineWrapMode changes that afterwards.
    const GpStatus created = GdipCreateLineBrush(&point1, &point2, colour1, colour2, WrapModeTile, &made);
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusLinearGradientBrush::CreateLineBrushI(const Point& point1, const Point& point2, ARGB colour1,
                                                  ARGB colour2) {
    GpLineGradient* made = nullptr;
    const GpStatus created = GdipCreateLineBrushI(&point1, &point2, colour1, colour2, WrapModeTile, &made);
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusLinearGradientBrush::CreateLineBrushFromRect(const RectF& rect, ARGB colour1, ARGB colour2,
                                                         std::optional<int> mode) {
    GpLineGradient* made = nullptr;
    // An absent mode becomes 0 and is passed on as a GpLinearGradientMode.
    const GpStatus created = GdipCreateLineBrushFromRect(
        &rect, colour1, colour2, GpLinearGradientMode(mode.value_or(0)), WrapModeTile, &made);
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusLinearGradientBrush::CreateLineBrushFromRectI(const Rect& rect, ARGB colour1, ARGB colour2,
                                                          std::optional<int> mode) {
    GpLineGradient* made = nullptr;
    const GpStatus created = GdipCreateLineBrushFromRectI(
        &rect, colour1, colour2, GpLinearGradientMode(mode.value_or(0)), WrapModeTile, &made);
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusLinearGradientBrush::CreateLineBrushFromRectWithAngle(const RectF& rect, ARGB colour1,
                                                                  ARGB colour2, REAL angle,
                                                                  std::optional<bool> isAngleScalable) {
    GpLineGradient* made = nullptr;
    // An absent flag means the angle is not scalable.
    const GpStatus created = GdipCreateLineBrushFromRectWithAngle(
        &rect, colour1, colour2, angle, isAngleScalable.value_or(false), WrapModeTile, &made);
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusLinearGradientBrush::CreateLineBrushFromRectWithAngleI(const Rect& rect, ARGB colour1,
                                                                   ARGB colour2, REAL angle,
                                                                   std::optional<bool> isAngleScalable) {
    GpLineGradient* made = nullptr;
    const GpStatus created = GdipCreateLineBrushFromRectWithAngleI(
        &rect, colour1, colour2, angle, isAngleScalable.value_or(false), WrapModeTile, &made);
    return Adopt(created, reinterpret_cast<GpBrush*>(made));
}

bool GdiplusLinearGradientBrush::GetLineColors(ARGB& colour1, ARGB& colour2) const {
    ARGB colours[2] = {0, 0};
    // Both colours are written even on failure, as 0, and the success of the call is returned
    // separately.
    const bool ok = Record(GdipGetLineColors(L(), colours));
    colour1 = colours[0];
    colour2 = colours[1];
    return ok;
}

bool GdiplusLinearGradientBrush::SetLineColors(ARGB colour1, ARGB colour2) {
    return Record(GdipSetLineColors(L(), colour1, colour2));
}

RectF GdiplusLinearGradientBrush::GetLineRect() const {
    RectF rect{};
    Record(GdipGetLineRect(L(), &rect));
    return rect;
}

Rect GdiplusLinearGradientBrush::GetLineRectI() const {
    Rect rect{};
    Record(GdipGetLineRectI(L(), &rect));
    return rect;
}

bool GdiplusLinearGradientBrush::SetLineGammaCorrection(bool useGammaCorrection) {
    return Record(GdipSetLineGammaCorrection(L(), useGammaCorrection));
}

bool GdiplusLinearGradientBrush::GetLineGammaCorrection() const {
    BOOL value = 0;
    Record(GdipGetLineGammaCorrection(L(), &value));
    return value != 0;
}

bool GdiplusLinearGradientBrush::SetLineBlend(const std::vector<REAL>& factors,
                                              const std::vector<REAL>& positions) {
    // Only as many positions as factors are passed, so surplus positions are ignored and a
    // shortfall is refused before GDI+ sees it. Example: 3 factors with 2 positions give false.
    if (positions.size() < factors.size()) {
        return Record(InvalidParameter); // the flat function would read past the positions
    }
    return Record(GdipSetLineBlend(L(), factors.data(), positions.data(), int(factors.size())));
}

int GdiplusLinearGradientBrush::GetLineBlend(std::vector<REAL>& factors, std::vector<REAL>& positions) const {
    int count = 0;
    if (!Record(GdipGetLineBlendCount(L(), &count))) {
        return 0;
    }
    // The vectors are sized to the count just read, so the second call has room for every entry.
    // If that call fails they stay zero-filled and the count is still returned.
    factors.assign(size_t(count), 0);
    positions.assign(size_t(count), 0);
    Record(GdipGetLineBlend(L(), factors.data(), positions.data(), count));
    return count;
}

// Returns 0 when the call fails.
int GdiplusLinearGradientBrush::GetLineBlendCount() const {
    int count = 0;
    Record(GdipGetLineBlendCount(L(), &count));
    return count;
}

bool GdiplusLinearGradientBrush::SetLinePresetBlend(const std::vector<ARGB>& colours,
                                                    const std::vector<REAL>& positions) {
    // The same rule as SetLineBlend applies: the positions must cover every colour.
    if (positions.size() < colours.size()) {
        return Record(InvalidParameter);
    }
    return Record(GdipSetLinePresetBlend(L(), colours.data(), positions.data(), int(colours.size())));
}

int GdiplusLinearGradientBrush::GetLinePresetBlend(std::vector<ARGB>& colours,
                                                   std::vector<REAL>& positions) const {
    int count = 0;
    if (!Record(GdipGetLinePresetBlendCount(L(), &count))) {
        return 0;
    }
    colours.assign(size_t(count), 0);
    positions.assign(size_t(count), 0);
    Record(GdipGetLinePresetBlend(L(), colours.data(), positions.data(), count));
    return count;
}

bool GdiplusLinearGradientBrush::SetLineSigmaBlend(REAL focus, REAL scale) {
    return Record(GdipSetLineSigmaBlend(L(), focus, scale));
}

bool GdiplusLinearGradientBrush::SetLineLinearBlend(REAL focus, REAL scale) {
    return Record(GdipSetLineLinearBlend(L(), focus, scale));
}

int GdiplusLinearGradientBrush::GetLineWrapMode() const {
    GpWrapMode mode = WrapModeTile;
    // Returns 0 when the call fails.
    return Record(GdipGetLineWrapMode(L(), &mode)) ? int(mode) : 0;
}

bool GdiplusLinearGradientBrush::SetLineWrapMode(int wrapMode) {
    return Record(GdipSetLineWrapMode(L(), GpWrapMode(wrapMode)));
}

bool GdiplusLinearGradientBrush::GetLineTransform(GdiplusMatrix& matrix) const {
    // Handle<GpMatrix> gives the matrix wrapper's native pointer, and GDI+ copies the brush's
    // transform into it.
    return Record(GdipGetLineTransform(L(), Handle<GpMatrix>(matrix)));
}

bool GdiplusLinearGradientBrush::SetLineTransform(const GdiplusMatrix& matrix) {
    return Record(GdipSetLineTransform(L(), Handle<GpMatrix>(matrix)));
}

bool GdiplusLinearGradientBrush::ResetLineTransform() {
    return Record(GdipResetLineTransform(L()));
}

bool GdiplusLinearGradientBrush::MultiplyLineTransform(const GdiplusMatrix& matrix,
                                                       std::optional<int> order) {
    // An absent order becomes 0, as in every transform call here.
    return Record(GdipMultiplyLineTransform(L(), Handle<GpMatrix>(matrix), GpMatrixOrder(order.value_or(0))));
}

bool GdiplusLinearGradientBrush::TranslateLineTransform(REAL dx, REAL dy, std::optional<int> order) {
    return Record(GdipTranslateLineTransform(L(), dx, dy, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusLinearGradientBrush::ScaleLineTransform(REAL sx, REAL sy, std::optional<int> order) {
    return Record(GdipScaleLineTransform(L(), sx, sy, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusLinearGradientBrush::ScaleLineTransformAt(REAL sx, REAL sy, const PointF& centre,
                                                      std::optional<int> order) {
    const auto o = GpMatrixOrder(order.value_or(0));
    // graphics_detail::AboutCentre receives the centre, the order, a translation step and a scale
    // step on this brush's transform; it sets the order of the steps and the result.
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslateLineTransform(L(), x, y, o); },
        [&] { return GdipScaleLineTransform(L(), sx, sy, o); });
}

bool GdiplusLinearGradientBrush::RotateLineTransform(REAL angle, std::optional<int> order) {
    return Record(GdipRotateLineTransform(L(), angle, GpMatrixOrder(order.value_or(0))));
}

bool GdiplusLinearGradientBrush::RotateLineTransformAt(REAL angle, const PointF& centre,
                                                       std::optional<int> order) {
    const auto o = GpMatrixOrder(order.value_or(0));
    // Works like ScaleLineTransformAt, with a rotation in place of the scale step.
    return graphics_detail::AboutCentre(
        centre.X, centre.Y, o, [&](REAL x, REAL y) { return GdipTranslateLineTransform(L(), x, y, o); },
        [&] { return GdipRotateLineTransform(L(), angle, o); });
}
