#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>

/** Distance of a float from an exact value, in units of the float spacing at that value: the
    measure of the engine's own maths functions against double-precision ones. */
inline double ulpsFrom (float value, double exact)
{
    const auto magnitude = std::max ((float) std::abs (exact), FLT_MIN);
    int exponent = 0;
    std::frexp (magnitude, &exponent);
    return std::abs ((double) value - exact) / std::ldexp (1.0, exponent - 24);
}

/** Largest error that still rounds to the nearest float but for an exact value closer to the
    middle between two floats than double precision can tell. */
constexpr double correctlyRoundedUlps = 0.5 + 1.0e-6;
