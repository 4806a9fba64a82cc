/*
 * Drives ChorusEngine through EngineTestRig and inspects its private state through
 * ChorusEngineProbe: waveform morphs, spacing of random LFO pairs, swirl following versus
 * crossfading, space ducking and jump dips, pan, power, phase and level, the resting core's
 * bit-exactness, non-finite input and read-time bounds at four sample rates. Most tests set
 * parameters before prepare(), push blocks, then compare either with values recomputed here from
 * LfoShapes and EngineSetup or with a second rig fed the same input. The two local helpers give a
 * windowed RMS and seeded uniform noise in [-1, 1).
 */
#include <gtest/gtest.h>

#include "EngineTestRig.h"
#include "tests/engine/ChorusEngineProbe.h"

#include <cmath>
#include <limits>

namespace
{
    using P = ChorusEngine;

    // Root mean square over the half-open range [from, to), accumulated in double; the caller
    // keeps to above from.
    float rms (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        for (auto i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        return (float) std::sqrt (sum / (double) (to - from));
    }

    // The same seed always yields the same samples, so two rigs given noise (n, seed) see
    // identical input.
    std::vector<float> noise (size_t n, juce::int64 seed)
    {
        juce::Random random (seed);
        std::vector<float> x (n);
        for (auto& s : x)
            s = random.nextFloat() * 2.0f - 1.0f;
        return x;
    }

    //==============================================================================
    TEST (ChorusEngineWaveform, SwitchingMorphsLinearlyAndChangesTheSmoothingAtOnce)
    {
        EngineTestRig rig (0, 48000.0f, 1);
        rig.set (P::rateParam, 0.8f);
        rig.prepare();
        auto& engine = rig.engine;
        // The coefficient the engine uses to smooth the square wave; the check below expects it
        // from the first sample of the morph on, not only once the morph ends.
        const auto squareSmoothing = EngineSetup::makeLfoSmoothingCoefficients (48000.0f)[LfoShapes::squareWave];
        // The morph lasts 25 ms, 1200 samples at 48 kHz; the loop runs five samples past it to see
        // the morph finish.
        const auto morphSamples = rig.samples (0.025);
        const float zero = 0.0f;

        rig.set (P::waveformParam, (float) LfoShapes::squareWave);

        for (int i = 1; i <= morphSamples + 5; ++i)
        {
            // Each voice's output before this sample is needed because the output takes a one-pole
            // step from its previous value toward the ramp's current value.
            std::array<float, 4> before {};
            for (size_t v = 0; v < 4; ++v)
                before[v] = ChorusEngineProbe::lfoVoices (engine)[v].output;

            rig.block (&zero, &zero, 1);

            if (i < morphSamples)
            {
                ASSERT_TRUE (ChorusEngineProbe::waveformMorphing (engine)) << i;
                ASSERT_EQ (ChorusEngineProbe::targetWaveform (engine), LfoShapes::squareWave);
                ASSERT_EQ (ChorusEngineProbe::previousWaveform (engine), LfoShapes::sineWave);
            }

            // Linear morph fraction: sample 600 of 1200 gives 0.5, and it stays at 1 once the
            // morph is over.
            const auto morph = std::min (1.0f, (float) i / (float) morphSamples);

            for (int v = 0; v < 4; ++v)
            {
                const auto& voice = ChorusEngineProbe::lfoVoices (engine)[(size_t) v];
                // Recomputes voice v's value for waveform w at the voice's current phase, using
                // that waveform's phase offset and sign.
                const auto at = [&] (int w)
                {
                    return LfoShapes::lfoVoiceSign (w, v)
                           * LfoShapes::evalLfoShape (w, voice.phase + LfoShapes::lfoPhaseOffset (w, 0, v));
                };
                const auto expectedTarget = at (LfoShapes::sineWave)
                                            + (at (LfoShapes::squareWave) - at (LfoShapes::sineWave)) * morph;

                // The ramp's target is checked against the linear blend only while the morph runs.
                if (i < morphSamples)
                {
                    ASSERT_NEAR (voice.ramp.getTargetValue(), expectedTarget, 1.0e-4f) << "sample " << i << " voice " << v;
                }

                const auto u = voice.ramp.getCurrentValue();
                // One-pole step: output = (previous - u) * coefficient + u, so a coefficient of 0
                // would jump straight to u and one near 1 would barely move.
                ASSERT_NEAR (voice.output, (before[(size_t) v] - u) * squareSmoothing + u, 1.0e-6f) << i;
            }
        }

        EXPECT_FALSE (ChorusEngineProbe::waveformMorphing (engine));
        EXPECT_EQ (ChorusEngineProbe::currentWaveform (engine), LfoShapes::squareWave);
        EXPECT_EQ (engine.effectiveWaveform(), LfoShapes::squareWave);
    }

    TEST (ChorusEngineWaveform, RandomPairsNeverCollapse)
    {
        EngineTestRig rig (1, 48000.0f, 1);
        rig.set (P::waveformParam, (float) LfoShapes::randomWave);
        rig.set (P::rateParam, 1.0f);   // 50 Hz: a new value every 20 ms
        rig.prepare();
        const float zero = 0.0f;
        int draws = 0;
        // A change in voice 0's held random value counts as one new draw.
        auto lastHeld = ChorusEngineProbe::lfoVoices (rig.engine)[0].heldRandom;

        for (int i = 0; i < rig.samples (0.5); ++i)
        {
            rig.block (&zero, &zero, 1);
            const auto& y = ChorusEngineProbe::lfoOutputs (rig.engine);
            const auto atEdge = [] (float a) { return std::abs (a) >= 1.0f; };

            // Nearly equal values (within 0.0001) are pushed in the side modulation's direction,
            // which may undo their own tiny distance first.
            if (! atEdge (y.y0) && ! atEdge (y.y1))
            {
                // The y0/y1 pair must stay at least 0.22 apart and the y2/y3 pair at least 0.18
                // apart, each less the 0.0002 the nudge described above may cost; pairs with a
                // value at or beyond ±1 are skipped.
                ASSERT_GE (std::abs (y.y0 - y.y1), 0.22f - 0.0002f) << i;
            }

            if (! atEdge (y.y2) && ! atEdge (y.y3))
            {
                ASSERT_GE (std::abs (y.y2 - y.y3), 0.18f - 0.0002f) << i;
            }

            if (ChorusEngineProbe::lfoVoices (rig.engine)[0].heldRandom != lastHeld)
            {
                ++draws;
                lastHeld = ChorusEngineProbe::lfoVoices (rig.engine)[0].heldRandom;
            }
        }

        // At 50 Hz over 0.5 s about 25 new values fall due; the bound of 20 leaves slack below
        // that.
        EXPECT_GE (draws, 20);
    }

    //==============================================================================
    TEST (ChorusEngineSwirl, SmallMovesAreFollowedAndJumpsCrossfadeFor55ms)
    {
        EngineTestRig rig;
        rig.set (P::swirlParam, 0.1f);
        rig.prepare();
        auto& engine = rig.engine;

        // Steps of 0.05 count as small moves: within one 64-sample block each must become the
        // settled value, with no crossfade.
        for (auto swirl = 0.15f; swirl < 0.5f; swirl += 0.05f)
        {
            rig.set (P::swirlParam, swirl);
            rig.runConstant (0.0f, 64);
            ASSERT_FALSE (ChorusEngineProbe::swirlCrossfading (engine));
            ASSERT_EQ (ChorusEngineProbe::swirlSettled (engine), swirl);
        }

        // The jump to 1.0 must start the 55 ms crossfade instead.
        rig.set (P::swirlParam, 1.0f);
        const auto fadeSamples = rig.samples (0.055);
        int crossfading = 0;

        for (int block = 0; block < 60; ++block)
        {
            rig.runConstant (0.0f, 64);
            if (ChorusEngineProbe::swirlCrossfading (engine))
                crossfading += 64;
        }

        // Crossfading is sampled once per 64-sample block, so the expected count is fadeSamples
        // rounded down to whole blocks; 2640 samples, for example, would count as 2624.
        EXPECT_EQ (crossfading, fadeSamples / 64 * 64);
        EXPECT_EQ (ChorusEngineProbe::swirlSettled (engine), 1.0f);
    }

    TEST (ChorusEngineSwirl, CrossfadeIsEqualPower)
    {
        // With the same (constant) signal in every tap, an equal-power crossfade rises by
        // sqrt 2 halfway, where a linear one would stay flat.
        EngineTestRig rig (0, 48000.0f, 1);
        // Zero swirl, depth and detune keep the taps still, so with a constant input every tap
        // carries the same value.
        rig.set (P::swirlParam, 0.0f);
        rig.set (P::depthParam, 0.0f);
        rig.set (P::detuneParam, 0.0f);
        rig.prepare();

        // 0.3 s of a constant 0.5 gives a settled output level to compare against.
        const auto settle = rig.runConstant (0.5f, rig.samples (0.3));
        const auto before = settle[0].back();

        rig.set (P::swirlParam, 0.08f);
        const auto fadeSamples = rig.samples (0.055);
        const auto fade = rig.runConstant (0.5f, fadeSamples + rig.samples (0.01));

        // Checked on channel 0 halfway through the fade and again 10 ms after it ends, where the
        // level must be back to the settled one.
        EXPECT_NEAR (fade[0][(size_t) fadeSamples / 2] / before, std::sqrt (2.0f), 0.05f);
        EXPECT_NEAR (fade[0].back() / before, 1.0f, 0.05f);
    }

    TEST (ChorusEngineSwirl, HeldKnobFollowsTheSmoothedSwirlWithoutCrossfade)
    {
        EngineTestRig rig;
        rig.prepare();
        auto& engine = rig.engine;
        // While the knob is held, every swirl move, even a jump from 0.1 to 1.0, must be followed
        // through smoothing rather than crossfaded.
        rig.swirlHeld = true;

        for (auto swirl : { 0.9f, 0.1f, 1.0f, 0.3f })
        {
            rig.set (P::swirlParam, swirl);
            rig.runConstant (0.1f, 64);
            ASSERT_FALSE (ChorusEngineProbe::swirlCrossfading (engine));
            ASSERT_EQ (ChorusEngineProbe::swirlSettled (engine), swirl);
        }

        // Releasing the knob must not start a crossfade toward the value that has already settled.
        rig.swirlHeld = false;
        rig.runConstant (0.1f, 64);
        EXPECT_FALSE (ChorusEngineProbe::swirlCrossfading (engine));
        EXPECT_EQ (ChorusEngineProbe::swirlSettled (engine), 0.3f);
    }

    //==============================================================================
    TEST (ChorusEngineSpace, HeldKnobDucksByThreeDecibelsAndHolds10msAfterRelease)
    {
        EngineTestRig rig (0, 48000.0f, 48);   // 1 ms blocks
        rig.set (P::depthParam, 0.0f);
        rig.prepare();

        // Output level with the knob untouched, the reference for the ratios below.
        const auto steady = rig.runConstant (0.5f, rig.samples (0.5)).front().back();
        // Runs the given number of 1 ms blocks of constant input and returns the last left-channel
        // sample relative to the steady level.
        const auto level = [&] (int blocks)
        {
            std::array<std::vector<float>, 2> out;
            for (int b = 0; b < blocks; ++b)
                out = rig.runConstant (0.5f, 48);
            return out[0].back() / steady;
        };

        // 0.70794578 is 10^(-3/20), the -3 dB gain the test name refers to; after 15 ms held the
        // duck must have fully arrived.
        rig.spaceHeld = true;
        EXPECT_NEAR (level (5), (1.0f + 0.70794578f) / 2.0f, 0.02f);   // halfway through the 10 ms ramp
        EXPECT_NEAR (level (15), 0.70794578f, 1.0e-4f);

        rig.spaceHeld = false;
        EXPECT_NEAR (level (8), 0.70794578f, 1.0e-4f);   // still held back 8 ms after release
        // Twenty more blocks (28 ms after release) must see both the hold and the return finished,
        // with the level back to 1.
        EXPECT_NEAR (level (20), 1.0f, 1.0e-4f);
    }

    TEST (ChorusEngineSpace, JumpDipsTheFeedbackOnlyWhenNotHeld)
    {
        EngineTestRig rig;
        rig.prepare();
        rig.runConstant (0.0f, 64);

        // A jump of space while not held sets the dip's target to 1 after the block that sees it,
        // and back to 0 after the following block.
        rig.set (P::spaceParam, 300.0f);
        rig.runConstant (0.0f, 64);
        EXPECT_EQ (ChorusEngineProbe::spaceJumpDip (rig.engine).getTargetValue(), 1.0f);
        rig.runConstant (0.0f, 64);
        EXPECT_EQ (ChorusEngineProbe::spaceJumpDip (rig.engine).getTargetValue(), 0.0f);

        // While held, even a move from 300 down to 5 must leave the dip target at 0.
        rig.spaceHeld = true;
        rig.set (P::spaceParam, 5.0f);
        rig.runConstant (0.0f, 64);
        EXPECT_EQ (ChorusEngineProbe::spaceJumpDip (rig.engine).getTargetValue(), 0.0f);
    }

    //==============================================================================
    TEST (ChorusEngineOutput, PanPowerPhaseAndLevel)
    {
        const auto input = noise (4800, 7);
        // Each render builds a fresh rig, applies a single parameter change before prepare and
        // feeds the same noise to both inputs, so renders differ only by that change.
        const auto render = [&] (auto configure)
        {
            EngineTestRig rig;
            configure (rig);
            rig.prepare();
            return rig.run (input, input);
        };

        const auto centre = render ([] (EngineTestRig&) {});
        const auto hardLeft = render ([] (EngineTestRig& r) { r.set (P::panParam, -1.0f); });
        const auto hardRight = render ([] (EngineTestRig& r) { r.set (P::panParam, 1.0f); });
        const auto off = render ([] (EngineTestRig& r) { r.set (P::powerParam, 0.0f); });
        const auto inverted = render ([] (EngineTestRig& r) { r.set (P::phaseParam, 1.0f); });
        const auto louder = render ([] (EngineTestRig& r) { r.set (P::levelParam, 6.0f); });

        // Makes sure the centre render is audible, so the exact comparisons below cannot pass on
        // silence.
        ASSERT_GT (rms (centre[0], 2400, 4800), 0.05f);
        // Hard right must leave channel 0 more than a million times below channel 1 in RMS, while
        // hard left must give exact zeros on channel 1.
        EXPECT_LT (rms (hardRight[0], 0, 4800), 1.0e-6f * rms (hardRight[1], 0, 4800));

        for (size_t i = 0; i < input.size(); ++i)
        {
            ASSERT_EQ (hardLeft[1][i], 0.0f);
            ASSERT_EQ (off[0][i], 0.0f);
            ASSERT_EQ (off[1][i], 0.0f);
            ASSERT_EQ (inverted[0][i], -centre[0][i]);
            // +6 dB of level is a factor of 1.99526231, that is 10^(6/20).
            ASSERT_NEAR (louder[1][i], centre[1][i] * 1.99526231f, 1.0e-5f);
            // Equal power: at the centre each side carries 0.7071 of what a hard pan sends.
            ASSERT_NEAR (centre[0][i], hardLeft[0][i] * 0.70710678f, 1.0e-5f);
        }
    }

    TEST (ChorusEngineOutput, SwitchingPowerOffFadesToSilence)
    {
        EngineTestRig rig;
        rig.prepare();
        const auto input = noise (9600, 3);
        // The first run brings the engine to audible output, so the power-off run starts from
        // sound.
        rig.run (input, input);

        rig.set (P::powerParam, 0.0f);
        const auto out = rig.run (input, input);
        // Within 35 ms the fade must reach exact zeros and stay there for the rest of the 9600
        // samples.
        const auto ramp = (size_t) rig.samples (0.035);

        // A non-zero first sample shows that power-off fades rather than cutting at once.
        EXPECT_GT (std::abs (out[0][0]), 0.0f);
        for (auto i = ramp; i < out[0].size(); ++i)
            ASSERT_EQ (out[0][i], 0.0f);
    }

    TEST (ChorusEngineOutput, MonoAddsTheAverageOfBothSidesWithoutStereoOffset)
    {
        EngineTestRig rig;
        rig.channels = 1;
        rig.prepare();
        const auto input = noise (4800, 5);
        const auto out = rig.run (input, input);

        // In mono the stereo offset must stay at exactly 0, channel 0 must carry the output and
        // channel 1 must stay silent.
        EXPECT_EQ (ChorusEngineProbe::stereoOffset (rig.engine).getCurrentValue(), 0.0f);
        EXPECT_GT (rms (out[0], 2400, 4800), 0.05f);
        for (auto s : out[1])
            ASSERT_EQ (s, 0.0f);
    }

    //==============================================================================
    // While its controls rest the core takes a path of its own (lanes, chunks, reads before
    // writes); it must give the sample-by-sample path's bits for every waveform, with taps
    // short and long, in stereo and mono.
    TEST (ChorusEngineRestingCore, GivesTheSampleBySampleCoresBits)
    {
        // Taps within a chunk's length of the writes (shallow, no space) and far behind them.
        for (const auto shallow : { true, false })
        for (int waveform = 0; waveform < LfoShapes::numWaveforms; ++waveform)
        for (const auto channels : { 1, 2 })
        {
            const auto spaceMs = shallow ? 0.0f : 30.0f;
            // Two rigs built the same way and fed the same noise; the stepping one is kept off the
            // resting core below, so it is the bit-exact reference.
            EngineTestRig resting (1), stepping (1);
            for (auto* rig : { &resting, &stepping })
            {
                rig->set (P::waveformParam, (float) waveform);
                rig->set (P::spaceParam, spaceMs);
                rig->set (P::depthParam, shallow ? 0.0f : 1.0f);
                rig->set (P::detuneParam, shallow ? 0.0f : 0.5f);
                rig->set (P::swirlParam, 0.6f);
                rig->channels = channels;
                rig->prepare();
            }
            // This is the one difference between the two rigs.
            ChorusEngineProbe::restingCoreAllowed (stepping.engine) = false;

            const auto inL = noise ((size_t) resting.samples (0.5), 11), inR = noise ((size_t) resting.samples (0.5), 12);
            const auto expected = stepping.run (inL, inR);
            const auto out = resting.run (inL, inR);

            for (size_t i = 0; i < inL.size(); ++i)
            {
                ASSERT_EQ (out[0][i], expected[0][i]) << "waveform " << waveform << ", space " << spaceMs << ", sample " << i;
                ASSERT_EQ (out[1][i], expected[1][i]) << "waveform " << waveform << ", space " << spaceMs << ", sample " << i;
            }
        }
    }

    TEST (ChorusEngineRobustness, NonFiniteInputIsTreatedAsSilence)
    {
        // From sample 100 on, every 997th sample becomes NaN or infinity in turn in the dirty
        // input and 0 in the clean one; sample 100 gets NaN and 1097 infinity.
        auto clean = noise (9600, 11);
        auto dirty = clean;
        for (size_t i = 100; i < clean.size(); i += 997)
        {
            clean[i] = 0.0f;
            dirty[i] = (i / 997) % 2 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                          : std::numeric_limits<float>::infinity();
        }

        // Two separately prepared rigs share no state, so the dirty run can only match the clean
        // one bit for bit if the engine processes each non-finite sample as a zero.
        EngineTestRig a, b;
        a.prepare();
        b.prepare();
        const auto expected = a.run (clean, clean);
        const auto actual = b.run (dirty, dirty);

        for (size_t i = 0; i < clean.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (actual[0][i]) && std::isfinite (actual[1][i])) << i;
            ASSERT_EQ (actual[0][i], expected[0][i]) << i;
            ASSERT_EQ (actual[1][i], expected[1][i]) << i;
        }
    }

    class ChorusEngineExtremes : public ::testing::TestWithParam<float> {};

    TEST_P (ChorusEngineExtremes, ReadTimesStayInsideTheLineAndTheOutputFinite)
    {
        const auto rate = GetParam();
        // 256-sample blocks at each of the four sample rates, with every control at its maximum
        // and +24 dB of level.
        EngineTestRig rig (1, rate, 256);
        rig.set (P::spaceParam, 500.0f);
        rig.set (P::depthParam, 1.0f);
        rig.set (P::detuneParam, 1.0f);
        rig.set (P::swirlParam, 1.0f);
        rig.set (P::rateParam, 1.0f);
        rig.set (P::levelParam, 24.0f);
        rig.prepare();

        // The line holds coreMaxDelaySamples, so the longest read time is one less; the lower
        // bound 0.0001 * rate is 0.1 ms, for example 4.41 samples at 44.1 kHz.
        const auto maxTime = (float) (rig.setup().coreMaxDelaySamples - 1);
        const auto input = noise ((size_t) rig.samples (0.05), 13);
        std::vector<float> in (input);
        // The noise is scaled by 4, with peaks near 4, to drive feedback and saturation hard.
        for (auto& s : in)
            s *= 4.0f;

        for (int round = 0; round < 20; ++round)
        {
            // Swirl alternates 0, 1, 1 and space alternates 500 and 0 ms from round to round, so
            // the read times swing across their whole range.
            rig.set (P::swirlParam, round % 3 == 0 ? 0.0f : 1.0f);
            rig.set (P::spaceParam, round % 2 == 0 ? 500.0f : 0.0f);
            const auto out = rig.run (in, in);

            for (auto* smoother : { &ChorusEngineProbe::delayTimeLeft (rig.engine), &ChorusEngineProbe::delayTimeRight (rig.engine) })
            {
                ASSERT_LE (smoother->getCurrentValue(), maxTime);
                ASSERT_GE (smoother->getCurrentValue(), 0.0001f * rate);
            }

            for (const auto& channel : out)
                for (auto s : channel)
                    ASSERT_TRUE (std::isfinite (s));
        }
    }

    // Each sample rate becomes the test's name, for example 44100Hz.
    INSTANTIATE_TEST_SUITE_P (SampleRates, ChorusEngineExtremes,
                              ::testing::Values (22050.0f, 44100.0f, 96000.0f, 192000.0f),
                              [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });
}
