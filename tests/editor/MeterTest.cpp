// The level and gain-reduction meters: ballistics, the stale-block rule, brightness with its
// partial glow, and the components that poll the processor.

#include "editor/MeterBallistics.h"
#include "editor/OrvanelAudioProcessorEditorMeters.h"

#include <gtest/gtest.h>

#include <limits>

using namespace MeterBallistics;

namespace
{
// Fed in as a peak or a reduction to check it reads as silence or as no reduction.
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

/** Ticks a level model with a new block every tick (the audio is running). */
struct LevelRig
{
    LedMeterModel model;
    int counter = 0;

    LevelRig() { model.reset (counter); }

    void run (int ticks, float left, float right, int channels = 2, bool newBlocks = true)
    {
        for (int i = 0; i < ticks; ++i)
            model.tick (left, right, newBlocks ? ++counter : counter, channels);
    }
};

// Same rig as LevelRig, driving the gain-reduction model.
struct ReductionRig
{
    ReductionMeterModel model;
    int counter = 0;

    ReductionRig() { model.reset (counter); }

    void run (int ticks, float left, float right, int channels = 2, bool newBlocks = true)
    {
        for (int i = 0; i < ticks; ++i)
            model.tick (left, right, newBlocks ? ++counter : counter, channels);
    }
};

struct LedCase
{
    const char* name;
    float peakDb;
    // Index 0 is the lowest LED; 1 is fully lit, values between are the partial glow.
    std::array<float, 9> settled;   // brightness of each LED, lowest first, after the meter settles
};
/** Tables print their case names, not their bytes. */
void PrintTo (const LedCase& c, std::ostream* os) { *os << c.name; }


// 0.474 is the glow half way between two thresholds.
const LedCase ledCases[] {
    { "silence", -100.0f, { 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
    { "steadyMinus20", -20.0f, { 1, 1, 1, 0.474f, 0, 0, 0, 0, 0 } },
    { "exactlyOnAThreshold", -12.0f, { 1, 1, 1, 1, 1, 1, 0, 0, 0 } },
    { "fullScale", 0.0f, { 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    { "overCeiling", 20.0f, { 1, 1, 1, 1, 1, 1, 1, 1, 1 } },
    { "justAboveAThreshold", -39.0f, { 1, 0, 0, 0, 0, 0, 0, 0, 0 } },   // u = 0.1 glows below the floor: dark
};

class LedSettling : public ::testing::TestWithParam<LedCase> {};
}

// The glow is 0 up to u = 0.1, 0.4743 half way, and capped at 0.92 from u = 1 on, so a partly lit
// LED stays below a fully lit one.
TEST (MeterGlow, PartialGlowRunsFromTenToNinetyTwoPercentAndNeverFully)
{
    struct Case { float u, expected; };
    const Case cases[] { { -1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.1f, 0.0f }, { 0.5f, 0.4743f },
                         { 0.9f, 0.8950f }, { 1.0f, 0.92f }, { 2.0f, 0.92f } };

    for (auto& c : cases)
        EXPECT_NEAR (ledGlowCurve (c.u), c.expected, 5e-4f) << "u = " << c.u;

    // Just above the 0.08 floor of the smoothstep the glow starts at 10 %.
    EXPECT_NEAR (ledGlowCurve (0.175f), 0.101f, 1e-3f);
}

// Sixty ticks of a steady peak settle both sides. At -20 dB that gives three full LEDs and the
// fourth at the half-way glow.
TEST_P (LedSettling, ASteadyPeakLightsItsLeds)
{
    LevelRig rig;
    rig.run (60, GetParam().peakDb, GetParam().peakDb);

    for (size_t side = 0; side < 2; ++side)
        for (size_t k = 0; k < 9; ++k)
            EXPECT_NEAR (rig.model.brightness[side][k], GetParam().settled[k], 1e-3f) << "side " << side << " LED " << k;
}

// Test names come from the case names, so a failing peak is named in the output.
INSTANTIATE_TEST_SUITE_P (Peaks, LedSettling, ::testing::ValuesIn (ledCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

// A rise shows in one tick on each side independently, 0 dB left and -6 dB right.
TEST (MeterBallisticsLevel, RisesAtOnceAndFallsAtMostOnePointThreeDbPerTick)
{
    LevelRig rig;
    rig.run (1, 0.0f, -6.0f);
    EXPECT_FLOAT_EQ (rig.model.display[0], 0.0f);
    EXPECT_FLOAT_EQ (rig.model.display[1], -6.0f);

    // The signal stops: the display walks down 1.3125 dB per 16 ms tick.
    rig.run (1, -100.0f, -100.0f);
    EXPECT_FLOAT_EQ (rig.model.display[0], -1.3125f);

    LevelRig fall;
    fall.run (1, 0.0f, 0.0f);
    int ticks = 0;

    // The 1000-tick bound turns a meter that never rests into a failure rather than a hang. 100 dB
    // at 1.3125 dB per tick is 76.2 ticks, hence 77.
    while (fall.model.display[0] > -100.0f && ticks < 1000)
    {
        fall.run (1, -100.0f, -100.0f);
        ++ticks;
    }

    EXPECT_EQ (ticks, 77) << "0 dB falls to rest in 77 ticks, about 1.2 s";

    // Brightness follows smoothly: a rising LED takes 45 % of the way per tick, a falling one
    // 15 %, and snaps to its target within 0.002.
    std::array<float, 9> b {};
    // From dark towards a lit target LED 0 moves 45 % of the way: 0 to 0.45.
    smoothLedBrightness (0.0f, LedMeterModel::thresholds, b);
    EXPECT_NEAR (b[0], 0.45f, 1e-6f);
    b.fill (1.0f);
    // From fully lit towards dark it moves 15 %: 1 to 0.85.
    smoothLedBrightness (-100.0f, LedMeterModel::thresholds, b);
    EXPECT_NEAR (b[8], 0.85f, 1e-6f);
    // 0.0019 is within 0.002 of dark, so it snaps to exactly 0 rather than 0.0019 × 0.85.
    b.fill (0.0019f);
    smoothLedBrightness (-100.0f, LedMeterModel::thresholds, b);
    EXPECT_EQ (b[8], 0.0f);
}

TEST (MeterBallisticsLevel, StaleBlocksRestTheMeterAndTheNextBlockRestoresIt)
{
    LevelRig rig;
    rig.run (30, -3.0f, -3.0f);

    // Five ticks without a block still show the reading; the sixth takes it as silence.
    rig.run (5, -3.0f, -3.0f, 2, false);
    // Five stale ticks hold -3 dB; the sixth begins the fall, to -4.3125 dB.
    EXPECT_FLOAT_EQ (rig.model.display[0], -3.0f);
    rig.run (1, -3.0f, -3.0f, 2, false);
    EXPECT_FLOAT_EQ (rig.model.display[0], -3.0f - 1.3125f);
    // A hundred more stale ticks bring both sides to the -100 dB rest.
    rig.run (100, -3.0f, -3.0f, 2, false);
    EXPECT_FLOAT_EQ (rig.model.display[0], -100.0f);
    EXPECT_FLOAT_EQ (rig.model.display[1], -100.0f);

    // One fresh block is enough, since rises show at once.
    rig.run (1, -3.0f, -3.0f);
    EXPECT_FLOAT_EQ (rig.model.display[0], -3.0f);
}

TEST (MeterBallisticsLevel, NotANumberIsSilenceAndAMonoOutputMirrorsTheLeftSide)
{
    LevelRig rig;
    // NaN on the left rests that side at -100 dB without touching the right.
    rig.run (40, notANumber, -6.0f);
    EXPECT_FLOAT_EQ (rig.model.display[0], -100.0f);
    EXPECT_FLOAT_EQ (rig.model.display[1], -6.0f);

    LevelRig mono;
    // With one channel the -60 dB right input is ignored; the right side copies the left's reading
    // and brightness.
    mono.run (40, -6.0f, -60.0f, 1);
    EXPECT_FLOAT_EQ (mono.model.display[1], -6.0f);
    EXPECT_EQ (mono.model.brightness[0], mono.model.brightness[1]);
}

TEST (MeterBallisticsLevel, OnlyVisibleChangesAskForARepaint)
{
    LedMeterModel model;
    model.reset (0);
    EXPECT_TRUE (model.tick (-20.0f, -20.0f, 1, 2));

    int counter = 1;
    bool repaint = true;

    // Stops at the first tick that asks for no repaint, or after 60 ticks.
    for (int i = 0; i < 60 && repaint; ++i)
        repaint = model.tick (-20.0f, -20.0f, ++counter, 2);

    EXPECT_FALSE (repaint) << "a settled meter stops repainting";
}

//==============================================================================
TEST (MeterBallisticsReduction, ThreeDbLightsFourSegmentsAndRecoversAtSixTenthsPerTick)
{
    // Forty ticks of 3 dB reduction light the first four of fifteen segments fully and the rest
    // not at all.
    ReductionRig rig;
    rig.run (40, -3.0f, -3.0f);

    for (size_t k = 0; k < 15; ++k)
        EXPECT_NEAR (rig.model.brightness[0][k], k < 4 ? 1.0f : 0.0f, 1e-3f) << "segment " << k;

    // Release: the display recovers towards 0 by at most 0.6 dB per tick, five ticks at least.
    rig.run (1, 0.0f, 0.0f);
    EXPECT_NEAR (rig.model.display[0], -2.4f, 1e-5f);
    rig.run (3, 0.0f, 0.0f);
    EXPECT_LT (rig.model.display[0], 0.0f);
    rig.run (1, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (rig.model.display[0], 0.0f);

    // Deeper reduction shows at once.
    rig.run (1, -20.0f, -1.0f);
    EXPECT_FLOAT_EQ (rig.model.display[0], -20.0f);
    EXPECT_FLOAT_EQ (rig.model.display[1], -1.0f);
}

TEST (MeterBallisticsReduction, BadValuesStaleBlocksAndMonoOutputs)
{
    // Each case starts a fresh rig and checks a single tick.
    struct Case { const char* name; float left, right; int channels; float expectedLeft, expectedRight; };
    // NaN and positive values read as 0 dB, anything below -60 dB floors there, and one channel
    // copies the left.
    const Case cases[] {
        { "nanIsNoReduction", notANumber, -2.0f, 2, 0.0f, -2.0f },
        { "positiveIsNoReduction", 3.0f, 0.5f, 2, 0.0f, 0.0f },
        { "floorAtMinus60", -120.0f, -61.0f, 2, -60.0f, -60.0f },
        { "monoMirrorsLeft", -5.0f, -30.0f, 1, -5.0f, -5.0f },
    };

    for (auto& c : cases)
    {
        ReductionRig rig;
        rig.run (1, c.left, c.right, c.channels);
        EXPECT_FLOAT_EQ (rig.model.display[0], c.expectedLeft) << c.name;
        EXPECT_FLOAT_EQ (rig.model.display[1], c.expectedRight) << c.name;
    }

    // Five stale ticks hold -10 dB; the sixth recovers 0.6 dB to -9.4, the same grace as the level
    // meter.
    ReductionRig stale;
    stale.run (5, -10.0f, -10.0f);
    stale.run (6, -10.0f, -10.0f, 2, false);
    EXPECT_NEAR (stale.model.display[0], -9.4f, 1e-5f) << "the sixth stale tick starts the recovery";
}

//==============================================================================
TEST (MeterComponents, TheLedBarLaysItsLedsOutBottomUpAndReadsTheProcessor)
{
    OrvanelAudioProcessor processor;
    OrvanelAudioProcessorEditor::OrvanelLEDBar bar (processor);
    // At 167 px high the 1 px frame leaves 165: LED 8 sits at y 1 and LED 0 at 1 + 8 × 18.5 = 149.
    bar.setSize (40, 167);

    // Full size: 17 px LEDs on a 18.5 px pitch, the -40 dB LED at the bottom.
    EXPECT_EQ (bar.getLedBounds (0, 8), juce::Rectangle<float> (2.25f, 1.0f, 17.0f, 17.0f));
    EXPECT_EQ (bar.getLedBounds (0, 0), juce::Rectangle<float> (2.25f, 149.0f, 17.0f, 17.0f));
    EXPECT_EQ (bar.getLedBounds (1, 0).getX(), 2.25f + 18.5f);
    EXPECT_TRUE (TovUiTicker::getInstance().isRegistered (&bar));

    processor.outputPeakDb[0] = -20.0f;
    processor.outputPeakDb[1] = -100.0f;

    for (int i = 0; i < 40; ++i)
    {
        // Raising the counter before each tick makes every tick a new block; otherwise the bar
        // would rest after five ticks.
        ++processor.meterBlockCounter;
        bar.tick();
    }

    EXPECT_NEAR (bar.getModel().brightness[0][3], 0.474f, 1e-3f);
    EXPECT_FLOAT_EQ (bar.getModel().brightness[1][0], 0.0f);

    // A half-height bar scales its LEDs down.
    bar.setSize (40, 84);
    // At 84 px the inner height is 82, so LEDs shrink from 17 px by 82/165.
    EXPECT_NEAR (bar.getLedBounds (0, 0).getWidth(), 17.0f * 82.0f / 165.0f, 1e-4f);
    EXPECT_FLOAT_EQ (bar.getModel().display[0], -100.0f) << "a layout resets the meter";
}

TEST (MeterComponents, TinyLedBarsHaveNoNegativeLeds)
{
    OrvanelAudioProcessor processor;
    OrvanelAudioProcessorEditor::OrvanelLEDBar bar (processor);

    // Bars lower than their 2 px frame have no room for LEDs: every LED is empty, never negative.
    struct Case { int w, h; float ledSize; };
    // Heights of 2 px or less leave zero-sized LEDs; 3 px leaves 1 px inside, 17/165 of full size;
    // a 40 × 400 bar still gets 17 px LEDs.
    for (const auto& c : { Case { 10, 1, 0.0f }, Case { 0, 0, 0.0f }, Case { 1, 2, 0.0f },
                           Case { 10, 3, 17.0f / 165.0f }, Case { 40, 400, 17.0f } })
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h));
        bar.setSize (c.w, c.h);

        for (int side = 0; side < 2; ++side)
        {
            for (int led = 0; led < 9; ++led)
            {
                EXPECT_NEAR (bar.getLedBounds (side, led).getWidth(), c.ledSize, 1e-5f);
                EXPECT_NEAR (bar.getLedBounds (side, led).getHeight(), c.ledSize, 1e-5f);
            }
        }

        // Painting each size must run through without failing; the image itself is not checked.
        juce::Image image (juce::Image::ARGB, 48, 48, true);
        juce::Graphics g (image);
        bar.paint (g);
    }
}

TEST (MeterComponents, TheReductionBarShowsItsSourceOnly)
{
    OrvanelAudioProcessor processor;
    // Both bars read the same processor; index 0 reads the limiter reduction, and the aux bar must
    // ignore it.
    OrvanelAudioProcessorEditor::OrvanelGRBar limiter (processor, 0), aux (processor, 1);

    for (auto* bar : { &limiter, &aux })
        bar->setSize (20, 152);

    // 18 px inner width, 70 % of it centred; 10 px rows with 9.6 px segments centred in them.
    const auto first = limiter.getSegmentBounds (0);
    // 70 % of 18 px is 12.6, centred at (18 - 12.6) / 2 = 2.7 plus the 1 px frame. Rows are 10 px
    // with 9.6 px segments, so y = 1 + 0.2, and segment 14 sits at 1 + 140 + 0.2 = 141.2.
    EXPECT_NEAR (first.getX(), 3.7f, 1e-5f);
    EXPECT_NEAR (first.getY(), 1.2f, 1e-5f);
    EXPECT_NEAR (first.getWidth(), 12.6f, 1e-5f);
    EXPECT_NEAR (first.getHeight(), 9.6f, 1e-5f);
    EXPECT_NEAR (limiter.getSegmentBounds (14).getY(), 141.2f, 1e-4f);

    processor.limiterReductionDb[0] = -3.0f;
    processor.limiterReductionDb[1] = -3.0f;

    for (int i = 0; i < 40; ++i)
    {
        ++processor.meterBlockCounter;
        limiter.tick();
        aux.tick();
    }

    EXPECT_NEAR (limiter.getModel().brightness[0][3], 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ (aux.getModel().display[0], 0.0f) << "the auxiliary values stay at 0 dB";

    for (auto& side : aux.getModel().brightness)
        for (auto b : side)
            EXPECT_FLOAT_EQ (b, 0.0f);
}

TEST (MeterComponents, PaintingDrawsLitLedsInTheirColours)
{
    OrvanelAudioProcessor processor;
    OrvanelAudioProcessorEditor::OrvanelLEDBar bar (processor);
    bar.setSize (40, 167);
    // 0 dB on both sides lights all nine LEDs; the centres of LEDs 0, 6 and 8 are compared with
    // exact colours.
    processor.outputPeakDb[0] = processor.outputPeakDb[1] = 0.0f;

    for (int i = 0; i < 40; ++i)
    {
        ++processor.meterBlockCounter;
        bar.tick();
    }

    const auto image = bar.createComponentSnapshot (bar.getLocalBounds());
    const auto centre = [&] (int led) { return bar.getLedBounds (0, led).getCentre().toInt(); };
    EXPECT_EQ (image.getPixelAt (centre (0).x, centre (0).y).getARGB(), 0xFF64C6B1u);
    EXPECT_EQ (image.getPixelAt (centre (6).x, centre (6).y).getARGB(), 0xFFF5C043u);
    EXPECT_EQ (image.getPixelAt (centre (8).x, centre (8).y).getARGB(), 0xFFC92451u);
}
