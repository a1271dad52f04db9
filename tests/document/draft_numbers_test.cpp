/*
 * Checks how draft numbers are written and read: floats get six significant digits, exact halves
 * round away from zero and exponents have three digits, whatever the locale; whole numbers are
 * read leniently, with wrap-around past 32 bits; truth values are written and read as fixed byte
 * texts. Each test runs a table of inputs through one formatter or reader and compares the result
 * with the expected text or value.
 */
#include "document/draft/draft_numbers.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <limits>

namespace {

// One float and the exact text FormatDraftFloat must give for it.
struct FloatCase {
    float value;
    const char* text;
};

// The table shows the switch to exponent form below 1e-4 and from 1e6 up, judged after rounding:
// 999999.5 carries to 1e+006. Infinities are written as ±FLT_MAX and NaN as 0, so every written
// text stays a finite number.
TEST(DraftNumbers, FloatsHaveSixDigitsHalvesAwayFromZeroAndThreeDigitExponents) {
    const FloatCase cases[] = {
        {0.0f, "0"},
        {-0.0f, "0"},
        {0.1f, "0.1"},
        {12.5f, "12.5"},
        {-3.0f, "-3"},
        {2.0f / 3.0f, "0.666667"},
        {1.0f / 3.0f, "0.333333"},
        {0.000125f, "0.000125"},
        {0.0001f, "0.0001"}, // 9.99999974e-5 rounds up into the plain range
        {0.000012f, "1.2e-005"},
        {0.000025f, "2.5e-005"},
        {0.00003f, "3e-005"},
        {1000000.0f, "1e+006"},
        {1000.125f, "1000.13"},   // an exact half rounds away from zero
        {-1000.125f, "-1000.13"}, // on both sides of zero
        {1234565.0f, "1.23457e+006"},
        {1234567.0f, "1.23457e+006"},
        {999999.0f, "999999"},
        {999999.5f, "1e+006"}, // the carry moves the exponent out of the plain range
        {123456.0f, "123456"},
        {12.75f, "12.75"},
        {45.5f, "45.5"},
        {-0.5f, "-0.5"},
        {100.0f, "100"},
        {1e-10f, "1e-010"},
        {FLT_MAX, "3.40282e+038"},
        {std::numeric_limits<float>::denorm_min(), "1.4013e-045"},
        {std::numeric_limits<float>::infinity(), "3.40282e+038"},
        {-std::numeric_limits<float>::infinity(), "-3.40282e+038"},
        {std::numeric_limits<float>::quiet_NaN(), "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatDraftFloat(c.value), c.text) << c.value;
}

TEST(DraftNumbers, FloatFormIgnoresTheLocale) {
    // Keeps the current locale name so it can be put back afterwards; a null answer falls back to
    // "C".
    const char* before = std::setlocale(LC_ALL, nullptr);
    const std::string saved = before ? before : "C";
    // Both locales use a decimal comma; when neither is installed the test is skipped rather than
    // failed.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale(LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(FormatDraftFloat(12.5f), "12.5");
    EXPECT_FLOAT_EQ(ReadDraftFloat("12.5"), 12.5f);
    // Reached even when an expectation above fails, since EXPECT does not stop the test, so later
    // tests run in the saved locale.
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(DraftNumbers, WholeNumbersAndTruthValuesAreWrittenPlainly) {
    EXPECT_EQ(FormatDraftWhole(0), "0");
    EXPECT_EQ(FormatDraftWhole(-42), "-42");
    EXPECT_EQ(FormatDraftWhole(INT32_MIN), "-2147483648");
    // A uint8_t value is written as the number 200, not as a character.
    EXPECT_EQ(FormatDraftWhole(static_cast<uint8_t>(200)), "200");
    // A truth of 5 writes the same bytes that ReadDraftTruth takes as true, and 0 writes a
    // different text.
    EXPECT_EQ(FormatDraftTruth(5), "\xD5\xE6");
    EXPECT_EQ(FormatDraftTruth(0), "\xBC\xD9");
}

struct WholeCase {
    const char* text;
    int32_t value;
};

// Leading blanks are skipped, then an optional sign and digits are read up to the first other
// character. Wider values wrap modulo 2^32: 4294967297 is 2^32 + 1 and reads as 1, and 2147483648
// reads as INT32_MIN.
TEST(DraftNumbers, WholeNumberReading) {
    const WholeCase cases[] = {
        {"12", 12},
        {"\xA3\xB1\xA3\xB2", 12}, // full-width "１２"
        {"\xA3\xAD\xA3\xB7", -7}, // full-width minus and seven
        {"\xA1\xA1 \t+8", 8},     // full-width blank, blank and tab skipped
        {"4294967297", 1},        // wraps around past 32 bits
        {"2147483648", INT32_MIN},
        {"-2147483649", INT32_MAX},
        {"2.5e-005", 2}, // fraction and exponent cut off
        {"12.9", 12},
        {"-0.5", 0},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"7x9", 7},
        {"\xD5\xE6", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadDraftWhole(c.text), c.value) << c.text;
}

struct FloatReadCase {
    const char* text;
    float value;
};

// Overflow clamps to ±FLT_MAX, underflow gives 0, and the words inf and nan read as 0.
TEST(DraftNumbers, FloatReading) {
    const FloatReadCase cases[] = {
        {"45.5", 45.5f},
        {"1.2e-005", 0.000012f},
        {"3e-005", 0.00003f},
        {"1e+006", 1000000.0f},
        {" -12.75", -12.75f},
        {"+.5", 0.5f},
        {"5.", 5.0f},
        {"1.5e", 1.5f}, // an exponent without digits is not part of the number
        {"1.5e+x", 1.5f},
        {"\xA3\xB1\xA3\xAE\xA3\xB5", 1.5f}, // full-width "１．５"
        {"inf", 0.0f},
        {"nan", 0.0f},
        {".", 0.0f},
        {"", 0.0f},
        {"1e400", FLT_MAX},
        {"-1e400", -FLT_MAX},
        {"1e39", FLT_MAX},
        {"1e-400", 0.0f},
        {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000001",
         0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ReadDraftFloat(c.text), c.value) << c.text;
}

TEST(DraftNumbers, EveryWrittenFloatReadsBackToItsSixDigitValue) {
    const float values[] = {0.1f, 1.0f / 3.0f, 1234.5f, -0.000012f, 7e20f, 3.25e-30f};
    for (float v : values) {
        const float back = ReadDraftFloat(FormatDraftFloat(v));
        // The tolerance is relative, 1e-5 of the value, since six significant digits keep about
        // that much.
        EXPECT_NEAR(back, v, std::fabs(v) * 1e-5f) << v;
    }
}

TEST(DraftNumbers, OnlyTheExactTrueTextIsTrue) {
    EXPECT_EQ(ReadDraftTruth("\xD5\xE6"), 1);
    // The comparison is exact: a trailing blank or any other spelling of true reads as 0.
    for (const char* text : {"1", "true", "Y", "", "\xD5\xE6 ", "\xBC\xD9"})
        EXPECT_EQ(ReadDraftTruth(text), 0) << text;
}

} // namespace
