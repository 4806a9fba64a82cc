#pragma once

#include "parameters/ParameterLaws.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** "1/64" .. "2 Bars", in index order. */
juce::StringArray getRateBpmDivisionNames();

/** Reads a typed value: trimmed, an optional trailing "%" dropped, then the leading number
    (0 when there is none). May return a non-finite value; callers decide what that means. */
float parseValueText (const juce::String& text);

/** The value-text styles shared by the parameters. Each style carries both conversion functions
    and no label (the texts end in their unit); the same attributes object serves every
    parameter of its style. */
namespace ValueTexts
{
    juce::AudioParameterFloatAttributes unitPercentText();
    juce::AudioParameterFloatAttributes widthPercentText();
    juce::AudioParameterFloatAttributes panPercentText();
    juce::AudioParameterBoolAttributes onOffText();
    juce::AudioParameterBoolAttributes syncModeText();
    juce::AudioParameterFloatAttributes rateHzText();
    juce::AudioParameterFloatAttributes divisionText();
    juce::AudioParameterFloatAttributes spaceMsText();
    /** lowestLegal: what a text that reads as a non-finite number becomes. */
    juce::AudioParameterFloatAttributes levelDbText (float lowestLegal);
    juce::AudioParameterFloatAttributes toneDbText (float lowestLegal);
    juce::AudioParameterFloatAttributes hpfHzText();
    juce::AudioParameterFloatAttributes lpfHzText();

    // The conversion functions on their own, for code that formats or parses without a parameter.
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
    float dbFromText (const juce::String& text, float lowestLegal);
    float hpfHzFromText (const juce::String& text);
    float lpfHzFromText (const juce::String& text);
}
