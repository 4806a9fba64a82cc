#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The plug-in's number and choice parameters: JUCE's own, except for how they read text a host
    lets the user type (getValueForText). Text that names no value ("nan", a word, nothing)
    keeps the value the parameter has, where JUCE would set whatever its reader made of it, and
    a value beyond the range, infinities included, lands on the range's nearer end. */
class OrvanelFloatParameter : public juce::AudioParameterFloat
{
public:
    using ToText = juce::String (*) (float value);
    /** The value a text names in the parameter's units; not a number when it names none. */
    using FromText = float (*) (const juce::String& text);

    OrvanelFloatParameter (const juce::ParameterID& id, const juce::String& parameterName,
                           juce::NormalisableRange<float> valueRange, float defaultValue,
                           ToText toText, FromText fromText);

    float getValueForText (const juce::String& text) const override;

private:
    FromText fromText;
};

/** Takes a choice's name, or its index as a typed number (limited to the choices). */
class OrvanelChoiceParameter : public juce::AudioParameterChoice
{
public:
    using juce::AudioParameterChoice::AudioParameterChoice;

    float getValueForText (const juce::String& text) const override;
};
