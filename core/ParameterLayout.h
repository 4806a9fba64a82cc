#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** The number of parameters that belong to one A/B slot (all but bypassOn). */
constexpr int numSlotParameters = 38;

/** The parameters of one slot in fixed order: bit i of a modified mask and value i of a
    baseline belong to entry i. bypassOn is not part of a slot. */
extern const std::array<const char*, numSlotParameters> slotParameterIds;

/** The fourteen per-engine parameter ids without their "One"/"Two" suffix, in creation order. */
extern const std::array<const char*, 14> engineParameterBaseIds;

/** The eleven global parameter ids in creation order. */
extern const std::array<const char*, 11> globalParameterIds;

/** The engine suffixes, engine One first. */
extern const std::array<const char*, 2> engineSuffixes;

/** All 39 parameters in three groups "One", "Two" and "Global", in the order the host sees them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Builds one engine group with its fourteen parameters and adds it to the layout. */
void addEngineParameterGroup (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                              const juce::String& groupId,
                              const juce::String& groupName,
                              const juce::String& idSuffix,
                              float rateDefault,
                              float depthDefault,
                              float detuneDefault,
                              float reactDefault,
                              float spaceDefault,
                              float swirlDefault,
                              int waveformDefault);

/** The "Limiter Mode" choice parameter (version hint 0, default attributes). */
std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices, int defaultIndex);
