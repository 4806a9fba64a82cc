/*
 * Turns a parameter's real value into what it reads on screen, in two matching forms:
 * canonicalValueText builds the string, and displayKeyOf builds a small key whose equality matches
 * the strings'. Both take their rounding from decimalStepOf through printedValue: a decimal value
 * is first rounded to its step, then either printed with fixed decimals or turned into an exact
 * integer count of its last shown digit. quantiseToDisplayResolution applies the same rounding to
 * a normalised value and returns it normalised, and isSameAtDisplayResolution compares two
 * normalised values by their keys. Lookups by id go through the slot table; ids outside it fall
 * back to `other`, or to a raw comparison where no parameter exists.
 */
#include "core/DisplayResolution.h"

#include "parameters/ParameterLaws.h"
#include "parameters/ParameterLayout.h"

#include <cmath>

namespace
{
    using R = DisplayResolution;

    // How one decimal resolution is rounded and printed.
    struct DecimalStep
    {
        double step;       // the multiple a value is rounded to before printing (0: not rounded)
        double scale;      // 10^decimals
        int decimals;
        bool dropMinusZero;
    };

    // The three integer resolutions fall through to step 0, scale 1 and no decimals. The callers
    // shown handle them in their own cases before reaching here.
    DecimalStep decimalStepOf (R resolution) noexcept
    {
        switch (resolution)
        {
            case R::fourDecimals: return { 0.0001, 10000.0, 4, false };
            case R::twoDecimals:  return { 0.01, 100.0, 2, true };
            case R::oneDecimal:   return { 0.1, 10.0, 1, true };
            // The step is applied after scaling by 100, so it is a tenth of a percent, which is
            // 0.001 of the real fraction, as quantiseToDisplayResolution uses.
            case R::percent:      return { 0.1, 10.0, 1, true };  // applied to value x 100
            // With no step, the raw value goes straight to two-decimal printing and is rounded
            // ties-to-even. For example 0.125 gives product 12.5, an exact tie, so it stays at
            // even 12 and reads "0.12".
            case R::other:        return { 0.0, 100.0, 2, true };
            case R::wholeNumber:
            case R::highPass:
            case R::lowPass:      break;
        }
        return { 0.0, 1.0, 0, true };
    }

    /** The nearest multiple of step, halves away from zero, in double precision. */
    double roundToMultiple (double value, double step) noexcept
    {
        // The result is the multiple only to double precision: 0.25 with step 0.1 gives round(2.5)
        // = 3, then 3 x 0.1 = 0.30000000000000004. That is why fixedPointKey rounds exactly again
        // afterwards.
        return std::round (value / step) * step;
    }

    /** The value that gets printed for a decimal resolution. */
    double printedValue (R resolution, double realValue) noexcept
    {
        const auto d = decimalStepOf (resolution);
        // Scaling comes first so the 0.1 step counts tenths of a percent: 0.12345 becomes 12.345,
        // then 123.45 rounds to 123 steps, which reads 12.3.
        if (resolution == R::percent)
            return roundToMultiple (realValue * 100.0, d.step);
        return d.step > 0.0 ? roundToMultiple (realValue, d.step) : realValue;
    }

    /** The digits that fixed-point printing with `scale` decimals shows for `value`, computed
        exactly: the exact product value x scale rounded to the nearest integer, ties to even, as
        the C library's printf rounds. fma gives the exact sign of product minus a bound. */
    DisplayKey fixedPointKey (double value, double scale, bool dropMinusZero) noexcept
    {
        DisplayKey key;
        // The sign is read before the NaN and infinity cases so their keys keep it, as "-nan" and
        // "-inf" do in the text.
        key.negative = std::signbit (value);

        if (std::isnan (value))
        {
            key.kind = DisplayKey::Kind::notANumber;
            return key;
        }

        if (std::isinf (value))
        {
            key.kind = DisplayKey::Kind::infinite;
            return key;
        }

        const auto a = std::abs (value);
        const auto product = a * scale;
        constexpr double exactLimit = 4503599627370496.0;  // 2^52: k + 0.5 stays exact below it

        // Above the limit the key compares the raw magnitude instead of digits. With scale 10000
        // the limit is reached near 4.5e11.
        if (! (product < exactLimit))
        {
            key.kind = DisplayKey::Kind::large;
            key.magnitude = a;
            return key;
        }

        // The floating product can round up onto an integer that the exact product falls just
        // short of. fma gives a x scale - k with a single rounding, so its sign is exact and k is
        // stepped back when needed.
        auto k = std::floor (product);
        if (std::fma (a, scale, -k) < 0.0)  // the rounded product reached k, the exact one did not
            k -= 1.0;

        // aboveHalf has the exact sign of the distance from k + 0.5, and an exact tie goes to the
        // even neighbour. 37.5 has k = 37, which is odd, so it becomes 38; 12.5 stays at 12.
        const auto aboveHalf = std::fma (a, scale, -(k + 0.5));
        if (aboveHalf > 0.0 || (aboveHalf == 0.0 && std::fmod (k, 2.0) != 0.0))
            k += 1.0;

        key.kind = DisplayKey::Kind::number;
        key.magnitude = k;
        // A small negative value such as -0.001 at two decimals gives k = 0. Clearing the sign
        // makes its key equal +0's, just as the text drops the minus from "-0.00".
        if (k == 0.0 && dropMinusZero)
            key.negative = false;
        return key;
    }

    juce::String fixedPointText (double value, int decimals, bool dropMinusZero)
    {
        // Spelled out: C libraries differ in how they print these (MinGW's drops NaN's sign).
        if (std::isnan (value))
            return std::signbit (value) ? "-nan" : "nan";
        if (std::isinf (value))
            return value < 0.0 ? "-inf" : "inf";

        // containsOnly ("-0.") matches only an all-zero reading such as "-0.00" or "-0", so any
        // nonzero digit keeps the minus.
        auto text = juce::String (value, decimals);
        if (dropMinusZero && text.startsWithChar ('-') && text.containsOnly ("-0."))
            text = text.substring (1);
        return text;
    }

    float clampUnit (float value) noexcept
    {
        // NaN reads as 0 rather than slipping through the clamp.
        return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
    }
}

//==============================================================================
int slotParameterIndexOf (const juce::String& parameterId) noexcept
{
    // A linear search over the slot ids, giving -1 when none matches.
    for (int i = 0; i < numSlotParameters; ++i)
        if (parameterId == slotParameterIds[(size_t) i])
            return i;
    return -1;
}

DisplayResolution displayResolutionOfSlotIndex (int index) noexcept
{
    // The -1 of an unknown id lands here and reads as `other`.
    if (index < 0 || index >= numSlotParameters)
        return R::other;
    return ParameterTable::slotResolutions[(size_t) index];
}

DisplayResolution displayResolutionOf (const juce::String& parameterId) noexcept
{
    return displayResolutionOfSlotIndex (slotParameterIndexOf (parameterId));
}

bool isPercentParameter (const juce::String& parameterId) noexcept
{
    return displayResolutionOf (parameterId) == R::percent;
}

//==============================================================================
juce::String canonicalValueText (DisplayResolution resolution, double realValue)
{
    switch (resolution)
    {
        case R::wholeNumber:
            return juce::String (juce::roundToInt (realValue));

        case R::highPass:
        {
            const auto snapped = snapHpfFrequency ((float) realValue);
            // A snapped frequency at or below 0 reads "Off"; any other is printed as a whole
            // number.
            return snapped <= 0.0f ? juce::String ("Off") : juce::String (juce::roundToInt (snapped));
        }

        case R::lowPass:
        {
            const auto snapped = snapLpfFrequency ((float) realValue);
            // A snapped frequency at or above ParameterLaws::lpfOff reads "Off".
            return snapped >= ParameterLaws::lpfOff ? juce::String ("Off") : juce::String (juce::roundToInt (snapped));
        }

        case R::fourDecimals:
        case R::twoDecimals:
        case R::oneDecimal:
        case R::other:
        {
            const auto d = decimalStepOf (resolution);
            return fixedPointText (printedValue (resolution, realValue), d.decimals, d.dropMinusZero);
        }

        case R::percent:
            return fixedPointText (printedValue (resolution, realValue), 1, true) + "%";
    }

    // Reached only by a value outside the listed resolutions, which reads as an empty string.
    return {};
}

juce::String canonicalValueText (const juce::String& parameterId, double realValue)
{
    return canonicalValueText (displayResolutionOf (parameterId), realValue);
}

DisplayKey displayKeyOf (DisplayResolution resolution, double realValue) noexcept
{
    DisplayKey key;

    switch (resolution)
    {
        case R::wholeNumber:
            // The whole number keeps its own sign in magnitude while negative stays false, so -3
            // and 3 still differ.
            key.magnitude = (double) juce::roundToInt (realValue);
            return key;

        case R::highPass:
        {
            const auto snapped = snapHpfFrequency ((float) realValue);
            if (snapped <= 0.0f)
                key.kind = DisplayKey::Kind::off;
            else
                key.magnitude = (double) juce::roundToInt (snapped);
            return key;
        }

        case R::lowPass:
        {
            const auto snapped = snapLpfFrequency ((float) realValue);
            if (snapped >= ParameterLaws::lpfOff)
                key.kind = DisplayKey::Kind::off;
            else
                key.magnitude = (double) juce::roundToInt (snapped);
            return key;
        }

        case R::fourDecimals:
        case R::twoDecimals:
        case R::oneDecimal:
        case R::percent:
        case R::other:
        {
            const auto d = decimalStepOf (resolution);
            return fixedPointKey (printedValue (resolution, realValue), d.scale, d.dropMinusZero);
        }
    }

    return key;
}

//==============================================================================
float quantiseToDisplayResolution (const juce::RangedAudioParameter& parameter,
                                   DisplayResolution resolution, float normalised) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    // The input is clamped first, so values outside 0..1 or NaN map to a range end or the start.
    const auto real = (double) range.convertFrom0to1 (clampUnit (normalised));

    double quantised = real;
    switch (resolution)
    {
        case R::wholeNumber:  quantised = std::round (real); break;
        case R::highPass:     quantised = snapHpfFrequency ((float) real); break;
        case R::lowPass:      quantised = snapLpfFrequency ((float) real); break;
        case R::fourDecimals: quantised = roundToMultiple (real, 0.0001); break;
        case R::twoDecimals:  quantised = roundToMultiple (real, 0.01); break;
        case R::oneDecimal:   quantised = roundToMultiple (real, 0.1); break;
        // 0.001 of the real fraction is the 0.1-percent step used when printing.
        case R::percent:      quantised = roundToMultiple (real, 0.001); break;
        case R::other:        quantised = roundToMultiple (real, 0.01); break;
    }

    // Rounding can land past either end of the range, so the result is clamped back into it.
    const auto limited = juce::jlimit ((double) range.start, (double) range.end, quantised);
    return clampUnit (range.convertTo0to1 ((float) limited));
}

float quantiseToDisplayResolution (const juce::AudioProcessorValueTreeState& state,
                                   const juce::String& parameterId, float normalised)
{
    if (auto* parameter = state.getParameter (parameterId))
        return quantiseToDisplayResolution (*parameter, displayResolutionOf (parameterId), normalised);
    // With no such parameter there is no range to round in, so the value is only clamped.
    return clampUnit (normalised);
}

bool isSameAtDisplayResolution (const juce::RangedAudioParameter& parameter,
                                DisplayResolution resolution, float normalisedA, float normalisedB) noexcept
{
    const auto& range = parameter.getNormalisableRange();
    // Both values are compared as keys, so no strings are built.
    return displayKeyOf (resolution, (double) range.convertFrom0to1 (normalisedA))
        == displayKeyOf (resolution, (double) range.convertFrom0to1 (normalisedB));
}

bool isSameAtDisplayResolution (const juce::AudioProcessorValueTreeState& state,
                                const juce::String& parameterId, float normalisedA, float normalisedB)
{
    if (auto* parameter = state.getParameter (parameterId))
        return isSameAtDisplayResolution (*parameter, displayResolutionOf (parameterId), normalisedA, normalisedB);
    // With no such parameter the normalised values are compared directly, within 1e-6.
    return std::abs (normalisedA - normalisedB) <= 0.000001f;
}
