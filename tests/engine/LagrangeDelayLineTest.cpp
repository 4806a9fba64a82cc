#include <gtest/gtest.h>

#include "engine/LagrangeDelayLine.h"
#include "engine/PreciseTanh.h"

#include <juce_dsp/juce_dsp.h>

#include <cstring>

// The line must read exactly what JUCE's Lagrange line reads for the same history and delays,
// including reads that do not advance (the crossfading voices use those). Delays from two
// samples up: the interpolation of shorter ones reaches into the slot about to be written,
// which the two rings hold from different times; no voice reads that short.
TEST (LagrangeDelayLine, ReadsExactlyWhatJucesLineReads)
{
    for (int maxDelay : { 6, 100, 3000 })
    {
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> reference (maxDelay);
        reference.prepare ({ 48000.0, 64, 1 });
        LagrangeDelayLine line;
        line.setMaximumDelayInSamples (maxDelay);

        juce::Random random (maxDelay);
        for (int i = 0; i < 20000; ++i)
        {
            const float extra = random.nextFloat() * (float) (maxDelay - 4) + 2.0f;
            EXPECT_EQ (line.popSample (extra, false), reference.popSample (0, extra, false));

            const float delay = random.nextFloat() * (float) (maxDelay - 4) + (i % 7 == 0 ? 2.0f : 2.5f);
            ASSERT_EQ (line.popSample (delay, true), reference.popSample (0, delay, true)) << i;

            const float x = random.nextFloat() * 2.0f - 1.0f;
            line.pushSample (x);
            reference.pushSample (0, x);
        }

        line.reset();
        for (int i = 0; i < maxDelay + 8; ++i)
            ASSERT_EQ (line.popSample ((float) (i % maxDelay), true), 0.0f);
    }
}

TEST (PreciseTanh, MatchesTanhRoundedFromDoublePrecision)
{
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
