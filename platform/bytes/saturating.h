#pragma once
// Sizes counted from what a file declares: sums and products that stop at the largest number
// rather than wrap, so that a huge declaration compares as huge against any limit.

#include <climits>
#include <cstdint>

namespace platform {

inline uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

inline uint64_t SaturatingMul(uint64_t a, uint64_t b) {
    uint64_t product = 0;
    return __builtin_mul_overflow(a, b, &product) ? UINT64_MAX : product;
}

// Times from files (delays in ms or hundredths) summed in an int: past either end the sum stays
// at that end rather than wrapping to the other sign.
inline int SaturatingAddInt(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? INT_MAX : INT_MIN;
}

} // namespace platform
