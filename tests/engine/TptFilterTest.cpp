// The tone stages' state-variable filter: heard, it must give JUCE's filter's samples exactly (the
// recorded reference output was made with JUCE's); resting, its cheap follow must leave it where
// running it would have, so that waking it is inaudible.

#include <gtest/gtest.h>

#include "engine/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <vector>

namespace
{
    struct TptCase
    {
        double rate;
        float cutoff;
        TptFilter::Type type;
    };

    void PrintTo (const TptCase& c, std::ostream* os)
    {
        *os << (c.type == TptFilter::Type::highpass ? "high-pass " : "low-pass ") << c.cutoff << " Hz at " << c.rate;
    }

    /** Noise on a DC offset and a slow sine: the low end is what a filter's state holds longest. */
    std::vector<float> tptTestInput (int length, int seed)
    {
        juce::Random random (seed);
        std::vector<float> x ((size_t) length);
        for (int i = 0; i < length; ++i)
            x[(size_t) i] = 0.2f + 0.3f * std::sin (0.001f * (float) i) + 0.4f * (random.nextFloat() - 0.5f);
        return x;
    }

    TptFilter tptPrepared (const TptCase& c)
    {
        TptFilter f;
        f.prepare (c.rate, c.type);
        f.setCutoffFrequency (c.cutoff);
        f.setResonance (0.707f);
        return f;
    }

    class TptFilterCases : public ::testing::TestWithParam<TptCase> {};

    TEST_P (TptFilterCases, GivesJuceFiltersSamples)
    {
        const auto& c = GetParam();
        auto ours = tptPrepared (c);
        juce::dsp::StateVariableTPTFilter<float> juces;
        juces.prepare ({ c.rate, 64, 1 });
        juces.setType (c.type == TptFilter::Type::highpass ? juce::dsp::StateVariableTPTFilterType::highpass
                                                          : juce::dsp::StateVariableTPTFilterType::lowpass);
        juces.setCutoffFrequency (c.cutoff);
        juces.setResonance (0.707f);

        int mismatches = 0;
        for (const auto x : tptTestInput (4096, 5))
            mismatches += juces.processSample (0, x) != ours.processSample (x) ? 1 : 0;
        EXPECT_EQ (mismatches, 0);
    }

    TEST_P (TptFilterCases, FollowingLeavesItWhereRunningWould)
    {
        const auto& c = GetParam();
        // Odd and even lengths (follow takes two samples a step), one block and a long rest.
        for (const int rest : { 1, 63, 64, 9601 })
        {
            const auto input = tptTestInput (rest + 2048, 9);
            auto ran = tptPrepared (c), followedAlone = tptPrepared (c), left = tptPrepared (c), right = tptPrepared (c);
            for (int i = 0; i < rest; ++i)
                ran.processSample (input[(size_t) i]);
            followedAlone.follow (input.data(), rest);
            TptFilter::followTogether<2> ({ &left, &right }, { input.data(), input.data() }, rest);

            float largestDiff = 0.0f;
            for (size_t i = (size_t) rest; i < input.size(); ++i)
            {
                const auto expected = ran.processSample (input[i]);
                for (auto* f : { &followedAlone, &left, &right })
                    largestDiff = std::max (largestDiff, std::abs (f->processSample (input[i]) - expected));
            }
            // Far below hearing (-80 dBFS), well above the rounding the two forms differ by (about
            // -105 dBFS after a long rest at a low cut-off).
            EXPECT_LT (largestDiff, 1.0e-4f) << "after " << rest << " samples";
        }
    }

    INSTANTIATE_TEST_SUITE_P (Settings, TptFilterCases,
                              ::testing::Values (TptCase { 44100.0, 10.0f, TptFilter::Type::highpass },
                                                 TptCase { 192000.0, 10.0f, TptFilter::Type::highpass },
                                                 TptCase { 192000.0, 20.0f, TptFilter::Type::highpass },
                                                 TptCase { 48000.0, 1000.0f, TptFilter::Type::highpass },
                                                 TptCase { 44100.0, 19845.0f, TptFilter::Type::highpass },
                                                 TptCase { 192000.0, 20.0f, TptFilter::Type::lowpass },
                                                 TptCase { 48000.0, 3000.0f, TptFilter::Type::lowpass },
                                                 TptCase { 44100.0, 19845.0f, TptFilter::Type::lowpass }));
}
