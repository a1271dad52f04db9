/*
 * Tests how byte counts are turned into words. SizeText names one count: under 1024 it gives exact
 * bytes, otherwise KB, MB or GB rounded to the nearest, with one decimal below ten of the unit.
 * SizesText names the sizes of one message together. It keeps them in the largest one's unit where
 * that still reads as the bytes compare, and otherwise falls back to exact byte counts, grouped in
 * threes from seven digits on.
 */
#include "platform/text/size_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using platform::SizesText;
using platform::SizeText;

namespace {

// 1024 * 1024 fits in int; kGiB then multiplies in uint64 because kMiB is already 64-bit.
constexpr std::uint64_t kMiB = 1024 * 1024;
constexpr std::uint64_t kGiB = 1024 * kMiB;

} // namespace

// Worked bounds: 10188 bytes is 9.949 KB and reads "9.9 KB", while 10189 is 9.950 KB, rounds to
// ten and loses its decimal. 1048064 bytes is 1023.5 KB, which rounds to 1024 KB and is therefore
// shown as "1.0 MB".
TEST(SizeText, RoundsToTheNearestWithOneDecimalBelowTenOfTheUnit) {
    const struct {
        std::uint64_t bytes;
        const char* words;
    } cases[] = {
        {0, "0 字节"},
        {1023, "1023 字节"},
        {1024, "1.0 KB"},
        {1300, "1.3 KB"},
        {10188, "9.9 KB"}, // 9.949 KB
        {10189, "10 KB"},  // 9.950 KB
        {361472, "353 KB"},
        {1048063, "1023 KB"}, // 1023.499 KB
        {1048064, "1.0 MB"},  // 1023.5 KB: the unit is chosen after rounding
        {1048797, "1.0 MB"},  // not rounded up to 2 MB
        {3 * kMiB + 1, "3.0 MB"},
        {10433331, "9.9 MB"}, // 9.9499999 MB
        {10433332, "10 MB"},  // 9.9500003 MB
        {10 * kMiB, "10 MB"},
        {1024000000, "977 MB"},
        {1073217535, "1023 MB"}, // 1023.499 MB
        {1073217536, "1.0 GB"},  // 1023.5 MB
        {kGiB, "1.0 GB"},
        {kGiB + kGiB / 2, "1.5 GB"},
        {2 * kGiB, "2.0 GB"},
        {10683731148, "9.9 GB"}, // 9.9499999 GB
        {10683731149, "10 GB"},  // 9.9500000 GB
        {UINT64_MAX, "17179869184 GB"},
    };
    // Printing the byte count names the failing case.
    for (const auto& c : cases)
        EXPECT_EQ(SizeText(c.bytes), c.words) << c.bytes;
}

TEST(SizesText, NamesTheSizesOfOneMessageSoThatTheyReadAsTheBytesCompare) {
    const struct {
        const char* what;
        std::vector<std::uint64_t> sizes;
        // In the cases with 2 here, the first two sizes add up to the third; for example 2 MiB + 3
        // MiB = 5 MiB, shown beside a fourth, the limit.
        std::size_t summedParts;
        // One expected text per size, in the same order. When rounding would make a sum, an order
        // or a nonzero size read wrongly, every size in the case becomes exact bytes.
        std::vector<std::string> words;
    } cases[] = {
        {"parts that add up, above the limit",
         {2 * kMiB, 3 * kMiB, 5 * kMiB, 4 * kMiB},
         2,
         {"2.0 MB", "3.0 MB", "5.0 MB", "4.0 MB"}},
        {"a small figure in the largest one's unit", {300 * 1024, 5 * kMiB}, 0, {"0.3 MB", "5.0 MB"}},
        {"beyond 10 MB all in whole MB", {977 * kMiB, 256 * kMiB}, 0, {"977 MB", "256 MB"}},
        {"equal sizes may read alike", {1300, 1300}, 0, {"1.3 KB", "1.3 KB"}},
        {"a total that would read as the limit it passes",
         {361472, 721920, 1083392, kMiB},
         2,
         {"361472 字节", "721920 字节", "1,083,392 字节", "1,048,576 字节"}},
        {"a file that would read as the most that is read",
         {3 * kMiB + 1, 3 * kMiB},
         0,
         {"3,145,729 字节", "3,145,728 字节"}},
        {"a draft that would read as the limit", {1048797, kMiB}, 0, {"1,048,797 字节", "1,048,576 字节"}},
        {"rounded parts that would not add up",
         {1310720, 1310720, 2621440, 2 * kMiB},
         2,
         {"1,310,720 字节", "1,310,720 字节", "2,621,440 字节", "2,097,152 字节"}},
        {"a size that would read as nothing", {300, 50 * kMiB}, 0, {"300 字节", "52,428,800 字节"}},
        {"bytes are exact already", {1000, 1}, 0, {"1000 字节", "1 字节"}},
        {"gigabytes alike", {2 * kGiB, kGiB}, 0, {"2.0 GB", "1.0 GB"}},
        {"beside gigabytes a smaller size in its own unit", {2 * kGiB, 16 * kMiB}, 0, {"2.0 GB", "16 MB"}},
        {"a limit of megabytes passed by gigabytes", {1600 * kMiB, 64 * kMiB}, 0, {"1.6 GB", "64 MB"}},
        {"sizes that each alone would read alike",
         {kGiB + 1, kGiB},
         0,
         {"1,073,741,825 字节", "1,073,741,824 字节"}},
        {"summed parts of mixed units in the largest one's",
         {kGiB + kGiB / 2, 200 * kMiB, kGiB + kGiB / 2 + 200 * kMiB, kGiB},
         2,
         {"1.5 GB", "0.2 GB", "1.7 GB", "1.0 GB"}},
        {"summed parts of one unit in it",
         {3 * kGiB, 2 * kGiB, 5 * kGiB, 4 * kGiB},
         2,
         {"3.0 GB", "2.0 GB", "5.0 GB", "4.0 GB"}},
        {"no sizes", {}, 0, {}},
    };
    // The case's description labels any failure.
    for (const auto& c : cases)
        EXPECT_EQ(SizesText(c.sizes, c.summedParts), c.words) << c.what;
}

// Exact bytes read as counts: from seven digits on in groups of three, so that two long counts of
// one message can be told apart; shorter ones stay as they are.
TEST(SizesText, GroupsExactByteCountsOfSevenDigitsAndMore) {
    // Here only the sizes are passed. 999999 has six digits and stays ungrouped, while 1000000 has
    // seven and becomes "1,000,000".
    const struct {
        std::vector<std::uint64_t> sizes;
        std::vector<std::string> words;
    } cases[] = {
        {{999999, 1000000}, {"999999 字节", "1,000,000 字节"}},
        {{16500000, 16 * kMiB}, {"16,500,000 字节", "16,777,216 字节"}},
        {{1, 1000000000}, {"1 字节", "1,000,000,000 字节"}},
        {{UINT64_MAX - 1, UINT64_MAX},
         {"18,446,744,073,709,551,614 字节", "18,446,744,073,709,551,615 字节"}},
    };
    // The last size labels the case, since each case ends with its longest count.
    for (const auto& c : cases)
        EXPECT_EQ(SizesText(c.sizes), c.words) << c.sizes.back();
}
