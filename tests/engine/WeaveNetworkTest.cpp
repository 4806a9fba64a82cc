/*
 * Tests a weave network by driving it the way its engine does. WeaveRig prepares the network and
 * keeps two linear react smoothers. For each block of up to 64 samples it calls setBlockTargets,
 * then beginBlock with the smoothers' current values, then fills the network's two react scratch
 * buffers one clamped sample at a time, then processes left and right in place. The tests cover
 * the voice spread and gain tables, bit-exact pass-through at react 0, the fade, tail and stop
 * timing, base crossfades, trimmed against full-length lines, chunked against strict sample order,
 * and finite output across sample rates.
 */
#include <gtest/gtest.h>

#include "engine/DspMath.h"
#include "engine/LineLengths.h"
#include "engine/WeaveNetwork.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
/** A weave network driven block by block the way its engine drives it, with the engine's
    two react smoothers (60 ms and 140 ms). */
struct WeaveRig
{
    // prepare runs before the smoothers are reset, so the network is sized for the same rate and
    // for blocks of at most blockSize samples before the first run.
    explicit WeaveRig (float rate, int engine = 0, WeaveNetwork::LineSizing sizing = WeaveNetwork::LineSizing::trimmed)
        : sampleRate (rate)
    {
        weave.prepare (rate, blockSize, LineLengths::coreDelaySamples (rate), engine, sizing);
        // Ramp lengths are floor(seconds × rate): at 48 kHz the fast smoother glides over 2880
        // samples and the slow one over 6720.
        fast.reset ((int) std::floor (0.06 * rate));
        slow.reset ((int) std::floor (0.14 * rate));
    }

    // With jump, both smoothers land on r at once and isSmoothing is false on the next block.
    // Without it, fast reaches r after its 60 ms ramp and slow after 140 ms, which the sweep tests
    // rely on for glides.
    void setReact (float r, bool jump = false)
    {
        if (jump)
        {
            fast.setCurrentAndTargetValue (r);
            slow.setCurrentAndTargetValue (r);
        }
        fast.setTargetValue (r);
        slow.setTargetValue (r);
    }

    /** Processes left/right in place, block by block. */
    void run (std::vector<float>& left, std::vector<float>& right)
    {
        const int length = (int) left.size();
        for (int start = 0; start < length; start += blockSize)
        {
            // The last block may be short: 100 samples run as 64 then 36.
            const int n = std::min (blockSize, length - start);
            // Each block's targets come from the slow smoother's value at the block start. The
            // other two arguments are passed unchanged on every block.
            weave.setBlockTargets (slow.getCurrentValue(), 0.3f, true);
            // Called before the per-sample loop advances the smoothers, so beginBlock sees the
            // values at the block's first sample.
            weave.beginBlock (slow.getCurrentValue(), fast.getCurrentValue(), fast.isSmoothing(), spaceMs, detune);

            // The scratch buffers belong to the network. At most blockSize entries are written,
            // the size given to prepare.
            float* rF = weave.fastReactScratch();
            float* rS = weave.slowReactScratch();
            for (int i = 0; i < n; ++i)
            {
                rF[i] = juce::jlimit (0.0f, 1.0f, fast.getNextValue());
                rS[i] = juce::jlimit (0.0f, 1.0f, slow.getNextValue());
            }
            // Offsetting by start makes the network write straight into the caller's vectors,
            // which is why run works in place.
            weave.process (left.data() + start, right.data() + start, rF, rS, n);
        }
    }

    static constexpr int blockSize = 64;
    float sampleRate;
    // Both are read on every block, so tests can change them between runs and the next block picks
    // up the new values.
    float spaceMs = 5.0f, detune = 0.5f;
    WeaveNetwork weave;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> fast, slow;
};

// A fixed seed gives the same samples on every call. nextFloat lies in [0, 1), so values lie in
// [-amplitude, amplitude).
std::vector<float> noise (int length, int seed, float amplitude = 0.5f)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) length);
    for (auto& s : x)
        s = (random.nextFloat() * 2.0f - 1.0f) * amplitude;
    return x;
}
} // namespace

// Cents scale with amount. For k = 4 at amount 0.5 the expected cents are -12/9 ≈ -1.333, half of
// the -24/9 that full amount would give. The gain does not follow amount: k = 2 at amount 1 and k
// = 7 at amount 0 both expect (5/9)/0.75 ≈ 0.741.
TEST (WeaveNetwork, VoiceSpreadTable)
{
    struct Case { int k; float amount; float cents; float gain; };
    const Case cases[] = {
        { 0, 1.0f, -24.0f, 1.45f },  // outermost voices: full detune, gain capped
        { 9, 1.0f, 24.0f, 1.45f },
        { 2, 1.0f, -24.0f * 5.0f / 9.0f, (5.0f / 9.0f) / 0.75f },
        { 4, 0.5f, -12.0f / 9.0f, 0.3f },  // near the centre the gain floor holds
        { 7, 0.0f, 0.0f, (5.0f / 9.0f) / 0.75f },
    };
    for (const auto& c : cases)
    {
        const auto s = WeaveNetwork::weaveVoiceSpread (c.k, c.amount);
        EXPECT_NEAR (s.cents, c.cents, 1.0e-4f) << c.k;
        EXPECT_NEAR (s.gain, c.gain, 1.0e-4f) << c.k;
    }
}

// Array entries not listed value-initialise to 0. For react 0.03, only short voice 0 expects a
// gain (0.028) and every other voice expects 0.
TEST (WeaveNetwork, VoiceGainTable)
{
    struct Case { float react; std::array<float, 10> shortGains; std::array<float, 6> longGains; };
    const Case cases[] = {
        { 0.0f, {}, {} },
        { 0.03f, { 0.028f }, {} },  // only the first short voice, at S(0.1)
        { 0.26f, { 1, 1, 1, 1, 0.216f }, {} },  // the long voices start above 0.26
        { 0.5f, { 1, 1, 1, 1, 1, 1, 0.896f }, { 1, 0.975f, 0.232f } },
        { 1.0f, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, { 1, 1, 1, 1, 1, 1 } },
    };

    for (const auto& c : cases)
    {
        // A fresh rig per case, so no gain target carries over from the previous react value.
        WeaveRig rig (48000.0f);
        // beginBlock alone sets the voice gain targets; nothing is processed in this test.
        rig.weave.beginBlock (c.react, c.react, false, 5.0f, 0.5f);
        for (int k = 0; k < 10; ++k)
            EXPECT_NEAR (rig.weave.shortWeaveVoices[(size_t) k].voiceGain.getTargetValue(), c.shortGains[(size_t) k], 0.001f)
                << "react " << c.react << " short " << k;
        for (int j = 0; j < 6; ++j)
            EXPECT_NEAR (rig.weave.longWeaveVoices[(size_t) j].voiceGain.getTargetValue(), c.longGains[(size_t) j], 0.001f)
                << "react " << c.react << " long " << j;
    }
}

TEST (WeaveNetwork, ReactZeroPassesTheInputBitExactly)
{
    WeaveRig rig (44100.0f);
    // Both smoothers jump to 0, so no block sees a nonzero react.
    rig.setReact (0.0f, true);
    auto left = noise (44100, 1), right = noise (44100, 2);
    const auto inLeft = left, inRight = right;
    rig.run (left, right);
    // Vector equality compares every float, so any rounding change fails the test.
    EXPECT_EQ (left, inLeft);
    EXPECT_EQ (right, inRight);
    EXPECT_FALSE (rig.weave.isRunning());
}

TEST (WeaveNetwork, FadesOutKeepsItsTailThenStopsAndRestartsFromClearedLines)
{
    constexpr float rate = 48000.0f;
    WeaveRig rig (rate);
    rig.setReact (0.5f, true);
    // 0.3 s is 14400 samples at 48 kHz.
    auto left = noise ((int) (0.3f * rate), 3), right = noise ((int) (0.3f * rate), 4);
    rig.run (left, right);
    ASSERT_TRUE (rig.weave.isRunning());

    // React straight to 0 (both smoothers), so the fade and tail are measured from here.
    rig.setReact (0.0f, true);
    // fadeEnd is 2880 samples and tail is 7200. The run covers tail + 640 = 7840 samples, long
    // enough for the network to stop.
    const int fadeEnd = (int) (0.06f * rate);
    const int tail = (int) std::lround (0.15f * rate);
    auto l = noise (tail + 640, 5), r = noise (tail + 640, 6);
    const auto inL = l;
    rig.run (l, r);

    float lateDifference = 0.0f, earlyDifference = 0.0f;
    for (int i = 0; i < (int) l.size(); ++i)
    {
        const float d = std::abs (l[(size_t) i] - inL[(size_t) i]);
        // The first 1440 samples must still differ from the input. From sample 2880 on, the output
        // must equal the input exactly. The band in between is not checked.
        if (i < fadeEnd / 2)
            earlyDifference = std::max (earlyDifference, d);
        else if (i >= fadeEnd)
            lateDifference = std::max (lateDifference, d);
    }
    EXPECT_GT (earlyDifference, 0.0f);  // still fading out
    EXPECT_EQ (lateDifference, 0.0f);   // silent once the 60 ms fade is over
    EXPECT_FALSE (rig.weave.isRunning());
    // Both flags must be cleared once the tail is over, so the next activation starts from
    // scratch.
    EXPECT_FALSE (rig.weave.weaveInitialised);

    // Re-activation in silence: every line and state starts cleared, so nothing comes out.
    rig.setReact (1.0f, true);
    // 24000 zero samples. Any nonzero output could only come from data left over in a line.
    std::vector<float> silentL ((size_t) rate / 2), silentR ((size_t) rate / 2);
    rig.run (silentL, silentR);
    EXPECT_TRUE (rig.weave.isRunning());
    for (size_t i = 0; i < silentL.size(); ++i)
    {
        ASSERT_EQ (silentL[i], 0.0f) << i;
        ASSERT_EQ (silentR[i], 0.0f) << i;
    }
}

TEST (WeaveNetwork, TailRunsFor150ms)
{
    constexpr float rate = 48000.0f;
    WeaveRig rig (rate);
    // 6400 samples (100 blocks) at react 0.3 get the network running.
    rig.setReact (0.3f, true);
    std::vector<float> l (6400), r (6400);
    rig.run (l, r);

    rig.setReact (0.0f, true);
    const int tail = (int) std::lround (0.15f * rate);
    // 7136 samples after react drops, the network is still running. After 128 more (7264 in total)
    // it has stopped, so the stop lands near 7200 samples, 150 ms at 48 kHz.
    std::vector<float> a ((size_t) tail - 64), b ((size_t) tail - 64);
    rig.run (a, b);
    EXPECT_TRUE (rig.weave.isRunning());

    std::vector<float> c (128), d (128);
    rig.run (c, d);
    EXPECT_FALSE (rig.weave.isRunning());
}

TEST (WeaveNetwork, LongVoiceBaseMoveCrossfadesOver60ms)
{
    constexpr float rate = 48000.0f;
    WeaveRig rig (rate);
    rig.spaceMs = 0.0f;
    rig.setReact (1.0f, true);
    auto l = noise (4800, 7), r = noise (4800, 8);
    rig.run (l, r);

    auto& voice = rig.weave.longWeaveVoices[2];
    // After 4800 samples at a fixed space, voice 2 has no crossfade pending.
    ASSERT_EQ (voice.baseCrossfadeLeft, 0);
    const float before = voice.baseLeft;

    // Space 0 -> 150 ms moves voice 2's left base by 0.55 x 2 = 1.1 ms.
    rig.spaceMs = 150.0f;
    std::vector<float> one (1, 0.1f), two (1, 0.1f);
    // A single sample is enough to start the crossfade.
    rig.run (one, two);
    // lround(0.06 × 48000) = 2880 samples. One sample in, 2879 remain.
    const int length = (int) std::lround (0.06 * rate);
    EXPECT_EQ (voice.baseCrossfadeLength, length);
    EXPECT_EQ (voice.baseCrossfadeLeft, length - 1);
    // 1.1 ms × 48 samples per ms = 52.8 samples of base move.
    EXPECT_NEAR (voice.nextBaseLeft - before, 1.1f * rate / 1000.0f, 0.01f);
    EXPECT_EQ (voice.baseLeft, before); // reads still cross over from the old base

    std::vector<float> rest ((size_t) length - 1, 0.1f), rest2 ((size_t) length - 1, 0.1f);
    // The remaining 2879 samples finish the crossfade, and the new base then becomes the read
    // base.
    rig.run (rest, rest2);
    EXPECT_EQ (voice.baseCrossfadeLeft, 0);
    EXPECT_EQ (voice.baseLeft, voice.nextBaseLeft);
}

TEST (WeaveNetwork, SmallBaseMovesDoNotCrossfade)
{
    WeaveRig rig (48000.0f);
    rig.spaceMs = 10.0f;
    rig.setReact (1.0f, true);
    auto l = noise (4800, 9), r = noise (4800, 10);
    rig.run (l, r);

    rig.spaceMs = 10.2f; // moves every base by far less than 0.25 ms
    auto l2 = noise (480, 11), r2 = noise (480, 12);
    rig.run (l2, r2);
    // Neither the long voices nor the short ones may start a crossfade for this move.
    for (const auto& v : rig.weave.longWeaveVoices)
        EXPECT_EQ (v.baseCrossfadeLeft, 0);
    for (const auto& v : rig.weave.shortWeaveVoices)
        EXPECT_EQ (v.baseCrossfadeLeft, 0);
}

// The voice and allpass lines are sized to the longest time they can be read at; the
// output must be the one that full-length lines give, whatever the settings do.
TEST (WeaveNetwork, TrimmedLinesSoundLikeFullLengthLines)
{
    for (int engine : { 0, 1 })
    {
        constexpr float rate = 96000.0f;
        // The two rigs differ only in line sizing and get identical input, so any output
        // difference comes from the sizing.
        WeaveRig trimmed (rate, engine), full (rate, engine, WeaveNetwork::LineSizing::full);

        auto l1 = noise ((int) rate, 20 + engine), r1 = noise ((int) rate, 30 + engine);
        auto l2 = l1, r2 = r1;

        for (auto* rig : { &trimmed, &full })
        {
            rig->detune = 1.0f;
            rig->spaceMs = 500.0f;
            // No jump here: react glides, so the lines are read at times that change during the
            // run.
            rig->setReact (1.0f);
        }

        // Sweep react and space while it runs.
        const int quarter = (int) rate / 4;
        // Four quarters of 24000 samples. Space alternates between 500 and 0 ms, and react goes 1,
        // 1, 0.3, 1.
        for (int part = 0; part < 4; ++part)
        {
            for (auto* rig : { &trimmed, &full })
            {
                rig->spaceMs = part % 2 == 0 ? 500.0f : 0.0f;
                rig->setReact (part == 2 ? 0.3f : 1.0f);
            }
            std::vector<float> a (l1.begin() + part * quarter, l1.begin() + (part + 1) * quarter);
            std::vector<float> b (r1.begin() + part * quarter, r1.begin() + (part + 1) * quarter);
            std::vector<float> c (a), d (b);
            trimmed.run (a, b);
            full.run (c, d);
            // Exact equality is required, not closeness.
            ASSERT_EQ (a, c) << "engine " << engine << " part " << part;
            ASSERT_EQ (b, d) << "engine " << engine << " part " << part;
        }
        // The trimmed line's maximum delay must be under a third of the full one's, so the
        // trimming actually took place.
        EXPECT_LT (trimmed.weave.longWeaveVoices[0].delayA.getMaximumDelayInSamples(),
                   full.weave.longWeaveVoices[0].delayA.getMaximumDelayInSamples() / 3);
    }
}

// The running network works a chunk of samples at a time and may let a line take a chunk's
// writes before or after its reads where the reads see the same samples; the output must be the
// one of strict sample order, bit for bit, through react glides, base crossfades and at a rate so
// low that the long voices' reads reach into the chunk.
TEST (WeaveNetwork, ChunkedOrderSoundsLikeSampleOrder)
{
    for (const float rate : { 6000.0f, 44100.0f, 192000.0f })
        for (int engine : { 0, 1 })
        {
            WeaveRig chunked (rate, engine), strict (rate, engine);
            // Only this rig keeps strict per-sample order. The other may reorder a chunk's writes
            // and reads.
            strict.weave.setReorderingAllowed (false);
            auto l1 = noise ((int) rate, 50 + engine), r1 = noise ((int) rate, 60 + engine);
            auto l2 = l1, r2 = r1;

            // At 6 kHz each part is 1200 samples.
            const int fifth = (int) rate / 5;
            const float reacts[] = { 1.0f, 0.45f, 0.45f, 0.9f, 0.2f };
            const float spaces[] = { 0.0f, 0.0f, 300.0f, 40.0f, 40.0f };
            for (int part = 0; part < 5; ++part)
            {
                for (auto* rig : { &chunked, &strict })
                {
                    // Detune changes between parts 2 and 3. Space jumps from 0 to 300 ms in part
                    // 2, a large base move that brings in crossfades.
                    rig->detune = part < 3 ? 1.0f : 0.3f;
                    rig->spaceMs = spaces[part];
                    rig->setReact (reacts[part]);
                }
                std::vector<float> a (l1.begin() + part * fifth, l1.begin() + (part + 1) * fifth);
                std::vector<float> b (r1.begin() + part * fifth, r1.begin() + (part + 1) * fifth);
                std::vector<float> c (a), d (b);
                chunked.run (a, b);
                strict.run (c, d);
                // memcmp compares bit patterns, which is stricter than vector equality: -0.0f
                // against +0.0f, or two NaNs, would fail here.
                ASSERT_EQ (0, std::memcmp (a.data(), c.data(), a.size() * sizeof (float))) << rate << " Hz, engine " << engine << ", part " << part;
                ASSERT_EQ (0, std::memcmp (b.data(), d.data(), b.size() * sizeof (float))) << rate << " Hz, engine " << engine << ", part " << part;
            }
        }
}

class WeaveAtRate : public ::testing::TestWithParam<float>
{
};

TEST_P (WeaveAtRate, FullReactStaysFinite)
{
    const float rate = GetParam();
    // Engine 1 with full detune, 500 ms space and react jumped straight to 1.
    WeaveRig rig (rate, 1);
    rig.detune = 1.0f;
    rig.spaceMs = 500.0f;
    rig.setReact (1.0f, true);
    // Amplitude 4 puts the input well above full scale. Half a second of it is run.
    auto l = noise ((int) rate / 2, 40, 4.0f), r = noise ((int) rate / 2, 41, 4.0f);
    rig.run (l, r);
    for (size_t i = 0; i < l.size(); ++i)
        ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << i;
}

// The name generator turns each rate into a readable suffix, such as "48000Hz".
INSTANTIATE_TEST_SUITE_P (Rates, WeaveAtRate,
                          ::testing::Values (22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f),
                          [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });
