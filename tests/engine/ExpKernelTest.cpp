// The engine's exponential and powers against the double-precision functions, over the
// arguments the engine forms: levels in dB, detune in cents, one-pole time constants.

#include <gtest/gtest.h>

#include "engine/simd/ExpKernel.h"
#include "tests/engine/FloatUlps.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace
{
    struct PowerCase
    {
        std::string name;
        /** The argument at a position p in [0, 1]. */
        std::function<float (float)> argument;
        std::function<float (float)> ours;
        std::function<double (double)> exact;
    };

    void PrintTo (const PowerCase& c, std::ostream* os) { *os << c.name; }

    class ExpAccuracy : public ::testing::TestWithParam<PowerCase> {};

    TEST_P (ExpAccuracy, RoundsTheTrueValue)
    {
        const auto& c = GetParam();
        constexpr int steps = 1 << 20;
        double worst = 0.0;

        for (int i = 0; i <= steps; ++i)
        {
            const auto x = c.argument ((float) i / (float) steps);
            worst = std::max (worst, ulpsFrom (c.ours (x), c.exact ((double) x)));
        }

        EXPECT_LE (worst, correctlyRoundedUlps);
    }

    INSTANTIATE_TEST_SUITE_P (EngineArguments, ExpAccuracy,
        ::testing::Values (
            // Gains of -100 .. +48 dB, as dB / 20.
            PowerCase { "decibels", [] (float p) { return (-100.0f + 148.0f * p) / 20.0f; },
                        [] (float x) { return ExpKernel::pow10 (x); }, [] (double x) { return std::pow (10.0, x); } },
            // Detune of up to 24 cents either way, as cents / 1200.
            PowerCase { "cents", [] (float p) { return (-24.0f + 48.0f * p) / 1200.0f; },
                        [] (float x) { return ExpKernel::pow2 (x); }, [] (double x) { return std::pow (2.0, x); } },
            // One-pole coefficients exp (-1 / (time x rate)) for 0.1 ms at 8 kHz up to 1 s at 384 kHz.
            PowerCase { "onePoles", [] (float p) { return -1.0f / (0.0008f + 384000.0f * p * p); },
                        [] (float x) { return ExpKernel::expOf (x); }, [] (double x) { return std::exp (x); } },
            // The tanh's exponential, e^(2x) for |x| <= 10, rounded as a float here.
            PowerCase { "tanhRange", [] (float p) { return -20.0f + 40.0f * p; },
                        [] (float x) { return (float) ExpKernel::exp ((double) x); }, [] (double x) { return std::exp (x); } }),
        [] (const auto& testCase) { return testCase.param.name; });

    TEST (ExpKernel, SaturatesOutsideTheDoubleRangeAndKeepsNaN)
    {
        EXPECT_EQ (ExpKernel::exp (1000.0), std::numeric_limits<double>::infinity());
        EXPECT_EQ (ExpKernel::exp (std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
        EXPECT_EQ (ExpKernel::exp (-1000.0), 0.0);
        EXPECT_EQ (ExpKernel::exp (-std::numeric_limits<double>::infinity()), 0.0);
        EXPECT_TRUE (std::isnan (ExpKernel::exp (std::numeric_limits<double>::quiet_NaN())));
        EXPECT_EQ (ExpKernel::exp (0.0), 1.0);
        EXPECT_NEAR (ExpKernel::exp (709.0), std::exp (709.0), std::exp (709.0) * 4.0e-16);
        EXPECT_NEAR (ExpKernel::exp (-708.0), std::exp (-708.0), std::exp (-708.0) * 4.0e-16);
    }
}
