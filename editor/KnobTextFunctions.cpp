#include "editor/KnobTextFunctions.h"

#include "parameters/ParameterIds.h"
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

    using MakeTexts = KnobTextFunctions (*)();

    struct GlobalKnobRow { const char* parameterId; MakeTexts make; };
    struct EngineKnobRow { ID::EngineParam param; MakeTexts make; };

    const GlobalKnobRow globalKnobTable[] = {
        { ID::sat,   [] { return percentKnob (0.0, 1.0); } },
        { ID::mix,   [] { return percentKnob (0.0, 1.0); } },
        { ID::width, [] { return percentKnob (0.0, 2.0); } },
        { ID::depth, [] { return numberKnob (1, ""); } },
        { ID::tilt,  [] { return numberKnob (1, ""); } },
        { ID::level, [] { return numberKnob (2, ""); } },
    };

    /** The same texts on both engines. */
    const EngineKnobRow engineKnobTable[] = {
        { ID::EngineParam::space,  [] { return numberKnob (1, " ms"); } },
        { ID::EngineParam::depth,  [] { return percentKnob (0.0, 1.0); } },
        { ID::EngineParam::detune, [] { return percentKnob (0.0, 1.0); } },
        { ID::EngineParam::react,  [] { return percentKnob (0.0, 1.0); } },
        { ID::EngineParam::swirl,  [] { return percentKnob (0.0, 1.0); } },
        { ID::EngineParam::pan,    [] { return percentKnob (-1.0, 1.0); } },
        { ID::EngineParam::level,  [] { return numberKnob (2, ""); } },
    };
}

std::optional<KnobTextFunctions> knobTextFunctionsFor (const juce::String& parameterId)
{
    for (const auto& row : globalKnobTable)
        if (parameterId == row.parameterId)
            return row.make();

    for (const auto& row : engineKnobTable)
        for (int engine = 0; engine < ID::numEngines; ++engine)
            if (parameterId == ID::engine (row.param, engine))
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
