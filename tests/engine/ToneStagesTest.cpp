/*
 * Checks ToneStages by feeding stereo sines through a rig that prepares it once and then, for each
 * 64-sample block, sets block targets from the current parameters and processes in place. Most
 * checks turn the result into a steady-state gain in dB, measured on the mid signal over the
 * second half of a one-second run. Others read channel differences for width and side synthesis,
 * inspect smoothers and shelf coefficients through ToneStagesProbe, call mixInto directly, push
 * extreme settings at several rates to check outputs stay finite, and run the mono layout.
 */
#include <gtest/gtest.h>

#include "engine/ToneStages.h"
#include "tests/engine/ToneStagesProbe.h"

#include <cmath>
#include <vector>

namespace
{
struct Stereo
{
    std::vector<float> left, right;
};

// Both channels carry the same sine, sample i being sin(2π·hz·i/rate), scaled separately, so
// unequal amplitudes give a side signal of (left − right)/2.
Stereo sine (float rate, float hz, int length, float amplitudeLeft, float amplitudeRight)
{
    Stereo s { std::vector<float> ((size_t) length), std::vector<float> ((size_t) length) };
    for (int i = 0; i < length; ++i)
    {
        const float x = std::sin (juce::MathConstants<float>::twoPi * hz * (float) i / rate);
        s.left[(size_t) i] = amplitudeLeft * x;
        s.right[(size_t) i] = amplitudeRight * x;
    }
    return s;
}

/** A prepared ToneStages fed block by block, as the render does. */
struct ToneRig
{
    ToneRig (float rate, ToneParameters p, bool mono = false) : sampleRate (rate), params (p), monoLayout (mono)
    {
        stages.prepare (rate, blockSize, params, monoLayout, 0.3f);
    }

    // largestVosk and depthSum reach every block unchanged; the zero defaults are what most tests
    // pass.
    void run (Stereo& s, float largestVosk = 0.0f, float depthSum = 0.0f)
    {
        const int length = (int) s.left.size();
        for (int start = 0; start < length; start += blockSize)
        {
            // The last block may be short: 100 samples run as 64 then 36.
            const int n = std::min (blockSize, length - start);
            // Targets are set again before every block, so a change to params between runs takes
            // effect from the next run's first block.
            stages.setBlockTargets (params, monoLayout);
            // In the mono layout the right pointer is null, so the right vector is never written.
            stages.process (s.left.data() + start, monoLayout ? nullptr : s.right.data() + start, n, largestVosk,
                            depthSum);
        }
    }

    static constexpr int blockSize = 64;
    float sampleRate;
    ToneParameters params;
    bool monoLayout;
    ToneStages stages;
};

// Sums squares in double from index from to the end, skipping the part where filters and smoothers
// are still settling.
float rms (const std::vector<float>& x, size_t from)
{
    double sum = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        sum += (double) x[i] * x[i];
    return (float) std::sqrt (sum / (double) (x.size() - from));
}

// Runs one second of a 0.01-amplitude sine in both channels and compares the rms of the output mid
// with the input's; an output rms of half the input gives about −6.02 dB.
float gainDb (float rate, float hz, ToneParameters p)
{
    ToneRig rig (rate, p);
    const int length = (int) rate;
    auto s = sine (rate, hz, length, 0.01f, 0.01f);
    // Copied before run because run overwrites s in place.
    const auto in = s;
    rig.run (s);
    std::vector<float> mid (s.left.size());
    for (size_t i = 0; i < mid.size(); ++i)
        mid[i] = (s.left[i] + s.right[i]) / 2.0f;
    return 20.0f * std::log10 (rms (mid, (size_t) length / 2) / rms (in.left, (size_t) length / 2));
}
} // namespace

TEST (ToneStages, DefaultsPass1kHzAtUnity)
{
    EXPECT_NEAR (gainDb (48000.0f, 1000.0f, {}), 0.0f, 0.01f);
}

TEST (ToneStages, ShelvesAndSaturationGains)
{
    struct Case { const char* what; float hz; ToneParameters p; float expectedDb; float tolerance; };
    ToneParameters depthUp; depthUp.depth = 12.0f;
    ToneParameters tiltUp; tiltUp.tilt = 12.0f;
    ToneParameters satFull; satFull.sat = 1.0f;
    // 20·log10(11) ≈ 20.83, so the expected linear gain is about 9.83 dB.
    const float satLinearDb = 20.0f * std::log10 (11.0f) - 11.0f; // drive 11 into tanh, 11 dB down
    const Case cases[] = {
        { "depth +12 dB lifts the lows", 20.0f, depthUp, 12.0f, 0.3f },
        { "depth leaves 1 kHz", 1000.0f, depthUp, 0.0f, 0.1f },
        { "tilt +12 dB: highs up", 15000.0f, tiltUp, 12.0f, 0.3f },
        { "tilt +12 dB: lows down", 20.0f, tiltUp, -12.0f, 0.3f },
        { "sat 1, far from the peak", 60.0f, satFull, satLinearDb, 0.2f },
        { "sat 1, at the 1.5 kHz peak (+5 dB)", 1500.0f, satFull, satLinearDb + 5.0f, 0.2f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (gainDb (48000.0f, c.hz, c.p), c.expectedDb, c.tolerance) << c.what;
}

// Equal channels have no side at the input, so any (L − R)/2 at the output comes from the stages;
// with amplitude 0.5 the bound is 0.015.
TEST (ToneStages, SideSynthesisAddsAtMost3PercentOfMidToMonoWet)
{
    ToneRig rig (48000.0f, {});
    auto s = sine (48000.0f, 220.0f, 48000, 0.5f, 0.5f);
    rig.run (s);

    float largestSide = 0.0f;
    for (size_t i = 0; i < s.left.size(); ++i)
        largestSide = std::max (largestSide, std::abs (s.left[i] - s.right[i]) / 2.0f);

    EXPECT_GT (largestSide, 0.001f);          // it does widen a mono signal
    EXPECT_LE (largestSide, 0.03f * 0.5f);    // never by more than 0.03 x |mid|
}

TEST (ToneStages, WidthZeroGivesIdenticalChannelsAndWidthTwoDoublesTheSide)
{
    // Input amplitudes 0.6 and 0.2 give a mid of 0.4 and a side of 0.2, so width has a side to
    // scale.
    auto run = [] (float width) {
        ToneParameters p;
        p.width = width;
        ToneRig rig (48000.0f, p);
        auto s = sine (48000.0f, 300.0f, 9600, 0.6f, 0.2f);
        rig.run (s);
        return s;
    };

    const auto narrow = run (0.0f);
    EXPECT_EQ (narrow.left, narrow.right);

    const auto normal = run (1.0f);
    const auto wide = run (2.0f);
    std::vector<float> sideNormal, sideWide;
    for (size_t i = 0; i < normal.left.size(); ++i)
    {
        sideNormal.push_back ((normal.left[i] - normal.right[i]) / 2.0f);
        sideWide.push_back ((wide.left[i] - wide.right[i]) / 2.0f);
    }
    // Measured from sample 4800, 0.1 s in, after the width smoother has settled.
    EXPECT_NEAR (rms (sideWide, 4800) / rms (sideNormal, 4800), 2.0f, 0.001f);
}

TEST (ToneStages, FilterOffKeepsTheCutoffAndFadesAndOnRampsTheCutoff)
{
    constexpr float rate = 48000.0f;
    ToneParameters p;
    p.hpf = 200.0f;
    ToneRig rig (rate, p);
    auto& st = rig.stages;
    // A cut-off set at prepare starts the on-switch at 1 with no fade.
    ASSERT_EQ (ToneStagesProbe::hpfOn (st).getCurrentValue(), 1.0f);

    p.hpf = 0.0f; // Off
    rig.params = p;
    auto s = sine (rate, 100.0f, 64, 0.1f, 0.1f);
    rig.run (s);
    EXPECT_EQ (ToneStagesProbe::hpfHz (st).getTargetValue(), 200.0f);
    EXPECT_TRUE (ToneStagesProbe::hpfOn (st).isSmoothing());
    // The off fade lasts 0.04 s, 1920 samples at 48 kHz, and falls linearly: after 64 samples it
    // is 1 − 64/1920 ≈ 0.9667.
    EXPECT_NEAR (ToneStagesProbe::hpfOn (st).getCurrentValue(), 1.0f - 64.0f / (0.04f * rate), 1.0e-4f);

    // 1920 further samples (1984 in all) carry the fade fully to 0, while the cut-off target stays
    // at 200 Hz.
    auto rest = sine (rate, 100.0f, (int) (0.04f * rate), 0.1f, 0.1f);
    rig.run (rest);
    EXPECT_EQ (ToneStagesProbe::hpfOn (st).getCurrentValue(), 0.0f);
    EXPECT_EQ (ToneStagesProbe::hpfHz (st).getCurrentValue(), 200.0f);

    p.hpf = 1000.0f;
    rig.params = p;
    auto on = sine (rate, 100.0f, 480, 0.1f, 0.1f); // 10 ms
    rig.run (on);
    // The cut-off ramp lasts 20 ms, 960 samples, so 480 samples reach half of 200 → 1000 Hz, which
    // is 600; the on fade stands at 480/1920 = 0.25.
    EXPECT_NEAR (ToneStagesProbe::hpfHz (st).getCurrentValue(), 600.0f, 1.0f);   // half way through the 20 ms ramp
    EXPECT_NEAR (ToneStagesProbe::hpfOn (st).getCurrentValue(), 0.25f, 0.01f);   // a quarter through the 40 ms fade
}

TEST (ToneStages, HighPassAndLowPassFilterWhenOn)
{
    ToneParameters hp; hp.hpf = 1000.0f;
    ToneParameters lp; lp.lpf = 1000.0f;
    // 100 Hz lies a decade below the 1 kHz high-pass and 10 kHz a decade above, and the reverse
    // for the low-pass.
    EXPECT_LT (gainDb (48000.0f, 100.0f, hp), -30.0f);
    EXPECT_NEAR (gainDb (48000.0f, 10000.0f, hp), 0.0f, 0.1f);
    EXPECT_LT (gainDb (48000.0f, 10000.0f, lp), -30.0f);
    EXPECT_NEAR (gainDb (48000.0f, 100.0f, lp), 0.0f, 0.1f);
}

TEST (ToneStages, VintageShelvesReachTheirGainsWithin23ms)
{
    constexpr float rate = 48000.0f;
    ToneParameters p;
    p.vintage = 1.0f;
    ToneRig rig (rate, p);
    // 0.023 × 48000 = 1104 samples plus 32 makes 1136, longer than the 23 ms the shelves are
    // given.
    auto s = sine (rate, 100.0f, (int) (0.023f * rate) + 32, 0.1f, 0.1f);
    rig.run (s);

    auto& st = rig.stages;
    EXPECT_EQ (ToneStagesProbe::vintageAmount (st).getCurrentValue(), 1.0f);
    // The Biquad's five coefficients are read as b0, b1, b2, a1, a2 with a0 fixed at 1 to build a
    // JUCE coefficient set that can report a magnitude.
    const auto magnitude = [] (const Biquad& filter, double hz)
    {
        const auto c = filter.getCoefficients();
        return juce::dsp::IIR::Coefficients<float> (c[0], c[1], c[2], 1.0f, c[3], c[4]).getMagnitudeForFrequency (hz, rate);
    };
    // The low shelf is read at 5 Hz on channel 0 and the high shelf at 20 kHz on channel 1.
    const double lowGain = magnitude (ToneStagesProbe::vintageLowShelf (st)[0], 5.0);
    const double highGain = magnitude (ToneStagesProbe::vintageHighShelf (st)[1], 20000.0);
    EXPECT_NEAR (20.0 * std::log10 (lowGain), 1.5, 0.02);
    EXPECT_NEAR (20.0 * std::log10 (highGain), -1.5, 0.05);
}

TEST (ToneStages, MixBlendsDryAndWet)
{
    ToneParameters p;
    for (float m : { 0.0f, 0.25f, 1.0f })
    {
        p.mix = m;
        ToneRig rig (48000.0f, p);
        // mixInto runs without process: the outputs hold the dry signal and the single wet channel
        // feeds both; at m = 0.25 left becomes 0.025 + 0.375 = 0.4 and right 0.025 − 0.375 =
        // −0.35.
        std::vector<float> outL (64, 0.5f), outR (64, -0.5f), wet (64, 0.1f);
        float* out[] = { outL.data(), outR.data() };
        const float* wetChannels[] = { wet.data() };
        rig.stages.mixInto (out, 2, wetChannels, 1, 64);
        EXPECT_FLOAT_EQ (outL[10], m * 0.1f + (1.0f - m) * 0.5f);
        EXPECT_FLOAT_EQ (outR[10], m * 0.1f + (1.0f - m) * -0.5f);
        if (m == 0.0f)
        {
            // At mix 0 the dry value must come back exact, not merely within float rounding.
            EXPECT_EQ (outL[63], 0.5f);
        }
    }
}

// Every stage at its extremes stays finite at every supported rate, and no filter is
// ever tuned above 0.45 x the sample rate (the switched-off low-pass parks at 20 kHz).
class ToneStagesAtRate : public ::testing::TestWithParam<float>
{
};

TEST_P (ToneStagesAtRate, ExtremesStayFinite)
{
    const float rate = GetParam();
    struct Extreme { float depth, tilt, sat, width, hpf, lpf, vintage; };
    // Cut-offs of 20000 and 20001 Hz exceed 0.45 × 22050 = 9922.5 Hz, so at the lower rates the
    // filters must be held below what was asked.
    const Extreme extremes[] = {
        { 12.0f, 12.0f, 1.0f, 2.0f, 20000.0f, 20001.0f, 1.0f },
        { -12.0f, -12.0f, 1.0f, 0.0f, 0.0f, 10.0f, 1.0f },
        { 12.0f, -12.0f, 0.0f, 2.0f, 20000.0f, 20000.0f, 0.0f },
        { -12.0f, 12.0f, 0.5f, 1.0f, 10.0f, 20001.0f, 1.0f },
    };

    for (const auto& e : extremes)
    {
        // The eight values fill ToneParameters' fields in declaration order.
        ToneParameters p { e.depth, e.tilt, e.sat, e.width, e.hpf, e.lpf, e.vintage, 1.0f };
        ToneRig rig (rate, p);
        // Amplitudes 4 and −3, with a click of 16 every 101 samples, drive every stage far past
        // full scale.
        auto s = sine (rate, 997.0f, (int) (rate / 4), 4.0f, -3.0f);
        for (size_t i = 0; i < s.left.size(); i += 101)
            s.left[i] = 16.0f; // clicks
        // Non-zero largestVosk and depthSum exercise those inputs as well.
        rig.run (s, 1.0f, 2.0f);

        for (size_t i = 0; i < s.left.size(); ++i)
        {
            ASSERT_TRUE (std::isfinite (s.left[i]) && std::isfinite (s.right[i])) << "sample " << i;
        }
        EXPECT_LE (ToneStagesProbe::lowPassFilter (rig.stages)[0].getCutoffFrequency(), 0.45f * rate);
        EXPECT_LE (ToneStagesProbe::highPassFilter (rig.stages)[1].getCutoffFrequency(), 0.45f * rate);
    }
}

// Each instance is named after its rate, as in 44100Hz.
INSTANTIATE_TEST_SUITE_P (Rates, ToneStagesAtRate,
                          ::testing::Values (22050.0f, 32000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f),
                          [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });

TEST (ToneStages, MonoLayoutProcessesOneChannel)
{
    ToneParameters p;
    p.vintage = 1.0f;
    p.sat = 0.5f;
    ToneRig rig (44100.0f, p, true);
    auto s = sine (44100.0f, 440.0f, 4410, 0.5f, 0.5f);
    const auto right = s.right;
    rig.run (s);
    // Compared element by element exactly: the null right pointer leaves the right vector as it
    // was.
    EXPECT_EQ (s.right, right); // untouched: only the left channel exists
    for (float x : s.left)
        ASSERT_TRUE (std::isfinite (x));
    // In the mono layout the width smoother sits at 0.
    EXPECT_EQ (ToneStagesProbe::width (rig.stages).getCurrentValue(), 0.0f);
}
