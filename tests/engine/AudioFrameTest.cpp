/*
 * Exercises the processing frame of ChainHost: how host blocks are cut into prepared sub-blocks,
 * empty and unprepared calls, the bypass ramp, host tempo and transport handling, the output
 * low-pass by sample rate, bus layouts, a few parameters and the prepare/reset/release cycle. Each
 * test builds its own processor, sets parameters either before prepareToPlay or between blocks,
 * and feeds seeded noise through processInBlocks. Many tests run two processors built alike and
 * compare them with expectIdentical, so anything that makes two identically seeded processors
 * diverge breaks those comparisons.
 */
#include <gtest/gtest.h>

#include "tests/engine/ChainTestRig.h"
#include "tests/engine/ChorusEngineProbe.h"

#include <cmath>

namespace
{
    // The seed is set before prepareToPlay and defaults to 42, so two calls with the same
    // arguments give processors whose outputs the tests compare sample for sample.
    std::unique_ptr<ChainHost> preparedProcessor (double rate, int blockSize, juce::int64 seed = 42)
    {
        auto processor = std::make_unique<ChainHost>();
        processor->setRandomSeed (seed);
        processor->prepareToPlay (rate, blockSize);
        return processor;
    }

    //==============================================================================
    struct SplitCase
    {
        // Example: prepared for 256 and fed 1000 gives three full sub-blocks of 256 (768 samples)
        // and a fourth of the remaining 232.
        int preparedBlockSize, hostBlockSize, expectedSubBlocks, expectedLastLength;
    };

    class SubBlocks : public ::testing::TestWithParam<SplitCase> {};

    TEST_P (SubBlocks, HostBlocksAreSplitIntoPreparedSizes)
    {
        const auto& c = GetParam();
        auto processor = preparedProcessor (44100.0, c.preparedBlockSize);
        auto buffer = makeNoise (2, c.hostBlockSize, 1);
        juce::MidiBuffer midi;
        processor->processBlock (buffer, midi);

        EXPECT_EQ (processor->getRenderedSubBlockCount(), c.expectedSubBlocks);
        EXPECT_EQ (processor->getLastSubBlockLength(), c.expectedLastLength);
    }

    // A processor prepared for 0 works in 1-sample sub-blocks, so a 512-sample host block renders
    // 512 of them; 65 against 64 leaves one trailing sample.
    INSTANTIATE_TEST_SUITE_P (Splits, SubBlocks,
                              ::testing::Values (SplitCase { 256, 1000, 4, 232 },
                                                 SplitCase { 0, 512, 512, 1 },   // prepared for 0: 1-sample blocks
                                                 SplitCase { 512, 512, 1, 512 },
                                                 SplitCase { 64, 65, 2, 1 }),
                              [] (const auto& testCase)
                              {
                                  // Gives names such as prepared256_host1000, built only from
                                  // letters, digits and an underscore.
                                  return "prepared" + std::to_string (testCase.param.preparedBlockSize) + "_host"
                                         + std::to_string (testCase.param.hostBlockSize);
                              });

    // One host block of 1000 must sound exactly like the same audio handed over already cut into
    // the 256, 256, 256, 232 pieces the processor makes itself.
    TEST (AudioFrame, ALongHostBlockSoundsLikeTheSameAudioInPreparedBlocks)
    {
        auto whole = preparedProcessor (44100.0, 256);
        auto split = preparedProcessor (44100.0, 256);
        const auto input = makeNoise (2, 1000 * 8, 2);

        const auto a = processInBlocks (*whole, input, { 1000 });
        const auto b = processInBlocks (*split, input, { 256, 256, 256, 232 });
        expectIdentical (a, b);
    }

    // A block with no samples or no channels returns before the play head is read: the tempo stays
    // at 120 although the play head says 90 and plays, no transport countdown starts and no
    // sub-block is rendered.
    TEST (AudioFrame, EmptyBlocksTouchNothing)
    {
        auto processor = preparedProcessor (44100.0, 256);
        TestPlayHead playHead;
        playHead.bpm = 90.0;
        playHead.playing = true;
        processor->setPlayHead (&playHead);
        juce::MidiBuffer midi;

        juce::AudioBuffer<float> noSamples (2, 0);
        processor->processBlock (noSamples, midi);
        juce::AudioBuffer<float> noChannels (0, 64);
        processor->processBlock (noChannels, midi);

        EXPECT_EQ (processor->getHostBpm(), 120.0);
        EXPECT_EQ (processor->getTransportStartCountdown(), 0);
        EXPECT_EQ (processor->getRenderedSubBlockCount(), 0);
        processor->setPlayHead (nullptr);
    }

    // Without prepareToPlay the input is not passed through: the buffer comes back as exact zeros.
    TEST (AudioFrame, UnpreparedProcessorIsSilent)
    {
        ChainHost processor;
        auto buffer = makeNoise (2, 300, 3);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, 300), 0.0f);
    }

    //==============================================================================
    TEST (AudioFrameBypass, GivesTheInputAfter20msAndFadesBackIntoTheRunningSound)
    {
        constexpr double rate = 48000.0;
        auto bypassed = preparedProcessor (rate, 128);
        auto reference = preparedProcessor (rate, 128);
        // At 48 kHz the 20 ms bypass ramp is 960 samples; the dry comparison skips that many
        // samples at the start.
        const auto ramp = (int) (0.02 * rate);
        const auto input = makeNoise (2, 48000, 4);

        // First half second: both process alike.
        auto first = juce::AudioBuffer<float> (2, 24000);
        for (int ch = 0; ch < 2; ++ch)
            first.copyFrom (ch, 0, input, ch, 0, 24000);
        expectIdentical (processInBlocks (*bypassed, first, { 128 }), processInBlocks (*reference, first, { 128 }));

        setParameter (*bypassed, "bypassOn", 1.0f);
        auto second = juce::AudioBuffer<float> (2, 12000);
        for (int ch = 0; ch < 2; ++ch)
            second.copyFrom (ch, 0, input, ch, 24000, 12000);
        const auto dry = processInBlocks (*bypassed, second, { 128 });
        // The reference also processes the bypassed span so both processors have the same history
        // when the bypass ends.
        processInBlocks (*reference, second, { 128 });
        expectIdentical (dry, second, ramp);

        setParameter (*bypassed, "bypassOn", 0.0f);
        auto third = juce::AudioBuffer<float> (2, 12000);
        for (int ch = 0; ch < 2; ++ch)
            third.copyFrom (ch, 0, input, ch, 36000, 12000);
        // The comparison skips (960 / 128 + 1) * 128 = 1024 samples, the eight 128-sample blocks
        // that contain the ramp back.
        const auto back = processInBlocks (*bypassed, third, { 128 });
        const auto running = processInBlocks (*reference, third, { 128 });
        // The first block after the switch still ramps; whole blocks after the ramp are identical.
        expectIdentical (back, running, (ramp / 128 + 1) * 128);
    }

    //==============================================================================
    TEST (AudioFrameHost, TempoChangeRetargetsOnlyTempoSyncedEngines)
    {
        ChainHost processor;
        // Set before prepareToPlay: engine one takes the tempo-synced time setting and engine two
        // does not.
        setParameter (processor, "timeOne", 1.0f);
        setParameter (processor, "timeTwo", 0.0f);
        processor.prepareToPlay (44100.0, 256);

        TestPlayHead playHead;
        playHead.bpm = 120.0;
        processor.setPlayHead (&playHead);
        auto buffer = makeNoise (2, 256, 5);
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);

        auto& one = processor.getEngine (0);
        auto& two = processor.getEngine (1);
        // Kept so the tempo change can be shown to leave engine two's target exactly where it was.
        const auto twoTarget = ChorusEngineProbe::lfoRateHz (two).getTargetValue();
        EXPECT_FLOAT_EQ (ChorusEngineProbe::lfoRateHz (one).getTargetValue(), one.computeLfoRateHz (120.0));

        playHead.bpm = 90.0;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getHostBpm(), 90.0);
        EXPECT_FLOAT_EQ (ChorusEngineProbe::lfoRateHz (one).getTargetValue(), one.computeLfoRateHz (90.0));
        // 90 / 120 = 0.75, so the synced engine's LFO rate scales in direct proportion to the host
        // tempo.
        EXPECT_NEAR (ChorusEngineProbe::lfoRateHz (one).getTargetValue() / one.computeLfoRateHz (120.0), 0.75f, 1.0e-5f);
        EXPECT_EQ (ChorusEngineProbe::lfoRateHz (two).getTargetValue(), twoTarget);

        // Missing or non-positive tempos never reach the engines.
        for (auto bpm : { std::optional<double> {}, std::optional<double> { 0.0 }, std::optional<double> { -10.0 } })
        {
            // An absent, zero or negative tempo leaves the stored host tempo at its last valid
            // value of 90.
            playHead.bpm = bpm;
            processor.processBlock (buffer, midi);
            EXPECT_EQ (processor.getHostBpm(), 90.0);
        }

        processor.setPlayHead (nullptr);
    }

    TEST (AudioFrameHost, TransportStartHoldsTheFeedbackBackFor60ms)
    {
        // At 96 kHz the 60 ms hold is 5,760 samples; the block in which the transport starts
        // already counts down its 64 samples.
        ChainHost processor;
        processor.prepareToPlay (96000.0, 64);
        TestPlayHead playHead;
        processor.setPlayHead (&playHead);
        auto buffer = makeNoise (2, 64, 6);
        juce::MidiBuffer midi;

        // A transport that is not playing starts no countdown.
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTransportStartCountdown(), 0);

        playHead.playing = true;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTransportStartCountdown(), 5760 - 64);
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTransportStartCountdown(), 5760 - 128);

        // A start while the countdown runs (here at a lower rate) never shortens it.
        processor.prepareToPlay (44100.0, 64);
        playHead.playing = false;
        processor.processBlock (buffer, midi);
        playHead.playing = true;
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTransportStartCountdown(), 5760 - 4 * 64);

        // At 44.1 kHz a fresh start counts 2,646 samples.
        for (int i = 0; i < 100; ++i)
            processor.processBlock (buffer, midi);
        playHead.playing = false;
        processor.processBlock (buffer, midi);
        playHead.playing = true;
        processor.processBlock (buffer, midi);
        // 0.06 × 44,100 = 2,646, less the 64 samples of the starting block.
        EXPECT_EQ (processor.getTransportStartCountdown(), 2646 - 64);

        // Without a position the transport state is left as it was.
        playHead.hasPosition = false;
        // The count keeps falling by one block, to 2,646 − 128, because the playing state from the
        // previous block is kept.
        processor.processBlock (buffer, midi);
        EXPECT_EQ (processor.getTransportStartCountdown(), 2646 - 128);
        processor.setPlayHead (nullptr);
    }

    //==============================================================================
    class OutputLowPass : public ::testing::TestWithParam<std::pair<double, bool>> {};

    TEST_P (OutputLowPass, RunsOnlyWhereItFitsBelowNyquist)
    {
        auto processor = preparedProcessor (GetParam().first, 128);
        EXPECT_EQ (processor->isOutputLowPassEnabled(), GetParam().second);
    }

    // The cases place the switch-over between 40 kHz, where the low-pass is off, and 44.1 kHz,
    // where it is on; 192 kHz keeps it on.
    INSTANTIATE_TEST_SUITE_P (Rates, OutputLowPass,
                              ::testing::Values (std::make_pair (44100.0, true), std::make_pair (48000.0, true),
                                                 std::make_pair (40000.0, false), std::make_pair (22050.0, false),
                                                 std::make_pair (192000.0, true)),
                              [] (const auto& testCase)
                              {
                                  // Gives names such as 44100Hz_enabled.
                                  return std::to_string ((int) testCase.param.first) + "Hz"
                                         + (testCase.param.second ? "_enabled" : "_disabled");
                              });

    //==============================================================================
    TEST (AudioFrameLayout, MonoInputIsSpreadToBothOutputs)
    {
        // monoIn takes a mono input and gives stereo output; stereoIn keeps the default layout.
        ChainHost monoIn, stereoIn;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        ASSERT_TRUE (monoIn.setBusesLayout (layout));

        for (auto* p : { &monoIn, &stereoIn })
        {
            p->setRandomSeed (9);
            p->prepareToPlay (48000.0, 256);
        }

        const auto mono = makeNoise (1, 9600, 7);
        // The second channel of withGarbage holds unrelated noise (seed 8); a mono-input processor
        // must ignore it and match a stereo one fed the mono signal on both channels.
        juce::AudioBuffer<float> twoCopies (2, 9600), withGarbage (2, 9600);
        twoCopies.copyFrom (0, 0, mono, 0, 0, 9600);
        twoCopies.copyFrom (1, 0, mono, 0, 0, 9600);
        withGarbage.copyFrom (0, 0, mono, 0, 0, 9600);
        withGarbage.copyFrom (1, 0, makeNoise (1, 9600, 8), 0, 0, 9600);

        expectIdentical (processInBlocks (monoIn, withGarbage, { 256 }), processInBlocks (stereoIn, twoCopies, { 256 }));
        // With a stereo output the processor does not count as a mono layout, even though its
        // input is mono.
        EXPECT_FALSE (monoIn.isMonoLayout());
    }

    TEST (AudioFrameLayout, MonoToMonoRunsOneChannel)
    {
        ChainHost processor;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::mono());
        layout.outputBuses.add (juce::AudioChannelSet::mono());
        ASSERT_TRUE (processor.setBusesLayout (layout));
        processor.prepareToPlay (48000.0, 256);
        EXPECT_TRUE (processor.isMonoLayout());

        // Output is measured over the second 100 ms only, where it must carry signal, and every
        // sample must be finite.
        const auto out = processInBlocks (processor, makeNoise (1, 9600, 10), { 256 });
        EXPECT_GT (out.getRMSLevel (0, 4800, 4800), 0.01f);
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i)));
    }

    //==============================================================================
    TEST (AudioFrameParameters, MixZeroKeepsTheDrySignal)
    {
        ChainHost processor;
        setParameter (processor, "mix", 0.0f);
        processor.prepareToPlay (48000.0, 512);

        // A 1 kHz sine at amplitude 0.5; the gain is measured over the second half second, and
        // with mix at 0 it must be unity within 0.01 dB.
        juce::AudioBuffer<float> sine (2, 48000);
        for (int i = 0; i < sine.getNumSamples(); ++i)
            for (int ch = 0; ch < 2; ++ch)
                sine.setSample (ch, i, 0.5f * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) i / 48000.0f));

        const auto out = processInBlocks (processor, sine, { 512 });
        const auto gainDb = juce::Decibels::gainToDecibels (out.getRMSLevel (0, 24000, 24000) / sine.getRMSLevel (0, 24000, 24000));
        EXPECT_NEAR (gainDb, 0.0f, 0.01f);
    }

    TEST (AudioFrameParameters, OutputLevelScalesTheResult)
    {
        // The limiter stays out of the way: +12 dB of noise would reach it.
        ChainHost unity;
        // The limiter is switched off in both processors so they differ only in the output level,
        // and both share seed 42.
        setParameter (unity, "safeLimiterMode", 0.0f);
        unity.setRandomSeed (42);
        unity.prepareToPlay (48000.0, 256);
        ChainHost louder;
        setParameter (louder, "safeLimiterMode", 0.0f);
        setParameter (louder, "level", 12.0f);
        louder.setRandomSeed (42);
        louder.prepareToPlay (48000.0, 256);

        const auto input = makeNoise (2, 4800, 11);
        const auto a = processInBlocks (unity, input, { 256 });
        const auto b = processInBlocks (louder, input, { 256 });
        const auto gainDb = juce::Decibels::gainToDecibels (b.getRMSLevel (0, 0, 4800) / a.getRMSLevel (0, 0, 4800));
        EXPECT_NEAR (gainDb, 12.0f, 0.01f);
    }

    TEST (AudioFrameParameters, BothEnginesOffIsSilence)
    {
        ChainHost processor;
        // With both engines powered off the output is exact silence, not the dry input.
        setParameter (processor, "powerOne", 0.0f);
        setParameter (processor, "powerTwo", 0.0f);
        processor.prepareToPlay (48000.0, 256);

        const auto out = processInBlocks (processor, makeNoise (2, 9600, 12), { 256 });
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_EQ (out.getMagnitude (ch, 0, 9600), 0.0f);
    }

    //==============================================================================
    TEST (AudioFrameLifecycle, ResetClearsTheKnobHeldFlags)
    {
        auto processor = preparedProcessor (48000.0, 256);
        for (int e = 0; e < 2; ++e)
        {
            // The held flags of both engines are set so reset is shown to clear every one of them.
            processor->setSpaceGestureActive (e, true);
            processor->setSwirlGestureActive (e, true);
        }

        processor->reset();

        for (int e = 0; e < 2; ++e)
        {
            EXPECT_FALSE (processor->isSpaceGestureActive (e));
            EXPECT_FALSE (processor->isSwirlGestureActive (e));
        }
    }

    TEST (AudioFrameLifecycle, SyncLfoRatesAppliesEvenTinyChangesAtTheNextSubBlock)
    {
        auto processor = preparedProcessor (48000.0, 256);
        auto& one = processor->getEngine (0);
        auto buffer = makeNoise (2, 256, 13);
        juce::MidiBuffer midi;

        auto* rate = processor->getParameterState().getParameter ("rateOne");
        // The nudge is so small that one processBlock leaves the engine's target short of the rate
        // computed from the current settings, as the check below it shows.
        rate->setValueNotifyingHost (rate->getValue() + 0.0001f);
        processor->processBlock (buffer, midi);
        const auto before = ChorusEngineProbe::lfoRateHz (one).getTargetValue();
        EXPECT_NE (before, one.computeLfoRateHz (120.0));

        // syncLfoRates only marks the change; the target moves at the next processBlock, which
        // runs on the audio thread.
        processor->syncLfoRates();
        EXPECT_EQ (ChorusEngineProbe::lfoRateHz (one).getTargetValue(), before);   // nothing changes off the audio thread
        processor->processBlock (buffer, midi);
        EXPECT_EQ (ChorusEngineProbe::lfoRateHz (one).getTargetValue(), one.computeLfoRateHz (120.0));
    }

    TEST (AudioFrameLifecycle, ReleaseAndReprepareKeepWorking)
    {
        auto processor = preparedProcessor (44100.0, 512);
        processInBlocks (*processor, makeNoise (2, 4410, 14), { 512 });
        // Released and prepared again at a different rate and a larger block size, the processor
        // reports the new maximum block size.
        processor->releaseResources();
        processor->prepareToPlay (96000.0, 1024);
        EXPECT_EQ (processor->getMaxBlockSize(), 1024);
        // Host blocks of 4096 are four times the prepared size and are split again; the output's
        // second half must still carry signal.
        const auto out = processInBlocks (*processor, makeNoise (2, 9600, 15), { 4096 });
        EXPECT_GT (out.getRMSLevel (0, 4800, 4800), 0.01f);
    }
}
