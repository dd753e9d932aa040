#pragma once
// Numbers read from files (tables, layouts, sheets, particles, armatures) pass
// through here: NaN and infinities become the fallback and magnitudes are held
// within 1e9, so every later float-to-int cast is defined and no comparison is
// fooled by NaN.

#include <algorithm>
#include <cmath>

namespace eng {

constexpr double kMaxFileNumber = 1e9;

inline float FileNumber(double v, float fallback = 0.0f) {
    if (!std::isfinite(v)) return fallback;
    return static_cast<float>(std::clamp(v, -kMaxFileNumber, kMaxFileNumber));
}

} // namespace eng
