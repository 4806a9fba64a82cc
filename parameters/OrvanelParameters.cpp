/*
 * Replaces JUCE's text reading in the float and choice parameters. Text that yields no value
 * returns the parameter's current normalised value, which leaves it unchanged. Values outside the
 * range are clamped to the nearer end before normalising.
 */
#include "parameters/OrvanelParameters.h"

#include "parameters/NumberText.h"

#include <cmath>

namespace
{
    /** The parameter's own normalised value (JUCE keeps getValue private in its subclasses). */
    float currentValueOf (const juce::AudioProcessorParameter& parameter)
    {
        return parameter.getValue();
    }
}

// The same reader serves JUCE's valueFromString and is kept in fromText for getValueForText; the
// toText lambda drops JUCE's maximum-length argument.
OrvanelFloatParameter::OrvanelFloatParameter (const juce::ParameterID& id, const juce::String& parameterName,
                                              juce::NormalisableRange<float> valueRange, float defaultValue,
                                              ToText toText, FromText reader)
    : juce::AudioParameterFloat (id, parameterName, std::move (valueRange), defaultValue,
                                 juce::AudioParameterFloatAttributes()
                                     .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                                     .withValueFromStringFunction (reader)),
      fromText (reader)
{
}

float OrvanelFloatParameter::getValueForText (const juce::String& text) const
{
    const auto typed = fromText (text);
    // A NaN from the reader means the text named no value.
    if (std::isnan (typed))
        return currentValueOf (*this);

    // jlimit brings infinities and out-of-range values to range.start or range.end before
    // convertTo0to1.
    return convertTo0to1 (juce::jlimit (range.start, range.end, typed));
}

float OrvanelChoiceParameter::getValueForText (const juce::String& text) const
{
    // A choice name is tried first; indexOf gives -1 when no choice matches.
    auto index = (float) choices.indexOf (text);

    if (index < 0.0f)
    {
        const auto number = NumberText::readTyped (text);
        if (! number.has_value())
            return currentValueOf (*this);

        // With three choices, "7" clamps to index 2, "1.6" rounds to 2, and "-inf" lands on 0.
        index = (float) std::round (juce::jlimit (0.0, (double) (choices.size() - 1), *number));
    }

    return convertTo0to1 (index);
}
