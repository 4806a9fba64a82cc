#include <gtest/gtest.h>

#include "RawVst3Host.h"

#include <algorithm>
#include <vector>

// VST 3 forbids a host to send more samples than it set up for, but some do (offline bounces, a
// buffer size changed without a new setup). Such a block must come out as the pieces of the
// prepared size would, sent one by one with their own parameter points, and nothing may be
// written outside the buffers prepared for those pieces (the sanitizer build reports any such
// write). Before any preparation a block of any size gives silence. The calls are the raw
// VST 3 ones a host makes: JUCE's own hosting never sends a block longer than it prepared.

// Named, not anonymous: the host tests are compiled in unity batches.
namespace blocksize
{
    using namespace rawvst3;

    constexpr double sampleRate = 48000.0;
    constexpr int preparedSize = 64;

    /** The engines start their voices at random phases: with both off, the output of two
        instances can be compared sample for sample (half of the dry signal passes). The
        settings go through the host's own blocks of silence, so that no voice is heard while
        it fades out. */
    void switchEnginesOff (juce::AudioPluginInstance& instance)
    {
        for (const auto& [name, value] : { std::pair { "One Power", 0.0f }, { "Two Power", 0.0f }, { "Mix", 0.5f } })
        {
            auto* parameter = host::findParameter (instance, name);
            ASSERT_NE (parameter, nullptr) << name;
            parameter->setValueNotifyingHost (value);
        }

        juce::AudioBuffer<float> silence (2, preparedSize);
        juce::MidiBuffer midi;
        for (int block = 0; block < (int) (0.2 * sampleRate) / preparedSize; ++block)
        {
            silence.clear();
            instance.processBlock (silence, midi);
        }
    }

    /** A fresh instance prepared for preparedSize, processing `io` in the given blocks. */
    void render (juce::AudioBuffer<float>& io, const std::vector<int>& blocks, bool automated)
    {
        auto instance = host::createInstance (sampleRate, preparedSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, preparedSize);
        switchEnginesOff (*instance);
        const auto automation = automated ? denseAutomation (*instance, io.getNumSamples()) : std::vector<AutomationPoint> {};

        RawProcessor raw (*instance);
        ASSERT_NE (raw.processor, nullptr);

        int start = 0;
        for (const auto length : blocks)
        {
            ASSERT_EQ (raw.process (io, start, length, automation, sampleRate), Steinberg::kResultTrue) << "block at " << start;
            start += length;
        }

        instance->releaseResources();
    }

    TEST (HostBlockSize, ABlockLongerThanPreparedGivesTheOutputOfItsPiecesSentOneByOne)
    {
        for (const int hostBlock : { 65, 3 * preparedSize + 1, 512, 4096 })
        {
            SCOPED_TRACE ("host block " + std::to_string (hostBlock));
            const int numBlocks = std::max (4, 16384 / hostBlock);
            const auto input = noise (numBlocks * hostBlock);

            const std::vector<int> longBlocks ((size_t) numBlocks, hostBlock);
            const auto pieces = piecesOf (hostBlock, numBlocks, preparedSize);

            for (const bool automated : { false, true })
            {
                SCOPED_TRACE (automated ? "with parameter points" : "without automation");
                auto whole = input, piecewise = input;
                render (whole, longBlocks, automated);
                render (piecewise, pieces, automated);

                // Something is heard, and it is the same sample for sample.
                EXPECT_GT (piecewise.getRMSLevel (0, 0, piecewise.getNumSamples()), 0.05f);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < whole.getNumSamples(); ++i)
                        ASSERT_EQ (whole.getSample (ch, i), piecewise.getSample (ch, i))
                            << "channel " << ch << " sample " << i << " (block " << i / hostBlock << ", sample " << i % hostBlock << ")";
            }
        }
    }

    TEST (HostBlockSize, ProcessingBeforeAnyPreparationGivesSilence)
    {
        auto instance = host::createInstance (sampleRate, 512);
        ASSERT_NE (instance, nullptr);
        RawProcessor raw (*instance);
        ASSERT_NE (raw.processor, nullptr);

        // JUCE's client sets up 1,024 samples until the host says otherwise: blocks on both sides.
        for (const int length : { 1, 64, 512, 1024, 1025, 4096 })
        {
            auto io = noise (length);
            EXPECT_EQ (raw.process (io, 0, length, {}, sampleRate), Steinberg::kResultTrue) << length;
            EXPECT_EQ (io.getMagnitude (0, length), 0.0f) << length;
        }

        // Prepared afterwards, it plays.
        instance->prepareToPlay (sampleRate, 512);
        auto io = noise (16 * 512);
        for (int start = 0; start < io.getNumSamples(); start += 512)
            ASSERT_EQ (raw.process (io, start, 512, {}, sampleRate), Steinberg::kResultTrue);
        EXPECT_GT (io.getRMSLevel (0, 8 * 512, 8 * 512), 0.05f);
        instance->releaseResources();
    }
}
