// Loud input followed by a long silence lets every filter, line and feedback loop decay towards
// zero, through the range where x86 arithmetic on subnormal numbers is slow. The processor must
// never hand out subnormal samples, and its output must reach silence (with every stage
// engaged), so nothing is left decaying at a crawl. Their cost is measured in the benchmarks.

#include <gtest/gtest.h>

#include "tests/engine/ChainTestRig.h"

#include <cmath>
#include <string>

namespace
{
    struct SilenceCase
    {
        std::string name;
        std::vector<std::pair<const char*, float>> settings;
        /** Full feedback everywhere oscillates on its own: no silence to reach, only no subnormals. */
        bool sustains = false;
    };

    void PrintTo (const SilenceCase& c, std::ostream* os) { *os << c.name; }

    class LongSilence : public ::testing::TestWithParam<SilenceCase> {};

    TEST_P (LongSilence, DecaysToSilenceWithoutSubnormals)
    {
        constexpr double rate = 48000.0;
        constexpr int block = 64;
        ChainHost processor;
        processor.setRandomSeed (5);

        for (const auto& [id, value] : GetParam().settings)
            setParameter (processor, id, value);

        processor.setRateAndBufferSizeDetails (rate, block);
        processor.prepareToPlay (rate, block);

        auto loud = makeNoise (2, (int) (0.5 * rate), 21, 1.0f);
        processInBlocks (processor, loud, { block });

        juce::AudioBuffer<float> silence (2, block);
        juce::MidiBuffer midi;
        int lastSound = -1;
        // Rounding may leave a stage holding a value just above the subnormal range; anything
        // this far down is silence.
        constexpr float inaudible = 1.0e-20f;
        const auto blocks = (int) (12.0 * rate) / block;

        for (int b = 0; b < blocks; ++b)
        {
            silence.clear();
            processor.processBlock (silence, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < block; ++i)
                {
                    const auto x = silence.getSample (ch, i);
                    ASSERT_NE (std::fpclassify (x), FP_SUBNORMAL) << "block " << b;
                    if (std::abs (x) > inaudible)
                        lastSound = b;
                }
        }

        if (GetParam().sustains)
            return;

        // The longest tail (a 500 ms space line at full feedback) dies out well within this.
        EXPECT_LT (lastSound, blocks - (int) (2.0 * rate) / block) << "still sounding after "
                                                                     << (lastSound + 1) * block / rate << " s of silence";
    }

    INSTANTIATE_TEST_SUITE_P (States, LongSilence,
                              ::testing::Values (
                                  SilenceCase { "factoryDefault", {} },
                                  SilenceCase { "fullFeedbackEverywhere",
                                                { { "reactOne", 1.0f }, { "reactTwo", 1.0f }, { "voskOne", 1.0f },
                                                  { "voskTwo", 1.0f }, { "spaceOne", 500.0f }, { "spaceTwo", 500.0f },
                                                  { "swirlOne", 1.0f }, { "vintage", 1.0f }, { "sat", 0.8f },
                                                  { "hpf", 120.0f }, { "lpf", 9000.0f }, { "depth", 6.0f },
                                                  { "tilt", -4.0f }, { "width", 1.5f } }, true },
                                  SilenceCase { "everyStageEngaged",
                                                { { "reactOne", 0.5f }, { "reactTwo", 0.3f }, { "voskOne", 1.0f },
                                                  { "voskTwo", 1.0f }, { "spaceOne", 200.0f }, { "vintage", 1.0f },
                                                  { "sat", 0.8f }, { "hpf", 120.0f }, { "lpf", 9000.0f },
                                                  { "depth", 6.0f }, { "tilt", -4.0f }, { "width", 1.5f } } },
                                  SilenceCase { "longFeedback", { { "swirlOne", 0.0f }, { "swirlTwo", 0.0f },
                                                                  { "spaceOne", 500.0f }, { "spaceTwo", 500.0f } } }),
                              [] (const auto& testCase) { return testCase.param.name; });
}
