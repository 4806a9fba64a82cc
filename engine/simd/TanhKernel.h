#pragma once

#include "engine/PreciseTanh.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/SimdDispatch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_TANH_SSE2 1
#else
 #define ORVANEL_TANH_SSE2 0
#endif

/** preciseTanh of many floats at once, two lanes at a time in double precision.

    The same formula as preciseTanh - (e - 1) / (e + 1) with e = exp (2x) in double, the cubic
    series below |x| = 0.0005, +-1 beyond |x| = 10 - with the same exponential (ExpKernel).
    preciseTanh and the two- and four-lane paths do the same arithmetic lane for lane. */
namespace TanhKernel
{
   #if ORVANEL_TANH_SSE2
    inline __m128d tanhPairSse2 (__m128d d) noexcept
    {
        using namespace ExpKernel::detail;
        const auto absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffll));
        const auto ten = _mm_set1_pd (10.0);
        const auto clamped = _mm_max_pd (_mm_min_pd (d, ten), _mm_set1_pd (-10.0));
        const auto y = _mm_add_pd (clamped, clamped);

        const auto magic = _mm_set1_pd (roundingMagic);
        const auto shifted = _mm_add_pd (_mm_mul_pd (y, _mm_set1_pd (log2e)), magic);
        const auto k = _mm_sub_pd (shifted, magic);
        const auto r = _mm_sub_pd (_mm_sub_pd (y, _mm_mul_pd (k, _mm_set1_pd (ln2Hi))), _mm_mul_pd (k, _mm_set1_pd (ln2Lo)));

        const auto p = Horner::evaluate (r, expCoefficients);

        // 2^k from the low mantissa bits of the shifted value (k + 2^51 there).
        const auto scaleBits = _mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (1023)), 52);
        const auto e = _mm_mul_pd (p, _mm_castsi128_pd (scaleBits));
        const auto one = _mm_set1_pd (1.0);
        const auto t = _mm_div_pd (_mm_sub_pd (e, one), _mm_add_pd (e, one));

        // The cubic series near 0 (worked out only when a lane needs it) and the saturated ends,
        // as preciseTanh has them.
        const auto small = _mm_cmplt_pd (_mm_and_pd (d, absMask), _mm_set1_pd (0.0005));
        const auto cube = _mm_movemask_pd (small) != 0 ? _mm_sub_pd (d, _mm_div_pd (_mm_mul_pd (_mm_mul_pd (d, d), d), _mm_set1_pd (3.0)))
                                                       : t;
        const auto high = _mm_cmpgt_pd (d, ten);
        const auto low = _mm_cmplt_pd (d, _mm_set1_pd (-10.0));
        auto result = _mm_or_pd (_mm_and_pd (small, cube), _mm_andnot_pd (small, t));
        result = _mm_or_pd (_mm_and_pd (high, one), _mm_andnot_pd (high, result));
        result = _mm_or_pd (_mm_and_pd (low, _mm_set1_pd (-1.0)), _mm_andnot_pd (low, result));
        // A NaN stays NaN (the clamps above would have turned it into a number).
        const auto isNan = _mm_cmpunord_pd (d, d);
        return _mm_or_pd (_mm_and_pd (isNan, d), _mm_andnot_pd (isNan, result));
    }
   #endif

   #if ORVANEL_AVX2
    /** tanhPairSse2 in four lanes. */
    ORVANEL_AVX2_FUNCTION inline __m256d tanhQuad (__m256d d) noexcept
    {
        using namespace ExpKernel::detail;
        const auto absMask = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffll));
        const auto ten = _mm256_set1_pd (10.0);
        const auto clamped = _mm256_max_pd (_mm256_min_pd (d, ten), _mm256_set1_pd (-10.0));
        const auto y = _mm256_add_pd (clamped, clamped);

        const auto magic = _mm256_set1_pd (roundingMagic);
        const auto shifted = _mm256_add_pd (_mm256_mul_pd (y, _mm256_set1_pd (log2e)), magic);
        const auto k = _mm256_sub_pd (shifted, magic);
        const auto r = _mm256_sub_pd (_mm256_sub_pd (y, _mm256_mul_pd (k, _mm256_set1_pd (ln2Hi))), _mm256_mul_pd (k, _mm256_set1_pd (ln2Lo)));

        const auto p = Horner::evaluate (r, expCoefficients);
        const auto scaleBits = _mm256_slli_epi64 (_mm256_add_epi64 (_mm256_castpd_si256 (shifted), _mm256_set1_epi64x (1023)), 52);
        const auto e = _mm256_mul_pd (p, _mm256_castsi256_pd (scaleBits));
        const auto one = _mm256_set1_pd (1.0);
        const auto t = _mm256_div_pd (_mm256_sub_pd (e, one), _mm256_add_pd (e, one));

        const auto small = _mm256_cmp_pd (_mm256_and_pd (d, absMask), _mm256_set1_pd (0.0005), _CMP_LT_OQ);
        const auto cube = _mm256_movemask_pd (small) != 0
                              ? _mm256_sub_pd (d, _mm256_div_pd (_mm256_mul_pd (_mm256_mul_pd (d, d), d), _mm256_set1_pd (3.0)))
                              : t;
        const auto high = _mm256_cmp_pd (d, ten, _CMP_GT_OQ);
        const auto low = _mm256_cmp_pd (d, _mm256_set1_pd (-10.0), _CMP_LT_OQ);
        auto result = _mm256_blendv_pd (t, cube, small);
        result = _mm256_blendv_pd (result, one, high);
        result = _mm256_blendv_pd (result, _mm256_set1_pd (-1.0), low);
        const auto isNan = _mm256_cmp_pd (d, d, _CMP_UNORD_Q);
        return _mm256_blendv_pd (result, d, isNan);
    }

    ORVANEL_AVX2_FUNCTION inline void tanhWide (const float* in, float* out, int n) noexcept
    {
        int i = 0;
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps (out + i, _mm256_cvtpd_ps (tanhQuad (_mm256_cvtps_pd (_mm_loadu_ps (in + i)))));
        for (; i < n; ++i)
            out[i] = preciseTanh (in[i]);
    }
   #endif

   #if ORVANEL_AVX512
    /** tanhQuad in eight lanes. */
    ORVANEL_AVX512_FUNCTION inline __m512d tanhOct (__m512d d) noexcept
    {
        using namespace ExpKernel::detail;
        const auto ten = _mm512_set1_pd (10.0), minusTen = _mm512_set1_pd (-10.0);
        const auto clamped = _mm512_maskz_max_pd (SimdDispatch::allLanes, _mm512_maskz_min_pd (SimdDispatch::allLanes, d, ten), minusTen);
        const auto y = _mm512_add_pd (clamped, clamped);

        const auto magic = _mm512_set1_pd (roundingMagic);
        const auto shifted = _mm512_add_pd (_mm512_mul_pd (y, _mm512_set1_pd (log2e)), magic);
        const auto k = _mm512_sub_pd (shifted, magic);
        const auto r = _mm512_sub_pd (_mm512_sub_pd (y, _mm512_mul_pd (k, _mm512_set1_pd (ln2Hi))), _mm512_mul_pd (k, _mm512_set1_pd (ln2Lo)));

        const auto p = Horner::evaluate (r, expCoefficients);
        const auto scaleBits = _mm512_maskz_slli_epi64 (SimdDispatch::allLanes, _mm512_add_epi64 (_mm512_castpd_si512 (shifted), _mm512_set1_epi64 (1023)), 52);
        const auto e = _mm512_mul_pd (p, _mm512_castsi512_pd (scaleBits));
        const auto one = _mm512_set1_pd (1.0);
        const auto t = _mm512_div_pd (_mm512_sub_pd (e, one), _mm512_add_pd (e, one));

        const auto magnitude = _mm512_castsi512_pd (_mm512_and_epi64 (_mm512_castpd_si512 (d), _mm512_set1_epi64 (0x7fffffffffffffffll)));
        const auto small = _mm512_cmp_pd_mask (magnitude, _mm512_set1_pd (0.0005), _CMP_LT_OQ);
        const auto cube = small != 0 ? _mm512_sub_pd (d, _mm512_div_pd (_mm512_mul_pd (_mm512_mul_pd (d, d), d), _mm512_set1_pd (3.0)))
                                     : t;
        auto result = _mm512_mask_blend_pd (small, t, cube);
        result = _mm512_mask_blend_pd (_mm512_cmp_pd_mask (d, ten, _CMP_GT_OQ), result, one);
        result = _mm512_mask_blend_pd (_mm512_cmp_pd_mask (d, minusTen, _CMP_LT_OQ), result, _mm512_set1_pd (-1.0));
        return _mm512_mask_blend_pd (_mm512_cmp_pd_mask (d, d, _CMP_UNORD_Q), result, d);
    }

    /** tanhWide eight at a time in AVX-512 lanes, the rest in AVX2 ones. */
    ORVANEL_AVX512_FUNCTION inline void tanhWidest (const float* in, float* out, int n) noexcept
    {
        int i = 0;
        for (; i + 8 <= n; i += 8)
            _mm256_storeu_ps (out + i, _mm512_maskz_cvtpd_ps (SimdDispatch::allLanes, tanhOct (_mm512_maskz_cvtps_pd (SimdDispatch::allLanes, _mm256_loadu_ps (in + i)))));
        tanhWide (in + i, out + i, n - i);
    }
   #endif

    /** out[i] = preciseTanh (in[i]) for i < n in the narrow lanes; in and out may be the same. */
    inline void tanhNarrow (const float* in, float* out, int n) noexcept
    {
        int i = 0;
       #if ORVANEL_TANH_SSE2
        for (; i + 4 <= n; i += 4)
        {
            const auto x = _mm_loadu_ps (in + i);
            const auto lowHalf = _mm_cvtpd_ps (tanhPairSse2 (_mm_cvtps_pd (x)));
            const auto highHalf = _mm_cvtpd_ps (tanhPairSse2 (_mm_cvtps_pd (_mm_movehl_ps (x, x))));
            _mm_storeu_ps (out + i, _mm_movelh_ps (lowHalf, highHalf));
        }
       #endif
        for (; i < n; ++i)
            out[i] = preciseTanh (in[i]);
    }

    /** out[i] = preciseTanh (in[i]) for i < n, in the widest lanes the CPU has (the same bits
        whichever); in and out may be the same array. */
    inline void tanh (const float* in, float* out, int n) noexcept
    {
       #if ORVANEL_AVX512
        if (SimdDispatch::useWidestLanes())
        {
            tanhWidest (in, out, n);
            return;
        }
       #endif
       #if ORVANEL_AVX2
        if (SimdDispatch::useWideLanes())
        {
            tanhWide (in, out, n);
            return;
        }
       #endif
        tanhNarrow (in, out, n);
    }
}
