#pragma once

#include "engine/simd/SimdDispatch.h"

/** The paths the batched maths can take on this machine, for tests that hear each of them: the
    widest the CPU has (AVX-512 where present), AVX2 alone, and the narrow lanes. A path the CPU
    lacks falls back to the next narrower one, which the tests then hear twice. */
namespace LanePath
{
    enum Path { widest, wide, narrow };
    constexpr Path all[] = { widest, wide, narrow };

    inline void use (Path path) noexcept
    {
        SimdDispatch::allowWideLanes (path != narrow);
        SimdDispatch::allowWidestLanes (path == widest);
    }

    inline const char* name (Path path) noexcept
    {
        return path == widest ? "widest" : path == wide ? "wide" : "narrow";
    }
}
