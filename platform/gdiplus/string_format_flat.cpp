// String formats.
#include "platform/gdiplus/flat_font.h"

#include "platform/gdiplus/font_objects.h"
#include "platform/gdiplus/handle_registry.h"

#include <algorithm>
#include <cmath>

using platform::gdiplus::Find;
using platform::gdiplus::Register;
using platform::gdiplus::Unregister;

namespace {

// Tab stop counts above this are refused with InvalidParameter before anything is copied.
constexpr int kMaxTabStops = 1000;
constexpr int kMaxRanges = 32; // GDI+'s limit of measurable character ranges

// Registers the format and returns its handle through `out`. With a null `out` the unique_ptr
// frees the format, so nothing is registered and nothing leaks.
GpStatus Make(std::unique_ptr<GpStringFormat> format, GpStringFormat** out) {
    if (out == nullptr) {
        return InvalidParameter;
    }
    *out = Register(std::move(format));
    return Ok;
}

// Runs `f` only on a format the registry still holds. A freed, stale or made-up handle gives
// InvalidParameter before any other argument is looked at, so each accessor below checks its
// handle first.
template <class F> GpStatus With(const GpStringFormat* handle, F&& f) {
    GpStringFormat* format = Find<GpStringFormat>(handle);
    if (format == nullptr) {
        return InvalidParameter;
    }
    return f(*format);
}

// The alignment range is inclusive from Near to Far. Both alignment setters refuse any value
// outside it.
bool ValidAlign(int align) {
    return align >= StringAlignmentNear && align <= StringAlignmentFar;
}

} // namespace

// Stores `formatAttributes` as the whole flag word without checking its bits, and keeps `language`
// as given. Every other option keeps the value a newly built GpStringFormat starts with.
GpStatus GdipCreateStringFormat(int formatAttributes, LANGID language, GpStringFormat** format) {
    auto made = std::make_unique<GpStringFormat>();
    made->options.flags = formatAttributes;
    made->language = language;
    return Make(std::move(made), format);
}

// Each call registers a new default-built format under a fresh handle, so every handle it gives
// out has to be deleted separately.
GpStatus GdipStringFormatGetGenericDefault(GpStringFormat** format) {
    return Make(std::make_unique<GpStringFormat>(), format);
}

// Like the generic default, each call gives out a new handle of its own rather than one shared
// format.
GpStatus GdipStringFormatGetGenericTypographic(GpStringFormat** format) {
    auto made = std::make_unique<GpStringFormat>();
    // GDI+'s typographic format: no padding, no clipping, lines as they fit, trimming off.
    made->options.typographic = true;
    made->options.flags =
        platform::kFormatNoClip | platform::kFormatLineLimit | platform::kFormatNoFitBlackBox;
    made->options.trimming = StringTrimmingNone;
    return Make(std::move(made), format);
}

// A handle is only live until it is unregistered, so deleting the same handle a second time gives
// InvalidParameter.
GpStatus GdipDeleteStringFormat(GpStringFormat* format) {
    return Unregister<GpStringFormat>(format) ? Ok : InvalidParameter;
}

// Copy-constructs the whole format, tab stops and measurable ranges included, under a new handle
// and leaves the source as it was. A null `newFormat` fails inside Make.
GpStatus GdipCloneStringFormat(const GpStringFormat* format, GpStringFormat** newFormat) {
    return With(format,
                [&](GpStringFormat& f) { return Make(std::make_unique<GpStringFormat>(f), newFormat); });
}

// Replaces the whole flag word and checks no bits. To add one flag, a caller reads the flags, ORs
// in the new bit and writes the result back.
GpStatus GdipSetStringFormatFlags(GpStringFormat* format, int flags) {
    return With(format, [&](GpStringFormat& f) {
        f.options.flags = flags;
        return Ok;
    });
}

GpStatus GdipGetStringFormatFlags(const GpStringFormat* format, int* flags) {
    return With(format, [&](GpStringFormat& f) {
        if (flags == nullptr) {
            return InvalidParameter;
        }
        *flags = f.options.flags;
        return Ok;
    });
}

GpStatus GdipSetStringFormatAlign(GpStringFormat* format, GpStringAlignment align) {
    return With(format, [&](GpStringFormat& f) {
        if (!ValidAlign(align)) {
            return InvalidParameter;
        }
        f.options.align = align;
        return Ok;
    });
}

GpStatus GdipGetStringFormatAlign(const GpStringFormat* format, GpStringAlignment* align) {
    return With(format, [&](GpStringFormat& f) {
        if (align == nullptr) {
            return InvalidParameter;
        }
        *align = static_cast<GpStringAlignment>(f.options.align);
        return Ok;
    });
}

GpStatus GdipSetStringFormatLineAlign(GpStringFormat* format, GpStringAlignment align) {
    return With(format, [&](GpStringFormat& f) {
        if (!ValidAlign(align)) {
            return InvalidParameter;
        }
        f.options.lineAlign = align;
        return Ok;
    });
}

GpStatus GdipGetStringFormatLineAlign(const GpStringFormat* format, GpStringAlignment* align) {
    return With(format, [&](GpStringFormat& f) {
        if (align == nullptr) {
            return InvalidParameter;
        }
        *align = static_cast<GpStringAlignment>(f.options.lineAlign);
        return Ok;
    });
}

GpStatus GdipSetStringFormatTrimming(GpStringFormat* format, GpStringTrimming trimming) {
    return With(format, [&](GpStringFormat& f) {
        // Accepts only trimming values from None to EllipsisPath inclusive; anything else leaves
        // the stored trimming as it was.
        if (trimming < StringTrimmingNone || trimming > StringTrimmingEllipsisPath) {
            return InvalidParameter;
        }
        f.options.trimming = trimming;
        return Ok;
    });
}

GpStatus GdipGetStringFormatTrimming(const GpStringFormat* format, GpStringTrimming* trimming) {
    return With(format, [&](GpStringFormat& f) {
        if (trimming == nullptr) {
            return InvalidParameter;
        }
        *trimming = static_cast<GpStringTrimming>(f.options.trimming);
        return Ok;
    });
}

GpStatus GdipSetStringFormatHotkeyPrefix(GpStringFormat* format, int hotkeyPrefix) {
    return With(format, [&](GpStringFormat& f) {
        // Accepts only the range from HotkeyPrefixNone to HotkeyPrefixHide; the stored value is
        // left as it was on failure.
        if (hotkeyPrefix < HotkeyPrefixNone || hotkeyPrefix > HotkeyPrefixHide) {
            return InvalidParameter;
        }
        f.options.hotkeyPrefix = hotkeyPrefix;
        return Ok;
    });
}

GpStatus GdipGetStringFormatHotkeyPrefix(const GpStringFormat* format, int* hotkeyPrefix) {
    return With(format, [&](GpStringFormat& f) {
        if (hotkeyPrefix == nullptr) {
            return InvalidParameter;
        }
        *hotkeyPrefix = f.options.hotkeyPrefix;
        return Ok;
    });
}

GpStatus GdipSetStringFormatTabStops(GpStringFormat* format, REAL firstTabOffset, int count,
                                     const REAL* tabStops) {
    return With(format, [&](GpStringFormat& f) {
        // The count must lie in 0..1000, the buffer must be present whenever the count is
        // positive, and the first offset must be finite. The stop values themselves are not
        // checked. A count of 0 clears the stops, because assign then copies an empty range.
        if (count < 0 || count > kMaxTabStops || (count > 0 && tabStops == nullptr) ||
            !std::isfinite(firstTabOffset)) {
            return InvalidParameter;
        }
        f.options.firstTabOffset = firstTabOffset;
        f.options.tabStops.assign(tabStops, tabStops + count);
        return Ok;
    });
}

GpStatus GdipGetStringFormatTabStops(const GpStringFormat* format, int count, REAL* firstTabOffset,
                                     REAL* tabStops) {
    return With(format, [&](GpStringFormat& f) {
        // Copies at most `count` stops. With 5 stops stored, a count of 3 writes the first 3, and
        // a count of 10 writes only 5 and leaves the rest of the caller's buffer untouched. A
        // count of 0 writes only the first offset.
        if (count < 0 || firstTabOffset == nullptr || (count > 0 && tabStops == nullptr)) {
            return InvalidParameter;
        }
        *firstTabOffset = f.options.firstTabOffset;
        const size_t n = std::min(static_cast<size_t>(count), f.options.tabStops.size());
        std::copy_n(f.options.tabStops.begin(), n, tabStops);
        return Ok;
    });
}

GpStatus GdipGetStringFormatTabStopCount(const GpStringFormat* format, int* count) {
    return With(format, [&](GpStringFormat& f) {
        if (count == nullptr) {
            return InvalidParameter;
        }
        *count = static_cast<int>(f.options.tabStops.size());
        return Ok;
    });
}

GpStatus GdipSetStringFormatDigitSubstitution(GpStringFormat* format, LANGID language,
                                              GpStringDigitSubstitute substitute) {
    return With(format, [&](GpStringFormat& f) {
        // Only the substitute kind is range-checked; the language is stored as given.
        if (substitute < StringDigitSubstituteUser || substitute > StringDigitSubstituteTraditional) {
            return InvalidParameter;
        }
        f.digitLanguage = language;
        f.digitSubstitute = substitute;
        return Ok;
    });
}

GpStatus GdipGetStringFormatDigitSubstitution(const GpStringFormat* format, LANGID* language,
                                              GpStringDigitSubstitute* substitute) {
    return With(format, [&](GpStringFormat& f) {
        // Either out pointer may be null and is then skipped, so a caller can ask for just the
        // language or just the substitute.
        if (language != nullptr) {
            *language = f.digitLanguage;
        }
        if (substitute != nullptr) {
            *substitute = f.digitSubstitute;
        }
        return Ok;
    });
}

GpStatus GdipSetStringFormatMeasurableCharacterRanges(GpStringFormat* format, int rangeCount,
                                                      const GpCharacterRange* ranges) {
    return With(format, [&](GpStringFormat& f) {
        // A count above 32 reports ValueOverflow. A negative count, or a positive count with null
        // ranges, reports InvalidParameter. On success the stored ranges are replaced, and a count
        // of 0 clears them.
        if (rangeCount < 0 || rangeCount > kMaxRanges || (rangeCount > 0 && ranges == nullptr)) {
            return rangeCount > kMaxRanges ? ValueOverflow : InvalidParameter;
        }
        f.ranges.assign(ranges, ranges + rangeCount);
        return Ok;
    });
}

GpStatus GdipGetStringFormatMeasurableCharacterRangeCount(const GpStringFormat* format, int* count) {
    return With(format, [&](GpStringFormat& f) {
        if (count == nullptr) {
            return InvalidParameter;
        }
        *count = static_cast<int>(f.ranges.size());
        return Ok;
    });
}
