#include <gtest/gtest.h>

#include "engine/FeedbackLaw.h"
#include "tests/engine/ProcessorTestRig.h"

// The sustaining swirl the host's tail follows, against the engine itself: a 50 ms burst, then
// silence. At or above the sustaining swirl the feedback loop rings on; below it, it dies away.

namespace
{
    constexpr double sustainRate = 48000.0;
    constexpr int sustainBlock = 512;

    /** RMS in dB of both channels over [from, to) seconds. */
    float rmsDb (const juce::AudioBuffer<float>& b, double from, double to)
    {
        const auto start = (int) (from * sustainRate), end = (int) (to * sustainRate);
        double sum = 0.0;
        for (int ch = 0; ch < b.getNumChannels(); ++ch)
            for (int i = start; i < end; ++i)
                sum += (double) b.getSample (ch, i) * b.getSample (ch, i);
        return juce::Decibels::gainToDecibels ((float) std::sqrt (sum / (2.0 * (end - start))), -200.0f);
    }

    struct Case
    {
        const char* name;
        float swirlOffset;      // from the sustaining swirl
        bool denseSettings;     // depth 1, vosk on, width 1 instead of the lightest density
        bool sustains;
    };

    juce::AudioBuffer<float> burstThenSilence (const Case& c)
    {
        OrvanelAudioProcessor processor;
        processor.getSignalChain().setRandomSeed (7);
        const auto swirl = juce::jlimit (0.0f, 1.0f, FeedbackLaw::sustainingSwirl() + c.swirlOffset);
        setParameter (processor, "swirlOne", swirl);
        setParameter (processor, "depthOne", c.denseSettings ? 1.0f : 0.0f);
        setParameter (processor, "voskOne", c.denseSettings ? 1.0f : 0.0f);
        setParameter (processor, "width", c.denseSettings ? 1.0f : 0.0f);
        setParameter (processor, "powerTwo", 0.0f);
        setParameter (processor, "swirlTwo", 0.0f);
        setParameter (processor, "safeLimiterMode", 0.0f);
        processor.prepareToPlay (sustainRate, sustainBlock);

        auto signal = makeNoise (2, (int) (6.0 * sustainRate), 11, 0.5f);
        for (int ch = 0; ch < 2; ++ch)
            signal.clear (ch, (int) (0.05 * sustainRate), signal.getNumSamples() - (int) (0.05 * sustainRate));

        return processInBlocks (processor, signal, { sustainBlock });
    }
}

TEST (FeedbackSustain, TheSustainingSwirlFollowsFromTheLoopGain)
{
    const auto swirl = FeedbackLaw::sustainingSwirl();
    EXPECT_GT (swirl, 0.68f);   // only the third swirl stretch drives the loop past unity
    EXPECT_LT (swirl, 0.75f);   // swirl 0.75 was heard ringing on at -9 dB
    EXPECT_GE (FeedbackLaw::smallSignalLoopGain (swirl, 0.0f), 1.0f);
    EXPECT_LT (FeedbackLaw::smallSignalLoopGain (swirl - 0.001f, 0.0f), 1.0f);

    // Denser settings need more swirl: the lightest density gives the lowest threshold.
    for (auto density : { 0.25f, 0.5f, 1.0f })
        EXPECT_LT (FeedbackLaw::smallSignalLoopGain (swirl, density), 1.0f) << density;
}

TEST (FeedbackSustain, AboveTheSustainingSwirlTheLoopRingsOnBelowItDiesAway)
{
    const std::vector<Case> cases {
        { "well below", -0.05f, false, false },
        { "just below", -0.006f, false, false },
        { "just above", 0.01f, false, true },
        { "swirl 0.75, dense settings", 0.75f - FeedbackLaw::sustainingSwirl(), true, true },
        { "full swirl", 1.0f, false, true },
        { "full swirl, dense settings", 1.0f, true, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto out = burstThenSilence (c);
        const auto early = rmsDb (out, 1.0, 1.5);
        const auto late = rmsDb (out, 5.5, 6.0);

        if (c.sustains)
        {
            EXPECT_GT (late, -40.0f) << "early " << early;
            EXPECT_GT (late, early - 6.0f);
        }
        else
        {
            EXPECT_LT (late, early - 40.0f) << "early " << early;
            EXPECT_LT (late, -90.0f);
        }
    }
}
