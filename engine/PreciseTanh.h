#pragma once

#include "engine/simd/ExpKernel.h"

#include <cmath>

/** tanh of a float, evaluated in double precision and rounded once: as exact as a float
    result can be, and about twice as fast here as the single-precision library call. */
inline float preciseTanh (float x) noexcept
{
    const double d = x;

    if (std::abs (d) < 0.0005)
        return (float) (d - d * d * d / 3.0);   // the series: exact to float precision here

    if (d > 10.0)
        return 1.0f;
    if (d < -10.0)
        return -1.0f;

    const double e = ExpKernel::exp (2.0 * d);
    return (float) ((e - 1.0) / (e + 1.0));
}
