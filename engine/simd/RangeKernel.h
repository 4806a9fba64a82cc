#pragma once

#include <algorithm>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_RANGE_SSE2 1
#else
 #define ORVANEL_RANGE_SSE2 0
#endif

namespace RangeKernel
{
    /** Widens [lowestSoFar, highestSoFar] to take in a[0..n). For values that are never NaN
        (read times, pans), so the order of the comparisons does not matter and four run at a
        time. */
    inline void widen (const float* a, int n, float& lowestSoFar, float& highestSoFar) noexcept
    {
        // Kept in registers: written through the references, every step would wait for the last store.
        float lowest = lowestSoFar, highest = highestSoFar;
        int i = 0;
       #if ORVANEL_RANGE_SSE2
        constexpr int lanes = 4;
        if (n >= lanes)
        {
            auto low = _mm_loadu_ps (a), high = low;
            for (i = lanes; i + lanes <= n; i += lanes)
            {
                const auto x = _mm_loadu_ps (a + i);
                low = _mm_min_ps (low, x);
                high = _mm_max_ps (high, x);
            }
            float lows[lanes], highs[lanes];
            _mm_storeu_ps (lows, low);
            _mm_storeu_ps (highs, high);
            for (int k = 0; k < lanes; ++k)
            {
                lowest = std::min (lowest, lows[k]);
                highest = std::max (highest, highs[k]);
            }
        }
       #endif
        for (; i < n; ++i)
        {
            lowest = std::min (lowest, a[i]);
            highest = std::max (highest, a[i]);
        }
        lowestSoFar = lowest;
        highestSoFar = highest;
    }
}
