// The processor's stages behind the engines, seen through processBlock: the meter values,
// the limiter at the end of the chain, the fixed output filters at every host rate and the
// width of the whole wet path.

#include <gtest/gtest.h>

#include "tests/engine/ChainTestRig.h"

#include <algorithm>
#include <cmath>

namespace
{
    std::unique_ptr<ChainHost> makeProcessor (std::initializer_list<std::pair<const char*, float>> settings,
                                                          double rate = 48000.0, int blockSize = 256)
    {
        auto processor = std::make_unique<ChainHost>();
        processor->setRandomSeed (3);
        for (const auto& [id, value] : settings)
            setParameter (*processor, id, value);
        processor->prepareToPlay (rate, blockSize);
        return processor;
    }

    void processOnce (ChainHost& processor, juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }
}

TEST (MeterValues, SilenceReadsMinus100dBPeaksAndNoReduction)
{
    auto processor = makeProcessor ({});
    EXPECT_EQ (processor->meterBlockCounter.load(), 0);

    juce::AudioBuffer<float> silence (2, 256);
    for (int b = 0; b < 3; ++b)
    {
        silence.clear();
        processOnce (*processor, silence);
    }

    EXPECT_EQ (processor->outputPeakDb[0].load(), -100.0f);
    EXPECT_EQ (processor->outputPeakDb[1].load(), -100.0f);
    EXPECT_EQ (processor->limiterReductionDb[0].load(), 0.0f);
    EXPECT_EQ (processor->limiterReductionDb[1].load(), 0.0f);
    EXPECT_EQ (processor->auxMeterValues[0].load(), 0.0f);
    EXPECT_EQ (processor->meterBlockCounter.load(), 3);
}

TEST (MeterValues, PeaksAndReductionOfALoudBlock)
{
    // At 40 kHz the fixed 19.5 kHz low-pass is off, so the spike reaches the limiter intact.
    auto processor = makeProcessor ({ { "mix", 0.0f } }, 40000.0);
    auto buffer = makeNoise (2, 256, 4, 0.25f);
    buffer.setSample (0, 100, 2.0f);
    processOnce (*processor, buffer);

    // The spike comes out at the ceiling; the noise on the right is far below it.
    EXPECT_NEAR (processor->outputPeakDb[0].load(), -0.01f, 0.02f);
    EXPECT_LT (processor->outputPeakDb[1].load(), -6.0f);
    EXPECT_NEAR (processor->limiterReductionDb[0].load(), -6.03f, 0.05f);
    EXPECT_EQ (processor->limiterReductionDb[0].load(), processor->limiterReductionDb[1].load());
}

TEST (MeterValues, EmptyBlockLeavesEveryValue)
{
    auto processor = makeProcessor ({});
    auto buffer = makeNoise (2, 256, 5);
    processOnce (*processor, buffer);
    const auto counter = processor->meterBlockCounter.load();
    const auto peak = processor->outputPeakDb[0].load();

    juce::AudioBuffer<float> empty (2, 0);
    processOnce (*processor, empty);
    EXPECT_EQ (processor->meterBlockCounter.load(), counter);
    EXPECT_EQ (processor->outputPeakDb[0].load(), peak);
}

TEST (MeterValues, MonoOutputGivesEqualPeaks)
{
    ChainHost processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (layout));
    processor.prepareToPlay (44100.0, 128);

    for (int b = 0; b < 10; ++b)
    {
        auto buffer = makeNoise (1, 128, 6 + b);
        processOnce (processor, buffer);
    }
    EXPECT_GT (processor.outputPeakDb[0].load(), -100.0f);
    EXPECT_EQ (processor.outputPeakDb[0].load(), processor.outputPeakDb[1].load());
}

// With the engines off and the mix at dry, only the fixed output filters act on the signal: after
// a noise burst they must fall silent as fast at every rate a host offers. 25 Hz is 1/30,000 of
// 768 kHz, a cut-off a single-precision section cannot hold: its pole lands on the unit circle
// and the output rings on for seconds.
class OutputTail : public ::testing::TestWithParam<double> {};

TEST_P (OutputTail, FallsBelowMinus100dBFSWithin300msAfterTheInputStops)
{
    const auto rate = GetParam();
    constexpr int blockSize = 512;
    auto processor = makeProcessor ({ { "powerOne", 0.0f }, { "powerTwo", 0.0f }, { "mix", 0.0f }, { "safeLimiterMode", 0.0f } },
                                    rate, blockSize);

    const auto burst = (int) (0.3 * rate), settle = (int) (0.3 * rate), watched = (int) (0.3 * rate);
    juce::AudioBuffer<float> signal (2, burst + settle + watched);
    signal.clear();
    const auto noise = makeNoise (2, burst, 10);
    for (int ch = 0; ch < 2; ++ch)
        signal.copyFrom (ch, 0, noise, ch, 0, burst);

    const auto out = processInBlocks (*processor, signal, { blockSize });
    float burstPeak = 0.0f, tailPeak = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
    {
        burstPeak = std::max (burstPeak, out.getMagnitude (ch, 0, burst));
        tailPeak = std::max (tailPeak, out.getMagnitude (ch, burst + settle, watched));
    }

    EXPECT_GT (burstPeak, 0.25f) << "the burst passes at " << rate << " Hz";
    EXPECT_LT (juce::Decibels::gainToDecibels (tailPeak, -400.0f), -100.0f)
        << "the tail 300 ms to 600 ms after the burst at " << rate << " Hz";
}

INSTANTIATE_TEST_SUITE_P (HostRates, OutputTail,
                          ::testing::Values (8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0, 480000.0, 640000.0,
                                             705600.0, 768000.0),
                          [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });

// Width 0 collapses the wet path to mono, as long as the vintage stage's modulated taps stay
// out: those differ left and right and mix in whenever the engines' mean depth exceeds 0.4.
TEST (WetPath, WidthZeroGivesIdenticalChannelsWhileTheEnginesAreShallow)
{
    struct Case { float depthOne, depthTwo; bool identical; };
    for (const auto& c : { Case { 0.4f, 0.3f, true }, Case { 0.0f, 0.1f, true }, Case { 1.0f, 1.0f, false } })
    {
        auto processor = makeProcessor ({ { "width", 0.0f }, { "depthOne", c.depthOne }, { "depthTwo", c.depthTwo },
                                          { "voskTwo", 1.0f }, { "reactOne", 0.7f }, { "sat", 0.5f }, { "hpf", 100.0f } });
        const auto out = processInBlocks (*processor, makeNoise (2, 24000, 7), { 256, 100 });

        bool identical = true;
        for (int i = 0; i < out.getNumSamples() && identical; ++i)
            identical = out.getSample (0, i) == out.getSample (1, i);
        EXPECT_EQ (identical, c.identical) << c.depthOne << " " << c.depthTwo;
    }
}

TEST (WetPath, VoskFadesInWithoutAStartUpTransient)
{
    auto without = makeProcessor ({ { "voskOne", 0.0f }, { "powerTwo", 0.0f }, { "safeLimiterMode", 0.0f } });
    auto with = makeProcessor ({ { "voskOne", 0.0f }, { "powerTwo", 0.0f }, { "safeLimiterMode", 0.0f } });
    const auto input = makeNoise (2, 48000, 8, 0.3f);

    // Identical so far: the units run although their output is muted.
    const auto warmUp = makeNoise (2, 24000, 9, 0.3f);
    expectIdentical (processInBlocks (*without, warmUp, { 256 }), processInBlocks (*with, warmUp, { 256 }));

    setParameter (*with, "voskOne", 1.0f);
    const auto a = processInBlocks (*without, input, { 256 });
    const auto b = processInBlocks (*with, input, { 256 });

    // The difference grows with the 80 ms ramp: tiny in its first 4 ms, full after it.
    auto differenceRms = [&] (int from, int length)
    {
        double sum = 0.0;
        for (int i = from; i < from + length; ++i)
        {
            const auto d = (double) b.getSample (0, i) - a.getSample (0, i);
            sum += d * d;
        }
        return std::sqrt (sum / length);
    };
    const auto early = differenceRms (0, 192);
    const auto full = differenceRms (9600, 9600);
    EXPECT_GT (full, 0.01);
    EXPECT_LT (early, 0.1 * full);
}
