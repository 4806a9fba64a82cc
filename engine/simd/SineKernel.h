#pragma once

#include "engine/simd/Horner.h"
#include "engine/simd/SimdDispatch.h"

#include <cstdint>
#include <cstring>
#include <limits>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_SINE_SSE2 1
#else
 #define ORVANEL_SINE_SSE2 0
#endif

/** The engine's sine and cosine: every sine the signal engine takes comes from here, so its
    sound does not depend on the C library, the CPU or the compiler's target flags.

    A float argument in radians is reduced to r in [-pi/4, pi/4] and a quadrant in double
    precision (pi/2 in two parts, the first short enough that k times it is exact), sin r or
    cos r is summed from its Taylor series (to r^15 and r^16: the first term left out is below
    1e-16 there), and the result is rounded to float once. The double result is within a few
    units of its last place, far below what the rounding to float can see: the float is the
    correctly rounded one but for a rare argument whose sine lies within about 1e-16 of the
    middle between two floats, and always within one float ulp (faithfully rounded).
    Guaranteed for |x| up to 2^20 radians; beyond, the reduction loses accuracy (the engine's
    arguments stay below 4 pi). NaN and infinities give NaN.

    Only additions, multiplications and a conversion, in a fixed order: the lane forms (two or
    four doubles a step) do exactly the scalar arithmetic lane for lane and give the same bits. The engine is built
    with -ffp-contract=off, so no compiler fuses a multiply and an add into a rounding of its
    own. */
namespace SineKernel
{
    namespace detail
    {
        constexpr double twoOverPi = 6.36619772367581382433e-01;
        constexpr double halfPiHi = 1.57079632673412561417e+00;   // 33 bits: k * halfPiHi is exact
        constexpr double halfPiLo = 6.07710050650619224932e-11;   // pi/2 - halfPiHi
        constexpr double roundingMagic = 6755399441055744.0;       // 1.5 x 2^52

        // Taylor coefficients in r^2: (-1)^n / (2n+1)! from r^3 and (-1)^n / (2n)! from r^4.
        constexpr std::array<double, 7> sineCoefficients { -1.0 / 6.0, 1.0 / 120.0, -1.0 / 5040.0, 1.0 / 362880.0,
                                                           -1.0 / 39916800.0, 1.0 / 6227020800.0, -1.0 / 1307674368000.0 };
        constexpr std::array<double, 7> cosineCoefficients { 1.0 / 24.0, -1.0 / 720.0, 1.0 / 40320.0, -1.0 / 3628800.0,
                                                             1.0 / 479001600.0, -1.0 / 87178291200.0, 1.0 / 20922789888000.0 };

        /** sin r for |r| <= pi/4, as r + r^3 (s3 + r^2 (s5 + ...)). */
        inline double sinPoly (double r) noexcept
        {
            const auto z = r * r;
            return r + r * (z * Horner::evaluate (z, sineCoefficients));
        }

        /** cos r for |r| <= pi/4, as 1 - r^2/2 + r^4 (c4 + r^2 (c6 + ...)). */
        inline double cosPoly (double r) noexcept
        {
            const auto z = r * r;
            return (1.0 - 0.5 * z) + (z * z) * Horner::evaluate (z, cosineCoefficients);
        }

        /** sin (x + quarterTurns x pi/2) in double, x reduced by the nearest multiple of pi/2. */
        inline double sineQuarterTurns (double x, std::int64_t quarterTurns) noexcept
        {
            const auto shifted = x * twoOverPi + roundingMagic;
            const auto k = shifted - roundingMagic;
            const auto r = (x - k * halfPiHi) - k * halfPiLo;

            // The low bits of the shifted value hold k (two's complement, modulo 4).
            std::int64_t bits;
            std::memcpy (&bits, &shifted, sizeof (bits));
            const auto quadrant = (bits + quarterTurns) & 3;

            const auto v = (quadrant & 1) != 0 ? cosPoly (r) : sinPoly (r);
            return (quadrant & 2) != 0 ? -v : v;
        }
    }

    /** sin x, x in radians. */
    inline float sine (float x) noexcept { return (float) detail::sineQuarterTurns ((double) x, 0); }

    /** cos x, x in radians: the sine a quarter turn on, with the same reduction. */
    inline float cosine (float x) noexcept { return (float) detail::sineQuarterTurns ((double) x, 1); }

    /** sin x and cos x of a double argument, in double precision (for filter designs worked
        out in double), from the same reduction and series: within about 1e-16 of the true value
        for |x| up to 2^20 radians. */
    inline double sineOfDouble (double x) noexcept { return detail::sineQuarterTurns (x, 0); }
    inline double cosineOfDouble (double x) noexcept { return detail::sineQuarterTurns (x, 1); }

    /** tan x as the ratio of the two, in double precision (filter tunings), and of a float
        argument rounded once: within a unit or two of the last double place away from the poles. */
    inline double tangentOfDouble (double x) noexcept { return sineOfDouble (x) / cosineOfDouble (x); }
    inline float tangent (float x) noexcept { return (float) tangentOfDouble ((double) x); }

   #if ORVANEL_SINE_SSE2
    namespace detail
    {
        /** sinPoly and cosPoly of two doubles. */
        inline __m128d sinPolyPair (__m128d r, __m128d z) noexcept
        {
            return _mm_add_pd (r, _mm_mul_pd (r, _mm_mul_pd (z, Horner::evaluate (z, sineCoefficients))));
        }

        inline __m128d cosPolyPair (__m128d z) noexcept
        {
            return _mm_add_pd (_mm_sub_pd (_mm_set1_pd (1.0), _mm_mul_pd (_mm_set1_pd (0.5), z)),
                               _mm_mul_pd (_mm_mul_pd (z, z), Horner::evaluate (z, cosineCoefficients)));
        }

        /** sineQuarterTurns of two doubles: each lane sums the series its quadrant asks for. */
        inline __m128d sineQuarterTurnsPair (__m128d x, std::int64_t quarterTurns) noexcept
        {
            const auto magic = _mm_set1_pd (roundingMagic);
            const auto shifted = _mm_add_pd (_mm_mul_pd (x, _mm_set1_pd (twoOverPi)), magic);
            const auto k = _mm_sub_pd (shifted, magic);
            const auto r = _mm_sub_pd (_mm_sub_pd (x, _mm_mul_pd (k, _mm_set1_pd (halfPiHi))),
                                       _mm_mul_pd (k, _mm_set1_pd (halfPiLo)));
            const auto z = _mm_mul_pd (r, r);

            const auto quadrant = _mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (quarterTurns));
            const auto one = _mm_set1_epi64x (1), two = _mm_set1_epi64x (2);
            // All ones in a lane whose bit is set (64-bit compare built from 32-bit halves:
            // the high half of (quadrant & bit) is always 0).
            const auto odd = _mm_castsi128_pd (_mm_shuffle_epi32 (_mm_cmpeq_epi32 (_mm_and_si128 (quadrant, one), one),
                                                                  _MM_SHUFFLE (2, 2, 0, 0)));
            const auto flip = _mm_castsi128_pd (_mm_shuffle_epi32 (_mm_cmpeq_epi32 (_mm_and_si128 (quadrant, two), two),
                                                                   _MM_SHUFFLE (2, 2, 0, 0)));

            // Neighbouring arguments mostly share a quadrant: then only its series is summed.
            const auto oddLanes = _mm_movemask_pd (odd);
            const auto v = oddLanes == 0 ? sinPolyPair (r, z)
                         : oddLanes == 3 ? cosPolyPair (z)
                                         : _mm_or_pd (_mm_and_pd (odd, cosPolyPair (z)), _mm_andnot_pd (odd, sinPolyPair (r, z)));
            return _mm_xor_pd (v, _mm_and_pd (flip, _mm_set1_pd (-0.0)));
        }

        inline __m128 sineQuarterTurnsFour (__m128 x, std::int64_t quarterTurns) noexcept
        {
            const auto low = _mm_cvtpd_ps (sineQuarterTurnsPair (_mm_cvtps_pd (x), quarterTurns));
            const auto high = _mm_cvtpd_ps (sineQuarterTurnsPair (_mm_cvtps_pd (_mm_movehl_ps (x, x)), quarterTurns));
            return _mm_movelh_ps (low, high);
        }
    }

    /** Four sines (cosines) in one step, lane for lane the scalar result. */
    inline __m128 sine (__m128 x) noexcept { return detail::sineQuarterTurnsFour (x, 0); }
    inline __m128 cosine (__m128 x) noexcept { return detail::sineQuarterTurnsFour (x, 1); }
   #endif

   #if ORVANEL_AVX2
    namespace detail
    {
        ORVANEL_AVX2_FUNCTION inline __m256d sinPolyQuad (__m256d r, __m256d z) noexcept
        {
            return _mm256_add_pd (r, _mm256_mul_pd (r, _mm256_mul_pd (z, Horner::evaluate (z, sineCoefficients))));
        }

        ORVANEL_AVX2_FUNCTION inline __m256d cosPolyQuad (__m256d z) noexcept
        {
            return _mm256_add_pd (_mm256_sub_pd (_mm256_set1_pd (1.0), _mm256_mul_pd (_mm256_set1_pd (0.5), z)),
                                  _mm256_mul_pd (_mm256_mul_pd (z, z), Horner::evaluate (z, cosineCoefficients)));
        }

        /** sineQuarterTurnsPair in four lanes. */
        ORVANEL_AVX2_FUNCTION inline __m256d sineQuarterTurnsQuad (__m256d x, std::int64_t quarterTurns) noexcept
        {
            const auto magic = _mm256_set1_pd (roundingMagic);
            const auto shifted = _mm256_add_pd (_mm256_mul_pd (x, _mm256_set1_pd (twoOverPi)), magic);
            const auto k = _mm256_sub_pd (shifted, magic);
            const auto r = _mm256_sub_pd (_mm256_sub_pd (x, _mm256_mul_pd (k, _mm256_set1_pd (halfPiHi))),
                                          _mm256_mul_pd (k, _mm256_set1_pd (halfPiLo)));
            const auto z = _mm256_mul_pd (r, r);

            const auto quadrant = _mm256_add_epi64 (_mm256_castpd_si256 (shifted), _mm256_set1_epi64x (quarterTurns));
            const auto one = _mm256_set1_epi64x (1), two = _mm256_set1_epi64x (2);
            const auto odd = _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_and_si256 (quadrant, one), one));
            const auto flip = _mm256_castsi256_pd (_mm256_cmpeq_epi64 (_mm256_and_si256 (quadrant, two), two));

            const auto oddLanes = _mm256_movemask_pd (odd);
            const auto v = oddLanes == 0 ? sinPolyQuad (r, z)
                         : oddLanes == 15 ? cosPolyQuad (z)
                                          : _mm256_blendv_pd (sinPolyQuad (r, z), cosPolyQuad (z), odd);
            return _mm256_xor_pd (v, _mm256_and_pd (flip, _mm256_set1_pd (-0.0)));
        }

        /** out[i] = sin or cos (in[i]) for i < n, four at a time in AVX2 lanes. */
        ORVANEL_AVX2_FUNCTION inline void sineArrayWide (const float* in, float* out, int n, std::int64_t quarterTurns) noexcept
        {
            int i = 0;
            for (; i + 4 <= n; i += 4)
                _mm_storeu_ps (out + i, _mm256_cvtpd_ps (sineQuarterTurnsQuad (_mm256_cvtps_pd (_mm_loadu_ps (in + i)), quarterTurns)));
            for (; i < n; ++i)
                out[i] = (float) sineQuarterTurns ((double) in[i], quarterTurns);
        }
    }
   #endif

   #if ORVANEL_AVX512
    namespace detail
    {
        ORVANEL_AVX512_FUNCTION inline __m512d sinPolyOct (__m512d r, __m512d z) noexcept
        {
            return _mm512_add_pd (r, _mm512_mul_pd (r, _mm512_mul_pd (z, Horner::evaluate (z, sineCoefficients))));
        }

        ORVANEL_AVX512_FUNCTION inline __m512d cosPolyOct (__m512d z) noexcept
        {
            return _mm512_add_pd (_mm512_sub_pd (_mm512_set1_pd (1.0), _mm512_mul_pd (_mm512_set1_pd (0.5), z)),
                                  _mm512_mul_pd (_mm512_mul_pd (z, z), Horner::evaluate (z, cosineCoefficients)));
        }

        /** sineQuarterTurnsQuad in eight lanes. */
        ORVANEL_AVX512_FUNCTION inline __m512d sineQuarterTurnsOct (__m512d x, std::int64_t quarterTurns) noexcept
        {
            const auto magic = _mm512_set1_pd (roundingMagic);
            const auto shifted = _mm512_add_pd (_mm512_mul_pd (x, _mm512_set1_pd (twoOverPi)), magic);
            const auto k = _mm512_sub_pd (shifted, magic);
            const auto r = _mm512_sub_pd (_mm512_sub_pd (x, _mm512_mul_pd (k, _mm512_set1_pd (halfPiHi))),
                                          _mm512_mul_pd (k, _mm512_set1_pd (halfPiLo)));
            const auto z = _mm512_mul_pd (r, r);

            const auto quadrant = _mm512_add_epi64 (_mm512_castpd_si512 (shifted), _mm512_set1_epi64 (quarterTurns));
            const auto odd = _mm512_test_epi64_mask (quadrant, _mm512_set1_epi64 (1));
            const auto flip = _mm512_test_epi64_mask (quadrant, _mm512_set1_epi64 (2));

            const auto v = odd == 0 ? sinPolyOct (r, z)
                         : odd == 0xff ? cosPolyOct (z)
                                       : _mm512_mask_blend_pd (odd, sinPolyOct (r, z), cosPolyOct (z));
            // The sign flipped where the quadrant says so, as the scalar form negates.
            const auto bits = _mm512_castpd_si512 (v);
            return _mm512_castsi512_pd (_mm512_mask_xor_epi64 (bits, flip, bits, _mm512_set1_epi64 (std::numeric_limits<std::int64_t>::min())));
        }

        /** sineArrayWide eight at a time in AVX-512 lanes, the rest in AVX2 ones. */
        ORVANEL_AVX512_FUNCTION inline void sineArrayWidest (const float* in, float* out, int n, std::int64_t quarterTurns) noexcept
        {
            int i = 0;
            for (; i + 8 <= n; i += 8)
                _mm256_storeu_ps (out + i, _mm512_maskz_cvtpd_ps (SimdDispatch::allLanes, sineQuarterTurnsOct (_mm512_maskz_cvtps_pd (SimdDispatch::allLanes, _mm256_loadu_ps (in + i)), quarterTurns)));
            sineArrayWide (in + i, out + i, n - i, quarterTurns);
        }
    }
   #endif

    namespace detail
    {
        /** out[i] = sin or cos (in[i]) for i < n in the narrow lanes (the scalar form without
            SSE2); in and out may be the same array. */
        inline void sineArrayNarrow (const float* in, float* out, int n, std::int64_t quarterTurns) noexcept
        {
            int i = 0;
           #if ORVANEL_SINE_SSE2
            for (; i + 4 <= n; i += 4)
                _mm_storeu_ps (out + i, sineQuarterTurnsFour (_mm_loadu_ps (in + i), quarterTurns));
           #endif
            for (; i < n; ++i)
                out[i] = (float) sineQuarterTurns ((double) in[i], quarterTurns);
        }

        inline void sineArray (const float* in, float* out, int n, std::int64_t quarterTurns) noexcept
        {
           #if ORVANEL_AVX512
            if (SimdDispatch::useWidestLanes())
            {
                sineArrayWidest (in, out, n, quarterTurns);
                return;
            }
           #endif
           #if ORVANEL_AVX2
            if (SimdDispatch::useWideLanes())
            {
                sineArrayWide (in, out, n, quarterTurns);
                return;
            }
           #endif
            sineArrayNarrow (in, out, n, quarterTurns);
        }
    }

    /** Four and eight sines of consecutive floats: out[i] = sine (in[i]). */
    inline void sine4 (const float* in, float* out) noexcept { detail::sineArrayNarrow (in, out, 4, 0); }
    inline void sine8 (const float* in, float* out) noexcept { detail::sineArrayNarrow (in, out, 8, 0); }

    /** out[i] = sine (in[i]), or cosine, for i < n, in the widest lanes the CPU has (the same
        bits whichever); in and out may be the same array. */
    inline void sine (const float* in, float* out, int n) noexcept { detail::sineArray (in, out, n, 0); }
    inline void cosine (const float* in, float* out, int n) noexcept { detail::sineArray (in, out, n, 1); }
}
