#include "ui/KnobTexts.h"

#include "parameters/NumberText.h"
#include "parameters/ValueTexts.h"

#include <cmath>

namespace
{
    constexpr int lastDivisionPosition = (int) divisionOrder.size() - 1;

    double positionToKnobValue (int position) noexcept
    {
        return (double) position / (double) lastDivisionPosition;
    }

    double roundKnobValueToMultiple (double x, double step) noexcept
    {
        return std::round (x / step) * step;
    }
}

int divisionPositionOfIndex (int divisionIndex) noexcept
{
    for (int s = 0; s <= lastDivisionPosition; ++s)
        if (divisionOrder[(size_t) s] == divisionIndex)
            return s;

    return fallbackDivisionPosition;
}

int divisionPositionOfKnobValue (double knobValue) noexcept
{
    if (! std::isfinite (knobValue))
        return 0;

    const auto clamped = juce::jlimit (0.0, 1.0, knobValue);
    return juce::jlimit (0, lastDivisionPosition, (int) std::round ((double) lastDivisionPosition * clamped));
}

juce::String rateValueToText (double value, bool divisionMode)
{
    if (divisionMode)
    {
        const auto position = divisionPositionOfKnobValue (value);
        return getRateBpmDivisionNames()[divisionOrder[(size_t) position]];
    }

    return formatKnobNumber ((double) rateNormalisedToHz ((float) value), 2) + " Hz";
}

double rateTextToValue (const juce::String& text, bool divisionMode)
{
    auto t = text.trim();
    if (t.equalsIgnoreCase ("2 Bar"))
        t = "2 Bars";

    if (divisionMode)
    {
        const auto names = getRateBpmDivisionNames();
        for (int i = 0; i < names.size(); ++i)
            if (t.equalsIgnoreCase (names[i]))
                return positionToKnobValue (divisionPositionOfIndex (i));

        // A number is a knob position; beyond the knob's ends it stops there.
        if (const auto number = parseStrictNumber (t))
            return positionToKnobValue (divisionPositionOfKnobValue (juce::jlimit (0.0, 1.0, *number)));

        return notATypedValue;
    }

    // The host's reading of a typed rate: not a number (no value) for text that names none.
    return (double) ValueTexts::rateHzFromText (t);
}

juce::String formatKnobNumber (double number, int decimals)
{
    const auto d = std::max (0, decimals);
    auto x = std::isfinite (number) ? number : 0.0;

    if (std::abs (x) < std::pow (10.0, -d) / 2.0)
        x = 0.0;

    // JUCE prints a double with 0 decimal places in general notation ("12.5"), so a whole
    // number is rounded first and printed with one decimal that is then dropped.
    auto text = d == 0 ? juce::String (std::round (x), 1).dropLastCharacters (2)
                       : juce::String (x, d);

    if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
        text = text.substring (1);

    return text;
}

juce::String formatKnobPercent (double value, double scale)
{
    return formatKnobNumber (roundKnobValueToMultiple (value * scale, 0.1), 1) + "%";
}

std::optional<double> parseStrictNumber (const juce::String& text)
{
    return NumberText::readTyped (text);
}

double parseKnobNumber (const juce::String& text, double fallback)
{
    using namespace NumberText;
    return readTyped (text, decibels | milliseconds | hertz | percent).value_or (fallback);
}

double parseScaledKnobText (const juce::String& text, double scale, double minimum, double maximum)
{
    const auto number = parseKnobNumber (text, notATypedValue);
    if (std::isnan (number))
        return notATypedValue;

    // A typed infinity (or a number no double holds) goes to the nearer end; a finite number
    // that a scale of 0 blows up reads as 0.
    auto x = number / scale;
    if (std::isfinite (x))
        x = roundKnobValueToMultiple (x, 0.001);
    else if (! std::isinf (number))
        x = 0.0;

    return juce::jlimit (minimum, maximum, x);
}
