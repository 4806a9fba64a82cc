/*
 * Turns parameter values into the texts a host shows, and reads typed texts back into values, one
 * pair per ValueText. The writers turn non-finite input into zero, the range's low end or "Off",
 * and clamp before formatting. Most readers parse through NumberText::readTyped and clamp in
 * double precision. They return NaN when the text names no number. The two bool attribute builders
 * attach On/Off or BPM/Hz writers and their readers to switch parameters.
 */
#include "parameters/ValueTexts.h"

#include "parameters/NumberText.h"

#include <cmath>
#include <limits>
#include <optional>

using namespace ParameterLaws;

namespace
{
    /** A fixed-point text that never shows a minus sign on zero ("-0.0" -> "0.0"). */
    juce::String fixed (double value, int decimals)
    {
        auto text = juce::String (value, decimals);
        // juce::String rounds before printing, so -0.04 at one decimal gives "-0.0". A minus
        // followed only by zeros and a point is dropped.
        if (text.startsWithChar ('-') && text.substring (1).containsOnly ("0."))
            return text.substring (1);
        return text;
    }

    juce::String percentText (float value, float low, float high)
    {
        // NaN or infinity shows the low end. Pan 1.5, for example, is clamped to 1 and prints
        // "100.0%".
        const auto v = std::isfinite (value) ? juce::jlimit (low, high, value) : low;
        return fixed ((double) (v * 100.0f), 1) + "%";
    }

    constexpr float noValue = std::numeric_limits<float>::quiet_NaN();

    /** A typed number limited to a range in double precision, so that numbers beyond a float
        and infinities land on the range's ends; nothing when the text names no number. */
    std::optional<float> typedWithin (const juce::String& text, unsigned units, double low, double high)
    {
        const auto v = NumberText::readTyped (text, units);
        if (! v.has_value())
            return std::nullopt;
        // Clamping before the cast to float keeps 1e300 from turning into infinity; it lands on
        // high.
        return (float) juce::jlimit (low, high, *v);
    }

    float percentFromText (const juce::String& text, float low, float high)
    {
        const auto v = typedWithin (text, NumberText::percent, low * 100.0, high * 100.0);
        // The text is read in percent and divided by 100: "50%" for width gives 0.5. The second
        // clamp keeps the division's float rounding inside the range.
        return v.has_value() ? juce::jlimit (low, high, *v / 100.0f) : noValue;
    }
}

juce::StringArray getRateBpmDivisionNames()
{
    // divisionToText and divisionFromText both index into this list, so its order is the index
    // order.
    return juce::StringArray (rateDivisionNames.data(), numRateDivisions);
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
        // The stored value is mapped back to a division index, and the name at that index is
        // shown.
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

        // Values that come out of wholeHz below filterLowestHz are the Off zone, where hpfOff (0)
        // sits. Higher values are capped at filterHighestHz.
        const auto r = wholeHz (value);
        if (r < filterLowestHz)
            return "Off";
        return juce::String (juce::roundToInt (std::min (r, filterHighestHz))) + " Hz";
    }

    juce::String lpfHzToText (float value)
    {
        if (! std::isfinite (value))
            return "Off";

        // This mirrors the high-pass: above filterHighestHz is the Off zone, where lpfOff sits,
        // and lower values stop at filterLowestHz.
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
        // Only a trimmed "on" in any case is true; "1" and "true" read as off.
        return text.trim().compareIgnoreCase ("on") == 0;
    }

    bool syncModeFromText (const juce::String& text)
    {
        const auto t = text.trim();
        // Either "BPM" or "on" selects BPM. Anything else, "Hz" included, selects hertz.
        return t.compareIgnoreCase ("bpm") == 0 || t.compareIgnoreCase ("on") == 0;
    }

    float rateHzFromText (const juce::String& text)
    {
        const auto hz = typedWithin (text, NumberText::frequency, rateLowestHz, rateHighestHz);
        // Typed hertz is clamped to the rate law's ends, then mapped to the normalised value the
        // parameter stores.
        return hz.has_value() ? rateHzToNormalised (*hz) : noValue;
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

        // Any other number is an index.
        const auto index = typedWithin (t, NumberText::noUnit, 0.0, lastRateDivision);
        // The index is clamped, then rounded: "3.6" picks division 4.
        return index.has_value() ? normalisedFromRateBpmIndex (juce::roundToInt (*index)) : noValue;
    }

    float spaceMsFromText (const juce::String& text)
    {
        // The limits match the Space row's range of 0 to 500 ms.
        return typedWithin (text, NumberText::milliseconds, 0.0, 500.0).value_or (noValue);
    }

    float dbFromText (const juce::String& text)
    {
        // The parameter's range limits it.
        const auto v = NumberText::readTyped (text, NumberText::decibels);
        return v.has_value() ? (float) *v : noValue;
    }

    float hpfHzFromText (const juce::String& text)
    {
        const auto t = text.trim();
        // "off" returns hpfOff itself. A number is clamped to hpfOff..filterHighestHz and then
        // passed through snapHpfFrequency.
        if (t.compareIgnoreCase ("off") == 0)
            return hpfOff;

        const auto v = typedWithin (t, NumberText::frequency, hpfOff, filterHighestHz);
        return v.has_value() ? snapHpfFrequency (*v) : noValue;
    }

    float lpfHzFromText (const juce::String& text)
    {
        const auto t = text.trim();
        if (t.compareIgnoreCase ("off") == 0)
            return lpfOff;

        const auto v = typedWithin (t, NumberText::frequency, filterLowestHz, lpfOff);
        return v.has_value() ? snapLpfFrequency (*v) : noValue;
    }

    //==========================================================================
    using BoolAttributes = juce::AudioParameterBoolAttributes;

    BoolAttributes onOffText()
    {
        // The length argument JUCE passes is ignored. Reading with onOffFromText makes "On" and
        // "Off" round-trip.
        return BoolAttributes().withStringFromValueFunction ([] (bool on, int) { return juce::String (on ? "On" : "Off"); })
                               .withValueFromStringFunction (onOffFromText);
    }

    BoolAttributes syncModeText()
    {
        return BoolAttributes().withStringFromValueFunction ([] (bool on, int) { return juce::String (on ? "BPM" : "Hz"); })
                               .withValueFromStringFunction (syncModeFromText);
    }
}
