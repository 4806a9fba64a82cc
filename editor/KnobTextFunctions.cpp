#include "editor/KnobTextFunctions.h"

#include "parameters/ParameterTable.h"
#include "ui/KnobTexts.h"

namespace
{
    /** Percent knobs read and take values as 100 times the parameter's; typed values land on
        the nearest 0.001 of the parameter inside its range. */
    KnobTextFunctions percentKnob (const ParameterTable::Description& row)
    {
        const auto minimum = (double) row.range.start, maximum = (double) row.range.end;
        return { [] (double v) { return formatKnobPercent (v, 100.0); },
                 [minimum, maximum] (const juce::String& t) { return parseScaledKnobText (t, 100.0, minimum, maximum); },
                 row.knob.decimals };
    }

    /** Plain number knobs; the slider's range bounds what is typed. */
    KnobTextFunctions numberKnob (int decimals, const char* unit)
    {
        const juce::String suffix (unit);
        return { [decimals, suffix] (double v) { return formatKnobNumber (v, decimals) + suffix; },
                 [] (const juce::String& t) { return parseKnobNumber (t, notATypedValue); },
                 decimals };
    }
}

std::optional<KnobTextFunctions> knobTextFunctionsFor (const juce::String& parameterId)
{
    const auto found = ParameterTable::find (parameterId);
    if (! found)
        return std::nullopt;

    const auto& row = *found.row;
    using Style = ParameterTable::KnobText::Style;

    switch (row.knob.style)
    {
        case Style::percent: return percentKnob (row);
        case Style::number:  return numberKnob (row.knob.decimals, row.knob.unit);
        case Style::rate:    // the rate knobs follow their time switch: rateKnobTextFunctions
        case Style::filter:  // the filter knobs keep the slider's whole-number display
        case Style::none:    break;
    }

    return std::nullopt;
}

KnobTextFunctions rateKnobTextFunctions (std::function<bool()> isDivisionMode)
{
    return { [isDivisionMode] (double v) { return rateValueToText (v, isDivisionMode != nullptr && isDivisionMode()); },
             [isDivisionMode] (const juce::String& t) { return rateTextToValue (t, isDivisionMode != nullptr && isDivisionMode()); },
             std::nullopt };
}

KnobTextFunctions rateKnobTextFunctions (bool divisionMode)
{
    return { [divisionMode] (double v) { return rateValueToText (v, divisionMode); },
             [divisionMode] (const juce::String& t) { return rateTextToValue (t, divisionMode); },
             std::nullopt };
}
