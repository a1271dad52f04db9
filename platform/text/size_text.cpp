#include "platform/text/size_text.h"

#include <algorithm>
#include <optional>

namespace platform {

namespace {

constexpr std::uint64_t kKilobyte = 1024;
constexpr std::uint64_t kMegabyte = kKilobyte * kKilobyte;
constexpr std::uint64_t kGigabyte = kMegabyte * kKilobyte;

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

// The scale a size takes alone; chosen after rounding, so 1023.99 KB reads "1.0 MB" and
// 1023.99 MB "1.0 GB".
Scale ScaleFor(std::uint64_t bytes) {
    const Scale tenthsKb{kKilobyte, true, "KB"};
    const Scale wholeKb{kKilobyte, false, "KB"};
    const Scale tenthsMb{kMegabyte, true, "MB"};
    const Scale wholeMb{kMegabyte, false, "MB"};
    const Scale tenthsGb{kGigabyte, true, "GB"};
    if (bytes < kKilobyte)
        return {1, false, "字节"};
    if (Steps(bytes, tenthsKb) < 100)
        return tenthsKb;
    if (Steps(bytes, wholeKb) < kKilobyte)
        return wholeKb;
    if (Steps(bytes, tenthsMb) < 100)
        return tenthsMb;
    if (Steps(bytes, wholeMb) < kKilobyte)
        return wholeMb;
    if (Steps(bytes, tenthsGb) < 100)
        return tenthsGb;
    return {kGigabyte, false, "GB"};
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

// The sizes worded each in its scale, or nothing when so worded they would not read as the bytes
// compare: two different sizes reading alike, a size reading 0, or the `summedParts` sizes
// before sizes[summedParts] not in one scale or not adding up to it.
std::optional<std::vector<std::string>> FaithfulWords(const std::vector<std::uint64_t>& sizes,
                                                      const std::vector<Scale>& scales,
                                                      std::size_t summedParts) {
    std::vector<std::uint64_t> steps;
    std::vector<std::string> words;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        steps.push_back(Steps(sizes[i], scales[i]));
        words.push_back(Words(steps[i], scales[i]));
    }
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] != 0 && steps[i] == 0)
            return std::nullopt;
        for (std::size_t j = i + 1; j < sizes.size(); ++j)
            if (sizes[i] != sizes[j] && words[i] == words[j])
                return std::nullopt;
    }
    if (summedParts > 0 && summedParts < sizes.size()) {
        const Scale& total = scales[summedParts];
        unsigned __int128 sum = 0;
        for (std::size_t i = 0; i < summedParts; ++i) {
            if (scales[i].unit != total.unit || scales[i].tenths != total.tenths)
                return std::nullopt;
            sum += steps[i];
        }
        if (sum != steps[summedParts])
            return std::nullopt;
    }
    return words;
}

} // namespace

std::string SizeText(std::uint64_t bytes) {
    const Scale scale = ScaleFor(bytes);
    return Words(Steps(bytes, scale), scale);
}

std::vector<std::string> SizesText(const std::vector<std::uint64_t>& sizes, std::size_t summedParts) {
    if (sizes.empty())
        return {};
    const Scale largest = ScaleFor(*std::max_element(sizes.begin(), sizes.end()));
    const std::vector<Scale> common(sizes.size(), largest);
    // Beside gigabytes a smaller size reads best in its own unit ("2.0 GB" and "16 MB"): in
    // tenths of a gigabyte it would read 0.0 or, at best, a tenth far from what it is.
    if (largest.unit == kGigabyte) {
        std::vector<Scale> own;
        for (const std::uint64_t bytes : sizes)
            own.push_back(ScaleFor(bytes));
        if (std::optional<std::vector<std::string>> words = FaithfulWords(sizes, own, summedParts))
            return *words;
    }
    if (std::optional<std::vector<std::string>> words = FaithfulWords(sizes, common, summedParts))
        return *words;
    const Scale exact{1, false, "字节"};
    std::vector<std::string> words;
    for (const std::uint64_t bytes : sizes)
        words.push_back(Words(bytes, exact));
    return words;
}

} // namespace platform
