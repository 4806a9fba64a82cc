#include <gtest/gtest.h>

#include "engine/LagrangeDelayLine.h"

#include <juce_dsp/juce_dsp.h>

namespace
{
    // The core's delay lines must sound exactly like JUCE's Lagrange delay line.
    TEST (LagrangeDelayLine, ReadsExactlyWhatJucesDelayLineReads)
    {
        for (const auto maxDelay : { 0, 3, 7, 100, 26400 })
        {
            juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Lagrange3rd> reference;
            reference.prepare ({ 48000.0, 64, 1 });
            reference.setMaximumDelayInSamples (maxDelay);
            LagrangeDelayLine line;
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

                ASSERT_EQ (line.popSample (delay), reference.popSample (0, delay)) << "max " << maxDelay << " sample " << i;

                const auto x = random.nextFloat() * 2.0f - 1.0f;
                line.pushSample (x);
                reference.pushSample (0, x);

                if (i == 30000)
                {
                    line.reset();
                    reference.reset();
                }
            }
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
