#include <gtest/gtest.h>

#include "engine/LagrangeDelayLine.h"
#include "tests/engine/LanePath.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
    // The core's delay lines must sound exactly like JUCE's Lagrange delay line, wherever in
    // the ring they start writing (past the ring's end for the small ones).
    TEST (LagrangeDelayLine, ReadsExactlyWhatJucesDelayLineReads)
    {
        for (const auto startSlot : { 0, 85 })
        for (const auto maxDelay : { 0, 3, 7, 100, 26400 })
        {
            juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> reference;
            reference.prepare ({ 48000.0, 64, 1 });
            reference.setMaximumDelayInSamples (maxDelay);
            LagrangeDelayLine line;
            line.setStartSlot (startSlot);
            line.setMaximumDelayInSamples (maxDelay);
            ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

            juce::Random random (maxDelay + 1);
            const auto top = (float) reference.getMaximumDelayInSamples();

            for (int i = 0; i < 60000; ++i)
            {
                const auto pick = random.nextInt (10);
                const auto delay = pick == 0 ? 0.0f : pick == 1 ? top : random.nextFloat() * top;

                if (i % 5 == 0)   // an extra tap that leaves the read pointer where it is
                {
                    ASSERT_EQ (line.popSample (delay * 0.5f, false), reference.popSample (0, delay * 0.5f, false)) << i;
                }

                ASSERT_EQ (line.popSample (delay), reference.popSample (0, delay)) << "start " << startSlot << " max " << maxDelay << " sample " << i;

                const auto x = random.nextFloat() * 2.0f - 1.0f;
                line.pushSample (x);
                reference.pushSample (0, x);

                // Resets after a full ring, after a few samples and after a partly written ring:
                // a line clears only what it wrote, and every case must read back silence.
                if (i == 30000 || i == 30007 || i == 40000)
                {
                    line.reset();
                    reference.reset();
                }
            }
        }
    }

    // A chunk's reads located and interpolated at once, on every lane path, read what one
    // popSample per sample would, wherever the read pointer stands (before and across the
    // ring's wrap) and for delays at, between and beyond the ends; out-of-range delays locate
    // alike on every path.
    TEST (LagrangeDelayLine, ReadsAheadAsPopSampleWouldOnEveryLanePath)
    {
        constexpr int n = 29;   // not a whole number of lanes
        for (const auto maxDelay : { 40, 100 })
        for (const auto steps : { 0, 30, 95 })
        {
            LagrangeDelayLine line;
            line.setMaximumDelayInSamples (maxDelay);
            juce::Random random (maxDelay + steps);
            for (int i = 0; i < maxDelay + 1 + steps; ++i)
            {
                line.popSample (1.0f);
                line.pushSample (random.nextFloat() * 2.0f - 1.0f);
            }

            const auto top = (float) maxDelay;
            float delays[n];
            for (int i = 0; i < n; ++i)
                delays[i] = i % 4 == 0 ? (float) (i / 4) * 0.5f : i == 3 ? top : random.nextFloat() * top;
            float expected[n];
            auto reference = line;
            for (int i = 0; i < n; ++i)
                expected[i] = reference.popSample (delays[i], true);

            const float wild[] = { -3.0f, -0.0f, top + 0.25f, 1e9f, 0.999999f, 1.0f, 1.5f, top, -1e9f, 2.0f,
                                  top - 0.5f, 0.25f, 7.75f, -0.5f, top + 1.0f, 3.0f, 0.0f };
            int narrowStarts[n], starts[n];
            float narrowFractions[n], fractions[n], out[n];
            LanePath::use (LanePath::narrow);
            line.locateAhead (wild, std::size (wild), narrowStarts, narrowFractions);
            for (const auto lanes : LanePath::all)
            {
                LanePath::use (lanes);
                line.readAhead (delays, n, starts, fractions, out);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (out[i], expected[i]) << LanePath::name (lanes) << " read " << i << " steps " << steps;
                line.locateAhead (wild, std::size (wild), starts, fractions);
                for (size_t i = 0; i < std::size (wild); ++i)
                {
                    ASSERT_EQ (starts[i], narrowStarts[i]) << LanePath::name (lanes) << " delay " << wild[i];
                    ASSERT_EQ (fractions[i], narrowFractions[i]) << LanePath::name (lanes) << " delay " << wild[i];
                }
            }
            LanePath::use (LanePath::widest);
        }
    }

    // A line at rest is cleared a little per block: once clear, every read is silence, however
    // far the ring had been written and wherever its pointers stood.
    TEST (LagrangeDelayLine, ClearedPieceByPieceReadsSilence)
    {
        for (const auto startSlot : { 0, 37 })
        for (const auto written : { 1, 2, 5, 99, 100, 101, 250 })
        {
            LagrangeDelayLine line;
            line.setStartSlot (startSlot);
            line.setMaximumDelayInSamples (100);
            juce::Random random (written);
            for (int i = 0; i < written; ++i)
            {
                line.pushSample (random.nextFloat() + 0.5f);
                line.advanceReadPointer();
            }

            int rounds = 0;
            while (! line.isClear() && rounds++ < 1000)
                line.clearSome (1 + random.nextInt (7));
            ASSERT_TRUE (line.isClear());

            for (int d = 0; d <= line.getMaximumDelayInSamples(); ++d)
                for (const auto fraction : { 0.0f, 0.5f })
                    ASSERT_EQ (line.popSample (juce::jmin ((float) d + fraction, 100.0f), false), 0.0f)
                        << "start " << startSlot << " written " << written << " delay " << d + fraction;
        }
    }
}

#include "engine/Biquad.h"

namespace
{
    TEST (Biquad, FiltersExactlyLikeJucesIirFilter)
    {
        using Coefficients = juce::dsp::IIR::Coefficients<float>;

        for (const auto& design : { Coefficients::makeHighPass (44100.0, 25.0, 0.7071), Coefficients::makeLowPass (48000.0, 19500.0, 0.7071),
                                    Coefficients::makePeakFilter (96000.0, 1500.0, 0.7071, 1.8f) })
        {
            juce::dsp::IIR::Filter<float> reference (design);
            reference.reset();
            Biquad biquad;
            biquad.setCoefficients (*design);
            juce::Random random (3);

            for (int i = 0; i < 20000; ++i)
            {
                const auto x = random.nextFloat() * 2.0f - 1.0f;
                ASSERT_EQ (biquad.processSample (x), reference.processSample (x)) << i;
            }
        }
    }
}
