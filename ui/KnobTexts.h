#pragma once

#include "parameters/ParameterLaws.h"

#include <juce_core/juce_core.h>

#include <array>
#include <limits>
#include <optional>

/** The editor-side value texts of the knobs: the rate knob's division names or hertz, and the
    small number helpers from which every knob's display and typed-value parsing is built.
    These differ from the parameters' own host texts on purpose (fewer decimals, no unit on
    some knobs, stricter parsing). */

/** Knob position s (0..18) of a division knob stands for the division index divisionOrder[s],
    so the knob runs from the shortest note to the longest. Swapping the pairs 1/2, 4/5, 7/8,
    10/11 and 13/14 makes the table its own inverse. */
inline constexpr std::array divisionOrder { 0, 2, 1, 3, 5, 4, 6, 8, 7, 9, 11, 10, 12, 14, 13, 15, 16, 17, 18 };
static_assert ((int) divisionOrder.size() == ParameterLaws::numRateDivisions, "one knob position per division");

/** What the text-to-value functions give for text they cannot read: not a number, which an
    InteractiveSlider takes as "keep the value" (no change, no gesture). */
inline constexpr double notATypedValue = std::numeric_limits<double>::quiet_NaN();

/** Where a division knob falls back to when a value has no position: "1/4". */
inline constexpr int fallbackDivisionPosition = 12;

/** The knob position (0..18) of a division index, the fallback position when there is none. */
int divisionPositionOfIndex (int divisionIndex) noexcept;

/** The knob position (0..18) nearest to a 0..1 knob value; non-finite values give 0. */
int divisionPositionOfKnobValue (double knobValue) noexcept;

/** Text of a rate knob: the division name at the knob position in division mode, or the rate
    law's hertz with two decimals and " Hz". */
juce::String rateValueToText (double value, bool divisionMode);

/** A typed rate to the knob's 0..1 value. Division mode accepts the division names (case
    ignored, "2 Bar" meaning "2 Bars") or a plain number taken as a knob position (beyond the
    knob's ends, at the end); hertz mode a number with an optional "Hz", "kHz" or "k", limited
    to the rate law's range. Anything else gives notATypedValue. */
double rateTextToValue (const juce::String& text, bool divisionMode);

/** Fixed-point text with exactly `decimals` digits (negative counts as 0) that never shows a
    minus sign on zero. Non-finite numbers print as zero. */
juce::String formatKnobNumber (double number, int decimals);

/** value * scale to the nearest 0.1, one decimal, then "%" (0.426 at scale 100 gives 42.6%). */
juce::String formatKnobPercent (double value, double scale);

/** A number and nothing else (NumberText::readTyped): digits with at most one point, an
    optional sign and exponent, white space around it; "inf" and numbers too large for a double
    are infinities of their sign. No unit; nothing for "nan" and for any other text. */
std::optional<double> parseStrictNumber (const juce::String& text);

/** parseStrictNumber of a number that may end in one of the knob units "dB", "ms", "Hz" or
    "%" (any case, a blank before it or not); the fallback for anything else. */
double parseKnobNumber (const juce::String& text, double fallback);

/** parseKnobNumber divided by the scale, to the nearest 0.001, within minimum..maximum (a typed
    infinity at the nearer end); notATypedValue for text that is not a number. */
double parseScaledKnobText (const juce::String& text, double scale, double minimum, double maximum);
