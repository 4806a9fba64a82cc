/*
 * Exercises ColourStage only through its public calls: prepare, setTargets, process, processBlock
 * and reset. The tests check that an unprepared stage outputs exact silence and that a mono target
 * keeps equal channels equal. They check that a stereo target spreads the channels while staying
 * finite and bounded under NaN, infinite and huge input, and that reset wipes all held sound. The
 * last test checks that processBlock matches per-sample process bit for bit. Each stereo or mono
 * test prepares first, then reapplies targets every 32 or 64 samples or once per block while
 * feeding samples.
 */
#include <gtest/gtest.h>

#include "engine/ColourStage.h"

#include <cmath>
#include <limits>
#include <vector>

TEST (ColourStage, UnpreparedStageIsSilent)
{
    ColourStage stage;
    // No prepare precedes this call, and the test demands exact zeros on both channels, not merely
    // quiet output.
    const auto out = stage.process (0.5f, -0.5f);
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (out.right, 0.0f);
}

TEST (ColourStage, MonoStageKeepsMonoInputMono)
{
    // Each react value (both ends and the middle) gets a fresh stage, so state left by one run
    // cannot affect the next.
    for (float react : { 0.0f, 0.5f, 1.0f })
    {
        ColourStage stage;
        stage.prepare (48000.0);
        float energy = 0.0f;
        for (int i = 0; i < 48000; ++i)
        {
            // The stereo flag is false on every call, so the stage is asked for mono for the whole
            // second.
            if (i % 64 == 0)
                stage.setTargets (react, 0.3f, false);
            const float x = 0.5f * std::sin (0.05f * (float) i);
            const auto out = stage.process (x, x);
            // After a reset the stereo amount glides from 1 to 0 over 20 ms; from then on no side.
            if (i > 960)
            {
                // The comparison is exact, so any side signal at all fails; 960 samples is the 20
                // ms glide at 48 kHz.
                ASSERT_EQ (out.left, out.right) << "react " << react << " sample " << i;
            }
            ASSERT_TRUE (std::isfinite (out.left));
            energy += out.left * out.left;
        }
        EXPECT_GT (energy, 1.0f); // it does produce a chorused signal
    }
}

TEST (ColourStage, StereoStageSpreadsAndStaysBoundedUnderBadInput)
{
    ColourStage stage;
    stage.prepare (44100.0);
    // One bad value replaces the sine every 997 samples, cycling through this array by (i / 997) %
    // 5: sample 0 gets NaN, sample 997 gets +infinity, and so on, 45 times in the second.
    const float bad[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(), 1.0e30f, -1.0e30f };
    float largestSide = 0.0f;
    for (int i = 0; i < 44100; ++i)
    {
        if (i % 32 == 0)
            stage.setTargets (1.0f, 50.0f, true);
        const float x = (i % 997 == 0) ? bad[(i / 997) % 5] : 0.7f * std::sin (0.031f * (float) i);
        const auto out = stage.process (x, x);
        ASSERT_TRUE (std::isfinite (out.left) && std::isfinite (out.right)) << i;
        // The clean input peaks at 0.7, so only the injected values could drive the output past 8,
        // and they must not.
        ASSERT_LE (std::abs (out.left), 8.0f);
        ASSERT_LE (std::abs (out.right), 8.0f);
        largestSide = std::max (largestSide, std::abs (out.left - out.right));
    }
    // At some sample the channels must differ by more than 0.01, which shows the stereo target
    // really spreads identical input.
    EXPECT_GT (largestSide, 0.01f);
}

TEST (ColourStage, ResetClearsTheSound)
{
    ColourStage stage;
    stage.prepare (48000.0);
    // No setTargets call is made in this test, so the stage runs on whatever targets it starts
    // with; 4800 samples is 0.1 s at 48 kHz of loud, unequal channels.
    for (int i = 0; i < 4800; ++i)
        stage.process (0.9f * std::sin (0.1f * (float) i), 0.3f);

    stage.reset();
    for (int i = 0; i < 4800; ++i)
    {
        const auto out = stage.process (0.0f, 0.0f);
        // Every one of the 4800 post-reset samples must be exactly zero, so no delay, filter or
        // glide may keep anything from before reset.
        ASSERT_EQ (out.left, 0.0f);
        ASSERT_EQ (out.right, 0.0f);
    }
}

// The weave runs the colour stage over whole sub-blocks; that must sound exactly like running
// it sample by sample, whatever the block sizes and however the targets move.
TEST (ColourStage, BlocksSoundExactlyLikeSingleSamples)
{
    // Both stages get the same rate, targets and inputs; only the calling style differs.
    ColourStage bySample, byBlock;
    bySample.prepare (44100.0);
    byBlock.prepare (44100.0);

    juce::Random random (12);
    // Sizes cover one sample, odd lengths, lengths either side of 32 and the full 100-sample
    // buffers, chosen by block % 7.
    const int sizes[] = { 1, 7, 32, 33, 64, 100, 5 };
    std::vector<float> inL (100), inR (100), outL (100), outR (100);

    for (int block = 0; block < 300; ++block)
    {
        const int n = sizes[block % 7];
        // React steps from 0.2 to 1.0 at block 100 and to 0.6 at block 200; stereo is off for
        // blocks 40-49, 90-99 and so on. The second target is 0.1 + 0.01 × (block % 9), e.g. block
        // 13 gives 0.14.
        const float react = block < 100 ? 0.2f : (block < 200 ? 1.0f : 0.6f);
        const bool stereo = block % 50 < 40;
        bySample.setTargets (react, 0.1f + 0.01f * (float) (block % 9), stereo);
        byBlock.setTargets (react, 0.1f + 0.01f * (float) (block % 9), stereo);

        for (int i = 0; i < n; ++i)
        {
            inL[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
            inR[(size_t) i] = random.nextFloat() * 2.0f - 1.0f;
        }

        // The block path runs first on the same input arrays and writes separate output arrays, so
        // the per-sample stage sees untouched input.
        byBlock.processBlock (inL.data(), inR.data(), outL.data(), outR.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const auto expected = bySample.process (inL[(size_t) i], inR[(size_t) i]);
            ASSERT_EQ (outL[(size_t) i], expected.left) << "block " << block << " sample " << i;
            ASSERT_EQ (outR[(size_t) i], expected.right) << "block " << block << " sample " << i;
        }

        // Both stages reset together at block 150, just after the react jump, so reset must leave
        // them in the same state too.
        if (block == 150)
        {
            bySample.reset();
            byBlock.reset();
        }
    }
}
