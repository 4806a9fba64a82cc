#pragma once

#include <algorithm>

/** Smoothstep 3c^2 - 2c^3 with c = clamp (t, 0, 1). */
inline float smoothstep (float t) noexcept
{
    const float c = std::clamp (t, 0.0f, 1.0f);
    return c * c * (3.0f - 2.0f * c);
}

/** Rational tanh approximation; the input is limited to +-3 where it meets +-1. */
inline float padeTanh (float x) noexcept
{
    const float c = std::clamp (x, -3.0f, 3.0f);
    return c * (c * c + 27.0f) / (9.0f * c * c + 27.0f + 0.000001f);
}
