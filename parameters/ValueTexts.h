#pragma once

#include "parameters/ParameterLaws.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** "1/64" .. "2 Bars", in index order. */
juce::StringArray getRateBpmDivisionNames();

/** The value texts of the parameters: what a host shows for a value and how it reads a typed
    text back. No style has a label: every text ends in its unit already.

    Reading: a number (NumberText::readTyped), optionally followed by the unit the parameter
    shows ("%", "Hz", "kHz" or "k", "ms", "dB"), limited to the parameter's range; "inf" and
    numbers beyond any range land on its nearer end. Text that names no number ("nan", a word,
    nothing) reads as not a number: the parameter keeps its value (OrvanelParameters.h). */
namespace ValueTexts
{
    juce::AudioParameterBoolAttributes onOffText();
    juce::AudioParameterBoolAttributes syncModeText();

    juce::String unitPercentToText (float value);
    juce::String widthPercentToText (float value);
    juce::String panPercentToText (float value);
    juce::String rateHzToText (float normalised);
    juce::String divisionToText (float value);
    juce::String spaceMsToText (float value);
    juce::String levelDbToText (float value);
    juce::String toneDbToText (float value);
    juce::String hpfHzToText (float value);
    juce::String lpfHzToText (float value);

    float unitPercentFromText (const juce::String& text);
    float widthPercentFromText (const juce::String& text);
    float panPercentFromText (const juce::String& text);
    bool onOffFromText (const juce::String& text);
    bool syncModeFromText (const juce::String& text);
    float rateHzFromText (const juce::String& text);
    float divisionFromText (const juce::String& text);
    float spaceMsFromText (const juce::String& text);
    /** Not limited: the parameter's range limits it. */
    float dbFromText (const juce::String& text);
    float hpfHzFromText (const juce::String& text);
    float lpfHzFromText (const juce::String& text);
}
