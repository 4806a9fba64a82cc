#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterTable.h"

/** Modified marks rest on what the user sees: two values of a parameter count as equal when
    they print alike. Each slot parameter is compared, quantised and printed at the resolution
    its row of the parameter table gives (DisplayResolution in parameters/ParameterTable.h).

    The text form (canonicalValueText) is the definition. The key form (displayKeyOf) gives the
    same answer without building strings, so the comparison can run on the audio thread when a
    host automates a parameter. */

/** The resolution of a parameter id; ids outside the slot parameters give `other`. */
DisplayResolution displayResolutionOf (const juce::String& parameterId) noexcept;

/** The index of an id in slotParameterIds, or -1. */
int slotParameterIndexOf (const juce::String& parameterId) noexcept;

/** The resolution of slotParameterIds[index]; `other` outside 0..37. */
DisplayResolution displayResolutionOfSlotIndex (int index) noexcept;

/** True for the thirteen parameters whose real values are fractions shown as percentages. */
bool isPercentParameter (const juce::String& parameterId) noexcept;

/** What a real value reads on screen at its parameter's display resolution. Builds a string. */
juce::String canonicalValueText (const juce::String& parameterId, double realValue);
juce::String canonicalValueText (DisplayResolution resolution, double realValue);

/** A compact, allocation-free stand-in for canonicalValueText: two values have equal keys
    exactly when their canonical texts are equal (exact for magnitudes below 4.5e11, far beyond
    every parameter range). */
struct DisplayKey
{
    enum class Kind : unsigned char { number, off, infinite, notANumber, large };

    Kind kind = Kind::number;
    bool negative = false;
    double magnitude = 0.0;

    bool operator== (const DisplayKey& other) const noexcept
    {
        if (kind != other.kind || negative != other.negative)
            return false;
        if (kind == Kind::number || kind == Kind::large)
            return magnitude == other.magnitude;
        return true;
    }

    bool operator!= (const DisplayKey& other) const noexcept { return ! operator== (other); }
};

DisplayKey displayKeyOf (DisplayResolution resolution, double realValue) noexcept;

/** Rounds a normalised value to the display resolution of its parameter and returns it
    normalised again (clamped to 0..1 and to the range). Allocation-free. */
float quantiseToDisplayResolution (const juce::RangedAudioParameter& parameter,
                                   DisplayResolution resolution, float normalised) noexcept;
float quantiseToDisplayResolution (const juce::AudioProcessorValueTreeState& state,
                                   const juce::String& parameterId, float normalised);

/** Whether two normalised values of a parameter print alike. Allocation-free. */
bool isSameAtDisplayResolution (const juce::RangedAudioParameter& parameter,
                                DisplayResolution resolution, float normalisedA, float normalisedB) noexcept;
bool isSameAtDisplayResolution (const juce::AudioProcessorValueTreeState& state,
                                const juce::String& parameterId, float normalisedA, float normalisedB);
