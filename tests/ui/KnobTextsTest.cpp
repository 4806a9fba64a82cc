/*
 * Tests the free helpers for knob texts: the order of tempo divisions, rate texts in division and
 * hertz modes, number and percent formatting, strict number parsing, and parsing with unit
 * suffixes. A rate knob value in 0..1 maps to 19 division positions, position / 18, and
 * namesByPosition supplies the expected name for each. Rejected text shows up in three ways: NaN
 * from the rate and scaled parsers, std::nullopt from parseStrictNumber, and the caller's fallback
 * from parseKnobNumber.
 */
#include <gtest/gtest.h>

#include "DivisionNames.h"
#include "parameters/ValueTexts.h"
#include "ui/KnobTexts.h"

#include <cmath>
#include <limits>
#include <optional>

namespace
{
    constexpr double qnan = std::numeric_limits<double>::quiet_NaN();

    using divisiontext::namesByPosition;

    // The 19 positions are spread evenly: position 9 is 0.5 and position 18 is 1.0.
    double knobValue (int position) { return position / 18.0; }
}

TEST (DivisionOrder, IsAPermutationThatIsItsOwnInverse)
{
    std::array<bool, 19> seen {};
    for (int s = 0; s < 19; ++s)
    {
        // Each entry must be a distinct index in 0..18. Mapping it back through divisionOrder must
        // return s, so the table is its own inverse.
        const auto index = divisionOrder[(size_t) s];
        ASSERT_GE (index, 0);
        ASSERT_LE (index, 18);
        EXPECT_FALSE (seen[(size_t) index]);
        seen[(size_t) index] = true;
        EXPECT_EQ (divisionOrder[(size_t) index], s);
        EXPECT_EQ (divisionPositionOfIndex (index), s);
    }

    // An index outside 0..18 maps to position 12.
    EXPECT_EQ (divisionPositionOfIndex (-1), 12);
    EXPECT_EQ (divisionPositionOfIndex (19), 12);
}

TEST (RateTexts, DivisionNamesRunShortToLongAndReadBack)
{
    for (int s = 0; s < 19; ++s)
    {
        SCOPED_TRACE (s);
        EXPECT_EQ (rateValueToText (knobValue (s), true), namesByPosition[s]);

        const juce::String name (namesByPosition[s]);
        // Names read back regardless of case and surrounding spaces.
        for (const auto& typed : { name, name.toUpperCase(), name.toLowerCase(), "  " + name + " " })
            EXPECT_DOUBLE_EQ (rateTextToValue (typed, true), knobValue (s)) << typed;
    }

    // Out-of-range and non-finite knob values land on the ends.
    EXPECT_EQ (rateValueToText (-1.0, true), "1/64");
    EXPECT_EQ (rateValueToText (2.0, true), "2 Bars");
    EXPECT_EQ (rateValueToText (qnan, true), "1/64");
}

TEST (RateTexts, TypedDivisions)
{
    struct Case { const char* text; int position; };
    // "bar" and "bars" are both accepted. A bare number is read as a knob value and clamped, so
    // "0.5" is position 9, "12" is the top and "-3" is the bottom.
    for (auto c : { Case { "2 bar", 18 }, Case { "2 BARS", 18 }, Case { "2 Bars", 18 }, Case { " 2 Bar ", 18 },
                    Case { "1/4t", 10 }, Case { "1 bar", 17 },
                    Case { "0.5", 9 }, Case { "0", 0 }, Case { "1", 18 }, Case { "12", 18 }, Case { "-3", 0 },
                    Case { "1e3", 18 }, Case { "inf", 18 }, Case { "-inf", 0 } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_DOUBLE_EQ (rateTextToValue (c.text, true), knobValue (c.position));
    }

    // Text that names no division and is no number is no value: the knob keeps its own.
    for (auto* text : { "banana", "", "1/5", "1/3", "nan", "1e", "2 bars!" })
        EXPECT_TRUE (std::isnan (rateTextToValue (text, true))) << text;
}

TEST (RateTexts, HertzMode)
{
    // Hertz texts use two decimals. Knob 0 shows 0.01 Hz, knob 1 shows 50.00 Hz, and NaN falls
    // back to the bottom.
    EXPECT_EQ (rateValueToText (0.5, false), "0.30 Hz");
    EXPECT_EQ (rateValueToText (0.0, false), "0.01 Hz");
    EXPECT_EQ (rateValueToText (1.0, false), "50.00 Hz");
    EXPECT_EQ (rateValueToText (qnan, false), "0.01 Hz");

    const auto fiveHz = (double) rateHzToNormalised (5.0f);
    // The Hz suffix is optional and read in any case.
    for (auto* typed : { "5 Hz", "5hz", "5HZ", "5 hZ", "5", " 5 " })
        EXPECT_DOUBLE_EQ (rateTextToValue (typed, false), fiveHz) << typed;

    struct Case { const char* text; double value; };
    // Numbers are hertz clamped to the knob's ends, so "100" gives 1.0 and "-4 Hz" gives 0. "0.01
    // kHz" is 10 Hz.
    for (auto c : { Case { "100", 1.0 }, Case { "0.3", 0.5 }, Case { "-4 Hz", 0.0 }, Case { "1e3", 1.0 },
                    Case { "inf", 1.0 }, Case { "-inf Hz", 0.0 }, Case { "0.01 kHz", rateHzToNormalised (10.0f) } })
        EXPECT_NEAR (rateTextToValue (c.text, false), c.value, 1.0e-6) << c.text;

    // In hertz mode a division name such as "1/4" is rejected.
    for (auto* text : { "banana", "", "Hz", "nan", "1/4" })
        EXPECT_TRUE (std::isnan (rateTextToValue (text, false))) << text;

    // Typing back what is shown shows the same text again.
    for (double x : { 0.1, 0.25, 0.5, 0.75, 0.9 })
    {
        const auto shown = rateValueToText (x, false);
        EXPECT_EQ (rateValueToText (rateTextToValue (shown, false), false), shown);
    }
}

TEST (KnobNumbers, Format)
{
    struct Case { double x; int decimals; const char* text; };
    // No negative zero is printed, halves round away from zero (12.5 → "13", -0.6 → "-1"),
    // negative decimals count as 0, and NaN or infinity print as zero.
    for (auto c : { Case { -0.004, 2, "0.00" }, Case { -0.4, 0, "0" }, Case { -0.0, 1, "0.0" },
                    Case { 12.5, 1, "12.5" }, Case { 12.5, 0, "13" }, Case { -0.6, 0, "-1" },
                    Case { 1234.5678, 2, "1234.57" }, Case { 50.0, 1, "50.0" }, Case { -12.25, 2, "-12.25" },
                    Case { 3.7, -2, "4" }, Case { qnan, 2, "0.00" },
                    Case { std::numeric_limits<double>::infinity(), 1, "0.0" } })
        EXPECT_EQ (formatKnobNumber (c.x, c.decimals), c.text) << c.x << " with " << c.decimals;

    // Numbers beyond any integer type still print (and do not overflow a conversion).
    EXPECT_TRUE (formatKnobNumber (-1.0e300, 0).startsWith ("-1"));

    struct PercentCase { double value; double scale; const char* text; };
    // The value is multiplied by the scale and shown with one decimal: 0.426 × 100 = "42.6%".
    for (auto c : { PercentCase { 0.426, 100.0, "42.6%" }, PercentCase { 1.0, 100.0, "100.0%" },
                    PercentCase { -0.0004, 100.0, "0.0%" }, PercentCase { 0.12345, 100.0, "12.3%" },
                    PercentCase { -0.25, 100.0, "-25.0%" }, PercentCase { 1.8, 100.0, "180.0%" } })
        EXPECT_EQ (formatKnobPercent (c.value, c.scale), c.text) << c.value;
}

TEST (KnobNumbers, StrictParse)
{
    struct Case { const char* text; std::optional<double> value; };
    // Accepts signs, a leading or trailing dot, exponents and inf/Infinity. Rejects units, partial
    // exponents, embedded spaces, doubled signs, hex and nan.
    for (auto c : { Case { "12.5", 12.5 }, Case { "-3", -3.0 }, Case { ".5", 0.5 }, Case { " 7 ", 7.0 },
                    Case { "+4", 4.0 }, Case { "5.", 5.0 }, Case { "-0", 0.0 },
                    Case { "1e3", 1000.0 }, Case { "-2.5E-1", -0.25 }, Case { "inf", std::numeric_limits<double>::infinity() },
                    Case { "-Infinity", -std::numeric_limits<double>::infinity() },
                    Case { "12ms", std::nullopt }, Case { "12abc", std::nullopt }, Case { "1e", std::nullopt },
                    Case { "1.2.3", std::nullopt }, Case { "-", std::nullopt }, Case { "+", std::nullopt },
                    Case { ".", std::nullopt }, Case { "", std::nullopt }, Case { "   ", std::nullopt },
                    Case { "5-", std::nullopt }, Case { "--5", std::nullopt }, Case { "1 2", std::nullopt },
                    Case { "nan", std::nullopt }, Case { "--inf", std::nullopt }, Case { "0x10", std::nullopt } })
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (parseStrictNumber (c.text), c.value);
    }

    // A number too large for a double is an infinity: it goes to the end of a range.
    EXPECT_EQ (parseStrictNumber ("1" + juce::String::repeatedString ("0", 400)), std::numeric_limits<double>::infinity());
}

TEST (KnobNumbers, ParseWithUnits)
{
    struct Case { const char* text; double value; };
    // A unit suffix, with or without a space and in any case, is stripped. Unreadable text returns
    // the fallback, 7.0.
    for (auto c : { Case { "  -12.5 dB  ", -12.5 }, Case { "50%", 50.0 }, Case { "50 %", 50.0 },
                    Case { "40ms", 40.0 }, Case { "40 MS", 40.0 }, Case { "5 HZ", 5.0 }, Case { "-6db", -6.0 },
                    Case { "banana", 7.0 }, Case { "12abc", 7.0 }, Case { "", 7.0 }, Case { "dB", 7.0 } })
        EXPECT_DOUBLE_EQ (parseKnobNumber (c.text, 7.0), c.value) << c.text;

    struct ScaledCase { const char* text; double scale, lo, hi, value; };
    // The number is divided by the scale and clamped to lo..hi: "250" → 2.5 → 2.0. "12.3456%"
    // gives 0.123456, rounded to 0.123. A scale of 0 gives lo.
    for (auto c : { ScaledCase { "180", 100.0, 0.0, 2.0, 1.8 }, ScaledCase { "250", 100.0, 0.0, 2.0, 2.0 },
                    ScaledCase { "50", 100.0, 0.0, 1.0, 0.5 }, ScaledCase { "150", 100.0, 0.0, 1.0, 1.0 },
                    ScaledCase { "12.3456%", 100.0, 0.0, 1.0, 0.123 },
                    ScaledCase { "-25", 100.0, -1.0, 1.0, -0.25 }, ScaledCase { "-300", 100.0, -1.0, 1.0, -1.0 },
                    ScaledCase { "5", 0.0, 0.0, 1.0, 0.0 } })
        EXPECT_NEAR (parseScaledKnobText (c.text, c.scale, c.lo, c.hi), c.value, 1.0e-12) << c.text;

    // These texts have no number to scale, so the result is NaN.
    for (auto* text : { "banana", "", "%", "12abc" })
        EXPECT_TRUE (std::isnan (parseScaledKnobText (text, 100.0, 0.0, 1.0))) << text;
}
