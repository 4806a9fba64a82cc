#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "parameters/ParameterLayout.h"

#include <cstdint>

/** Repair of parameter trees: the OrvanelParams trees that preset files, slot states, the state
    chunk and the state clipboard carry. They arrive from old or foreign sources with parameters
    missing, values out of range or not finite, or entries repeated.

    The parameter state binds each parameter to a direct child of its tree by the child's "id",
    whatever the child's element name, so these functions treat every direct child that carries
    the id of a parameter as that parameter's entry. None of them takes a lock; callers hold the
    locks they need. Values are the parameters' real values, not normalised. */

/** A parameter's default as a real value, on its range and interval. */
double defaultRealValue (const juce::RangedAudioParameter& parameter);

/** Makes every value that belongs to a parameter legal: each child, at any depth, that has an
    "id" naming a parameter and a "value" gets a finite value inside the parameter's range and on
    its interval ("nan" and "inf" become the default, a number beyond the range, however large,
    its nearer end; text that is not a number reads as 0).
    Children with other ids are left as they are. */
void sanitiseParamTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree);

/** True when a direct child of the tree has exactly this "id". */
bool hasParamChild (const juce::ValueTree& tree, const juce::String& id);

/** Removes every direct child with this "id". */
void removeParamChildren (juce::ValueTree& tree, const juce::String& id);

/** Replaces the destination's entries for the id with a deep copy of the source's first one.
    False (and the destination left without any entry for the id) when the source has none. */
bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& destination, const juce::String& id);

/** Appends a PARAM with the parameter's default when the tree is valid, has no direct child for
    the id and the id names a parameter. */
void addMissingParam (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree, const juce::String& id);

/** Adds the missing entries of bypassOn and of the 38 slot parameters, in that order. */
void ensureSlotParams (juce::AudioProcessorValueTreeState& state, juce::ValueTree& tree);

//==============================================================================
// The repair

/** What a repaired tree is used for. */
enum class ParamTreeUse
{
    /** A slot state: the 38 slot parameters in table order, then the carried unknown PARAMs. */
    slot,
    /** A whole parameter state from a host chunk: bypassOn, the 38 slot parameters, then the
        carried unknown PARAMs. */
    fullState,
    /** A preset on its way into the parameter state: the entries are repaired where they
        stand, and entries of other ids and other elements are carried along. */
    preset
};

/** The one repair that every parameter tree goes through before it is stored, applied or
    written, whatever path it came by (state chunk, slot state, preset file, live state).

    One rule for repeated entries everywhere: the first direct child that carries a
    parameter's id is that parameter's entry (the parameter state reads the same one), and
    later ones are dropped. Its value is made legal; a parameter without an entry gets its
    default. The root property "isStateA" never survives.

    A PARAM whose id names no parameter (a newer version's, or one a preset brought) is
    carried along untouched through every use (after the known entries, in its order, for
    slot and fullState uses): as many of them as keep every tree written with them readable
    by XmlReader (a few dozen ordinary entries); the ones after are dropped.

    For slot and fullState uses the result is a new tree that holds nothing but those entries
    (type, order and properties fixed), so repairing a repaired tree changes nothing and what
    is written is exactly what the parameter state plays. For the preset use the tree itself
    is repaired and returned. */
juce::ValueTree repairParamTree (juce::AudioProcessorValueTreeState& state, juce::ValueTree tree, ParamTreeUse use);

/** JUCE's ValueTree::fromXml of outside XML, with its text elements left out first: a value
    tree has no place for text, and JUCE asserts on it. */
juce::ValueTree valueTreeFromXml (const juce::XmlElement& xml);

//==============================================================================
// Slot trees

/** Sets every known parameter's value, at any depth, to the parameter's default real value.
    Entries of unknown ids are left alone. */
void resetParamsToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& state);

/** Removes what never belongs in a slot: the root properties "isStateA" and "presetName" and
    the bypassOn entries. */
void stripSlotExtras (juce::ValueTree& tree);

/** The slot-state encoding of a tree (JUCE's binary XML). False, and the block emptied, when
    the tree is invalid or gives no encoding. */
bool serialiseParamTree (const juce::ValueTree& tree, juce::MemoryBlock& block);

/** The tree a slot-state block holds; an invalid tree unless the block decodes to a tree of
    the parameter state's type. */
juce::ValueTree decodeSlotState (const juce::MemoryBlock& block, const juce::AudioProcessorValueTreeState& state);

/** Re-encodes a slot state repaired for the slot use. False, and the block unchanged, when it
    does not decode or gives no encoding. */
bool normaliseSlotState (juce::MemoryBlock& block, juce::AudioProcessorValueTreeState& state);

//==============================================================================
// Modified masks

/** Only the bits of the 38 slot parameters mean anything in a modified mask. */
constexpr std::uint64_t slotMaskBits = (std::uint64_t (1) << numSlotParameters) - 1;

/** A mask from the 64-bit attribute (an unsigned decimal), else from the legacy 32-bit one (a
    leading integer taken as unsigned), else 0; only the slot bits are kept. */
std::uint64_t readModifiedMask (const juce::XmlElement& element, const juce::String& name64, const juce::String& legacyName);

/** The mask as an unsigned decimal number without leading zeros. */
juce::String modifiedMaskToText (std::uint64_t mask);
