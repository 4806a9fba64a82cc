#include <gtest/gtest.h>

#include "engine/ColourStage.h"

#include <cmath>
#include <limits>

TEST (ColourStage, UnpreparedStageIsSilent)
{
    ColourStage stage;
    const auto out = stage.process (0.5f, -0.5f);
    EXPECT_EQ (out.left, 0.0f);
    EXPECT_EQ (out.right, 0.0f);
}

TEST (ColourStage, MonoStageKeepsMonoInputMono)
{
    for (float react : { 0.0f, 0.5f, 1.0f })
    {
        ColourStage stage;
        stage.prepare (48000.0);
        float energy = 0.0f;
        for (int i = 0; i < 48000; ++i)
        {
            if (i % 64 == 0)
                stage.setTargets (react, 0.3f, false);
            const float x = 0.5f * std::sin (0.05f * (float) i);
            const auto out = stage.process (x, x);
            // After a reset the stereo amount glides from 1 to 0 over 20 ms; from then on no side.
            if (i > 960)
                ASSERT_EQ (out.left, out.right) << "react " << react << " sample " << i;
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
        ASSERT_LE (std::abs (out.left), 8.0f);
        ASSERT_LE (std::abs (out.right), 8.0f);
        largestSide = std::max (largestSide, std::abs (out.left - out.right));
    }
    EXPECT_GT (largestSide, 0.01f);
}

TEST (ColourStage, ResetClearsTheSound)
{
    ColourStage stage;
    stage.prepare (48000.0);
    for (int i = 0; i < 4800; ++i)
        stage.process (0.9f * std::sin (0.1f * (float) i), 0.3f);

    stage.reset();
    for (int i = 0; i < 4800; ++i)
    {
        const auto out = stage.process (0.0f, 0.0f);
        ASSERT_EQ (out.left, 0.0f);
        ASSERT_EQ (out.right, 0.0f);
    }
}
