// The engine's own linear line and chorus unit stand in for JUCE's classes on the per-sample
// path; they must produce the very same bits (the chorus with the engine's sine in its LFO).

#include <gtest/gtest.h>

#include "engine/ChorusUnit.h"
#include "engine/LinearDelayLine.h"
#include "engine/simd/SineKernel.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <string>

namespace
{
    TEST (LinearDelayLine, ReadsExactlyWhatJucesLinearDelayLineReads)
    {
        // Maximums of 0, 3 and 7 exercise the smallest rings, where wrapping happens on almost
        // every read. Each maximum gets fresh lines.
        for (const auto maxDelay : { 0, 3, 7, 100, 2400 })
        {
            juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference;
            reference.prepare ({ 48000.0, 64, 1 });
            reference.setMaximumDelayInSamples (maxDelay);
            LinearDelayLine line;
            line.setMaximumDelayInSamples (maxDelay);
            // Both must report the same maximum before any sample is written.
            ASSERT_EQ (line.getMaximumDelayInSamples(), reference.getMaximumDelayInSamples());

            juce::Random random (maxDelay + 11);
            const auto top = (float) reference.getMaximumDelayInSamples();

            for (int i = 0; i < 40000; ++i)
            {
                const auto pick = random.nextInt (10);
                // One draw in ten reads at delay 0, one at the maximum, and the rest uniformly
                // between them, so both ends are hit often.
                const auto delay = pick == 0 ? 0.0f : pick == 1 ? top : random.nextFloat() * top;

                if (i % 3 == 0)   // extra taps that leave the read pointer where it is
                {
                    // These taps read at 0.3 of the delay on every third sample. They must match
                    // the reference, and the main read that follows must match too.
                    ASSERT_EQ (line.popSample (delay * 0.3f, false), reference.popSample (0, delay * 0.3f, false)) << i;
                }

                // Each sample reads before it writes, as a tap does; the exact float comparison
                // allows no rounding difference.
                ASSERT_EQ (line.popSample (delay), reference.popSample (0, delay)) << "max " << maxDelay << " sample " << i;

                const auto x = random.nextFloat() * 2.0f - 1.0f;
                line.pushSample (x);
                reference.pushSample (0, x);

                // Resets after a full ring, after a few samples and after a partly written ring.
                if (i == 20000 || i == 20005 || i == 30000)
                {
                    // Resets at 20000, 20005 and 30000 check that both lines clear their rings and
                    // positions alike at different fill levels.
                    line.reset();
                    reference.reset();
                }
            }
        }
    }

    TEST (LinearDelayLine, FeedbackPassDoesWhatItsSampleStepsDo)
    {
        for (const auto maxDelay : { 0, 3, 7, 100 })
        {
            LinearDelayLine pass, steps;
            pass.setMaximumDelayInSamples (maxDelay);
            steps.setMaximumDelayInSamples (maxDelay);
            juce::Random random (maxDelay + 5);
            const auto top = (float) steps.getMaximumDelayInSamples();
            // Rounds draw 0 to 40 samples. A round of 0 must hand back the previous feedback value
            // unchanged, since the step loop then leaves lastSteps alone.
            float in[40], delays[40];
            float lastPass = 0.0f, lastSteps = 0.0f;

            for (int round = 0; round < 400; ++round)
            {
                const auto n = random.nextInt (41);
                // Gain lies in [-0.9, 0.9), so feedback of either sign is covered.
                const auto gain = random.nextFloat() * 1.8f - 0.9f;
                for (int i = 0; i < n; ++i)
                {
                    in[i] = random.nextFloat() * 2.0f - 1.0f;
                    // Delays lie in [-1, top + 1), so the pass must clamp below zero and above the
                    // maximum exactly as setDelay does.
                    delays[i] = random.nextFloat() * (top + 2.0f) - 1.0f;   // beyond both ends too
                }

                // The pass takes the previous scaled output and returns the new one, so the
                // feedback carries across rounds just as lastSteps does.
                lastPass = pass.pushAndReadWithFeedback (in, delays, gain, lastPass, n);
                for (int i = 0; i < n; ++i)
                {
                    // Per sample, the loop subtracts the feedback, writes, sets the delay, reads,
                    // and scales by gain, the same order as the chorus reference below.
                    steps.pushSample (in[i] - lastSteps);
                    steps.setDelay (delays[i]);
                    lastSteps = steps.popSample() * gain;
                }
                ASSERT_EQ (lastPass, lastSteps) << "max " << maxDelay << " round " << round;

                // Positions, contents and written count agree too: what the lines read and clear next.
                if (round % 50 == 7)
                {
                    // Resets fall on rounds 7, 57, 107 and so on, followed by the same probe, so
                    // post-reset state must agree too.
                    pass.reset();
                    steps.reset();
                }

                // Every whole delay up to the maximum is read without advancing, which compares
                // the full ring contents and read position.
                for (int d = 0; d <= maxDelay; ++d)
                    ASSERT_EQ (pass.popSample ((float) d, false), steps.popSample ((float) d, false)) << round << " " << d;
            }
        }
    }

    // A stretch the line accepts for reading ahead reads what its samples' own steps read, whether
    // each writes before or after it reads, and leaves the line as they leave it; delays reach
    // both ends of what it accepts.
    TEST (ReadAheadLine, ReadingAheadDoesWhatItsSampleStepsDo)
    {
        // Larger maximums than above leave room for a stretch of reads ahead.
        for (const auto maxDelay : { 40, 70, 300 })
        {
            ReadAheadLine ahead, steps;
            ahead.setMaximumDelayInSamples (maxDelay);
            steps.setMaximumDelayInSamples (maxDelay);
            juce::Random random (maxDelay);
            const auto top = (float) steps.getMaximumDelayInSamples();
            float in[ReadAheadLine::maxReadAhead], delays[ReadAheadLine::maxReadAhead], reads[ReadAheadLine::maxReadAhead];
            int accepted = 0;

            for (int round = 0; round < 600; ++round)
            {
                // Each round has 1 to maxReadAhead samples, never zero.
                const auto n = 1 + random.nextInt (ReadAheadLine::maxReadAhead);
                for (int i = 0; i < n; ++i)
                {
                    in[i] = random.nextFloat() * 2.0f - 1.0f;
                    delays[i] = random.nextFloat() * (top + 2.0f) - 1.0f;
                    if (round % 3 == 0)
                        delays[i] = top - 1.5f - random.nextFloat() * (float) n;   // near the far end
                }

                // rangeOf must give the exact smallest and largest delay, which is what
                // allowsReadingAhead then judges.
                const auto range = ReadAheadLine::rangeOf (delays, n);
                ASSERT_EQ (range.shortest, *std::min_element (delays, delays + n));
                ASSERT_EQ (range.longest, *std::max_element (delays, delays + n));
                // When reading ahead is refused, the ahead line takes the per-sample steps itself,
                // so both lines stay in step either way.
                const auto readAhead = ahead.allowsReadingAhead (range, n);
                if (readAhead)
                {
                    ++accepted;
                    // readAhead fills reads for all n samples first; finishReadingAhead then
                    // writes the n inputs and must leave the line as the steps would.
                    ahead.readAhead (delays, reads, n);
                    ahead.finishReadingAhead (delays, in, n);
                }

                // Each sample writing before it reads (a feedback loop) or after (a tap).
                const auto writesFirst = round % 2 == 0;
                const auto step = [&] (ReadAheadLine& line, int i)
                {
                    if (writesFirst)
                        line.pushSample (in[i]);
                    const auto read = line.popSample (delays[i]);
                    if (! writesFirst)
                        line.pushSample (in[i]);
                    return read;
                };

                for (int i = 0; i < n; ++i)
                {
                    const auto read = step (steps, i);
                    if (readAhead)
                        ASSERT_EQ (reads[i], read) << "max " << maxDelay << " round " << round << " sample " << i;
                    else
                        step (ahead, i);
                }

                for (int d = 0; d <= maxDelay; ++d)
                    ASSERT_EQ (ahead.popSample ((float) d, false), steps.popSample ((float) d, false)) << round << " " << d;
                // A delay of -1 is probed too, so clamping below zero must agree after each round.
                ASSERT_EQ (ahead.popSample (-1.0f, false), steps.popSample (-1.0f, false)) << "last delay, round " << round;
            }
            // More than 20 of the 600 rounds must take the read-ahead path, or the comparison
            // above would barely be exercised.
            EXPECT_GT (accepted, 20) << maxDelay;
        }
    }

    /** juce::dsp::Chorus<float> as JUCE 7.0.5 builds it from its parts (oscillator, linear
        line, smoothed volumes, linear dry/wet mixer), with the engine's sine as the oscillator's
        function in place of std::sin: what the engine's chorus unit must reproduce. */
    class EngineSineChorus
    {
    public:
        EngineSineChorus()
        {
            // The oscillator is built on SineKernel::sine, so any difference from ChorusUnit lies
            // in the chain, not in the sine.
            osc.initialise ([] (float x) { return SineKernel::sine (x); });
            dryWet.setMixingRule (juce::dsp::DryWetMixingRule::linear);
        }

        void setRate (float newRate) { rate = newRate; update(); }
        void setDepth (float newDepth) { depth = newDepth; update(); }
        // The centre is clamped to [1, 100] ms and not smoothed; with no update call, it applies
        // from the next process call.
        void setCentreDelay (float ms) { centreDelay = juce::jlimit (1.0f, maxCentreDelayMs, ms); }
        void setFeedback (float newFeedback) { feedback = newFeedback; update(); }
        void setMix (float newMix) { mix = newMix; update(); }

        void prepare (const juce::dsp::ProcessSpec& spec)
        {
            sampleRate = spec.sampleRate;
            // At 48 kHz the line holds ceil((20 × 1 × 0.5 + 100) × 48) = 5280 samples, enough for
            // the full sweep around the farthest centre.
            const auto maxPossibleDelay = std::ceil ((maximumDelayModulation * maxDepth * oscVolumeMultiplier + maxCentreDelayMs)
                                                     * sampleRate / 1000.0);
            delay = juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> { (int) maxPossibleDelay };
            delay.prepare (spec);
            dryWet.prepare (spec);
            feedbackVolume.resize (spec.numChannels);
            lastOutput.resize (spec.numChannels);
            osc.prepare (spec);
            bufferDelayTimes.setSize (1, (int) spec.maximumBlockSize, false, false, true);
            // update runs first so the smoothed volumes hold their targets when reset applies the
            // ramp length.
            update();
            reset();
        }

        void reset()
        {
            std::fill (lastOutput.begin(), lastOutput.end(), 0.0f);
            delay.reset();
            osc.reset();
            dryWet.reset();
            // Ramps last 0.05 s, e.g. 2400 samples at 48 kHz.
            oscVolume.reset (sampleRate, 0.05);
            for (auto& volume : feedbackVolume)
                volume.reset (sampleRate, 0.05);
        }

        void process (juce::dsp::AudioBlock<float> block)
        {
            const auto numChannels = block.getNumChannels();
            const auto numSamples = block.getNumSamples();
            auto delayValues = juce::dsp::AudioBlock<float> (bufferDelayTimes).getSubBlock (0, numSamples);
            // The delay-time scratch is cleared and then filled by the oscillator; multiplying by
            // the smoothed volume advances its ramp one step per sample.
            delayValues.clear();
            osc.process (juce::dsp::ProcessContextReplacing<float> (delayValues));
            delayValues.multiplyBy (oscVolume);

            auto* delaySamples = bufferDelayTimes.getWritePointer (0);
            for (size_t i = 0; i < numSamples; ++i)
            {
                // The LFO becomes milliseconds, floored at 1 ms. Depth 1 gives volume 0.5, so the
                // sweep is ±10 ms; around a 7 ms centre that spans -3 to 17 ms, with the low part
                // held at 1 ms.
                const auto lfo = juce::jmax (1.0f, maximumDelayModulation * delaySamples[i] + centreDelay);
                delaySamples[i] = (float) (lfo * sampleRate / 1000.0);
            }

            // The dry samples are stored before the loop overwrites the block with wet output.
            dryWet.pushDrySamples (block);

            for (size_t channel = 0; channel < numChannels; ++channel)
            {
                auto* samples = block.getChannelPointer (channel);
                for (size_t i = 0; i < numSamples; ++i)
                {
                    // Feedback is subtracted before the write, and the read comes after it: a
                    // write-before-read loop.
                    auto output = samples[i] - lastOutput[channel];
                    delay.pushSample ((int) channel, output);
                    delay.setDelay (delaySamples[i]);
                    output = delay.popSample ((int) channel);
                    samples[i] = output;
                    // Each channel's feedback volume advances one step per sample, separately per
                    // channel.
                    lastOutput[channel] = output * feedbackVolume[channel].getNextValue();
                }
            }

            dryWet.mixWetSamples (block);
        }

    private:
        void update()
        {
            osc.setFrequency (rate);
            oscVolume.setTargetValue (depth * oscVolumeMultiplier);
            dryWet.setWetMixProportion (mix);
            for (auto& volume : feedbackVolume)
                volume.setTargetValue (feedback);
        }

        juce::dsp::Oscillator<float> osc;
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delay;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> oscVolume;
        // Both vectors start with two entries; prepare resizes them to the channel count.
        std::vector<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>> feedbackVolume { 2 };
        juce::dsp::DryWetMixer<float> dryWet;
        std::vector<float> lastOutput { 2 };
        juce::AudioBuffer<float> bufferDelayTimes;

        double sampleRate = 44100.0;
        float rate = 1.0f, depth = 0.25f, feedback = 0.0f, mix = 0.5f, centreDelay = 7.0f;

        static constexpr float maxDepth = 1.0f, maxCentreDelayMs = 100.0f, oscVolumeMultiplier = 0.5f,
                               maximumDelayModulation = 20.0f;
    };

    struct ChorusCase
    {
        double sampleRate;
        int maxBlockSize;
        int channels;
    };

    class ChorusUnitExactness : public ::testing::TestWithParam<ChorusCase> {};

    // Settings move in small chunks, as the vosk units drive them, and now and then jump
    // (rate, depth, feedback and mix glide; the centre does not), with resets in between.
    TEST_P (ChorusUnitExactness, ProcessesExactlyLikeJucesChorusWithTheEngineSine)
    {
        const auto& c = GetParam();
        EngineSineChorus reference;
        reference.prepare ({ c.sampleRate, (juce::uint32) c.maxBlockSize, (juce::uint32) c.channels });
        ChorusUnit unit;
        unit.prepare (c.sampleRate, c.maxBlockSize);

        // One seed drives both the settings and the input, so each case replays the same sequence.
        juce::Random random (5);
        juce::AudioBuffer<float> expected (c.channels, c.maxBlockSize), actual (c.channels, c.maxBlockSize);

        for (int block = 0; block < 3000; ++block)
        {
            if (block % 40 == 0)
            {
                // Every 40 blocks all settings jump: rate 0 to 8 Hz, centre 1 to 100 ms, feedback
                // -0.9 to 0.9. Every 120th block the mix is fully wet.
                const auto rate = random.nextFloat() * 8.0f;
                const auto depth = random.nextFloat();
                const auto centre = 1.0f + random.nextFloat() * 99.0f;
                const auto feedback = random.nextFloat() * 1.8f - 0.9f;
                const auto mix = block % 120 == 0 ? 1.0f : random.nextFloat();
                reference.setRate (rate);     unit.setRate (rate);
                reference.setDepth (depth);   unit.setDepth (depth);
                reference.setCentreDelay (centre); unit.setCentreDelay (centre);
                reference.setFeedback (feedback);  unit.setFeedback (feedback);
                reference.setMix (mix);       unit.setMix (mix);
            }
            else if (block % 7 == 0)
            {
                // On other multiples of 7, small steps, e.g. block 7 gives 0.1 + 7 × 0.05 = 0.45
                // Hz and a 12 ms centre.
                const auto rate = 0.1f + (float) (block % 13) * 0.05f;
                reference.setRate (rate);
                unit.setRate (rate);
                reference.setCentreDelay (10.0f + (float) (block % 5));
                unit.setCentreDelay (10.0f + (float) (block % 5));
            }

            if (block == 1500)
            {
                reference.reset();
                unit.reset();
            }

            // Block sizes run from 1 to the maximum, so the smoothing ramps straddle block
            // boundaries.
            const auto n = 1 + random.nextInt (c.maxBlockSize);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = random.nextFloat() * 2.0f - 1.0f;
                    expected.setSample (ch, i, x);
                    actual.setSample (ch, i, x);
                }

            reference.process (juce::dsp::AudioBlock<float> (expected).getSubBlock (0, (size_t) n));
            // The unit takes raw channel pointers, with nullptr for the right in mono.
            unit.process (actual.getWritePointer (0), c.channels > 1 ? actual.getWritePointer (1) : nullptr, n);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                        << "block " << block << " channel " << ch << " sample " << i;
        }
    }

    // The cases include a fractional rate of 22050.5, an odd 17-sample block, and two mono
    // layouts.
    INSTANTIATE_TEST_SUITE_P (Rates, ChorusUnitExactness,
                              ::testing::Values (ChorusCase { 44100.0, 32, 2 }, ChorusCase { 48000.0, 64, 2 },
                                                 ChorusCase { 96000.0, 17, 2 }, ChorusCase { 22050.5, 32, 2 },
                                                 ChorusCase { 48000.0, 32, 1 }, ChorusCase { 192000.0, 32, 1 }),
                              [] (const auto& testCase)
                              {
                                  const auto& c = testCase.param;
                                  return std::to_string ((int) c.sampleRate) + "Hz_block" + std::to_string (c.maxBlockSize)
                                         + (c.channels > 1 ? "_stereo" : "_mono");
                              });
}
