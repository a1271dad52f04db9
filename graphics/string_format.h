#pragma once
// GdiplusStringFormat: alignment and layout options for drawing and measuring
// text.

#include "graphics/gdiplus_base.h"
#include "platform/gdiplus/flat_font.h"

#include <vector>

class GdiplusStringFormat : public GdiplusBase {
public:
    GdiplusStringFormat() = default;
    ~GdiplusStringFormat() override;
    GdiplusStringFormat(GdiplusStringFormat&& other) noexcept;
    GdiplusStringFormat& operator=(GdiplusStringFormat&& other) noexcept;

    bool DeleteStringFormat();
    bool CreateStringFormat(int formatFlags = 0, int language = 0);
    bool StringFormatGetGenericDefault();
    bool StringFormatGetGenericTypographic();
    bool CloneStringFormat(GdiplusStringFormat& target);
    bool SetStringFormatFlags(int flags);
    int GetStringFormatFlags();
    bool SetStringFormatAlign(int align);
    int GetStringFormatAlign();
    bool SetStringFormatLineAlign(int align);
    int GetStringFormatLineAlign();
    bool SetStringFormatTrimming(int trimming);
    int GetStringFormatTrimming();
    bool SetStringFormatHotkeyPrefix(int hotkeyPrefix);
    int GetStringFormatHotkeyPrefix();
    bool SetStringFormatTabStops(float firstTabOffset, const std::vector<float>& tabStops);
    // Resizes `tabStops` to the count and fills it and firstTabOffset; returns
    // the count.
    int GetStringFormatTabStops(float& firstTabOffset, std::vector<float>& tabStops);
    bool SetStringFormatDigitSubstitution(int substitute, int language = 0);
    bool GetStringFormatDigitSubstitution(int& substitute, int& language);
    bool SetStringFormatMeasurableCharacterRanges(const std::vector<GpCharacterRange>& ranges);
    int GetStringFormatMeasurableCharacterRangeCount();

    // Takes a new native object, releasing the one held before (no status is
    // recorded).
    void Adopt(GpStringFormat* handle);

private:
    GpStringFormat* H() const { return static_cast<GpStringFormat*>(TypedHandle); }
};
