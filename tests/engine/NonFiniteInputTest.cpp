// A host that hands over a block of NaN or infinite samples (a broken upstream plug-in, an
// uninitialised buffer) must get finite audio back as soon as clean input returns: no stage may
// keep a non-finite value in its state.

#include <gtest/gtest.h>

#include "tests/engine/ChainTestRig.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{
    struct NonFiniteCase
    {
        std::string name;
        std::vector<std::pair<const char*, float>> settings;
        /** 0: stereo, 1: mono in and out, 2: mono in, stereo out. */
        int layout = 0;
    };

    std::vector<std::pair<const char*, float>> everythingOn()
    {
        return { { "reactOne", 1.0f }, { "reactTwo", 1.0f }, { "voskOne", 1.0f }, { "voskTwo", 1.0f },
                 { "powerTwo", 1.0f }, { "spaceOne", 300.0f }, { "swirlTwo", 0.9f }, { "vintage", 1.0f },
                 { "sat", 0.8f }, { "hpf", 120.0f }, { "lpf", 9000.0f }, { "depth", 6.0f }, { "tilt", -4.0f },
                 { "width", 1.5f }, { "safeLimiterMode", 0.0f } };
    }

    void PrintTo (const NonFiniteCase& c, std::ostream* os) { *os << c.name; }

    class NonFiniteInput : public ::testing::TestWithParam<NonFiniteCase> {};

    TEST_P (NonFiniteInput, OutputIsFiniteOnceCleanInputReturns)
    {
        const auto& c = GetParam();
        constexpr double rate = 48000.0;
        constexpr int block = 256;

        ChainHost processor;
        processor.setRandomSeed (7);

        if (c.layout != 0)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (c.layout == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        for (const auto& [id, value] : c.settings)
            setParameter (processor, id, value);

        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);

        const auto channels = c.layout == 1 ? 1 : 2;
        juce::MidiBuffer midi;

        // Some sound first, so every line and filter holds a state the bad block can spoil.
        processInBlocks (processor, makeNoise (channels, (int) (0.2 * rate), 3), { block });

        for (const auto bad : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
        {
            juce::AudioBuffer<float> poisoned (channels, block);
            for (int ch = 0; ch < channels; ++ch)
                juce::FloatVectorOperations::fill (poisoned.getWritePointer (ch), bad, block);
            processor.processBlock (poisoned, midi);
        }

        const auto output = processInBlocks (processor, makeNoise (channels, (int) rate, 4), { block, 100 });

        double energy = 0.0;
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto x = output.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (x)) << "channel " << ch << " sample " << i;
                energy += (double) x * x;
            }

        // Finite but silent would mean a stage gave up; the sound must come back.
        EXPECT_GT (energy / output.getNumSamples(), 1.0e-4);
    }

    INSTANTIATE_TEST_SUITE_P (States, NonFiniteInput,
                              ::testing::Values (NonFiniteCase { "factoryDefault", {}, 0 },
                                                 NonFiniteCase { "everythingOn", everythingOn(), 0 },
                                                 NonFiniteCase { "dryOnly", { { "mix", 0.0f } }, 0 },
                                                 NonFiniteCase { "monoEverythingOn", everythingOn(), 1 },
                                                 NonFiniteCase { "monoToStereo", { { "reactTwo", 0.5f } }, 2 }),
                              [] (const auto& testCase) { return testCase.param.name; });
}
