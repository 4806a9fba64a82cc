#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The pure value laws behind the parameters: the LFO rate law, the tempo divisions, the two
    filter ranges with their "Off" zones, and the value texts a host shows and reads back.

    Everything here is stateless. The laws, index functions and snaps are safe on the audio
    thread (no allocation); the text functions build strings. Non-finite input always lands on
    the low end of a law, and typed texts that read as non-finite give the lowest legal value. */
namespace ParameterLaws
{
    constexpr float rateLowestHz = 0.01f;
    constexpr float rateMiddleHz = 0.3f;
    constexpr float rateHighestHz = 50.0f;
    constexpr float rateLowRatio = 30.000002f;   // middle / lowest
    constexpr float rateHighRatio = 166.66666f;  // highest / middle

    constexpr int numRateDivisions = 19;
    constexpr int lastRateDivision = numRateDivisions - 1;

    constexpr float hpfOff = 0.0f;
    constexpr float lpfOff = 20001.0f;
    constexpr float filterLowestHz = 10.0f;
    constexpr float filterHighestHz = 20000.0f;
    constexpr float hpfPivotHz = 200.0f;
    constexpr float lpfPivotHz = 2000.0f;
    constexpr float filterOffZone = 0.02f;
}

/** Normalised rate position (0..1) to hertz: two exponential halves, 0.01 Hz .. 0.3 Hz .. 50 Hz. */
float rateNormalisedToHz (float normalised) noexcept;

/** Hertz (clamped to 0.01..50) to the normalised rate position. */
float rateHzToNormalised (float hz) noexcept;

/** The tempo-division index 0..18 that a rateBpm value selects. */
int rateBpmIndexFromNormalised (float normalised) noexcept;

/** The rateBpm value of a division index (i / 18; out-of-range indices clamp). */
float normalisedFromRateBpmIndex (int index) noexcept;

/** "1/64" .. "2 Bars", in index order. */
juce::StringArray getRateBpmDivisionNames();

/** Whole hertz; below 10 Hz is Off (0), above 20 kHz is 20 kHz. */
float snapHpfFrequency (float hz) noexcept;

/** Whole hertz; above 20 kHz is Off (20001), below 10 Hz is 10 Hz. */
float snapLpfFrequency (float hz) noexcept;

juce::NormalisableRange<float> hpfRange();
juce::NormalisableRange<float> lpfRange();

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
