/*
 * Pins down the laws and texts from ValueTexts.h: the rate knob's mapping between 0..1 and hertz,
 * the index law for the nineteen tempo divisions, how filter frequencies snap, where the filter
 * ranges have off zones, and the text each parameter shows and reads back. Each test runs a case
 * table through the functions and adds out-of-range, infinite and NaN inputs. NaN given to a law
 * lands on the bottom value, while NaN text reads as no value.
 */
#include <gtest/gtest.h>

#include "parameters/ValueTexts.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr float qnan = std::numeric_limits<float>::quiet_NaN();
    constexpr float infinity = std::numeric_limits<float>::infinity();
}

TEST (RateLaw, AnchorsAndClamps)
{
    struct Case { float x; float hz; };
    // The anchors are 0 to 0.01 Hz, 0.5 to 0.3 Hz and 1 to 50 Hz. Finite inputs outside 0..1 clamp
    // to the nearer end, but NaN and both infinities all fall to 0.01 Hz, even +infinity.
    for (auto c : { Case { 0.0f, 0.01f }, Case { 0.5f, 0.3f }, Case { 1.0f, 50.0f },
                    Case { -3.0f, 0.01f }, Case { 7.0f, 50.0f }, Case { qnan, 0.01f },
                    Case { infinity, 0.01f }, Case { -infinity, 0.01f } })
    {
        SCOPED_TRACE (c.x);
        // The tolerance is 1e-5 of the expected rate, so the 0.01 Hz end is held to the same
        // relative precision as the 50 Hz end.
        EXPECT_NEAR (rateNormalisedToHz (c.x), c.hz, c.hz * 1.0e-5f);
    }

    // The inverse clamps too: 0.005 Hz, below the 0.01 Hz floor, gives 0 and 100 Hz, above the 50
    // Hz top, gives 1. NaN and infinity give 0.
    EXPECT_FLOAT_EQ (rateHzToNormalised (0.005f), 0.0f);
    EXPECT_NEAR (rateHzToNormalised (100.0f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (rateHzToNormalised (0.3f), 0.5f, 1.0e-6f);
    EXPECT_EQ (rateHzToNormalised (qnan), 0.0f);
    EXPECT_EQ (rateHzToNormalised (infinity), 0.0f);
}

TEST (RateLaw, RoundTripsEveryPosition)
{
    // 1001 positions from 0 to 1 in steps of 0.001 each go to hertz and back, and must land within
    // 2e-6.
    for (int i = 0; i <= 1000; ++i)
    {
        const auto x = (float) i / 1000.0f;
        EXPECT_NEAR (rateHzToNormalised (rateNormalisedToHz (x)), x, 2.0e-6f) << x;
    }
}

TEST (RateLaw, BothHalvesAreExponential)
{
    // Equal steps of the knob give equal ratios of rate within each half.
    const auto lowRatio = rateNormalisedToHz (0.2f) / rateNormalisedToHz (0.1f);
    // 0.1 to 0.4 lies below the 0.5 anchor and 0.6 to 0.9 above it, so each half keeps its own
    // constant ratio per step; the two ratios are not compared.
    EXPECT_NEAR (rateNormalisedToHz (0.4f) / rateNormalisedToHz (0.3f), lowRatio, 1.0e-4f);
    const auto highRatio = rateNormalisedToHz (0.7f) / rateNormalisedToHz (0.6f);
    EXPECT_NEAR (rateNormalisedToHz (0.9f) / rateNormalisedToHz (0.8f), highRatio, 1.0e-4f);
}

TEST (Divisions, IndexLawAndNames)
{
    struct Case { float x; int index; };
    // The index is x times 18, rounded and clamped to 0..18: 12/18 gives 12, -1 gives 0 and 2
    // gives 18, while NaN and infinity give 0.
    for (auto c : { Case { -1.0f, 0 }, Case { 2.0f, 18 }, Case { 12.0f / 18.0f, 12 }, Case { 0.0f, 0 },
                    Case { 1.0f, 18 }, Case { qnan, 0 }, Case { infinity, 0 },
                    // halves round to even: 0.5/18 -> 0, 1.5/18 -> 2
                    Case { 0.5f / 18.0f, 0 }, Case { 1.5f / 18.0f, 2 } })
    {
        SCOPED_TRACE (c.x);
        EXPECT_EQ (rateBpmIndexFromNormalised (c.x), c.index);
    }

    const auto names = getRateBpmDivisionNames();
    // Nineteen names, from 1/64 at index 0 to 2 Bars at 18, one for each index the law can give.
    ASSERT_EQ (names.size(), 19);
    EXPECT_EQ (names[0], "1/64");
    EXPECT_EQ (names[12], "1/4");
    EXPECT_EQ (names[17], "1 Bar");
    EXPECT_EQ (names[18], "2 Bars");

    // normalisedFromRateBpmIndex inverts the law for every index, and indices outside 0..18 clamp
    // to 0 or 1.
    for (int i = 0; i < 19; ++i)
        EXPECT_EQ (rateBpmIndexFromNormalised (normalisedFromRateBpmIndex (i)), i);
    EXPECT_EQ (normalisedFromRateBpmIndex (-4), 0.0f);
    EXPECT_EQ (normalisedFromRateBpmIndex (40), 1.0f);
}

TEST (FilterSnaps, Table)
{
    struct Case { float in; float hpf; float lpf; };
    // Both snaps round to whole hertz. Below 9.5 the HPF gives 0, its off value, and the LPF gives
    // 10, its floor. From 20000.6 up the HPF stays at 20000 while the LPF gives 20001, its off
    // value. Negative and non-finite inputs give HPF 0 and LPF 10, so 25000 and +infinity differ
    // for the LPF.
    for (auto c : { Case { 0.0f, 0.0f, 10.0f }, Case { 9.4f, 0.0f, 10.0f }, Case { 9.5f, 10.0f, 10.0f },
                    Case { 200.4f, 200.0f, 200.0f }, Case { 200.5f, 201.0f, 201.0f },
                    Case { 20000.4f, 20000.0f, 20000.0f }, Case { 20000.6f, 20000.0f, 20001.0f },
                    Case { 25000.0f, 20000.0f, 20001.0f }, Case { -50.0f, 0.0f, 10.0f },
                    Case { qnan, 0.0f, 10.0f }, Case { infinity, 0.0f, 10.0f }, Case { -infinity, 0.0f, 10.0f } })
    {
        SCOPED_TRACE (c.in);
        EXPECT_EQ (snapHpfFrequency (c.in), c.hpf);
        EXPECT_EQ (snapLpfFrequency (c.in), c.lpf);
    }
}

TEST (FilterRanges, OffZonesAndPivots)
{
    const auto hpf = hpfRange();
    // The HPF knob has an off zone at its bottom: 0 and 0.02 both give 0 Hz, and 5 Hz maps back to
    // 0. Just past halfway, 0.51 snaps to 200 Hz.
    EXPECT_EQ (hpf.convertFrom0to1 (0.0f), 0.0f);
    EXPECT_EQ (hpf.convertFrom0to1 (0.02f), 0.0f);
    EXPECT_EQ (hpf.snapToLegalValue (hpf.convertFrom0to1 (0.51f)), 200.0f);
    EXPECT_NEAR (hpf.convertFrom0to1 (1.0f), 20000.0f, 0.01f);
    EXPECT_EQ (hpf.convertTo0to1 (0.0f), 0.0f);
    EXPECT_EQ (hpf.convertTo0to1 (5.0f), 0.0f);

    const auto lpf = lpfRange();
    // The LPF has its off zone at the top: 1 and 0.98 give 20001, 0.49 snaps to 2000 Hz, 0 gives
    // the 10 Hz floor and NaN maps to 0.
    EXPECT_EQ (lpf.convertFrom0to1 (1.0f), 20001.0f);
    EXPECT_EQ (lpf.convertFrom0to1 (0.98f), 20001.0f);
    EXPECT_EQ (lpf.snapToLegalValue (lpf.convertFrom0to1 (0.49f)), 2000.0f);
    EXPECT_EQ (lpf.convertFrom0to1 (0.0f), 10.0f);
    EXPECT_EQ (lpf.convertTo0to1 (20001.0f), 1.0f);
    EXPECT_EQ (lpf.convertTo0to1 (qnan), 0.0f);
}

TEST (FilterRanges, EveryLegalHertzSurvivesTheRoundTrip)
{
    const auto hpf = hpfRange();
    const auto lpf = lpfRange();
    // Every whole hertz from 10 to 20000 must come back unchanged after going to 0..1, back again
    // and snapping. ASSERT stops at the first failure instead of reporting thousands of them.
    for (int hz = 10; hz <= 20000; ++hz)
    {
        const auto v = (float) hz;
        ASSERT_EQ (hpf.snapToLegalValue (hpf.convertFrom0to1 (hpf.convertTo0to1 (v))), v) << hz;
        ASSERT_EQ (lpf.snapToLegalValue (lpf.convertFrom0to1 (lpf.convertTo0to1 (v))), v) << hz;
    }
}

TEST (ValueTexts, ValueToText)
{
    using namespace ValueTexts;
    struct Case { juce::String (*fn) (float); float value; const char* text; };
    // Formatters clamp what they show: unit percent tops out at 100.0% for 3 and shows NaN as
    // 0.0%, and negative zero, -0.0004 pan and -0.001 dB print with no minus sign. rateHzToText
    // takes the knob position, so 0.5 prints 0.30 Hz. The filter texts follow the snap table, so
    // 9.4 Hz and 20000.6 Hz both read Off.
    const Case cases[] {
        { unitPercentToText, 0.5f, "50.0%" },
        { unitPercentToText, 1.0f, "100.0%" },
        { unitPercentToText, -0.0f, "0.0%" },
        { unitPercentToText, 3.0f, "100.0%" },
        { unitPercentToText, qnan, "0.0%" },
        { widthPercentToText, 2.0f, "200.0%" },
        { widthPercentToText, 1.0f, "100.0%" },
        { panPercentToText, -0.0004f, "0.0%" },
        { panPercentToText, -1.0f, "-100.0%" },
        { panPercentToText, 0.25f, "25.0%" },
        { rateHzToText, 0.5f, "0.30 Hz" },
        { rateHzToText, 0.1f, "0.02 Hz" },
        { rateHzToText, 1.0f, "50.00 Hz" },
        { divisionToText, 12.0f / 18.0f, "1/4" },
        { divisionToText, 1.0f, "2 Bars" },
        { divisionToText, -2.0f, "1/64" },
        { spaceMsToText, 5.0f, "5.0 ms" },
        { spaceMsToText, 500.0f, "500.0 ms" },
        { levelDbToText, -0.001f, "0.00 dB" },
        { levelDbToText, -24.0f, "-24.00 dB" },
        { levelDbToText, 0.006f, "0.01 dB" },
        { toneDbToText, -0.04f, "0.0 dB" },
        { toneDbToText, 12.0f, "12.0 dB" },
        { hpfHzToText, 9.4f, "Off" },
        { hpfHzToText, 9.6f, "10 Hz" },
        { hpfHzToText, 0.0f, "Off" },
        { hpfHzToText, 30000.0f, "20000 Hz" },
        { lpfHzToText, 20000.4f, "20000 Hz" },
        { lpfHzToText, 20000.6f, "Off" },
        { lpfHzToText, 3.0f, "10 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.fn (c.value), juce::String (c.text)) << c.value << " -> " << c.text;
}

TEST (ValueTexts, TextToValue)
{
    using namespace ValueTexts;
    struct Case { float (*fn) (const juce::String&); const char* text; float value; };
    // Readers accept an optional unit and spaces and clamp to the range, so 150 gives 1 for unit
    // percent and -5 gives 0. rateHzFromText returns a knob position, so 0.3 Hz gives 0.5.
    // divisionFromText takes a name in any case, with bar or bars, or a bare index that it clamps,
    // so 40 gives 1. Off, in any case, gives 0 for the HPF and 20001 for the LPF.
    const Case cases[] {
        { unitPercentFromText, "50%", 0.5f },
        { unitPercentFromText, "50 %", 0.5f },
        { unitPercentFromText, " 50", 0.5f },
        { unitPercentFromText, "150", 1.0f },
        { unitPercentFromText, "-5", 0.0f },
        { widthPercentFromText, "250", 2.0f },
        { panPercentFromText, "-100", -1.0f },
        { panPercentFromText, "-300", -1.0f },
        { rateHzFromText, "0.3", 0.5f },
        { rateHzFromText, "0.001", 0.0f },
        { rateHzFromText, "100 Hz", 1.0f },
        { divisionFromText, "1/4", 12.0f / 18.0f },
        { divisionFromText, "2 bar", 1.0f },
        { divisionFromText, "2 BARS", 1.0f },
        { divisionFromText, "1/8t", 8.0f / 18.0f },
        { divisionFromText, "12", 12.0f / 18.0f },
        { divisionFromText, "40", 1.0f },
        { divisionFromText, "-3", 0.0f },
        { spaceMsFromText, "12.5 ms", 12.5f },
        { spaceMsFromText, "900", 500.0f },
        { hpfHzFromText, "OFF", 0.0f },
        { hpfHzFromText, "5", 0.0f },
        { hpfHzFromText, "200.4", 200.0f },
        { hpfHzFromText, "25000", 20000.0f },
        { lpfHzFromText, "off", 20001.0f },
        { lpfHzFromText, "25000", 20001.0f },
        { lpfHzFromText, "5", 10.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (c.fn (c.text), c.value, 1.0e-6f) << c.text;

    EXPECT_EQ (dbFromText ("-3.5 dB"), -3.5f);

    // Text that names no number is no value (the parameter keeps its own).
    struct NoValue { float (*fn) (const juce::String&); const char* text; };
    // A wrong unit or trailing letters also count as no number: '200 Hzz' and a millisecond reader
    // given '5 dB' both return NaN.
    for (const auto& c : { NoValue { unitPercentFromText, "12abc" }, NoValue { unitPercentFromText, "" },
                           NoValue { divisionFromText, "wobble" }, NoValue { hpfHzFromText, "200 Hzz" },
                           NoValue { spaceMsFromText, "5 dB" } })
        EXPECT_TRUE (std::isnan (c.fn (c.text))) << c.text;
}

TEST (ValueTexts, InfinitiesAndHugeNumbersLandOnTheEndsAndNanIsNoValue)
{
    using namespace ValueTexts;
    // dbFromText is not here: the parameter's range limits it.
    struct Reader { float (*fn) (const juce::String&); float bottom, top; };
    // Each reader comes with the two ends it must clamp to; for the LPF these are the 10 Hz floor
    // and the 20001 off value.
    const Reader readers[] {
        { unitPercentFromText, 0.0f, 1.0f }, { widthPercentFromText, 0.0f, 2.0f }, { panPercentFromText, -1.0f, 1.0f },
        { rateHzFromText, 0.0f, 1.0f },      { divisionFromText, 0.0f, 1.0f },     { spaceMsFromText, 0.0f, 500.0f },
        { hpfHzFromText, 0.0f, 20000.0f },   { lpfHzFromText, 10.0f, 20001.0f },
    };

    for (const auto& r : readers)
    {
        // 1e39 is beyond the float maximum, so it lands on the top just like 'inf' and '1e999'.
        for (auto* text : { "inf", "Infinity", "1e999", "1e39" })
            EXPECT_NEAR (r.fn (text), r.top, 1.0e-6f) << text;
        for (auto* text : { "-inf", "-1e999", "-1e39" })
            EXPECT_NEAR (r.fn (text), r.bottom, 1.0e-6f) << text;
        // NaN text, with or without a sign or unit, is no value rather than either end.
        for (auto* text : { "nan", "-nan", "NaN%" })
            EXPECT_TRUE (std::isnan (r.fn (text))) << text;
    }
}

TEST (ValueTexts, SwitchTexts)
{
    using namespace ValueTexts;
    // onOffFromText accepts 'on' in any case with spaces around it; '1', 'true' and 'yes' all read
    // as off.
    for (auto* t : { "On", " on ", "ON" })
        EXPECT_TRUE (onOffFromText (t)) << t;
    for (auto* t : { "1", "true", "yes", "off", "" })
        EXPECT_FALSE (onOffFromText (t)) << t;
    // syncModeFromText takes 'bpm' in any case, and 'On', as tempo sync; 'Hz', '1' and 'sync' do
    // not count.
    for (auto* t : { "bpm", "On", " BPM " })
        EXPECT_TRUE (syncModeFromText (t)) << t;
    for (auto* t : { "Hz", "1", "sync" })
        EXPECT_FALSE (syncModeFromText (t)) << t;
}
