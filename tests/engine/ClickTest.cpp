// No clicks: every change a user, a host or a preset makes while audio runs must glide. A quiet,
// low sine goes through the whole processor; from the change on, through the new steady state,
// the largest sample-to-sample step of the output is compared with the input's own largest step.
//
// The bound, and why it separates a glide from a click: the input is a 50 Hz sine of amplitude
// 0.05 at 48 kHz, whose largest step is s = 0.05 x 2 pi x 50 / 48000 (about 3.3e-4) while its
// amplitude is about 153 s. In steady state the processor keeps it a sum of slow waves (delayed
// copies from two engines, feedback, shelves, width, saturation), whose steps stay within a few s
// (about 1.5 s at the defaults). A glide moves between two such states; the fastest one, a delay
// that sweeps with the space smoother (0 to 500 ms in 110 ms), reads about 5.5 times faster for a
// moment. So 16 s (about a tenth of the amplitude) admits every glide, while a click steps by a
// good part of the amplitude at once (up to 153 s at the sine's peak). Changes that themselves
// make the output louder (+24 dB of level, +12 dB of a shelf, width 2) scale the bound by that
// gain, named in their case.

#include <gtest/gtest.h>

#include "tests/engine/ProcessorTestRig.h"

#include <cmath>
#include <functional>
#include <string>

namespace
{
    constexpr double clickSampleRate = 48000.0;
    constexpr int clickBlockSize = 256;
    constexpr float sineHz = 50.0f;
    constexpr float sineAmplitude = 0.05f;
    constexpr float boundInInputSteps = 16.0f;
    constexpr double settleSeconds = 1.0;     // the longest smoother (140 ms) several times over
    constexpr double watchSeconds = 0.6;      // from the change on, through the new steady state

    using Action = std::function<void (OrvanelAudioProcessor&)>;

    struct ClickCase
    {
        std::string name;
        Action before;   // the state the sound settles in first
        Action change;   // made between two host blocks while the sine plays
        float gainAllowance = 1.0f;   // how much louder the change itself legitimately makes the output
        const char* exemptBecause = nullptr;
    };

    void PrintTo (const ClickCase& c, std::ostream* os) { *os << c.name; }

    Action set (std::vector<std::pair<juce::String, float>> values)
    {
        return [values] (OrvanelAudioProcessor& p)
        {
            for (const auto& [id, value] : values)
                setParameter (p, id, value);
        };
    }

    const Action nothing = [] (OrvanelAudioProcessor&) {};

    float inputStep()
    {
        return sineAmplitude * 2.0f * juce::MathConstants<float>::pi * sineHz / (float) clickSampleRate;
    }

    struct Run
    {
        float largestStep = 0.0f;
        int atSample = -1;
        int channel = 0;
    };

    /** Plays the sine, makes the change at a block boundary after the settle time, and returns the
        largest output step from the last sample before the change to the end of the watch. */
    Run playThrough (const ClickCase& c)
    {
        OrvanelAudioProcessor processor;
        processor.getSignalChain().setRandomSeed (7);
        c.before (processor);
        processor.prepareToPlay (clickSampleRate, clickBlockSize);

        const auto settleBlocks = (int) (settleSeconds * clickSampleRate) / clickBlockSize;
        const auto totalBlocks = settleBlocks + (int) (watchSeconds * clickSampleRate) / clickBlockSize;
        juce::AudioBuffer<float> buffer (2, clickBlockSize);
        juce::MidiBuffer midi;
        const auto phaseStep = juce::MathConstants<double>::twoPi * sineHz / clickSampleRate;
        long long sample = 0;
        float last[2] = { 0.0f, 0.0f };
        Run run;

        for (int b = 0; b < totalBlocks; ++b)
        {
            if (b == settleBlocks)
                c.change (processor);

            for (int i = 0; i < clickBlockSize; ++i)
            {
                const auto x = (float) (sineAmplitude * std::sin (phaseStep * (double) (sample + i)));
                buffer.setSample (0, i, x);
                buffer.setSample (1, i, x);
            }

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < clickBlockSize; ++i)
                {
                    const auto y = buffer.getSample (ch, i);
                    const auto step = std::abs (y - last[ch]);
                    last[ch] = y;

                    if (b >= settleBlocks && step > run.largestStep)
                        run = { step, (b - settleBlocks) * clickBlockSize + i, ch };
                }

            sample += clickBlockSize;
        }

        return run;
    }

    /** Sets a parameter to an end of its range (normalised 0 or 1). */
    Action toEnd (const juce::String& id, float normalised)
    {
        return [id, normalised] (OrvanelAudioProcessor& p)
        {
            p.getParameterState().getParameter (id)->setValueNotifyingHost (normalised);
        };
    }

    ClickCase jump (const juce::String& id, float gainAllowance = 1.0f, const char* exemptBecause = nullptr)
    {
        return { "jump_" + id.toStdString(), toEnd (id, 0.0f), toEnd (id, 1.0f), gainAllowance, exemptBecause };
    }

    // Full swirl gives the core's feedback a loop gain above 1 on purpose (feedback 0.945 into a
    // saturator driven 5 times): the loop rings by itself up to the saturation, so the output no
    // longer follows the input's steps and no bound from them can hold. The move itself is the
    // 55 ms crossfade between the two sets of read times, covered by the engine's own tests.
    constexpr const char* fullSwirlRings = "full swirl rings by design; its output does not follow the input";

    /** Slot B holds a quite different sound; the change switches to it. */
    Action fillSlotB()
    {
        return [] (OrvanelAudioProcessor& p)
        {
            set ({ { "waveformOne", 3.0f }, { "spaceOne", 120.0f }, { "swirlOne", 0.8f }, { "reactOne", 0.7f },
                   { "vintage", 1.0f }, { "tilt", 6.0f }, { "width", 1.6f }, { "voskTwo", 1.0f } }) (p);
            p.getSlots().copyActiveSlotToOther();
            set ({ { "waveformOne", 0.0f }, { "spaceOne", 5.0f }, { "swirlOne", 0.1f }, { "reactOne", 0.0f },
                   { "vintage", 0.0f }, { "tilt", 0.0f }, { "width", 1.0f }, { "voskTwo", 0.0f } }) (p);
        };
    }

    std::vector<ClickCase> clickCases()
    {
        // Raising the gain: +24 dB of level (x 15.85), +12 dB of a shelf (x 3.98), twice the side
        // (width 2 adds up to x 1.5 on a stereo sine that the engines decorrelate).
        constexpr float plus24dB = 15.85f, plus12dB = 3.99f;

        std::vector<ClickCase> cases {
            { "bypassOn", nothing, set ({ { "bypassOn", 1.0f } }) },
            { "bypassOff", set ({ { "bypassOn", 1.0f } }), set ({ { "bypassOn", 0.0f } }) },
            { "engineOneOff", nothing, set ({ { "powerOne", 0.0f } }) },
            { "engineOneOn", set ({ { "powerOne", 0.0f } }), set ({ { "powerOne", 1.0f } }) },
            { "engineTwoOff", nothing, set ({ { "powerTwo", 0.0f } }) },
            { "engineTwoOn", set ({ { "powerTwo", 0.0f } }), set ({ { "powerTwo", 1.0f } }) },
            { "waveformOneSineToSquare", nothing, set ({ { "waveformOne", 3.0f } }) },
            { "waveformTwoTriangleToRandom", nothing, set ({ { "waveformTwo", 4.0f } }) },
            { "waveformOneSawToSine", set ({ { "waveformOne", 2.0f } }), set ({ { "waveformOne", 0.0f } }) },
            { "slotSwitch", fillSlotB(), [] (OrvanelAudioProcessor& p) { p.switchToSlotB(); } },
            { "presetLoad", nothing, [] (OrvanelAudioProcessor& p)
              {
                  auto& store = p.getPresetStore();
                  ASSERT_TRUE (store.loadPresetFile (store.resolvePresetFile ("Factory/Wide Boi")));
                  p.notePresetLoaded (p.getActiveSlot(), "Factory/Wide Boi");
                  p.getSignalChain().syncLfoRates();
              } },
            { "limiterOffToSafe", set ({ { "safeLimiterMode", 0.0f } }), set ({ { "safeLimiterMode", 1.0f } }) },
            { "limiterSafeToAggro", nothing, set ({ { "safeLimiterMode", 2.0f } }) },
            { "limiterSafeToOff", nothing, set ({ { "safeLimiterMode", 0.0f } }) },
            { "vintageOn", nothing, set ({ { "vintage", 1.0f } }) },
            { "vintageOff", set ({ { "vintage", 1.0f } }), set ({ { "vintage", 0.0f } }) },
            { "voskOneOff", nothing, set ({ { "voskOne", 0.0f } }) },
            { "voskTwoOn", nothing, set ({ { "voskTwo", 1.0f } }) },
            { "phaseOneFlip", nothing, set ({ { "phaseOne", 1.0f } }) },
            { "timeOneOn", nothing, set ({ { "timeOne", 1.0f } }) },
            { "highPassOn", nothing, set ({ { "hpf", 1000.0f } }) },
            { "highPassOff", set ({ { "hpf", 1000.0f } }), set ({ { "hpf", 0.0f } }) },
            { "lowPassOn", nothing, set ({ { "lpf", 30.0f } }) },
            { "lowPassOff", set ({ { "lpf", 30.0f } }), set ({ { "lpf", 20001.0f } }) },
            // The swirl crossfade through the processor, to the highest swirl whose loop stays quiet.
            { "swirlOneZeroToHalf", set ({ { "swirlOne", 0.0f } }), set ({ { "swirlOne", 0.5f } }) },
            { "swirlTwoZeroToHalf", set ({ { "swirlTwo", 0.0f } }), set ({ { "swirlTwo", 0.5f } }) },
        };

        for (const auto* suffix : { "One", "Two" })
            for (const auto* base : { "rate", "rateBpm", "depth", "detune", "react", "space", "swirl", "pan", "level" })
                cases.push_back (jump (juce::String (base) + suffix, juce::String (base) == "level" ? plus24dB : 1.0f,
                                      juce::String (base) == "swirl" ? fullSwirlRings : nullptr));

        cases.push_back (jump ("level", plus24dB));
        cases.push_back (jump ("mix"));
        cases.push_back (jump ("depth", plus12dB));
        cases.push_back (jump ("tilt", plus12dB));
        cases.push_back (jump ("sat"));
        cases.push_back (jump ("width", 1.5f));
        cases.push_back (jump ("hpf"));
        cases.push_back (jump ("lpf"));
        return cases;
    }

    class NoClicks : public ::testing::TestWithParam<ClickCase> {};

    TEST_P (NoClicks, LargestOutputStepStaysWithinTheInputsOwn)
    {
        const auto& c = GetParam();
        if (c.exemptBecause != nullptr)
            GTEST_SKIP() << c.exemptBecause;

        const auto run = playThrough (c);
        const auto bound = boundInInputSteps * inputStep() * c.gainAllowance;

        EXPECT_LE (run.largestStep, bound)
            << c.name << ": a step of " << run.largestStep / inputStep() << " input steps at sample " << run.atSample
            << " after the change (channel " << run.channel << "); bound " << bound / inputStep() << " input steps";
    }

    INSTANTIATE_TEST_SUITE_P (Changes, NoClicks, ::testing::ValuesIn (clickCases()),
                              [] (const auto& testCase) { return testCase.param.name; });
}
