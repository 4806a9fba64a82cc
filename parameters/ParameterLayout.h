#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterTable.h"

#include <array>

/** The number of parameters that belong to one A/B slot (all but bypassOn). */
constexpr int numSlotParameters = ParameterTable::numSlotParameters;

/** The parameters of one slot in fixed order: bit i of a modified mask and value i of a
    baseline belong to entry i. bypassOn is not part of a slot. */
inline constexpr const auto& slotParameterIds = ParameterTable::slotParameterIds;

/** The per-engine parameter ids without their "One"/"Two" suffix, in creation order. */
inline constexpr const auto& engineParameterBaseIds = ID::engineParamNames;

/** The global parameter ids in creation order. */
inline constexpr const auto& globalParameterIds = ParameterTable::globalIds;

/** The engine suffixes, engine One first. */
inline constexpr const auto& engineSuffixes = ID::engineSuffixes;

/** All parameters of the table in three groups "One", "Two" and "Global", in the order the
    host sees them. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Builds one engine's group ("one"/"One" for engine 0, "two"/"Two" for engine 1) from the
    table's engine rows and adds it to the layout. */
void addEngineParameterGroup (juce::AudioProcessorValueTreeState::ParameterLayout& layout, int engineIndex);
