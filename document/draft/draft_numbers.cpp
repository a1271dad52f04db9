/*
 * Converts numbers and truth values to and from the draft text's forms, with no shared state.
 * Writing a float rounds its exact decimal expansion to six significant digits by hand, then picks
 * the plain or the exponent form from the decimal exponent. Reading a float folds full-width
 * characters, checks that a digit starts the number, parses the magnitude with from_chars and
 * clamps it to the float range; DecimalMagnitude is consulted only when from_chars finds the text
 * beyond double range. Whole numbers go to the settings-file integer reader.
 */
#include "document/draft/draft_numbers.h"

#include "platform/settings/ini_file.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool IsWhite(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The rough decimal exponent of a number text that does not fit a double: only its sign
// matters (too large or too small).
int64_t DecimalMagnitude(std::string_view number) {
    int64_t magnitude = 0;
    size_t i = 0;
    bool seenNonZero = false;
    int64_t integerDigits = 0;
    int64_t leadingFractionZeros = 0;
    for (; i < number.size() && IsDigit(number[i]); ++i) {
        // Leading zeros are not counted, so "000123" gives 3 integer digits.
        seenNonZero = seenNonZero || number[i] != '0';
        if (seenNonZero)
            ++integerDigits;
    }
    if (i < number.size() && number[i] == '.')
        for (++i; i < number.size() && IsDigit(number[i]); ++i) {
            if (!seenNonZero && number[i] == '0')
                ++leadingFractionZeros;
            else
                seenNonZero = true;
        }
    // With no non-zero integer digit the exponent comes from the fraction: "0.00012e-400" has 3
    // leading fraction zeros, giving -4, then -404 after the exponent, so it reads as 0; "1e400"
    // gives 1 + 400 = 401, so it reads as the largest value.
    magnitude = integerDigits > 0 ? integerDigits : -leadingFractionZeros - 1;
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-'))
            negative = number[i++] == '-';
        int64_t exponent = 0;
        for (; i < number.size() && IsDigit(number[i]); ++i)
            exponent = std::min<int64_t>(exponent * 10 + (number[i] - '0'), int64_t{1} << 40);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

} // namespace

std::string FormatDraftWhole(int64_t value) {
    // 24 characters hold the 20 of the most negative int64 with its sign.
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string FormatDraftTruth(int64_t value) {
    return std::string(value != 0 ? kDraftTrue : kDraftFalse);
}

std::string FormatDraftFloat(float value) {
    if (std::isnan(value))
        return "0";
    if (std::isinf(value))
        value = std::copysign(std::numeric_limits<float>::max(), value);
    if (value == 0.0f)
        return "0";

    // The exact decimal expansion of a float has at most 112 significant digits, so with 130
    // digits nothing is rounded yet and the seventh digit decides alone.
    char buffer[160];
    const double magnitude = std::fabs(static_cast<double>(value));
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 130);
    std::string_view text(buffer, result.ptr - buffer);
    const size_t e = text.find('e');
    int exponent = 0;
    // The '+' is skipped because from_chars does not accept a leading plus sign.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);

    // text = "d.ddd...e±xx": digit 1 before the point, the rest after it.
    int digits = text[0] - '0';
    // Digit 0 and digits 2..6 are the first six significant digits, and text[7] is the seventh:
    // 123456.5 gives "1.234565…", so 123456 rounds up to 123457.
    for (int i = 2; i <= 6; ++i)
        digits = digits * 10 + (text[i] - '0');
    if (text[7] >= '5')
        ++digits;
    // A carry past six digits, as 999999.5 gives, becomes 100000 with the exponent one higher, so
    // it is written as "1e+006".
    if (digits == 1000000) {
        digits = 100000;
        ++exponent;
    }
    char six[7];
    std::to_chars(six, six + 6, digits);

    std::string out = value < 0 ? "-" : "";
    auto appendFraction = [&out](std::string_view fraction) {
        while (!fraction.empty() && fraction.back() == '0')
            fraction.remove_suffix(1);
        if (!fraction.empty()) {
            out += '.';
            out += fraction;
        }
    };
    // Example: 0.25f has exponent -1, so the fraction is "" + "250000", trimmed to "25", giving
    // "0.25"; 12.5f has exponent 1, so "12" comes first and "5000" trims to "5".
    if (exponent >= -4 && exponent <= 5) {
        if (exponent >= 0) {
            out.append(six, static_cast<size_t>(exponent) + 1);
            appendFraction(std::string_view(six + exponent + 1, 5 - exponent));
        } else {
            out += '0';
            std::string fraction(static_cast<size_t>(-exponent - 1), '0');
            fraction.append(six, 6);
            appendFraction(fraction);
        }
        return out;
    }
    out += six[0];
    appendFraction(std::string_view(six + 1, 5));
    out += 'e';
    out += exponent < 0 ? '-' : '+';
    const int absolute = exponent < 0 ? -exponent : exponent;
    // Float exponents stay below 100 in magnitude, so the first digit is always 0 here, as in
    // "e+006".
    out += static_cast<char>('0' + absolute / 100);
    out += static_cast<char>('0' + absolute / 10 % 10);
    out += static_cast<char>('0' + absolute % 10);
    return out;
}

int32_t ReadDraftWhole(std::string_view text) {
    // The draft's whole numbers read exactly as the settings files' numbers do.
    return platform::IniTextToInt(text);
}

float ReadDraftFloat(std::string_view text) {
    const std::string folded = platform::FoldFullWidthAscii(text);
    size_t i = 0;
    while (i < folded.size() && IsWhite(folded[i]))
        ++i;
    bool negative = false;
    // The sign is removed here so that from_chars parses only the magnitude; it is applied again
    // at the end.
    if (i < folded.size() && (folded[i] == '+' || folded[i] == '-')) {
        negative = folded[i] == '-';
        ++i;
    }
    // from_chars would also take "inf" and "nan"; only a digit or a point with a digit may start.
    const bool digitFirst = i < folded.size() && IsDigit(folded[i]);
    const bool pointFirst = i + 1 < folded.size() && folded[i] == '.' && IsDigit(folded[i + 1]);
    if (!digitFirst && !pointFirst)
        return 0.0f;
    double value = 0.0;
    const char* begin = folded.data() + i;
    const char* end = folded.data() + folded.size();
    auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        // result.ptr ends the span that from_chars matched, so only that span decides between the
        // largest double and zero.
        value = DecimalMagnitude(std::string_view(begin, result.ptr - begin)) > 0
                    ? std::numeric_limits<double>::max()
                    : 0.0;
    } else if (result.ec != std::errc()) {
        return 0.0f;
    }
    constexpr double maxFloat = std::numeric_limits<float>::max();
    // Only non-negative values reach this point; negating afterwards gives the largest negative
    // float for large negative texts.
    if (value > maxFloat)
        value = maxFloat;
    const float stored = static_cast<float>(value);
    return negative ? -stored : stored;
}

int32_t ReadDraftTruth(std::string_view text) {
    // The comparison is exact on GBK bytes, so surrounding spaces give 0.
    return text == kDraftTrue ? 1 : 0;
}
