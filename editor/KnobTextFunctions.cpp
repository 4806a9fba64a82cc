#include "editor/KnobTextFunctions.h"

#include "ui/KnobTexts.h"

namespace
{
    /** Percent knobs read and take values as 100 times the parameter's; typed values land on
        the nearest 0.001 of the parameter inside its range. */
    KnobTextFunctions percentKnob (double minimum, double maximum)
    {
        return { [] (double v) { return formatKnobPercent (v, 100.0); },
                 [minimum, maximum] (const juce::String& t) { return parseScaledKnobText (t, 100.0, minimum, maximum); },
                 1 };
    }

    /** Plain number knobs; the slider's range bounds what is typed. */
    KnobTextFunctions numberKnob (int decimals, const char* unit)
    {
        const juce::String suffix (unit);
        return { [decimals, suffix] (double v) { return formatKnobNumber (v, decimals) + suffix; },
                 [] (const juce::String& t) { return parseKnobNumber (t, notATypedValue); },
                 decimals };
    }

    struct KnobTextRow
    {
        const char* parameterId;
        KnobTextFunctions (*make)();
    };

    const KnobTextRow knobTextTable[] = {
        { "spaceOne",  [] { return numberKnob (1, " ms"); } },
        { "spaceTwo",  [] { return numberKnob (1, " ms"); } },
        { "depthOne",  [] { return percentKnob (0.0, 1.0); } },
        { "detuneOne", [] { return percentKnob (0.0, 1.0); } },
        { "reactOne",  [] { return percentKnob (0.0, 1.0); } },
        { "swirlOne",  [] { return percentKnob (0.0, 1.0); } },
        { "depthTwo",  [] { return percentKnob (0.0, 1.0); } },
        { "detuneTwo", [] { return percentKnob (0.0, 1.0); } },
        { "reactTwo",  [] { return percentKnob (0.0, 1.0); } },
        { "swirlTwo",  [] { return percentKnob (0.0, 1.0); } },
        { "sat",       [] { return percentKnob (0.0, 1.0); } },
        { "mix",       [] { return percentKnob (0.0, 1.0); } },
        { "width",     [] { return percentKnob (0.0, 2.0); } },
        { "panOne",    [] { return percentKnob (-1.0, 1.0); } },
        { "panTwo",    [] { return percentKnob (-1.0, 1.0); } },
        { "depth",     [] { return numberKnob (1, ""); } },
        { "tilt",      [] { return numberKnob (1, ""); } },
        { "level",     [] { return numberKnob (2, ""); } },
        { "levelOne",  [] { return numberKnob (2, ""); } },
        { "levelTwo",  [] { return numberKnob (2, ""); } },
    };
}

std::optional<KnobTextFunctions> knobTextFunctionsFor (const juce::String& parameterId)
{
    for (const auto& row : knobTextTable)
        if (parameterId == row.parameterId)
            return row.make();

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
