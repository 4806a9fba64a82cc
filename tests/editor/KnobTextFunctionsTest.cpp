/*
 * Checks the text conversions knobs use to show a parameter value and to read a typed one back.
 * Each group of ids must show a fixed format, accept its unit in any case and spacing, clamp
 * numbers to the range, and turn text that is no number into NaN so the knob keeps its value. It
 * also checks which ids get no functions from knobTextFunctionsFor, and that a rate knob built
 * with a mode callback rereads the mode on every call while one built with a fixed bool does not.
 */
#include <gtest/gtest.h>

#include "JuceAssertionGuard.h"

#include "parameters/ParameterLaws.h"
#include "editor/KnobTextFunctions.h"

#include <cmath>

namespace
{
    // A missing entry fails the test without aborting it; the default-constructed result lets the
    // caller's ASSERT_TRUE on the functions stop that case.
    KnobTextFunctions textsOf (const char* id)
    {
        auto texts = knobTextFunctionsFor (id);
        EXPECT_TRUE (texts.has_value()) << id;
        return texts.value_or (KnobTextFunctions {});
    }

    // Texts that are no number, or a number no double holds.
    const char* const hostileTexts[] = { "nan", "NaN %", "-nan", "1e", "0x10", "--5", "", "  ",
                                         "%", "ms", "1.2.3", "12abc", "\xe2\x88\x9e" };
}

TEST (KnobTextFunctions, GroupsReadAndTakeTheirUnits)
{
    // One row per group: every id listed must show, read and round exactly alike.
    struct Case
    {
        const char* group;
        std::vector<const char*> ids;
        double value;
        const char* shown;
        std::vector<std::pair<const char*, double>> typed;   // text → value
        // The count of decimals the functions report, compared to what the group shows.
        int decimals;
    };

    // Values are real, not normalised. Two decimals show -0.004 as "0.00", not "-0.00", and one
    // decimal shows -3.04 as "-3.0".
    const Case cases[] = {
        { "unit percent", { "depthOne", "detuneOne", "reactOne", "swirlOne", "depthTwo", "detuneTwo", "reactTwo", "swirlTwo", "sat", "mix" },
          0.426, "42.6%",
          { { "50", 0.5 }, { "150", 1.0 }, { "-20", 0.0 }, { "12.3456%", 0.123 }, { "33.35 %", 0.334 },
            { "0.04", 0.0 }, { "0.06", 0.001 }, { "inf", 1.0 }, { "-1e999", 0.0 } },
          1 },
        { "width percent", { "width" }, 1.8, "180.0%",
          { { "180", 1.8 }, { "250", 2.0 }, { "-5", 0.0 }, { "99.99", 1.0 }, { "1e3", 2.0 } }, 1 },
        { "pan percent", { "panOne", "panTwo" }, -0.25, "-25.0%",
          { { "-25", -0.25 }, { "-300", -1.0 }, { "300", 1.0 }, { "-0.04", 0.0 }, { "-inf", -1.0 } }, 1 },
        { "space milliseconds", { "spaceOne", "spaceTwo" }, 12.5, "12.5 ms",
          { { "40ms", 40.0 }, { "40 ms", 40.0 }, { " 7.25 MS ", 7.25 } }, 1 },
        { "one decimal", { "depth", "tilt" }, -3.04, "-3.0",
          { { "-3.5", -3.5 }, { "4 dB", 4.0 } }, 1 },
        { "two decimals", { "level", "levelOne", "levelTwo" }, -0.004, "0.00",
          { { "-6.25", -6.25 }, { "-6 dB", -6.0 }, { "+3db", 3.0 } }, 2 },
    };

    for (const auto& c : cases)
    {
        for (const auto* id : c.ids)
        {
            SCOPED_TRACE (juce::String (c.group) + " / " + id);
            const auto texts = textsOf (id);
            ASSERT_TRUE (texts.valueToText && texts.textToValue);
            EXPECT_EQ (texts.valueToText (c.value), c.shown);
            EXPECT_EQ (texts.decimals, c.decimals);

            // The tight tolerance means typed numbers are rounded to the shown decimals before
            // clamping: "12.3456%" becomes 12.3 % and 0.123, "0.06" becomes 0.1 % and 0.001,
            // "0.04" rounds to 0, and "150" clamps to 1.0.
            for (const auto& [typed, expected] : c.typed)
                EXPECT_NEAR (texts.textToValue (typed), expected, 1.0e-9) << typed;

            // What a knob shows reads back as the value shown.
            const auto shown = texts.valueToText (c.value);
            // Parsing the shown text and showing it again must give the same text, e.g. "42.6%" to
            // 0.426 and back to "42.6%".
            EXPECT_EQ (texts.valueToText (texts.textToValue (shown)), shown);

            // Some hostile texts are not ASCII: JUCE's own complaint when they become a String.
            testsupport::ScopedExpectedJuceAssertion nonAsciiText ("juce_String.cpp");
            // Text that is not a number is no value at all: the knob keeps its own.
            for (const auto* hostile : hostileTexts)
                EXPECT_TRUE (std::isnan (texts.textToValue (hostile))) << hostile;
            // Even "1/3", a form the rate knob reads in division mode, is no value for these
            // groups.
            for (const auto* word : { "banana", "x", "fast", "?", "1/3" })
                EXPECT_TRUE (std::isnan (texts.textToValue (word))) << word;
        }
    }
}

// Ids are matched exactly: the empty id and "DEPTH" in capitals get nothing, and the filter, rate
// and bypass ids keep their own texts.
TEST (KnobTextFunctions, FilterKnobsAndUnknownIdsKeepTheirOwnTexts)
{
    for (const auto* id : { "hpf", "lpf", "rateOne", "rateBpmTwo", "bypassOn", "", "DEPTH" })
        EXPECT_FALSE (knobTextFunctionsFor (id).has_value()) << id;
}

TEST (KnobTextFunctions, RateKnobFollowsItsModeEachTimeItIsAsked)
{
    bool division = false;
    // The callback captures division by reference, so flipping it later must change what live
    // shows and reads.
    const auto live = rateKnobTextFunctions ([&] { return division; });
    const auto fixedHertz = rateKnobTextFunctions (false);
    const auto fixedDivision = rateKnobTextFunctions (true);

    // No single decimal count fits the rate knob, whose text is "0.30 Hz" in one mode and "1/4" in
    // the other.
    EXPECT_FALSE (live.decimals.has_value());
    EXPECT_EQ (live.valueToText (0.5), "0.30 Hz");
    EXPECT_NEAR (live.textToValue ("5 Hz"), rateHzToNormalised (5.0f), 1.0e-6);

    division = true;
    // In division mode the normalised values here are multiples of 1/18: 12/18 shows "1/4" and
    // "1/8" reads as 9/18.
    EXPECT_EQ (live.valueToText (12.0 / 18.0), "1/4");
    EXPECT_DOUBLE_EQ (live.textToValue ("1/8"), 9.0 / 18.0);

    // The fixed ones do not follow.
    EXPECT_EQ (fixedHertz.valueToText (0.5), "0.30 Hz");
    EXPECT_EQ (fixedDivision.valueToText (12.0 / 18.0), "1/4");

    // Some hostile texts are not ASCII: JUCE's own complaint when they become a String.
    testsupport::ScopedExpectedJuceAssertion nonAsciiText ("juce_String.cpp");
    // Hostile texts give NaN in both modes and for both kinds of construction.
    for (const auto& texts : { live, fixedHertz, fixedDivision })
        for (const auto* hostile : hostileTexts)
            EXPECT_TRUE (std::isnan (texts.textToValue (hostile))) << hostile;
}
