#include "platform/text/size_text.h"

#include <algorithm>

namespace platform {

namespace {

constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kMegabyte = kKilobyte * kKilobyte;

// A wording of sizes: whole or tenths of `unit` bytes.
struct Scale {
    std::uint64_t unit;
    bool tenths;
    const char* name;
};

// `bytes` in steps of the scale, the nearest step (half up); cannot overflow.
std::uint64_t Steps(std::uint64_t bytes, const Scale& scale) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(bytes) * (scale.tenths ? 10 : 1);
    return static_cast<std::uint64_t>((scaled * 2 + scale.unit) / (2 * scale.unit));
}

// The scale a size takes alone; chosen after rounding, so 1023.99 KB reads "1.0 MB".
Scale ScaleFor(std::uint64_t bytes) {
    const Scale tenthsKb{kKilobyte, true, "KB"};
    const Scale wholeKb{kKilobyte, false, "KB"};
    const Scale tenthsMb{kMegabyte, true, "MB"};
    if (bytes < kKilobyte)
        return {1, false, "字节"};
    if (Steps(bytes, tenthsKb) < 100)
        return tenthsKb;
    if (Steps(bytes, wholeKb) < kKilobyte)
        return wholeKb;
    if (Steps(bytes, tenthsMb) < 100)
        return tenthsMb;
    return {kMegabyte, false, "MB"};
}

// Exact bytes of seven digits and more in groups of three ("16,500,000"), so that two long
// counts can be told apart at a glance; the point stays the decimal point of the rounded units.
std::string GroupedDigits(std::uint64_t number) {
    std::string digits = std::to_string(number);
    if (digits.size() < 7)
        return digits;
    for (std::size_t at = digits.size() - 3; at > 0; at -= 3) {
        digits.insert(at, ",");
        if (at < 3)
            break;
    }
    return digits;
}

std::string Words(std::uint64_t steps, const Scale& scale) {
    std::string number;
    if (scale.tenths)
        number = std::to_string(steps / 10) + "." + std::to_string(steps % 10);
    else
        number = scale.unit == 1 ? GroupedDigits(steps) : std::to_string(steps);
    return number + " " + scale.name;
}

} // namespace

std::string SizeText(std::uint64_t bytes) {
    const Scale scale = ScaleFor(bytes);
    return Words(Steps(bytes, scale), scale);
}

std::vector<std::string> SizesText(const std::vector<std::uint64_t>& sizes, std::size_t summedParts) {
    if (sizes.empty())
        return {};
    const Scale scale = ScaleFor(*std::max_element(sizes.begin(), sizes.end()));
    std::vector<std::uint64_t> steps;
    for (const std::uint64_t bytes : sizes)
        steps.push_back(Steps(bytes, scale));
    bool faithful = true;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        faithful = faithful && (sizes[i] == 0 || steps[i] > 0);
        for (std::size_t j = i + 1; j < sizes.size(); ++j)
            faithful = faithful && (sizes[i] == sizes[j] || steps[i] != steps[j]);
    }
    if (summedParts > 0 && summedParts < sizes.size()) {
        unsigned __int128 sum = 0;
        for (std::size_t i = 0; i < summedParts; ++i)
            sum += steps[i];
        faithful = faithful && sum == steps[summedParts];
    }
    const Scale exact{1, false, "字节"};
    std::vector<std::string> words;
    for (std::size_t i = 0; i < sizes.size(); ++i)
        words.push_back(faithful ? Words(steps[i], scale) : Words(sizes[i], exact));
    return words;
}

} // namespace platform
