// The engine's own sine: its error against the double-precision sine over the arguments the
// engine forms, and its lane forms against its one-value form bit for bit.

#include <gtest/gtest.h>

#include "engine/simd/SineKernel.h"
#include "tests/engine/LanePath.h"
#include "tests/engine/FloatUlps.h"

#include <juce_core/juce_core.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace
{
    /** The arguments of one kind of call in the engine, from a phase u in [0, 1). */
    struct ArgumentForm
    {
        std::string name;
        std::function<float (float)> fromPhase;
    };

    void PrintTo (const ArgumentForm& form, std::ostream* os) { *os << form.name; }

    class SineAccuracy : public ::testing::TestWithParam<ArgumentForm> {};

    TEST_P (SineAccuracy, RoundsTheTrueSineAndCosineFaithfully)
    {
        // 2^20 phases of one cycle, each argument formed in float as the engine forms it.
        constexpr int phases = 1 << 20;
        double worstSine = 0.0, worstCosine = 0.0;

        for (int i = 0; i < phases; ++i)
        {
            const auto x = GetParam().fromPhase ((float) i / (float) phases);
            worstSine = std::max (worstSine, ulpsFrom (SineKernel::sine (x), std::sin ((double) x)));
            worstCosine = std::max (worstCosine, ulpsFrom (SineKernel::cosine (x), std::cos ((double) x)));
        }

        // Within one unit is the promise; the double-precision series lands on the nearest
        // float but for arguments rarer than these tables hold.
        EXPECT_LE (worstSine, correctlyRoundedUlps);
        EXPECT_LE (worstCosine, correctlyRoundedUlps);
    }

    constexpr float sineTestTwoPi = 6.28318530717958647692f;
    constexpr float sineTestPi = 3.14159265358979323846f;

    INSTANTIATE_TEST_SUITE_P (EngineArguments, SineAccuracy,
                              ::testing::Values (ArgumentForm { "cycle", [] (float u) { return sineTestTwoPi * u; } },
                                                 ArgumentForm { "doubleCycle", [] (float u) { return 2.0f * sineTestTwoPi * u; } },
                                                 ArgumentForm { "centredCycle", [] (float u) { return sineTestTwoPi * u - sineTestPi; } },
                                                 ArgumentForm { "quarterTurn", [] (float u) { return u * (0.5f * sineTestPi); } },
                                                 ArgumentForm { "beyondTheEngine", [] (float u) { return 1000.0f * (u - 0.5f); } }),
                              [] (const auto& testCase) { return testCase.param.name; });

    TEST (SineOfDouble, AgreesWithTheDoublePrecisionFunctionsForFilterAngles)
    {
        for (double w = 1.0e-6; w < 3.2; w *= 1.0007)
        {
            ASSERT_NEAR (SineKernel::sineOfDouble (w), std::sin (w), 4.0e-16) << w;
            ASSERT_NEAR (SineKernel::cosineOfDouble (w), std::cos (w), 4.0e-16) << w;

            // Tunings stay below 0.45 of the rate, a quarter turn short of the pole at pi/2.
            if (w < 0.45 * 3.14159265358979)
            {
                ASSERT_NEAR (SineKernel::tangentOfDouble (w), std::tan (w), 1.0e-15 * std::max (1.0, std::tan (w))) << w;
            }
        }
    }

    TEST (SineTangent, RoundsTheTrueTangentOverFilterTunings)
    {
        // pi x cut-off / rate for cut-offs up to 0.45 of the rate, as the filter designs form it.
        constexpr int steps = 1 << 20;
        double worst = 0.0;
        for (int i = 1; i <= steps; ++i)
        {
            const auto x = 0.45f * sineTestPi * (float) i / (float) steps;
            worst = std::max (worst, ulpsFrom (SineKernel::tangent (x), std::tan ((double) x)));
        }
        EXPECT_LE (worst, correctlyRoundedUlps);
    }

    //==============================================================================
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0 || (std::isnan (a) && std::isnan (b));
    }

    std::vector<float> laneInputs()
    {
        std::vector<float> inputs { 0.0f, -0.0f, FLT_MIN, -FLT_MIN, std::numeric_limits<float>::denorm_min(),
                                    sineTestPi, -sineTestPi, 0.5f * sineTestPi, 2.0f * sineTestPi, 1.0e6f, -3.0e7f, 1.0e30f,
                                    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity() };
        juce::Random random (41);
        for (int i = 0; i < 40000; ++i)
            inputs.push_back (juce::jmap (random.nextFloat(), -20.0f, 20.0f));
        for (int i = 0; i < 4000; ++i)
            inputs.push_back (std::ldexp (random.nextFloat() - 0.5f, random.nextInt (60) - 30));
        return inputs;
    }

    TEST (SineLanes, FourAndEightLanesGiveTheScalarBits)
    {
        const auto in = laneInputs();
        std::vector<float> out (in.size());

        for (size_t i = 0; i + 8 <= in.size(); i += 8)
        {
            SineKernel::sine8 (in.data() + i, out.data() + i);
            for (size_t k = i; k < i + 8; ++k)
                ASSERT_TRUE (sameBits (out[k], SineKernel::sine (in[k]))) << "sine8 (" << in[k] << ")";
        }

        for (size_t i = 0; i + 4 <= in.size(); i += 4)
        {
            SineKernel::sine4 (in.data() + i, out.data() + i);
            for (size_t k = i; k < i + 4; ++k)
                ASSERT_TRUE (sameBits (out[k], SineKernel::sine (in[k]))) << "sine4 (" << in[k] << ")";
        }

        // An odd length runs the one-value tail after the lanes; the array forms on every path,
        // the widest the CPU has, AVX2 alone and the narrow one.
        const auto n = (int) in.size() - 3;
        for (const auto lanes : LanePath::all)
        {
            LanePath::use (lanes);
            SineKernel::sine (in.data(), out.data(), n);
            for (int k = 0; k < n; ++k)
                ASSERT_TRUE (sameBits (out[(size_t) k], SineKernel::sine (in[(size_t) k]))) << "sine (" << in[(size_t) k] << ") lanes " << LanePath::name (lanes);

            SineKernel::cosine (in.data(), out.data(), n);
            for (int k = 0; k < n; ++k)
                ASSERT_TRUE (sameBits (out[(size_t) k], SineKernel::cosine (in[(size_t) k]))) << "cosine (" << in[(size_t) k] << ") lanes " << LanePath::name (lanes);
        }
        LanePath::use (LanePath::widest);
    }

    TEST (SineLanes, QuadrantRunsAndMixedQuadrantsGiveTheScalarBits)
    {
        // Slowly rising phases (whole batches in one quadrant) and batches that straddle a
        // quadrant edge take different routes through the lanes.
        std::vector<float> in;
        for (int i = 0; i < 20000; ++i)
            in.push_back (sineTestTwoPi * (float) i / 20000.0f);
        for (int quarter = -8; quarter <= 8; ++quarter)
            for (int offset = -6; offset <= 6; ++offset)
                in.push_back (std::nextafter ((float) quarter * 0.5f * sineTestPi, 0.0f) + (float) offset * 1.0e-6f);

        std::vector<float> out (in.size());
        for (const auto lanes : LanePath::all)
        {
            LanePath::use (lanes);
            for (size_t start = 0; start < 3; ++start)   // every alignment of the batches
            {
                const auto n = (int) (in.size() - start);
                SineKernel::sine (in.data() + start, out.data(), n);
                for (int k = 0; k < n; ++k)
                    ASSERT_TRUE (sameBits (out[(size_t) k], SineKernel::sine (in[start + (size_t) k]))) << in[start + (size_t) k] << " lanes " << LanePath::name (lanes);
            }
        }
        LanePath::use (LanePath::widest);
    }

   #if ORVANEL_SINE_SSE2
    TEST (SineLanes, RegisterFormsGiveTheScalarBitsOfSineAndCosine)
    {
        const auto in = laneInputs();

        for (size_t i = 0; i + 4 <= in.size(); i += 4)
        {
            float sines[4], cosines[4];
            const auto x = _mm_loadu_ps (in.data() + i);
            _mm_storeu_ps (sines, SineKernel::sine (x));
            _mm_storeu_ps (cosines, SineKernel::cosine (x));

            for (size_t k = 0; k < 4; ++k)
            {
                ASSERT_TRUE (sameBits (sines[k], SineKernel::sine (in[i + k]))) << "sine (" << in[i + k] << ")";
                ASSERT_TRUE (sameBits (cosines[k], SineKernel::cosine (in[i + k]))) << "cosine (" << in[i + k] << ")";
            }
        }
    }
   #endif
}
