/*
 * Checks preciseTanh against double-precision tanh rounded to float for a sweep of positive and
 * negative inputs, plus zero, saturating extremes and NaN.
 */
#include <gtest/gtest.h>

#include "engine/PreciseTanh.h"

#include <cmath>
#include <cstdint>
#include <cstring>

TEST (PreciseTanh, MatchesTanhRoundedFromDoublePrecision)
{
    // Steps through float bit patterns, taking every 1237th.
    for (std::uint32_t bits = 0x20000000u; bits < 0x41a00000u; bits += 1237u)
    {
        for (float sign : { 1.0f, -1.0f })
        {
            float x;
            std::memcpy (&x, &bits, sizeof (x));
            x *= sign;
            ASSERT_EQ (preciseTanh (x), (float) std::tanh ((double) x)) << x;
        }
    }
    EXPECT_EQ (preciseTanh (0.0f), 0.0f);
    EXPECT_EQ (preciseTanh (100.0f), 1.0f);
    EXPECT_EQ (preciseTanh (-100.0f), -1.0f);
    EXPECT_TRUE (std::isnan (preciseTanh (std::nanf (""))));
}
