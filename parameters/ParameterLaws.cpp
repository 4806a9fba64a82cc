/*
 * Holds the value laws: the LFO rate mapping, the tempo-division index mapping, and the high-pass
 * and low-pass NormalisableRanges. The rate law is two exponential halves that meet at 0.3 Hz at
 * position 0.5. Each filter range keeps a 2% Off zone at one end: the bottom for the high-pass,
 * the top for the low-pass. The rest of the travel is a linear half up to the pivot frequency and
 * an exponential half up to 20 kHz. Each range's snap rounds to whole hertz and sends frequencies
 * outside 10 Hz..20 kHz to Off or to the nearer edge.
 */
#include "parameters/ParameterLaws.h"

#include <cmath>

using namespace ParameterLaws;

namespace
{
    // NaN and infinities become 0 and finite input is clamped to 0..1, so the laws always see a
    // position in range.
    float clampLawInput (float x) noexcept
    {
        return std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f;
    }
}

float rateNormalisedToHz (float normalised) noexcept
{
    const auto x = clampLawInput (normalised);
    // Example: x = 0.25 gives 0.01 × 30^0.5 ≈ 0.055 Hz; x = 1 gives 0.3 × 166.67 ≈ 50 Hz.
    if (x <= 0.5f)
        return rateLowestHz * std::pow (rateLowRatio, 2.0f * x);
    return rateMiddleHz * std::pow (rateHighRatio, 2.0f * (x - 0.5f));
}

// Inverse of rateNormalisedToHz, and non-finite hertz give 0. Example: 0.3 Hz gives 0.5 × ln 30 /
// ln 30 = 0.5.
float rateHzToNormalised (float hz) noexcept
{
    if (! std::isfinite (hz))
        return 0.0f;

    const auto h = juce::jlimit (rateLowestHz, rateHighestHz, hz);
    if (h <= rateMiddleHz)
        return 0.5f * std::log (h / rateLowestHz) / std::max (std::log (rateLowRatio), 0.000001f);
    return 0.5f + 0.5f * std::log (h / rateMiddleHz) / std::max (std::log (rateHighRatio), 0.000001f);
}

int rateBpmIndexFromNormalised (float normalised) noexcept
{
    const auto x = clampLawInput (normalised);
    // The position is scaled to 0..18 and rounded: 0.5 gives index 9, "1/8".
    return juce::jlimit (0, lastRateDivision, juce::roundToInt (x * (float) lastRateDivision));
}

float normalisedFromRateBpmIndex (int index) noexcept
{
    if (index < 0)
        return 0.0f;
    if (index > lastRateDivision)
        return 1.0f;
    // Each index maps to an evenly spaced position, so index 9 gives 0.5 and
    // rateBpmIndexFromNormalised returns 9 for it.
    return (float) index / (float) lastRateDivision;
}

float snapHpfFrequency (float hz) noexcept
{
    if (! std::isfinite (hz))
        return hpfOff;

    // Rounding comes first: 9.4 Hz becomes 9 and switches Off, while 9.5 Hz becomes 10 and stays
    // on.
    const auto r = wholeHz (hz);
    if (r < filterLowestHz)
        return hpfOff;
    return std::min (r, filterHighestHz);
}

float snapLpfFrequency (float hz) noexcept
{
    if (! std::isfinite (hz))
        return filterLowestHz;

    // 20000.4 Hz becomes 20000 Hz, while 20000.5 Hz rounds to 20001 and turns the filter Off.
    const auto r = wholeHz (hz);
    if (r > filterHighestHz)
        return lpfOff;
    return std::max (r, filterLowestHz);
}

juce::NormalisableRange<float> hpfRange()
{
    constexpr float pivot = hpfPivotHz;
    constexpr float zone = filterOffZone;

    // NormalisableRange passes start and end, which these lambdas ignore because the law uses the
    // constants.
    auto toHz = [] (float, float, float proportion)
    {
        const auto p = clampLawInput (proportion);
        // Positions up to 0.02 are Off (0 Hz).
        if (p <= zone)
            return hpfOff;

        // c rescales the remaining travel to 0..1. Position 0.51 gives c = 0.5 and the 200 Hz
        // pivot, and c = 1 gives 200 × 100 = 20000 Hz.
        const auto c = (p - zone) / (1.0f - zone);
        if (c <= 0.5f)
            return filterLowestHz + 2.0f * c * (pivot - filterLowestHz);
        return (float) (pivot * std::pow ((double) (filterHighestHz / pivot), 2.0 * (double) (c - 0.5f)));
    };

    auto toProportion = [] (float, float, float hz)
    {
        if (! std::isfinite (hz))
            return 0.0f;

        // The proportion is computed from the snapped whole-hertz value, so it agrees with snap.
        // Example: 200 Hz gives 0.02 + 0.49 = 0.51.
        auto a = wholeHz (hz);
        if (a < filterLowestHz)
            return 0.0f;
        a = std::min (a, filterHighestHz);

        float result;
        if (a <= pivot)
            result = zone + (a - filterLowestHz) / std::max (pivot - filterLowestHz, 0.0001f) * ((1.0f - zone) * 0.5f);
        else
            result = zone + (1.0f - zone) * (float) (0.5 + 0.5 * std::log ((double) (a / pivot))
                                                                / std::log ((double) (filterHighestHz / pivot)));
        // 10 Hz sits exactly on the edge of the Off zone; keep it just inside the "on" travel
        // so that the lowest legal frequency can be set at all.
        return juce::jlimit (std::nextafter (zone, 1.0f), 1.0f, result);
    };

    // NormalisableRange applies snap when it makes a value legal, so hosts and sliders only get
    // whole hertz or Off.
    auto snap = [] (float, float, float hz) { return snapHpfFrequency (hz); };

    // The range runs from Off (0) to 20 kHz.
    return { hpfOff, filterHighestHz, toHz, toProportion, snap };
}

juce::NormalisableRange<float> lpfRange()
{
    constexpr float pivot = lpfPivotHz;
    constexpr float zone = filterOffZone;

    auto toHz = [] (float, float, float proportion)
    {
        const auto p = clampLawInput (proportion);
        // Positions from 0.98 up are Off (20001 Hz).
        if (p >= 1.0f - zone)
            return lpfOff;

        // Position 0.49 gives t = 0.5 and the 2000 Hz pivot, and position 0 gives 10 Hz.
        const auto t = p / (1.0f - zone);
        if (t <= 0.5f)
            return filterLowestHz + 2.0f * t * (pivot - filterLowestHz);
        return (float) (pivot * std::pow ((double) (filterHighestHz / pivot), 2.0 * (double) (t - 0.5f)));
    };

    auto toProportion = [] (float, float, float hz)
    {
        // Non-finite hertz map to position 0, which is 10 Hz, matching snapLpfFrequency.
        if (! std::isfinite (hz))
            return 0.0f;

        auto a = wholeHz (hz);
        if (a > filterHighestHz)
            return 1.0f;
        a = std::max (a, filterLowestHz);

        float result;
        if (a <= pivot)
            result = (a - filterLowestHz) / std::max (pivot - filterLowestHz, 0.0001f) * ((1.0f - zone) * 0.5f);
        else
            result = (1.0f - zone) * (float) (0.5 + 0.5 * std::log ((double) (a / pivot))
                                                     / std::log ((double) (filterHighestHz / pivot)));
        // 20 kHz sits exactly on the edge of the Off zone; keep it just inside the "on" travel
        // so that the highest legal frequency can be set at all.
        return juce::jlimit (0.0f, std::nextafter (1.0f - zone, 0.0f), result);
    };

    auto snap = [] (float, float, float hz) { return snapLpfFrequency (hz); };

    // The range runs from 10 Hz to Off (20001).
    return { filterLowestHz, lpfOff, toHz, toProportion, snap };
}
