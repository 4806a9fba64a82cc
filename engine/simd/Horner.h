#pragma once

#include <array>
#include <cstddef>

#include "engine/simd/SimdDispatch.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_HORNER_SSE2 1
#else
 #define ORVANEL_HORNER_SSE2 0
#endif

/** A polynomial c[0] + x (c[1] + x (c[2] + ...)) summed from the top, one multiply and one add
    a step in a fixed order: the one-value, two-lane and four-lane forms give the same bits,
    which the engine's own maths functions (and their batched forms) rely on. */
namespace Horner
{
    template <size_t n>
    inline double evaluate (double x, const std::array<double, n>& c) noexcept
    {
        static_assert (n > 0);
        auto p = c[n - 1];
        for (size_t i = n - 1; i-- > 0;)
            p = c[i] + x * p;
        return p;
    }

   #if ORVANEL_HORNER_SSE2
    template <size_t n>
    inline __m128d evaluate (__m128d x, const std::array<double, n>& c) noexcept
    {
        static_assert (n > 0);
        auto p = _mm_set1_pd (c[n - 1]);
        for (size_t i = n - 1; i-- > 0;)
            p = _mm_add_pd (_mm_set1_pd (c[i]), _mm_mul_pd (x, p));
        return p;
    }
   #endif

   #if ORVANEL_AVX2
    template <size_t n>
    ORVANEL_AVX2_FUNCTION inline __m256d evaluate (__m256d x, const std::array<double, n>& c) noexcept
    {
        static_assert (n > 0);
        auto p = _mm256_set1_pd (c[n - 1]);
        for (size_t i = n - 1; i-- > 0;)
            p = _mm256_add_pd (_mm256_set1_pd (c[i]), _mm256_mul_pd (x, p));
        return p;
    }
   #endif

   #if ORVANEL_AVX512
    template <size_t n>
    ORVANEL_AVX512_FUNCTION inline __m512d evaluate (__m512d x, const std::array<double, n>& c) noexcept
    {
        static_assert (n > 0);
        auto p = _mm512_set1_pd (c[n - 1]);
        for (size_t i = n - 1; i-- > 0;)
            p = _mm512_add_pd (_mm512_set1_pd (c[i]), _mm512_mul_pd (x, p));
        return p;
    }
   #endif
}
