#pragma once

#include "engine/simd/Horner.h"

#include <cstdint>
#include <cstring>
#include <limits>

/** The engine's exponential, and the powers of 10 and 2 built on it: the gains, glides and
    coefficients of the signal engine come out alike whatever C library the plug-in runs on.

    exp y is worked out in double precision: y is split by ln 2 into k and r (|r| <= ln 2 / 2,
    ln 2 in two parts so that k ln 2 is exact), e^r summed from its Taylor series to r^13 (error
    below 1e-17 relative) and scaled by 2^k through the exponent bits. Within a unit or two of
    the last double place; a float made from it is the correctly rounded one but for a rare
    argument. Only additions, multiplications and bit moves, in a fixed order. */
namespace ExpKernel
{
    namespace detail
    {
        constexpr double log2e = 1.4426950408889634074;
        constexpr double ln2Hi = 6.93147180369123816490e-01;   // few bits: k * hi is exact
        constexpr double ln2Lo = 1.90821492927058770002e-10;
        constexpr double roundingMagic = 6755399441055744.0;   // 1.5 x 2^52
        constexpr double ln10 = 2.30258509299404568402;
        constexpr double ln2 = 0.693147180559945309417;
        /** Beyond these e^y is no double (above) or no float worth keeping (below). */
        constexpr double largestArgument = 709.0, smallestArgument = -708.0;

        /** e^r = 1 + r + r^2/2! + ... + r^13/13!. */
        constexpr std::array<double, 14> expCoefficients { 1.0, 1.0, 1.0 / 2.0, 1.0 / 6.0, 1.0 / 24.0, 1.0 / 120.0,
                                                           1.0 / 720.0, 1.0 / 5040.0, 1.0 / 40320.0, 1.0 / 362880.0,
                                                           1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0,
                                                           1.0 / 6227020800.0 };

        /** e^y for smallestArgument <= y <= largestArgument. */
        inline double expInRange (double y) noexcept
        {
            const auto shifted = y * log2e + roundingMagic;
            const auto k = shifted - roundingMagic;
            const auto r = (y - k * ln2Hi) - k * ln2Lo;
            std::int64_t scaleBits = ((std::int64_t) k + 1023) << 52;
            double scale;
            std::memcpy (&scale, &scaleBits, sizeof (scale));
            return Horner::evaluate (r, expCoefficients) * scale;
        }
    }

    /** e^y in double precision; 0 below -708, infinity above 709, NaN for NaN. */
    inline double exp (double y) noexcept
    {
        if (y >= detail::smallestArgument && y <= detail::largestArgument)
            return detail::expInRange (y);

        if (y > detail::largestArgument)
            return std::numeric_limits<double>::infinity();

        return y < detail::smallestArgument ? 0.0 : y;   // y is NaN here
    }

    /** e^x of a float, rounded once. */
    inline float expOf (float x) noexcept { return (float) exp ((double) x); }

    /** 10^x of a float (a level in dB over 20 becomes a gain), rounded once. */
    inline float pow10 (float x) noexcept { return (float) exp ((double) x * detail::ln10); }

    /** 2^x of a float (an interval in octaves becomes a frequency ratio), rounded once. */
    inline float pow2 (float x) noexcept { return (float) exp ((double) x * detail::ln2); }
}
