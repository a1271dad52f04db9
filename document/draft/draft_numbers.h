#pragma once
// The number and truth-value forms of the draft text. Writing and reading never depend on the
// locale: the decimal point is always ".".

#include <cstdint>
#include <string>
#include <string_view>

// "真" and "假" as GBK bytes.
inline constexpr std::string_view kDraftTrue = "\xD5\xE6";
inline constexpr std::string_view kDraftFalse = "\xBC\xD9";

// Decimal digits, "-" for negative values, no plus sign, no leading zeros.
std::string FormatDraftWhole(int64_t value);

// "真" for any non-zero value, "假" for zero.
std::string FormatDraftTruth(int64_t value);

// Six significant digits, a half of the sixth digit or more rounded away from zero (on the
// float's exact value), trailing zeros and a trailing point removed. Decimal exponents -4..5
// use the plain form ("0.0001", "123457"), others the exponent form with a sign and three
// digits ("1.2e-005", "1e+006"). Zero is "0". A NaN is written as "0" and an infinity as the
// largest float, so that nothing is written that reads back as something else.
std::string FormatDraftFloat(float value);

// Whole-number reading: full-width ASCII folded first, leading white space skipped, an
// optional sign, then decimal digits up to the first other character, wrapping around past
// 32 bits. A text without digits gives 0; fractions are cut off and exponents ignored.
int32_t ReadDraftWhole(std::string_view text);

// Floating-point reading: full-width ASCII folded first, leading white space skipped, the
// longest valid beginning of [sign] digits [. digits] [e [sign] digits] read, then stored as
// the nearest float (values beyond the float range become the largest float of their sign).
// Nothing valid gives 0.
float ReadDraftFloat(std::string_view text);

// 1 when the text is exactly "真", 0 for any other text.
int32_t ReadDraftTruth(std::string_view text);
