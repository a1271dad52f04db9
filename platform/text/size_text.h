#pragma once
// Sizes as the program's messages name them.

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// One size, rounded to the nearest: bytes below 1 KB, then KB, then MB, then GB, with one decimal
// below 10 of the unit: "900 字节", "1.3 KB", "353 KB", "9.9 MB", "977 MB", "2.0 GB", "16 GB".
std::string SizeText(std::uint64_t bytes);

// The sizes one message names, in the order given, worded so that they read as the bytes compare:
// all in the unit and precision the largest takes in SizeText, or else all in exact bytes when
// so rounded two different sizes would read the same, a size would read 0, or the
// `summedParts` sizes before sizes[summedParts] would not add up to it (0: no sum). When the
// largest takes GB, each size is first worded alone as SizeText words it ("2.0 GB" and "16 MB"),
// where that holds to the same rules and the summed sizes share one unit. Exact bytes of seven
// digits and more are grouped by threes with commas: "16,500,000 字节".
std::vector<std::string> SizesText(const std::vector<std::uint64_t>& sizes, std::size_t summedParts = 0);

} // namespace platform
