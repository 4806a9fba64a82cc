#pragma once

#include "engine/simd/SimdDispatch.h"

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_LAGRANGE_SSE2 1
#else
 #define ORVANEL_LAGRANGE_SSE2 0
#endif

/** Third-order Lagrange interpolation of many located reads at once: four reads per SSE2 step
    (eight per AVX2 step where the CPU has it), each lane doing exactly the arithmetic of the
    one-read version (same operations, same order, no fused multiply-add), so a read gives the
    same float whichever way it is done. */
namespace LagrangeKernel
{
    /** One read: its first of four samples and the fraction (between 0 and 2). */
    struct Tap
    {
        const float* samples;
        float fraction;
    };

    inline float interpolateOne (const float* samples, float fraction) noexcept
    {
        const auto d1 = fraction - 1.f;
        const auto d2 = fraction - 2.f;
        const auto d3 = fraction - 3.f;

        const auto c1 = -d1 * d2 * d3 / 6.f;
        const auto c2 = d2 * d3 * 0.5f;
        const auto c3 = -d1 * d3 * 0.5f;
        const auto c4 = d1 * d2 / 6.f;

        return samples[0] * c1 + fraction * (samples[1] * c2 + samples[2] * c3 + samples[3] * c4);
    }

   #if ORVANEL_LAGRANGE_SSE2
    /** Four reads from their first samples and fractions. */
    inline __m128 interpolateFour (const float* s0, const float* s1, const float* s2, const float* s3, __m128 f) noexcept
    {
        auto v1 = _mm_loadu_ps (s0);
        auto v2 = _mm_loadu_ps (s1);
        auto v3 = _mm_loadu_ps (s2);
        auto v4 = _mm_loadu_ps (s3);
        _MM_TRANSPOSE4_PS (v1, v2, v3, v4);   // now v1 holds every tap's first sample, and so on

        const auto d1 = _mm_sub_ps (f, _mm_set1_ps (1.f));
        const auto d2 = _mm_sub_ps (f, _mm_set1_ps (2.f));
        const auto d3 = _mm_sub_ps (f, _mm_set1_ps (3.f));
        const auto minusD1 = _mm_xor_ps (d1, _mm_set1_ps (-0.0f));
        const auto six = _mm_set1_ps (6.f), half = _mm_set1_ps (0.5f);

        const auto c1 = _mm_div_ps (_mm_mul_ps (_mm_mul_ps (minusD1, d2), d3), six);
        const auto c2 = _mm_mul_ps (_mm_mul_ps (d2, d3), half);
        const auto c3 = _mm_mul_ps (_mm_mul_ps (minusD1, d3), half);
        const auto c4 = _mm_div_ps (_mm_mul_ps (d1, d2), six);

        const auto inner = _mm_add_ps (_mm_add_ps (_mm_mul_ps (v2, c2), _mm_mul_ps (v3, c3)), _mm_mul_ps (v4, c4));
        return _mm_add_ps (_mm_mul_ps (v1, c1), _mm_mul_ps (f, inner));
    }

    inline __m128 interpolateFour (const Tap* taps) noexcept
    {
        return interpolateFour (taps[0].samples, taps[1].samples, taps[2].samples, taps[3].samples,
                                _mm_setr_ps (taps[0].fraction, taps[1].fraction, taps[2].fraction, taps[3].fraction));
    }
   #endif

    /** out[i] = the interpolated value of taps[i], for i < n. */
    inline void interpolate (const Tap* taps, float* out, int n) noexcept
    {
        int i = 0;
       #if ORVANEL_LAGRANGE_SSE2
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps (out + i, interpolateFour (taps + i));
       #endif
        for (; i < n; ++i)
            out[i] = interpolateOne (taps[i].samples, taps[i].fraction);
    }

    /** The same for reads of one line given as first samples (base + starts[i]) and fractions,
        in the narrow lanes. */
    inline void interpolateNarrow (const float* base, const int* starts, const float* fractions, float* out, int n) noexcept
    {
        int i = 0;
       #if ORVANEL_LAGRANGE_SSE2
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps (out + i, interpolateFour (base + starts[i], base + starts[i + 1], base + starts[i + 2],
                                                     base + starts[i + 3], _mm_loadu_ps (fractions + i)));
       #endif
        for (; i < n; ++i)
            out[i] = interpolateOne (base + starts[i], fractions[i]);
    }

   #if ORVANEL_AVX2
    /** interpolateFour of eight reads: taps i and i + 4 share a 128-bit half. */
    ORVANEL_AVX2_FUNCTION inline __m256 interpolateEight (const float* base, const int* starts, __m256 f) noexcept
    {
        const auto pair = [base, starts] (int i) ORVANEL_AVX2_FUNCTION
        {
            return _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (base + starts[i])),
                                         _mm_loadu_ps (base + starts[i + 4]), 1);
        };
        const auto a0 = pair (0), a1 = pair (1), a2 = pair (2), a3 = pair (3);
        const auto t0 = _mm256_unpacklo_ps (a0, a1), t1 = _mm256_unpackhi_ps (a0, a1);
        const auto t2 = _mm256_unpacklo_ps (a2, a3), t3 = _mm256_unpackhi_ps (a2, a3);
        const auto v1 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (1, 0, 1, 0));   // every tap's first sample
        const auto v2 = _mm256_shuffle_ps (t0, t2, _MM_SHUFFLE (3, 2, 3, 2));
        const auto v3 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (1, 0, 1, 0));
        const auto v4 = _mm256_shuffle_ps (t1, t3, _MM_SHUFFLE (3, 2, 3, 2));

        const auto d1 = _mm256_sub_ps (f, _mm256_set1_ps (1.f));
        const auto d2 = _mm256_sub_ps (f, _mm256_set1_ps (2.f));
        const auto d3 = _mm256_sub_ps (f, _mm256_set1_ps (3.f));
        const auto minusD1 = _mm256_xor_ps (d1, _mm256_set1_ps (-0.0f));
        const auto six = _mm256_set1_ps (6.f), half = _mm256_set1_ps (0.5f);

        const auto c1 = _mm256_div_ps (_mm256_mul_ps (_mm256_mul_ps (minusD1, d2), d3), six);
        const auto c2 = _mm256_mul_ps (_mm256_mul_ps (d2, d3), half);
        const auto c3 = _mm256_mul_ps (_mm256_mul_ps (minusD1, d3), half);
        const auto c4 = _mm256_div_ps (_mm256_mul_ps (d1, d2), six);

        const auto inner = _mm256_add_ps (_mm256_add_ps (_mm256_mul_ps (v2, c2), _mm256_mul_ps (v3, c3)), _mm256_mul_ps (v4, c4));
        return _mm256_add_ps (_mm256_mul_ps (v1, c1), _mm256_mul_ps (f, inner));
    }

    ORVANEL_AVX2_FUNCTION inline void interpolateWide (const float* base, const int* starts, const float* fractions,
                                                       float* out, int n) noexcept
    {
        int i = 0;
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps (out + i, interpolateEight (base, starts + i, _mm256_loadu_ps (fractions + i)));
        interpolateNarrow (base, starts + i, fractions + i, out + i, n - i);
    }
   #endif

    /** out[i] = the read of base + starts[i] at fractions[i], for i < n, in the widest lanes the
        CPU has (the same bits whichever). */
    inline void interpolate (const float* base, const int* starts, const float* fractions, float* out, int n) noexcept
    {
       #if ORVANEL_AVX2
        if (SimdDispatch::useWideLanes())
        {
            interpolateWide (base, starts, fractions, out, n);
            return;
        }
       #endif
        interpolateNarrow (base, starts, fractions, out, n);
    }
}
