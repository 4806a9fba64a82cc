#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterIds.h"

#include <array>

/** The number of parameters that belong to one A/B slot (all but bypassOn). */
constexpr int numSlotParameters = ID::numSlotParameters;

/** The parameters of one slot in fixed order: bit i of a modified mask and value i of a
    baseline belong to entry i. bypassOn is not part of a slot. */
inline constexpr const auto& slotParameterIds = ID::slotParameters;

/** The fourteen per-engine parameter ids without their "One"/"Two" suffix, in creation order. */
inline constexpr const auto& engineParameterBaseIds = ID::engineParamNames;

/** The eleven global parameter ids in creation order. */
inline constexpr const auto& globalParameterIds = ID::globals;

/** The engine suffixes, engine One first. */
inline constexpr const auto& engineSuffixes = ID::engineSuffixes;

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
