/*
 * Tests computeCoreDelayTimes, which turns a CoreDelayInputs bundle and a swirl amount into left
 * and right delay lengths in samples. quietInputs builds a baseline for a given rate: line bounds
 * of 0.1 ms and just under 0.55 s, plus the tap offsets. Each test changes a few fields and checks
 * the two taps against worked values or against those bounds. The parameterised test repeats an
 * exhaustive grid of extreme settings at five sample rates.
 */
#include <gtest/gtest.h>

#include "engine/CoreDelayTimes.h"

#include <cmath>

namespace
{
    CoreDelayInputs quietInputs (float sampleRate)
    {
        CoreDelayInputs in;
        in.samplesPerMs = sampleRate / 1000.0f;
        // The shortest allowed tap is 0.1 ms, e.g. 4.8 samples at 48 kHz.
        in.minSamples = 0.1f * in.samplesPerMs;
        // The longest tap is one sample short of the rounded-up 0.55 s length, e.g. 0.55 × 48000 =
        // 26400, giving 26399.
        in.maxSamples = std::ceil (0.55f * sampleRate) - 1.0f;
        // The voices' panned tap offsets at swirl 0 and detune 0 (pair weight 0.25).
        in.offsetLeftMs = 1.05625f;
        in.offsetRightMs = 2.14375f;
        return in;
    }

    TEST (CoreDelayTimes, QuietSettingsGiveTheShortestTaps)
    {
        const auto in = quietInputs (44100.0f);
        // Swirl 0 with every other modulation field left at its default.
        const auto t = computeCoreDelayTimes (in, 0.0f);

        // u = 0.08 x (1.05625 - 2.14375) ms = -0.087 ms splits the two taps.
        EXPECT_NEAR (t.left / in.samplesPerMs, 0.35f, 1.0e-4f);
        // The left tap sits at 0.35 ms and the right is longer by the 0.087 ms split. At 44.1 kHz
        // that is about 15.4 and 19.3 samples.
        EXPECT_NEAR (t.right / in.samplesPerMs, 0.35f + 0.087f, 1.0e-4f);
    }

    TEST (CoreDelayTimes, SpaceSetsTheBaseOnceItExceedsTheModulationRoom)
    {
        auto in = quietInputs (48000.0f);
        // 300 ms is 14400 samples at 48 kHz, far beyond the modulation room, so the space sets the
        // base.
        in.spaceSamples = 300.0f * in.samplesPerMs;
        const auto t = computeCoreDelayTimes (in, 0.0f);

        // With the space as base, the split lands symmetrically about it, ±0.0435 ms (half of
        // 0.087), giving 299.9565 and 300.0435 ms.
        EXPECT_NEAR (t.left / in.samplesPerMs, 300.0f - 0.0435f, 1.0e-3f);
        EXPECT_NEAR (t.right / in.samplesPerMs, 300.0f + 0.0435f, 1.0e-3f);
    }

    class CoreDelayBounds : public ::testing::TestWithParam<float> {};

    TEST_P (CoreDelayBounds, EveryCombinationOfExtremesStaysInsideTheLine)
    {
        const auto rate = GetParam();

        // The grid has 3 × 2 × 2 × 4 × 2 × 2 = 192 combinations per rate, so the five rates check
        // 960 cases.
        for (auto space : { 0.0f, 5.0f, 500.0f })
            for (auto depth : { 0.0f, 1.0f })
                for (auto detune : { 0.0f, 1.0f })
                    for (auto swirl : { 0.0f, 0.5f, 0.9f, 1.0f })
                        for (auto y : { -1.0f, 1.0f })
                            for (auto mod : { -1.35f, 1.35f })
                            {
                                auto in = quietInputs (rate);
                                in.spaceSamples = space * in.samplesPerMs;
                                // Full depth allows 1.3 × 20 ms of sweep, e.g. 1248 samples at 48
                                // kHz.
                                in.depthSamples = 1.3f * depth * 20.0f * in.samplesPerMs;
                                in.detuneCurve = detune;
                                // The four y values alternate in sign, and the two modulation
                                // values are opposite and beyond ±1, which pushes the taps apart
                                // as far as these inputs allow.
                                in.y0 = in.y2 = y;
                                in.y1 = in.y3 = -y;
                                in.modLeft = mod;
                                in.modRight = -mod;
                                // Offsets of 4.6 and 0 ms widen the tap split well beyond the
                                // quiet 1.05625 and 2.14375.
                                in.offsetLeftMs = 4.6f;
                                in.offsetRightMs = 0.0f;
                                // At detune 1 this adds ±7 ms, e.g. ±336 samples at 48 kHz; at
                                // detune 0 it is zero.
                                in.sineOffset = y * 7.0f * in.samplesPerMs * detune;

                                const auto t = computeCoreDelayTimes (in, swirl);
                                EXPECT_GE (t.left, in.minSamples);
                                EXPECT_GE (t.right, in.minSamples);
                                EXPECT_LE (t.left, in.maxSamples);
                                EXPECT_LE (t.right, in.maxSamples);
                            }
    }

    INSTANTIATE_TEST_SUITE_P (SampleRates, CoreDelayBounds,
                              ::testing::Values (22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f),
                              [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });

    TEST (CoreDelayTimes, NonFiniteInputsLandOnTheShortestTap)
    {
        auto in = quietInputs (48000.0f);
        in.modLeft = std::nanf ("");
        in.modRight = std::nanf ("");
        // NaN modulation goes in on both sides at swirl 0.5.
        const auto t = computeCoreDelayTimes (in, 0.5f);
        // Exact equality means a non-finite result must fall onto the shortest tap itself, not
        // just somewhere inside the bounds.
        EXPECT_EQ (t.left, in.minSamples);
        EXPECT_EQ (t.right, in.minSamples);
    }
}
