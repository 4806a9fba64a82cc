// The batched kernels must give exactly what their one-value counterparts give, whatever the
// batch length (vector body and scalar tail) and for every kind of input.

#include <gtest/gtest.h>

#include "engine/PreciseTanh.h"
#include "engine/simd/LagrangeKernel.h"
#include "engine/simd/TanhKernel.h"
#include "tests/engine/LanePath.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
    // One named interval of inputs for the tanh batch test; every input of a round is drawn
    // uniformly between low and high.
    struct TanhRange
    {
        std::string name;
        float low, high;
    };

    // Lets gtest show a parameter by its name instead of its raw bytes in failure messages.
    void PrintTo (const TanhRange& r, std::ostream* os) { *os << r.name; }

    class TanhBatch : public ::testing::TestWithParam<TanhRange> {};

    TEST_P (TanhBatch, MatchesPreciseTanhBitForBit)
    {
        const auto& range = GetParam();
        // The fixed seed draws the same inputs on every run, so a failure repeats.
        juce::Random random (17);
        // 4099 leaves a remainder of 3 after any whole number of 4- or 8-float groups; even rounds
        // use the full length, odd rounds use 7 + round, from 8 up to 56.
        std::vector<float> in (4099), out (in.size());

        for (int round = 0; round < 50; ++round)
        {
            for (auto& x : in)
                x = juce::jmap (random.nextFloat(), range.low, range.high);

            // Odd lengths run the scalar tail after the vector body; every path, the widest the
            // CPU has, AVX2 alone and the narrow one.
            const auto n = round % 2 == 0 ? (int) in.size() : 7 + round;
            for (const auto lanes : LanePath::all)
            {
                // The same inputs go through every lane path in turn, each compared with the
                // one-value function.
                LanePath::use (lanes);
                TanhKernel::tanh (in.data(), out.data(), n);

                // ASSERT_EQ on floats demands equal values, and stops the test at the first
                // mismatch so one failure is reported, not thousands.
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (out[(size_t) i], preciseTanh (in[(size_t) i])) << "tanh (" << in[(size_t) i] << ") lanes " << LanePath::name (lanes);
            }
            // Put back after each round so the path the loop ended on does not carry into later
            // tests.
            LanePath::use (LanePath::widest);
        }
    }

    // Each instance is named after its range; the narrow ranges sit around 0.0005 and 10, and far
    // spans ±1e6.
    INSTANTIATE_TEST_SUITE_P (Ranges, TanhBatch,
                              ::testing::Values (TanhRange { "nearZero", -0.001f, 0.001f },
                                                 TanhRange { "seriesEdge", 0.00049f, 0.00051f },
                                                 TanhRange { "unit", -1.0f, 1.0f },
                                                 TanhRange { "drive", -12.0f, 12.0f },
                                                 TanhRange { "saturatedEdge", 9.99f, 10.01f },
                                                 TanhRange { "far", -1.0e6f, 1.0e6f }),
                              [] (const auto& testCase) { return testCase.param.name; });

    TEST (TanhBatchSpecialValues, KeepsNaNAndSaturatesInfinities)
    {
        // Order matters: the checks below expect NaN at index 0 and the infinities at 1 and 2;
        // from index 3 on, every value is compared with preciseTanh.
        const float in[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity(), 0.0f, -0.0f,
                             std::numeric_limits<float>::denorm_min(), 10.0f, -10.0f };
        for (const auto lanes : LanePath::all)
        {
            LanePath::use (lanes);
            float out[std::size (in)];
            TanhKernel::tanh (in, out, (int) std::size (in));

            EXPECT_TRUE (std::isnan (out[0]));
            EXPECT_EQ (out[1], 1.0f);
            EXPECT_EQ (out[2], -1.0f);
            for (size_t i = 3; i < std::size (in); ++i)
                EXPECT_EQ (out[i], preciseTanh (in[i])) << in[i] << " lanes " << LanePath::name (lanes);
        }
        LanePath::use (LanePath::widest);
    }

    TEST (LagrangeBatch, MatchesOneReadAtATimeBitForBit)
    {
        juce::Random random (23);
        std::vector<float> line (4096);
        for (auto& x : line)
            x = random.nextFloat() * 2.0f - 1.0f;

        // Lengths with and without a remainder after groups of 4 and 8, down to a single tap.
        for (const auto n : { 1, 3, 4, 7, 20, 32 })
        {
            std::vector<LagrangeKernel::Tap> taps ((size_t) n);
            std::vector<float> out ((size_t) n);

            for (int round = 0; round < 200; ++round)
            {
                for (auto& tap : taps)
                    tap = { line.data() + random.nextInt (4000), random.nextFloat() * 2.0f };

                LagrangeKernel::interpolate (taps.data(), out.data(), n);

                // Each batched result must equal the one-tap result for the same samples and
                // fraction exactly.
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (out[(size_t) i], LagrangeKernel::interpolateOne (taps[(size_t) i].samples, taps[(size_t) i].fraction))
                        << "tap " << i << " of " << n;
            }
        }
    }
}
