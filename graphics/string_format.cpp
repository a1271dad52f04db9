/*
 * Wraps one native string format, reached through H(). The local Record stores each status in
 * LastGdiplusStatus and passes it back, and each method compares the result with Ok. The Create
 * methods and the clone place the new handle through Adopt, which releases the format held before.
 * The getters return a fixed default when the native call writes nothing.
 */
#include "graphics/string_format.h"

#include <utility>

namespace {
// Stores status as the last one seen and returns it unchanged, so that calls can be wrapped
// inline.
GpStatus Record(GpStatus status) {
    LastGdiplusStatus = status;
    return status;
}
} // namespace

GdiplusStringFormat::~GdiplusStringFormat() {
    DeleteStringFormat();
}

GdiplusStringFormat::GdiplusStringFormat(GdiplusStringFormat&& other) noexcept
    : GdiplusBase(std::move(other)) {}

GdiplusStringFormat& GdiplusStringFormat::operator=(GdiplusStringFormat&& other) noexcept {
    if (this != &other) {
        // The self check keeps DeleteStringFormat from freeing the handle that is about to be
        // taken.
        DeleteStringFormat();
        TakeFrom(other);
    }
    return *this;
}

bool GdiplusStringFormat::DeleteStringFormat() {
    // With no handle, this returns false and records no status.
    if (H() == nullptr) {
        return false;
    }
    // The handle is cleared even if the delete fails, so the destructor never frees it again.
    const GpStatus status = Record(GdipDeleteStringFormat(H()));
    SetNativeHandle(nullptr);
    return status == Ok;
}

bool GdiplusStringFormat::CreateStringFormat(int formatFlags, int language) {
    GpStringFormat* made = nullptr;
    const GpStatus status = Record(GdipCreateStringFormat(formatFlags, static_cast<LANGID>(language), &made));
    // Adopt runs whatever the status. made starts null, so if a failing call leaves it that way,
    // the format held before is released and the object ends up holding none.
    Adopt(made);
    return status == Ok;
}

bool GdiplusStringFormat::StringFormatGetGenericDefault() {
    GpStringFormat* made = nullptr;
    const GpStatus status = Record(GdipStringFormatGetGenericDefault(&made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusStringFormat::StringFormatGetGenericTypographic() {
    GpStringFormat* made = nullptr;
    const GpStatus status = Record(GdipStringFormatGetGenericTypographic(&made));
    Adopt(made);
    return status == Ok;
}

bool GdiplusStringFormat::CloneStringFormat(GdiplusStringFormat& target) {
    GpStringFormat* made = nullptr;
    const GpStatus status = Record(GdipCloneStringFormat(H(), &made));
    // Unlike in the Create methods, target is changed only on Ok, so a failed clone keeps target's
    // own format.
    if (status == Ok) {
        target.Adopt(made);
    }
    return status == Ok;
}

bool GdiplusStringFormat::SetStringFormatFlags(int flags) {
    return Record(GdipSetStringFormatFlags(H(), flags)) == Ok;
}

int GdiplusStringFormat::GetStringFormatFlags() {
    int flags = 0;
    Record(GdipGetStringFormatFlags(H(), &flags));
    return flags;
}

bool GdiplusStringFormat::SetStringFormatAlign(int align) {
    return Record(GdipSetStringFormatAlign(H(), static_cast<GpStringAlignment>(align))) == Ok;
}

int GdiplusStringFormat::GetStringFormatAlign() {
    // StringAlignmentNear here, StringTrimmingNone and 0 elsewhere, are what the getters return
    // when the native call writes nothing.
    GpStringAlignment align = StringAlignmentNear;
    Record(GdipGetStringFormatAlign(H(), &align));
    return align;
}

bool GdiplusStringFormat::SetStringFormatLineAlign(int align) {
    return Record(GdipSetStringFormatLineAlign(H(), static_cast<GpStringAlignment>(align))) == Ok;
}

int GdiplusStringFormat::GetStringFormatLineAlign() {
    GpStringAlignment align = StringAlignmentNear;
    Record(GdipGetStringFormatLineAlign(H(), &align));
    return align;
}

bool GdiplusStringFormat::SetStringFormatTrimming(int trimming) {
    return Record(GdipSetStringFormatTrimming(H(), static_cast<GpStringTrimming>(trimming))) == Ok;
}

int GdiplusStringFormat::GetStringFormatTrimming() {
    GpStringTrimming trimming = StringTrimmingNone;
    Record(GdipGetStringFormatTrimming(H(), &trimming));
    return trimming;
}

bool GdiplusStringFormat::SetStringFormatHotkeyPrefix(int hotkeyPrefix) {
    return Record(GdipSetStringFormatHotkeyPrefix(H(), hotkeyPrefix)) == Ok;
}

int GdiplusStringFormat::GetStringFormatHotkeyPrefix() {
    int prefix = 0;
    Record(GdipGetStringFormatHotkeyPrefix(H(), &prefix));
    return prefix;
}

bool GdiplusStringFormat::SetStringFormatTabStops(float firstTabOffset, const std::vector<float>& tabStops) {
    // The count passed is the vector's size narrowed to int, and firstTabOffset is passed
    // separately.
    return Record(GdipSetStringFormatTabStops(H(), firstTabOffset, static_cast<int>(tabStops.size()),
                                              tabStops.data())) == Ok;
}

int GdiplusStringFormat::GetStringFormatTabStops(float& firstTabOffset, std::vector<float>& tabStops) {
    int count = 0;
    // Reads the count first, then sizes the vector to that many zeros for the native call to fill.
    // If the count call fails, this returns 0 and leaves both outputs untouched.
    if (Record(GdipGetStringFormatTabStopCount(H(), &count)) != Ok) {
        return 0;
    }
    tabStops.assign(static_cast<size_t>(count), 0.0f);
    Record(GdipGetStringFormatTabStops(H(), count, &firstTabOffset, tabStops.data()));
    // The count is returned even if filling fails, which leaves zeros in tabStops.
    return count;
}

bool GdiplusStringFormat::SetStringFormatDigitSubstitution(int substitute, int language) {
    return Record(GdipSetStringFormatDigitSubstitution(
               H(), static_cast<LANGID>(language), static_cast<GpStringDigitSubstitute>(substitute))) == Ok;
}

bool GdiplusStringFormat::GetStringFormatDigitSubstitution(int& substitute, int& language) {
    LANGID lang = 0;
    GpStringDigitSubstitute sub = StringDigitSubstituteUser;
    const GpStatus status = Record(GdipGetStringFormatDigitSubstitution(H(), &lang, &sub));
    // Both outputs change only on Ok.
    if (status == Ok) {
        substitute = sub;
        language = lang;
    }
    return status == Ok;
}

bool GdiplusStringFormat::SetStringFormatMeasurableCharacterRanges(
    const std::vector<GpCharacterRange>& ranges) {
    return Record(GdipSetStringFormatMeasurableCharacterRanges(H(), static_cast<int>(ranges.size()),
                                                               ranges.data())) == Ok;
}

int GdiplusStringFormat::GetStringFormatMeasurableCharacterRangeCount() {
    int count = 0;
    Record(GdipGetStringFormatMeasurableCharacterRangeCount(H(), &count));
    return count;
}

void GdiplusStringFormat::Adopt(GpStringFormat* handle) {
    // Adopting the handle already held must not free it, so only a different handle triggers the
    // delete, and the status of that delete is not recorded.
    if (H() != nullptr && H() != handle) {
        GdipDeleteStringFormat(H());
    }
    SetNativeHandle(handle);
}
