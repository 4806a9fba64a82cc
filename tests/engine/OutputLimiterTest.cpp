/*
 * Checks OutputLimiter through its process call on two buffered channels. The off mode passes
 * audio bit for bit, and raw parameter values map to modes. A spike is pulled to the ceiling and
 * recovers at each mode's time constant, output stays within the clip level, a switch from off to
 * safe ramps in, and reset clears gain reduction. Chunked processing must match a per-sample
 * reference law exactly. Tests read limiterGain directly to follow recovery between calls.
 */
#include <gtest/gtest.h>

#include "engine/OutputLimiter.h"

#include <cmath>
#include <vector>

namespace
{
constexpr float limiterRate = 48000.0f;

/** Two channels of audio with a helper to run the limiter over all of it. */
struct StereoSignal
{
    explicit StereoSignal (int length, float value = 0.0f) : left ((size_t) length, value), right ((size_t) length, value) {}

    // Feeds both channels to process in chunks of blockSize, the last one shorter (3000 samples at
    // 37 give 81 chunks and a 3-sample tail). Returns the smallest gain any call reported,
    // starting from 1, so a run with no reduction reports exactly 1.
    float run (OutputLimiter& limiter, int mode, int blockSize = 64)
    {
        float smallest = 1.0f;
        for (int start = 0; start < (int) left.size(); start += blockSize)
        {
            const int n = std::min (blockSize, (int) left.size() - start);
            float* channels[] = { left.data() + start, right.data() + start };
            smallest = std::min (smallest, limiter.process (channels, 2, n, mode));
        }
        return smallest;
    }

    std::vector<float> left, right;
};

float db (float gain) { return 20.0f * std::log10 (gain); }
} // namespace

TEST (OutputLimiter, OffLeavesAudioUntouched)
{
    OutputLimiter limiter;
    limiter.prepare (limiterRate, OutputLimiter::off);

    StereoSignal signal (4800);
    juce::Random random (7);
    for (auto* ch : { &signal.left, &signal.right })
        for (auto& x : *ch)
            x = (random.nextFloat() * 2.0f - 1.0f) * 4.0f;
    // Copy taken before the run; the samples reach ±4, so bit equality below shows off mode
    // applies neither gain nor clipping.
    const auto input = signal;

    EXPECT_EQ (signal.run (limiter, OutputLimiter::off), 1.0f);
    EXPECT_EQ (signal.left, input.left);
    EXPECT_EQ (signal.right, input.right);
}

TEST (OutputLimiter, ModeFromRawValue)
{
    EXPECT_EQ (OutputLimiter::modeFromRaw (0.0f), OutputLimiter::off);
    EXPECT_EQ (OutputLimiter::modeFromRaw (1.0f), OutputLimiter::safe);
    EXPECT_EQ (OutputLimiter::modeFromRaw (2.0f), OutputLimiter::aggro);
    // Raw values above 2 still give aggro, negatives give off, and NaN falls to safe.
    EXPECT_EQ (OutputLimiter::modeFromRaw (7.0f), OutputLimiter::aggro);
    EXPECT_EQ (OutputLimiter::modeFromRaw (-1.0f), OutputLimiter::off);
    EXPECT_EQ (OutputLimiter::modeFromRaw (std::nanf ("")), OutputLimiter::safe);
}

// A lone spike is caught at once and the gain recovers with the mode's time constant.
TEST (OutputLimiter, SpikeComesOutAtTheCeilingAndRecoversWithTheModesTimeConstant)
{
    struct Case { int mode; float seconds; };
    for (auto c : { Case { OutputLimiter::safe, 0.5f }, Case { OutputLimiter::aggro, 0.01f } })
    {
        SCOPED_TRACE (c.mode);
        OutputLimiter limiter;
        limiter.prepare (limiterRate, c.mode);

        StereoSignal spike (64, 0.001f);
        spike.left[63] = 2.0f;
        const float smallest = spike.run (limiter, c.mode);

        EXPECT_NEAR (spike.left[63], OutputLimiter::ceiling, 1.0e-6f);
        // By the law checked at the end of this file, the spike sets the gain to ceiling / 2 in
        // either mode; the quiet right channel is scaled by that shared gain rather than limited
        // on its own.
        EXPECT_NEAR (smallest, 0.49942f, 1.0e-5f);
        EXPECT_NEAR (db (smallest), -6.03f, 0.005f);
        EXPECT_NEAR (spike.right[63], 0.001f * 0.49942f, 1.0e-6f);

        // Recovery over one time constant (from the spike, in silence).
        const float start = limiter.limiterGain;
        // One time constant in samples: 24000 for safe, 480 for aggro. In silence the gain's
        // distance from 1 shrinks by the release coefficient each sample, so about 1/e of it
        // should remain after tau samples.
        const int tau = (int) std::lround (c.seconds * limiterRate);
        StereoSignal quiet (tau, 0.0f);
        quiet.run (limiter, c.mode);
        const float remaining = (1.0f - limiter.limiterGain) / (1.0f - start);
        EXPECT_NEAR (remaining, std::exp (-1.0f), 0.01f);
    }
}

TEST (OutputLimiter, SettledLimitingNeverExceedsTheClipLevel)
{
    for (int mode : { (int) OutputLimiter::safe, (int) OutputLimiter::aggro })
    {
        SCOPED_TRACE (mode);
        OutputLimiter limiter;
        limiter.prepare (limiterRate, mode);

        StereoSignal loud ((int) limiterRate);
        juce::Random random (3);
        for (size_t i = 0; i < loud.left.size(); ++i)
        {
            loud.left[i] = (random.nextFloat() * 2.0f - 1.0f) * 16.0f;
            // Right is scaled by i % 3, so every third sample is zero and the rest differ in level
            // from left; 37-sample blocks keep chunk edges moving across the signal.
            loud.right[i] = (random.nextFloat() * 2.0f - 1.0f) * 16.0f * (float) (i % 3);
        }
        loud.run (limiter, mode, 37);

        for (auto* ch : { &loud.left, &loud.right })
            for (float x : *ch)
                ASSERT_LE (std::abs (x), OutputLimiter::clipLevel);
    }
}

TEST (OutputLimiter, OffToSafeBlendsInOver23ms)
{
    OutputLimiter limiter;
    limiter.prepare (limiterRate, OutputLimiter::off);
    // floor(0.023 × 48000) = 1104 samples of blend, since prepare was given off and process is
    // given safe.
    const int ramp = (int) std::floor (0.023 * limiterRate);

    StereoSignal loud (ramp + 200, 2.0f);
    const float smallest = loud.run (limiter, OutputLimiter::safe);

    const float limited = OutputLimiter::ceiling;
    // Sample i carries (i + 1) / ramp of the limiting.
    for (int i : { 0, ramp / 4, ramp / 2, ramp - 2 })
    {
        const float a = (float) (i + 1) / (float) ramp;
        EXPECT_NEAR (loud.left[(size_t) i], 2.0f + (limited - 2.0f) * a, 1.0e-3f) << i;
    }
    EXPECT_GT (loud.left[(size_t) ramp / 2], 1.2f);
    EXPECT_FLOAT_EQ (loud.left[(size_t) ramp + 100], limited);
    EXPECT_NEAR (smallest, 0.49942f, 1.0e-5f);
}

TEST (OutputLimiter, ResetForgetsGainReduction)
{
    OutputLimiter limiter;
    limiter.prepare (limiterRate, OutputLimiter::safe);
    // Three times full scale drives the gain to about ceiling / 3; after reset a 0.5 input must
    // pass unchanged, with a smallest gain of exactly 1.
    StereoSignal spike (16, 3.0f);
    spike.run (limiter, OutputLimiter::safe);
    ASSERT_LT (limiter.limiterGain, 0.5f);

    limiter.reset();
    StereoSignal quiet (16, 0.5f);
    EXPECT_EQ (quiet.run (limiter, OutputLimiter::safe), 1.0f);
    EXPECT_EQ (quiet.left[0], 0.5f);
}

// At rest the limiter works a chunk at a time in passes; it must give, bit for bit, what its
// sample-by-sample law gives: instant attack to the ceiling, one-pole recovery, the hard clip,
// for one or two channels and calls shorter and longer than a chunk.
TEST (OutputLimiter, RestingPassesGiveTheSampleBySampleLawsBits)
{
    for (const auto numChannels : { 1, 2 })
    for (const auto blockSize : { 1, 37, 64, 200 })
    for (const auto mode : { (int) OutputLimiter::safe, (int) OutputLimiter::aggro })
    {
        OutputLimiter limiter;
        limiter.prepare (limiterRate, mode);
        // Taken from the limiter itself so the reference below can match its bits.
        const auto r = OutputLimiter::releaseCoefficient (mode, limiterRate);

        juce::Random random (blockSize * 3 + numChannels + mode);
        StereoSignal signal (3000);
        for (size_t i = 0; i < signal.left.size(); ++i)
        {
            // Loud bursts over quiet stretches, so the gain both attacks and recovers.
            const auto level = (i / 300) % 2 == 0 ? 1.6f : 0.3f;
            signal.left[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
            signal.right[i] = (random.nextFloat() * 2.0f - 1.0f) * level;
        }

        auto expected = signal;
        float gain = 1.0f, expectedSmallest = 1.0f;
        for (size_t i = 0; i < expected.left.size(); ++i)
        {
            // Reference law per sample: the envelope is the largest magnitude over the channels in
            // use, and the target gain brings it down to the ceiling. A lower target is taken at
            // once, a higher one is approached by one pole, and the scaled sample is then
            // hard-clipped; the factors of 1.0f are the blend fully in, as when prepare and
            // process use the same mode.
            float e = juce::jmax (0.0f, std::abs (expected.left[i]));
            if (numChannels == 2)
                e = juce::jmax (e, std::abs (expected.right[i]));
            const float f = e > OutputLimiter::ceiling ? OutputLimiter::ceiling / e : 1.0f;
            gain = gain > f ? f : (1.0f - r) * f + r * gain;
            expectedSmallest = juce::jmin (expectedSmallest, 1.0f + (gain - 1.0f) * 1.0f);
            // Both channels get reference output, but right is compared only when it was passed to
            // the limiter.
            for (auto* x : { &expected.left[i], &expected.right[i] })
                *x = *x + (juce::jlimit (-OutputLimiter::clipLevel, OutputLimiter::clipLevel, *x * gain) - *x) * 1.0f;
        }

        float smallest = 1.0f;
        for (int start = 0; start < (int) signal.left.size(); start += blockSize)
        {
            const int n = std::min (blockSize, (int) signal.left.size() - start);
            float* channels[] = { signal.left.data() + start, signal.right.data() + start };
            smallest = std::min (smallest, limiter.process (channels, numChannels, n, mode));
        }

        // Exact equality: the chunked passes must reproduce the reference's float arithmetic, not
        // approximate it.
        EXPECT_EQ (smallest, expectedSmallest);
        for (size_t i = 0; i < signal.left.size(); ++i)
        {
            ASSERT_EQ (signal.left[i], expected.left[i]) << "sample " << i << ", block " << blockSize;
            if (numChannels == 2)
            {
                ASSERT_EQ (signal.right[i], expected.right[i]) << "sample " << i << ", block " << blockSize;
            }
        }
    }
}
