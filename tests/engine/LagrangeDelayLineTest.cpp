#include <gtest/gtest.h>

#include "engine/LagrangeDelayLine.h"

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
