// Stored reals are floats: every value is rounded to a float when it is stored, and one that is
// not finite there is not stored at all, so the field keeps what it held.
#pragma once

#include <cmath>

namespace corvane {

inline bool Store(float& target, double value) {
    const float f = static_cast<float>(value);
    if (!std::isfinite(f)) return false;
    target = f;
    return true;
}

// Arithmetic done in floats, one rounding per operation.
inline float F(double value) { return static_cast<float>(value); }

}  // namespace corvane
