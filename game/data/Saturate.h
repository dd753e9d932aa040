#pragma once
// A table may hold any value its 32-bit field takes, 2^31 - 1 among them: the
// sums, products and scalings the game forms from table values saturate at the
// int range rather than overflow (undefined behaviour for a signed sum, and for
// a float out of range converted back to int).

#include <algorithm>
#include <cmath>
#include <cstdint>

// Exact in 64 bits: any product of two 32-bit values plus a few more.
inline int32_t SaturateToInt32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// base + level x perLevel, the shape of every levelled figure.
inline int32_t SaturatedLevelled(int64_t base, int64_t level, int64_t perLevel) {
    return SaturateToInt32(base + level * perLevel);
}

// A float figure truncated toward zero like a cast, but kept in range (NaN: 0).
// Takes float: the float arithmetic before it stays what it was.
inline int32_t SaturatedFromFloat(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483648.0f) return INT32_MAX;
    if (v < -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(v);
}
