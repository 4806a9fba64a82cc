// Stages settled at exactly 0 skip their work. Waking one must sound like a stage that ran all
// along: around every switch-on the output may differ from an always-running twin by less than
// -60 dBFS (which also holds while it rests).

#include <gtest/gtest.h>

#include "engine/ToneStages.h"
#include "tests/engine/ChorusEngineProbe.h"
#include "tests/engine/EngineTestRig.h"
#include "tests/engine/ToneStagesProbe.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
    constexpr float idleRate = 48000.0f;
    constexpr int idleBlock = 64;
    /** -60 dBFS. */
    constexpr float largestClick = 0.001f;

    /** Noise with some common part, as a wet chorus signal is (half-correlated channels). */
    std::vector<std::vector<float>> wetNoise (int length, int seed)
    {
        juce::Random random (seed);
        std::vector<std::vector<float>> x (2, std::vector<float> ((size_t) length));
        for (int i = 0; i < length; ++i)
        {
            const auto common = random.nextFloat() - 0.5f;
            x[0][(size_t) i] = 0.5f * common + 0.4f * (random.nextFloat() - 0.5f);
            x[1][(size_t) i] = 0.5f * common + 0.4f * (random.nextFloat() - 0.5f);
        }
        return x;
    }

    using Timeline = std::vector<std::pair<double, bool>>;

    /** Rest, on, rest long enough to idle again, on again. */
    const Timeline restOnRestOn { { 0.0, false }, { 0.15, true }, { 0.35, false }, { 0.8, true } };
    /** On from the start, then a rest shorter than the filters' stored input once the 40 ms
        fade-out has ended. */
    const Timeline briefRest { { 0.0, true }, { 0.35, false }, { 0.42, true } };

    /** Adds a full-scale-ish sine to both channels: a low tone shows a filter's state most. */
    void addSine (std::vector<std::vector<float>>& x, float hz)
    {
        for (auto& channel : x)
            for (size_t i = 0; i < channel.size(); ++i)
                channel[i] += 0.4f * std::sin (juce::MathConstants<float>::twoPi * hz * (float) i / idleRate);
    }

    struct ToneSwitchCase
    {
        std::string name;
        /** Turns the stage on (true) or back to its resting value (false). */
        std::function<void (ToneParameters&, bool)> engage;
        /** Which idle flag must be set while the stage rests. */
        bool ToneStages::* idleFlag;
        /** Mean depth of the engines (0..2) while on and off: moves the vintage tap blend. */
        float depthSumOn = 1.0f, depthSumOff = 1.0f;
        /** When the stage turns on (true) and off (false), in seconds. */
        Timeline timeline = restOnRestOn;
        /** Settings that hold for the whole run, besides the stage's own. */
        std::function<void (ToneParameters&)> setUp = [] (ToneParameters&) {};
        /** A sine of this frequency (Hz) under the noise; 0 for none. */
        float sineHz = 0.0f;
    };

    void PrintTo (const ToneSwitchCase& c, std::ostream* os) { *os << c.name; }

    class ToneStageSwitchOn : public ::testing::TestWithParam<ToneSwitchCase> {};

    TEST_P (ToneStageSwitchOn, WakesLikeAStageThatRanAllAlong)
    {
        const auto& c = GetParam();
        ToneParameters params;
        c.setUp (params);
        ToneStages skipping, running;
        ToneStagesProbe::idleSkipping (running) = false;
        skipping.prepare (idleRate, idleBlock, params, false, 0.3f);
        running.prepare (idleRate, idleBlock, params, false, 0.3f);

        const auto& timeline = c.timeline;
        const auto length = (int) (1.1 * idleRate);
        auto input = wetNoise (length, 11);
        if (c.sineHz > 0.0f)
            addSine (input, c.sineHz);
        auto a = input, b = input;
        float largestDiff = 0.0f;
        int largestAt = 0;
        bool restedIdle = false;
        float depthSum = c.depthSumOff, depthSumTarget = c.depthSumOff;

        for (int start = 0; start < length; start += idleBlock)
        {
            for (const auto& [at, on] : timeline)
                if (start == (int) (at * idleRate) / idleBlock * idleBlock)
                {
                    c.engage (params, on);
                    depthSumTarget = on ? c.depthSumOn : c.depthSumOff;
                }

            // The engines' depth glides, as their smoothers make it.
            depthSum += juce::jlimit (-0.02f, 0.02f, depthSumTarget - depthSum);

            for (auto* stages : { &skipping, &running })
                stages->setBlockTargets (params, false);
            skipping.process (a[0].data() + start, a[1].data() + start, idleBlock, 0.0f, depthSum);
            running.process (b[0].data() + start, b[1].data() + start, idleBlock, 0.0f, depthSum);

            restedIdle = restedIdle || skipping.*c.idleFlag;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = start; i < start + idleBlock; ++i)
                {
                    const auto diff = std::abs (a[(size_t) ch][(size_t) i] - b[(size_t) ch][(size_t) i]);
                    if (diff > largestDiff)
                    {
                        largestDiff = diff;
                        largestAt = i;
                    }
                }
        }

        EXPECT_TRUE (restedIdle) << "the stage never skipped its work";
        EXPECT_LT (largestDiff, largestClick) << "at " << largestAt / idleRate << " s: "
                                              << juce::Decibels::gainToDecibels (largestDiff) << " dBFS";
    }

    std::vector<ToneSwitchCase> toneCases()
    {
        return {
            { "depthShelf", [] (ToneParameters& p, bool on) { p.depth = on ? 6.0f : 0.0f; }, ToneStagesProbe::depthIdle },
            { "depthShelfCut", [] (ToneParameters& p, bool on) { p.depth = on ? -12.0f : 0.0f; }, ToneStagesProbe::depthIdle },
            { "tilt", [] (ToneParameters& p, bool on) { p.tilt = on ? -4.0f : 0.0f; }, ToneStagesProbe::tiltIdle },
            { "vintage", [] (ToneParameters& p, bool on) { p.vintage = on ? 1.0f : 0.0f; }, ToneStagesProbe::vintageIdle, 0.6f, 0.6f },
            { "vintageOverDeepEngines", [] (ToneParameters& p, bool on) { p.vintage = on ? 1.0f : 0.0f; }, ToneStagesProbe::vintageColourIdle, 1.6f, 1.6f },
            { "vintageTapsFromDeepEngines", [] (ToneParameters&, bool) {}, ToneStagesProbe::vintageIdle, 1.6f, 0.6f },
            { "saturation", [] (ToneParameters& p, bool on) { p.sat = on ? 0.8f : 0.0f; }, ToneStagesProbe::satIdle },
            { "highPass", [] (ToneParameters& p, bool on) { p.hpf = on ? 200.0f : 0.0f; }, ToneStagesProbe::hpfIdle },
            { "highPassLow", [] (ToneParameters& p, bool on) { p.hpf = on ? 20.0f : 0.0f; }, ToneStagesProbe::hpfIdle },
            { "lowPass", [] (ToneParameters& p, bool on) { p.lpf = on ? 3000.0f : 20001.0f; }, ToneStagesProbe::lpfIdle },
            { "highPassBriefRestBesideLowPass", [] (ToneParameters& p, bool on) { p.hpf = on ? 20.0f : 0.0f; },
              ToneStagesProbe::hpfIdle, 1.0f, 1.0f, briefRest, [] (ToneParameters& p) { p.lpf = 8000.0f; }, 30.0f },
            { "lowPassBriefRestBesideHighPass", [] (ToneParameters& p, bool on) { p.lpf = on ? 200.0f : 20001.0f; },
              ToneStagesProbe::lpfIdle, 1.0f, 1.0f, briefRest, [] (ToneParameters& p) { p.hpf = 20.0f; }, 30.0f },
        };
    }

    INSTANTIATE_TEST_SUITE_P (Stages, ToneStageSwitchOn, ::testing::ValuesIn (toneCases()),
                              [] (const auto& testCase) { return testCase.param.name; });

    //==============================================================================
    // The engines' vosk units: kept warm while the engine's vosk amount rests at 0.

    struct VoskSwitchCase
    {
        std::string name;
        int engineIndex = 0;
        /** Swirl while the units rest and while they are heard: it moves their LFOs' rate and depth. */
        float swirlResting = 0.1f, swirlHeard = 0.1f;
        float depth = 1.0f;
        /** Core feedback (space): what the units take in. */
        float space = 5.0f;
    };

    void PrintTo (const VoskSwitchCase& c, std::ostream* os) { *os << c.name; }

    class VoskSwitchOn : public ::testing::TestWithParam<VoskSwitchCase> {};

    TEST_P (VoskSwitchOn, WakesLikeUnitsThatRanAllAlong)
    {
        const auto& c = GetParam();
        EngineTestRig skipping (c.engineIndex, idleRate, idleBlock), running (c.engineIndex, idleRate, idleBlock);
        ChorusEngineProbe::voskIdleSkipping (running.engine) = false;

        for (auto* rig : { &skipping, &running })
        {
            rig->set (ChorusEngine::depthParam, c.depth);
            rig->set (ChorusEngine::spaceParam, c.space);
            rig->set (ChorusEngine::swirlParam, c.swirlResting);
            rig->prepare();
        }

        const auto length = (int) (1.1 * idleRate);
        const auto input = wetNoise (length, 23);
        float largestDiff = 0.0f;
        int largestAt = 0;
        bool restedIdle = false;

        for (int start = 0; start < length; start += idleBlock)
        {
            for (const auto& [at, on] : restOnRestOn)
                if (start == (int) (at * idleRate) / idleBlock * idleBlock)
                    for (auto* rig : { &skipping, &running })
                    {
                        rig->set (ChorusEngine::voskParam, on ? 1.0f : 0.0f);
                        rig->set (ChorusEngine::swirlParam, on ? c.swirlHeard : c.swirlResting);
                    }

            for (auto* rig : { &skipping, &running })
                rig->block (input[0].data() + start, input[1].data() + start, idleBlock);

            restedIdle = restedIdle || ChorusEngineProbe::voskResting (skipping.engine);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < idleBlock; ++i)
                {
                    const auto diff = std::abs (skipping.wet.getSample (ch, i) - running.wet.getSample (ch, i));
                    if (diff > largestDiff)
                    {
                        largestDiff = diff;
                        largestAt = start + i;
                    }
                }
        }

        EXPECT_TRUE (restedIdle) << "the vosk units never rested";
        EXPECT_FALSE (ChorusEngineProbe::voskResting (running.engine));
        EXPECT_LT (largestDiff, largestClick) << "at " << largestAt / idleRate << " s: "
                                              << juce::Decibels::gainToDecibels (largestDiff) << " dBFS";
    }

    std::vector<VoskSwitchCase> voskCases()
    {
        return {
            { "vosk", 0 },
            { "voskEngineTwo", 1 },
            { "voskFullSwirl", 0, 1.0f, 1.0f },
            { "voskSwirlMovesAtSwitchOn", 1, 0.0f, 1.0f },
            { "voskShallowTightCore", 0, 0.6f, 0.6f, 0.3f, 1.0f },
        };
    }

    INSTANTIATE_TEST_SUITE_P (Engines, VoskSwitchOn, ::testing::ValuesIn (voskCases()),
                              [] (const auto& testCase) { return testCase.param.name; });
}
