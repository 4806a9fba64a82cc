/*
 * Checks how the chorus engine turns its rate controls into LFO rates. A table of free and
 * tempo-synced settings, tempo and detune is matched against expected Hz, and a test checks when
 * updateLfoRate moves the smoothed target. Another measures how far each of the four voices'
 * phases advance in one sample to get their rate ratios under detune. The last checks the
 * LfoShapes helpers' values, phase offsets and voice signs at chosen phases and indices.
 */
#include <gtest/gtest.h>

#include "EngineTestRig.h"
#include "tests/engine/ChorusEngineProbe.h"
#include "parameters/ParameterLaws.h"
#include "engine/LfoShapes.h"

#include <cctype>
#include <string>

namespace
{
    struct RateCase
    {
        const char* name;
        int engineIndex;
        bool tempoSync;
        float rateControl;   // free: normalised rate; synced: division index
        double bpm;
        float detune;
        float expectedHz;
    };

    class RateLaw : public ::testing::TestWithParam<RateCase> {};

    TEST_P (RateLaw, GivesTheExpectedLfoRate)
    {
        const auto& c = GetParam();
        EngineTestRig rig (c.engineIndex);
        rig.set (ChorusEngine::timeParam, c.tempoSync ? 1.0f : 0.0f);
        // Synced runs set the division parameter from its index through the parameter law; free
        // runs set the normalised rate directly.
        rig.set (c.tempoSync ? ChorusEngine::rateBpmParam : ChorusEngine::rateParam,
                 c.tempoSync ? normalisedFromRateBpmIndex ((int) c.rateControl) : c.rateControl);
        rig.set (ChorusEngine::detuneParam, c.detune);
        rig.prepare();

        // The tolerance is relative, 2e-5 of the expected rate: about 0.00004 Hz at 2 Hz and 0.001
        // Hz at 50 Hz.
        EXPECT_NEAR (rig.engine.computeLfoRateHz (c.bpm), c.expectedHz, c.expectedHz * 2.0e-5f) << c.name;
    }

    // Synced rows: a quarter at 120 bpm is 2 beats per second, so 2 Hz; a bar of four beats gives
    // 0.5 Hz; a dotted eighth lasts 0.5 s × 0.75 = 0.375 s, so about 2.667 Hz; a quarter at 90 bpm
    // is 1.5 Hz. A tempo of 0 or below is taken as 120, and 1/64 at 300 bpm is held at 50 Hz. Free
    // rates run from 0.01 Hz through 0.3 Hz at the middle to 50 Hz, and full detune scales engine
    // One by 0.986233 and Two by 1.013959, still held inside those bounds.
    const RateCase rateCases[] = {
        { "quarter at 120",          0, true,  12, 120.0, 0.0f, 2.0f },
        { "bar at 120",              0, true,  17, 120.0, 0.0f, 0.5f },
        { "two bars at 120",         0, true,  18, 120.0, 0.0f, 0.25f },
        { "dotted eighth at 120",    0, true,  10, 120.0, 0.0f, 1.0f / (0.5f * 0.75f) },
        { "quarter triplet at 120",  0, true,  11, 120.0, 0.0f, 3.0f },
        { "1/64 at 300 clamps",      0, true,   0, 300.0, 0.0f, 50.0f },
        { "tempo 0 counts as 120",   0, true,  12,   0.0, 0.0f, 2.0f },
        { "negative tempo as 120",   1, true,  12, -40.0, 0.0f, 2.0f },
        { "free lowest",             0, false, 0.0f, 120.0, 0.0f, 0.01f },
        { "free middle",             1, false, 0.5f, 120.0, 0.0f, 0.3f },
        { "free highest",            0, false, 1.0f, 120.0, 0.0f, 50.0f },
        { "detune lowers One",       0, false, 0.5f, 120.0, 1.0f, 0.3f * 0.986233f },
        { "detune raises Two",       1, false, 0.5f, 120.0, 1.0f, 0.3f * 1.013959f },
        { "detuned floor clamps",    0, false, 0.0f, 120.0, 1.0f, 0.01f },
        { "detuned ceiling clamps",  1, false, 1.0f, 120.0, 1.0f, 50.0f },
        { "synced and detuned",      1, true,  12,  90.0, 1.0f, 1.5f * 1.013959f },
    };

    // Test names may hold only letters, digits and underscores, so "1/64 at 300 clamps" becomes
    // "1_64_at_300_clamps".
    INSTANTIATE_TEST_SUITE_P (Table, RateLaw, ::testing::ValuesIn (rateCases),
                              [] (const auto& testCase)
                              {
                                  std::string name (testCase.param.name);
                                  for (auto& ch : name)
                                      if (! std::isalnum ((unsigned char) ch))
                                          ch = '_';
                                  return name;
                              });

    TEST (LfoRate, SmallChangesDoNotMoveTheTargetButTempoChangesDo)
    {
        EngineTestRig rig;
        rig.prepare();
        // The target right after prepare, at the default rate, is the baseline the next updates
        // are checked against.
        const auto target = ChorusEngineProbe::lfoRateHz (rig.engine).getTargetValue();

        // 0.0001 of normalised rate near 0.3 Hz moves the law by about 0.0002 Hz.
        rig.set (ChorusEngine::rateParam, 0.5001f);
        // Without the forcing flag, a change this small leaves the target where it was.
        rig.engine.updateLfoRate (120.0, false);
        EXPECT_EQ (ChorusEngineProbe::lfoRateHz (rig.engine).getTargetValue(), target);

        // With the flag set, the target is set to the newly computed rate even for that tiny
        // change.
        rig.engine.updateLfoRate (120.0, true);
        EXPECT_NE (ChorusEngineProbe::lfoRateHz (rig.engine).getTargetValue(), target);
        EXPECT_FLOAT_EQ (ChorusEngineProbe::lfoRateHz (rig.engine).getTargetValue(), rig.engine.computeLfoRateHz (120.0));

        // A change from 0.5001 to 0.6 is large enough to move the target without the flag.
        rig.set (ChorusEngine::rateParam, 0.6f);
        rig.engine.updateLfoRate (120.0, false);
        EXPECT_FLOAT_EQ (ChorusEngineProbe::lfoRateHz (rig.engine).getTargetValue(), rig.engine.computeLfoRateHz (120.0));
    }

    TEST (LfoRate, VoicesSpreadAroundTheRateWithDetune)
    {
        // Ratios are each voice's rate over voice 0's; even at zero detune the voices sit slightly
        // apart.
        struct SpreadCase { float detune; std::array<double, 4> ratios; };
        const SpreadCase cases[] = {
            { 0.0f, { 1.0, 1.00555, 0.99415, 1.01065 } },
            { 1.0f, { 1.0, 1.037, 0.961, 1.071 } },
        };

        for (const auto& c : cases)
        {
            EngineTestRig rig;
            rig.set (ChorusEngine::detuneParam, c.detune);
            rig.set (ChorusEngine::rateParam, 0.75f);
            rig.prepare();

            std::array<double, 4> before {};
            for (size_t v = 0; v < 4; ++v)
                before[v] = ChorusEngineProbe::lfoVoices (rig.engine)[v].phase;

            // A single sample of silence advances each voice's phase by one step, so the ratio of
            // advances is the ratio of voice rates.
            const std::vector<float> silence (1, 0.0f);
            rig.run (silence, silence);

            const auto advance = [&] (size_t v)
            {
                const auto a = ChorusEngineProbe::lfoVoices (rig.engine)[v].phase - before[v];
                // A phase that wrapped past 1 during the step shows a negative difference; adding
                // 1 restores the true advance.
                return a < 0.0 ? a + 1.0 : a;
            };

            for (size_t v = 0; v < 4; ++v)
                EXPECT_NEAR (advance (v) / advance (0), c.ratios[v], 1.0e-5) << "detune " << c.detune << " voice " << v;
        }
    }

    TEST (LfoShapes, ShapesOffsetsAndSigns)
    {
        using namespace LfoShapes;
        EXPECT_NEAR (evalLfoShape (sineWave, 0.25), 1.0f, 1.0e-6f);
        // A phase of 1.75 is taken as 0.75, where the sine is at its trough.
        EXPECT_NEAR (evalLfoShape (sineWave, 1.75), -1.0f, 1.0e-6f);
        EXPECT_FLOAT_EQ (evalLfoShape (triangleWave, 0.5), 1.0f);
        EXPECT_FLOAT_EQ (evalLfoShape (triangleWave, 0.0), -1.0f);
        EXPECT_FLOAT_EQ (evalLfoShape (sawWave, 0.75), 0.5f);
        EXPECT_FLOAT_EQ (evalLfoShape (squareWave, 0.49), 1.0f);
        EXPECT_FLOAT_EQ (evalLfoShape (squareWave, -0.25), -1.0f);
        // An out-of-range waveform index still gives a defined value: 1 at a quarter cycle.
        EXPECT_NEAR (evalLfoShape (17, 0.25), 1.0f, 1.0e-6f);

        EXPECT_FLOAT_EQ (lfoPhaseOffset (sawWave, 0, 2), 0.61f);
        EXPECT_NEAR (lfoPhaseOffset (randomWave, 1, 3), 0.017f, 1.0e-6f);   // 0.88 + 0.137 wraps
        // Waveform and voice indices past the end give the same offset as the last waveform and
        // voice.
        EXPECT_FLOAT_EQ (lfoPhaseOffset (99, 0, 99), lfoPhaseOffset (numWaveforms - 1, 0, numVoices - 1));
        // Negative indices give the same offset as the first waveform and voice.
        EXPECT_FLOAT_EQ (lfoPhaseOffset (-1, 0, -1), lfoPhaseOffset (sineWave, 0, 0));

        // Square and saw voices flip sign from voice to voice, while the triangle's voice 1 keeps
        // +1.
        EXPECT_EQ (lfoVoiceSign (squareWave, 1), -1.0f);
        EXPECT_EQ (lfoVoiceSign (squareWave, 2), 1.0f);
        EXPECT_EQ (lfoVoiceSign (sawWave, 2), -1.0f);
        EXPECT_EQ (lfoVoiceSign (sawWave, 3), 1.0f);
        EXPECT_EQ (lfoVoiceSign (triangleWave, 1), 1.0f);
    }
}
