/*
 * Builds the host's parameter layout from ParameterTable rows. Engine rows are built twice: with
 * engine One's or engine Two's defaults, a suffixed id and a name prefixed by the group name.
 * Global-scope rows are built once. A row's kind picks a JUCE bool, an OrvanelChoiceParameter or
 * an OrvanelFloatParameter. Its range law and value text pick the NormalisableRange and the text
 * functions. Groups are added as engine One, engine Two, then Global, which is the order the host
 * sees.
 */
#include "parameters/ParameterLayout.h"

#include "parameters/OrvanelParameters.h"
#include "parameters/ValueTexts.h"

namespace
{
    using ParameterTable::Description;
    using ParameterTable::Kind;
    using ParameterTable::Law;
    using ParameterTable::ValueText;

    // Filter laws take their whole range from ParameterLaws and ignore the row's start, end,
    // interval and skew; only stepped rows use those fields.
    juce::NormalisableRange<float> rangeOf (const ParameterTable::Range& range)
    {
        switch (range.law)
        {
            case Law::highPass: return hpfRange();
            case Law::lowPass:  return lpfRange();
            case Law::stepped:  break;
        }
        return { range.start, range.end, range.interval, range.skew };
    }

    struct FloatTexts
    {
        OrvanelFloatParameter::ToText toText;
        OrvanelFloatParameter::FromText fromText;
    };

    FloatTexts floatTextsOf (const Description& row)
    {
        using namespace ValueTexts;

        // Maps each number text to its formatter and reader; levelDb and toneDb share dbFromText.
        switch (row.valueText)
        {
            case ValueText::unitPercent:  return { unitPercentToText, unitPercentFromText };
            case ValueText::widthPercent: return { widthPercentToText, widthPercentFromText };
            case ValueText::panPercent:   return { panPercentToText, panPercentFromText };
            case ValueText::rateHz:       return { rateHzToText, rateHzFromText };
            case ValueText::division:     return { divisionToText, divisionFromText };
            case ValueText::spaceMs:      return { spaceMsToText, spaceMsFromText };
            case ValueText::levelDb:      return { levelDbToText, dbFromText };
            case ValueText::toneDb:       return { toneDbToText, dbFromText };
            case ValueText::hpfHz:        return { hpfHzToText, hpfHzFromText };
            case ValueText::lpfHz:        return { lpfHzToText, lpfHzFromText };
            case ValueText::onOff:
            case ValueText::syncMode:
            case ValueText::choiceNames:  break;
        }

        // A number row with a switch's or a choice's texts: the table's checks keep this out.
        jassertfalse;
        // Where jassertfalse does nothing, such a row still gets a working parameter with dB
        // texts.
        return { levelDbToText, dbFromText };
    }

    juce::AudioParameterBoolAttributes switchTextsOf (const Description& row)
    {
        // Only syncMode toggles get the sync texts; every other toggle shows on/off.
        return row.valueText == ValueText::syncMode ? ValueTexts::syncModeText() : ValueTexts::onOffText();
    }

    std::unique_ptr<juce::RangedAudioParameter> makeParameter (const Description& row, const juce::String& id,
                                                               const juce::String& name, const ParameterTable::Default& d)
    {
        // The row's versionHint goes into every parameter id it builds, so both engine copies
        // carry the same hint.
        const juce::ParameterID parameterId { id, row.versionHint };

        switch (row.kind)
        {
            case Kind::toggle:
                // A toggle's default is on when the table value is above 0.5.
                return std::make_unique<juce::AudioParameterBool> (parameterId, name, d.value > 0.5f, switchTextsOf (row));

            case Kind::choice:
                // A choice default is the table value rounded to a choice index.
                return std::make_unique<OrvanelChoiceParameter> (parameterId, name, ParameterTable::choiceNames (row),
                                                                 juce::roundToInt (d.value));

            case Kind::number:
                break;
        }

        const auto texts = floatTextsOf (row);
        return std::make_unique<OrvanelFloatParameter> (parameterId, name, rangeOf (row.range), ParameterTable::valueOf (d),
                                                        texts.toText, texts.fromText);
    }

    constexpr const char* engineGroupIds[ID::numEngines] { "one", "two" };
}

void addEngineParameterGroup (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int engineIndex)
{
    // Any index other than 0 builds engine Two, as ID::engineId does.
    const auto engine = engineIndex == 0 ? 0 : 1;
    const juce::String groupName (ID::engineSuffixes[(size_t) engine]);
    // The group id is lower case ("one"/"two"), the display name is the suffix, and "/" separates
    // group names.
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> (engineGroupIds[engine], groupName, "/");

    // Rows are taken in EngineParam order, which fixes the order of the engine parameters in the
    // group.
    for (int param = 0; param < ParameterTable::numEngineRows; ++param)
    {
        const auto& row = ParameterTable::engineRow ((ID::EngineParam) param);
        const auto& d = engine == 0 ? row.defaults.one : row.defaults.two;
        // Parameter names carry the group name in front, so the same row gets a different name in
        // each engine.
        group->addChild (makeParameter (row, ID::engineId ((ID::EngineParam) param, engine), groupName + row.name, d));
    }

    layout.add (std::move (group));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Both engines are added before the globals, giving the host order One, Two, Global.
    for (int engine = 0; engine < ID::numEngines; ++engine)
        addEngineParameterGroup (layout, engine);

    auto global = std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", "/");
    // Rows of any other scope are skipped here; global rows use defaults.one.
    for (const auto& row : ParameterTable::all)
        if (row.scope == ParameterTable::Scope::global)
            global->addChild (makeParameter (row, row.id, row.name, row.defaults.one));

    layout.add (std::move (global));
    return layout;
}
