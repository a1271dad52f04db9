// An exact byte count as the messages word it (platform::SizesText): seven digits and more
// grouped by threes, "1,083,252".
#pragma once

#include <cstdint>
#include <string>

inline std::string Grouped(std::uint64_t bytes) {
    const std::string digits = std::to_string(bytes);
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (digits.size() >= 7 && i > 0 && (digits.size() - i) % 3 == 0)
            grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}
