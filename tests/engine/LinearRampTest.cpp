#include <gtest/gtest.h>

#include "engine/LinearRamp.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstring>

namespace
{
    using JuceRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    /** A target for one step: mostly new values, often the last one again (the ramp then runs on
        towards it), now and then a value far off. */
    float nextTarget (juce::Random& random, float last)
    {
        const auto pick = random.nextInt (8);
        return pick < 2 ? last : pick == 2 ? (random.nextFloat() - 0.5f) * 4000.0f : random.nextFloat() * 2.0f - 1.0f;
    }

    // The engine's smoothers changed from JUCE's to this one: the sound must not move by a bit,
    // whatever the ramp length (none, one step, a few, a long one) and whatever the caller does.
    TEST (LinearRamp, StepsBitForBitAsJucesLinearSmoother)
    {
        for (const auto steps : { 0, 1, 2, 3, 17, 1102 })
        {
            JuceRamp reference (0.25f);
            LinearRamp ramp (0.25f);
            reference.reset (steps);
            ramp.reset (steps);
            juce::Random random (steps + 7);
            auto target = 0.0f;

            for (int i = 0; i < 5000; ++i)
            {
                const auto pick = random.nextInt (50);

                if (pick == 0)
                {
                    reference.setCurrentAndTargetValue (target);
                    ramp.setCurrentAndTargetValue (target);
                }
                else if (pick == 1)
                {
                    const auto seconds = 0.0005 * (double) random.nextInt (4);
                    reference.reset (48000.0, seconds);
                    ramp.reset (48000.0, seconds);
                }
                else if (pick == 2)
                {
                    reference.reset (steps);
                    ramp.reset (steps);
                }

                target = nextTarget (random, target);
                reference.setTargetValue (target);
                ramp.setTargetValue (target);
                const auto expected = reference.getNextValue();
                ASSERT_TRUE (sameBits (ramp.getNextValue(), expected)) << "steps " << steps << " sample " << i;
                ASSERT_EQ (ramp.isSmoothing(), reference.isSmoothing());
                ASSERT_TRUE (sameBits (ramp.getCurrentValue(), reference.getCurrentValue()));
                ASSERT_TRUE (sameBits (ramp.getTargetValue(), reference.getTargetValue()));
            }
        }
    }

    // The lanes must give each ramp's own bits, lanes left out of a step keeping their state, with
    // lanes of different lengths (none among them) side by side.
    TEST (LinearRamp, LanesStepAsFourRampsDo)
    {
        constexpr int lanes = LinearRampLanes::numLanes;

        for (const auto& lengths : { std::array<int, lanes> { 1102, 1102, 1102, 1102 }, std::array<int, lanes> { 0, 1, 2, 40 },
                                     std::array<int, lanes> { 3, 661, 1, 5 } })
        {
            std::array<LinearRamp, lanes> ramps, twins;

            for (int k = 0; k < lanes; ++k)
            {
                ramps[(size_t) k].reset (lengths[(size_t) k]);
                ramps[(size_t) k].setCurrentAndTargetValue (0.1f * (float) k);
                twins[(size_t) k] = ramps[(size_t) k];
            }

            const LinearRampLanes::Ramps twinRamps { &twins[0], &twins[1], &twins[2], &twins[3] };
            LinearRampLanes lanesOfTwins;
            lanesOfTwins.load (twinRamps);
            juce::Random random (lengths[1] + 3);
            float targets[lanes] {};

            for (int i = 0; i < 4000; ++i)
            {
                // Mostly every lane, as the engine's steady loop runs them; else any subset.
                const auto active = random.nextInt (4) == 0 ? random.nextInt (LinearRampLanes::allLanes + 1) : LinearRampLanes::allLanes;

                for (auto& t : targets)
                    t = nextTarget (random, t);

                float out[lanes];
                lanesOfTwins.next (targets[0], targets[1], targets[2], targets[3], active, out);

                for (int k = 0; k < lanes; ++k)
                {
                    if ((active & (1 << k)) == 0)
                        continue;

                    auto& r = ramps[(size_t) k];
                    r.setTargetValue (targets[k]);
                    ASSERT_TRUE (sameBits (out[k], r.getNextValue())) << "lane " << k << " sample " << i;
                }
            }

            lanesOfTwins.store (twinRamps);

            // Handed back whole: the ramps run on alike (a repeated target steps by the stored step).
            for (int k = 0; k < lanes; ++k)
            {
                auto& r = ramps[(size_t) k];
                auto& twin = twins[(size_t) k];

                for (int i = 0; i < 3; ++i)
                {
                    EXPECT_TRUE (sameBits (twin.getCurrentValue(), r.getCurrentValue())) << "lane " << k;
                    EXPECT_TRUE (sameBits (twin.getTargetValue(), r.getTargetValue())) << "lane " << k;
                    EXPECT_EQ (twin.isSmoothing(), r.isSmoothing()) << "lane " << k;
                    twin.setTargetValue (targets[k]);
                    r.setTargetValue (targets[k]);
                    EXPECT_TRUE (sameBits (twin.getNextValue(), r.getNextValue())) << "lane " << k;
                }
            }
        }
    }
}
