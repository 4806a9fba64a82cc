#include "parameters/ValueTexts.h"

#include "parameters/NumberText.h"

#include <cmath>

using namespace ParameterLaws;

namespace
{
    /** A fixed-point text that never shows a minus sign on zero ("-0.0" -> "0.0"). */
    juce::String fixed (double value, int decimals)
    {
        auto text = juce::String (value, decimals);
        if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
            return text.substring (1);
        return text;
    }

    juce::String percentText (float value, float low, float high)
    {
        const auto v = std::isfinite (value) ? juce::jlimit (low, high, value) : low;
        return fixed ((double) (v * 100.0f), 1) + "%";
    }

    float percentFromText (const juce::String& text, float low, float high)
    {
        const auto v = parseValueText (text);
        return std::isfinite (v) ? juce::jlimit (low, high, v / 100.0f) : low;
    }
}

juce::StringArray getRateBpmDivisionNames()
{
    return juce::StringArray (rateDivisionNames.data(), numRateDivisions);
}

float parseValueText (const juce::String& text)
{
    auto t = text.trim();
    if (t.endsWithChar ('%'))
        t = t.dropLastCharacters (1).trim();
    return (float) NumberText::toDouble (t);
}

namespace ValueTexts
{
    juce::String unitPercentToText (float value)  { return percentText (value, 0.0f, 1.0f); }
    juce::String widthPercentToText (float value) { return percentText (value, 0.0f, 2.0f); }
    juce::String panPercentToText (float value)   { return percentText (value, -1.0f, 1.0f); }

    juce::String rateHzToText (float normalised)
    {
        return fixed ((double) rateNormalisedToHz (normalised), 2) + " Hz";
    }

    juce::String divisionToText (float value)
    {
        return getRateBpmDivisionNames()[rateBpmIndexFromNormalised (value)];
    }

    juce::String spaceMsToText (float value)
    {
        return fixed (std::isfinite (value) ? (double) value : 0.0, 1) + " ms";
    }

    juce::String levelDbToText (float value)
    {
        return fixed (std::isfinite (value) ? (double) value : 0.0, 2) + " dB";
    }

    juce::String toneDbToText (float value)
    {
        return fixed (std::isfinite (value) ? (double) value : 0.0, 1) + " dB";
    }

    juce::String hpfHzToText (float value)
    {
        if (! std::isfinite (value))
            return "Off";

        const auto r = wholeHz (value);
        if (r < filterLowestHz)
            return "Off";
        return juce::String (juce::roundToInt (std::min (r, filterHighestHz))) + " Hz";
    }

    juce::String lpfHzToText (float value)
    {
        if (! std::isfinite (value))
            return "Off";

        const auto r = wholeHz (value);
        if (r > filterHighestHz)
            return "Off";
        return juce::String (juce::roundToInt (std::max (r, filterLowestHz))) + " Hz";
    }

    float unitPercentFromText (const juce::String& text)  { return percentFromText (text, 0.0f, 1.0f); }
    float widthPercentFromText (const juce::String& text) { return percentFromText (text, 0.0f, 2.0f); }
    float panPercentFromText (const juce::String& text)   { return percentFromText (text, -1.0f, 1.0f); }

    bool onOffFromText (const juce::String& text)
    {
        return text.trim().compareIgnoreCase ("on") == 0;
    }

    bool syncModeFromText (const juce::String& text)
    {
        const auto t = text.trim();
        return t.compareIgnoreCase ("bpm") == 0 || t.compareIgnoreCase ("on") == 0;
    }

    float rateHzFromText (const juce::String& text)
    {
        return rateHzToNormalised (parseValueText (text));
    }

    float divisionFromText (const juce::String& text)
    {
        auto t = text.trim();
        if (t.compareIgnoreCase ("2 Bar") == 0)
            t = "2 Bars";

        const auto names = getRateBpmDivisionNames();
        for (int i = 0; i < names.size(); ++i)
            if (t.compareIgnoreCase (names[i]) == 0)
                return normalisedFromRateBpmIndex (i);

        const auto number = parseValueText (t);
        if (! std::isfinite (number))
            return 0.0f;

        // Beyond int range the index is clamped anyway.
        const auto index = juce::jlimit (-1.0e6f, 1.0e6f, number);
        return normalisedFromRateBpmIndex (juce::jlimit (0, lastRateDivision, juce::roundToInt (index)));
    }

    float spaceMsFromText (const juce::String& text)
    {
        const auto v = parseValueText (text);
        return std::isfinite (v) ? juce::jlimit (0.0f, 500.0f, v) : 0.0f;
    }

    float dbFromText (const juce::String& text, float lowestLegal)
    {
        const auto v = parseValueText (text);
        return std::isfinite (v) ? v : lowestLegal;
    }

    float hpfHzFromText (const juce::String& text)
    {
        const auto t = text.trim();
        if (t.compareIgnoreCase ("off") == 0)
            return hpfOff;

        const auto v = parseValueText (t);
        return std::isfinite (v) ? snapHpfFrequency (v) : hpfOff;
    }

    float lpfHzFromText (const juce::String& text)
    {
        const auto t = text.trim();
        if (t.compareIgnoreCase ("off") == 0)
            return lpfOff;

        const auto v = parseValueText (t);
        return std::isfinite (v) ? snapLpfFrequency (v) : filterLowestHz;
    }

    //==========================================================================
    namespace
    {
        using FloatAttributes = juce::AudioParameterFloatAttributes;
        using BoolAttributes = juce::AudioParameterBoolAttributes;

        // Every value text already ends in its unit, so no style has a label: a host that shows
        // the text and then the label would print the unit twice ("0.20 Hz Hz").
        FloatAttributes floatStyle (juce::String (*toText) (float),
                                    std::function<float (const juce::String&)> fromText)
        {
            return FloatAttributes().withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
                                    .withValueFromStringFunction (std::move (fromText));
        }
    }

    FloatAttributes unitPercentText()  { return floatStyle (unitPercentToText, unitPercentFromText); }
    FloatAttributes widthPercentText() { return floatStyle (widthPercentToText, widthPercentFromText); }
    FloatAttributes panPercentText()   { return floatStyle (panPercentToText, panPercentFromText); }
    FloatAttributes rateHzText()       { return floatStyle (rateHzToText, rateHzFromText); }
    FloatAttributes divisionText()     { return floatStyle (divisionToText, divisionFromText); }
    FloatAttributes spaceMsText()      { return floatStyle (spaceMsToText, spaceMsFromText); }
    FloatAttributes hpfHzText()        { return floatStyle (hpfHzToText, hpfHzFromText); }
    FloatAttributes lpfHzText()        { return floatStyle (lpfHzToText, lpfHzFromText); }

    FloatAttributes levelDbText (float lowestLegal)
    {
        return floatStyle (levelDbToText, [lowestLegal] (const juce::String& t) { return dbFromText (t, lowestLegal); });
    }

    FloatAttributes toneDbText (float lowestLegal)
    {
        return floatStyle (toneDbToText, [lowestLegal] (const juce::String& t) { return dbFromText (t, lowestLegal); });
    }

    BoolAttributes onOffText()
    {
        return BoolAttributes().withStringFromValueFunction ([] (bool on, int) { return juce::String (on ? "On" : "Off"); })
                               .withValueFromStringFunction (onOffFromText);
    }

    BoolAttributes syncModeText()
    {
        return BoolAttributes().withStringFromValueFunction ([] (bool on, int) { return juce::String (on ? "BPM" : "Hz"); })
                               .withValueFromStringFunction (syncModeFromText);
    }
}
