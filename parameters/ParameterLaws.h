#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/** The pure value laws behind the parameters: the LFO rate law, the tempo divisions and the two
    filter ranges with their "Off" zones. The texts a host shows and reads back are in
    ValueTexts.h: they need number formatting, these laws don't (the division names are here
    because they are what makes the count of divisions).

    Everything here is stateless. The laws, index functions and snaps are safe on the audio
    thread (no allocation). Non-finite input always lands on the low end of a law. */
namespace ParameterLaws
{
    constexpr float rateLowestHz = 0.01f;
    constexpr float rateMiddleHz = 0.3f;
    constexpr float rateHighestHz = 50.0f;
    constexpr float rateLowRatio = 30.000002f;   // middle / lowest
    constexpr float rateHighRatio = 166.66666f;  // highest / middle

    /** The tempo divisions of the rateBpm parameters, index 0 to 18; "D" dotted, "T" triplet. */
    inline constexpr std::array rateDivisionNames {
        "1/64", "1/64D", "1/32T", "1/32", "1/32D", "1/16T", "1/16", "1/16D", "1/8T", "1/8",
        "1/8D", "1/4T", "1/4", "1/4D", "1/2T", "1/2", "1/2D", "1 Bar", "2 Bars"
    };

    constexpr int numRateDivisions = (int) rateDivisionNames.size();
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

/** Filter frequencies are whole hertz, halves away from zero. */
inline float wholeHz (float hz) noexcept { return std::round (hz); }

/** Whole hertz; below 10 Hz is Off (0), above 20 kHz is 20 kHz. */
float snapHpfFrequency (float hz) noexcept;

/** Whole hertz; above 20 kHz is Off (20001), below 10 Hz is 10 Hz. */
float snapLpfFrequency (float hz) noexcept;

juce::NormalisableRange<float> hpfRange();
juce::NormalisableRange<float> lpfRange();
