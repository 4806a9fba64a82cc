/*
 * Turns the processor's state into the host chunk and back. Saving writes flags as attributes, and
 * slot states and baselines as base64 child elements, then appends the preset paths, masks,
 * developer tuning and version before converting to binary XML. Loading parses the binary XML and
 * accepts either a bare parameter tree, which restores both slots from it, or the full state
 * element, which is restored in a fixed order ending with the bypass.
 */
#include "core/OrvanelAudioProcessor.h"

#include "core/ParameterTrees.h"
#include "core/StateChunk.h"
#include "core/XmlReader.h"

#include <optional>

// The host's state chunk: JUCE binary XML of an OrvanelState element holding both slots with
// their preset paths, baselines and modified masks, the live slot, the global bypass, the lock
// and shortcut flags and the developer tuning values. A bare OrvanelParams tree (a plain
// parameter-state chunk) is read too. Both directions run on the message thread.

namespace
{
    constexpr int numSlots = 2;

    const char* flagText (bool on) { return on ? "1" : "0"; }

    /** A flag written as "1" or "0" and read as its leading integer, non-zero meaning on. */
    bool readFlag (const juce::XmlElement& root, const char* name, bool whenMissing)
    {
        // A missing attribute reads as the text of whenMissing, so the default decides the result.
        return StateChunk::leadingInt (root.getStringAttribute (name, flagText (whenMissing))) != 0;
    }

    /** The decoded bytes of the first child of that name; nothing when there is no such child
        or its text is not a well-formed memory-block text. */
    std::optional<juce::MemoryBlock> readBlockChild (const juce::XmlElement& root, const char* tag)
    {
        juce::MemoryBlock block;
        if (const auto* child = root.getChildByName (tag))
            if (StateChunk::decodeMemoryBlockText (child->getAllSubText().trim(), block))
                return block;
        return std::nullopt;
    }

    void addBlockChild (juce::XmlElement& root, const char* tag, const juce::MemoryBlock& block)
    {
        root.createNewChildElement (tag)->addTextElement (block.toBase64Encoding());
    }

    SlotBank::SavedInfo readSavedInfo (const juce::XmlElement& root)
    {
        using namespace StateChunk;
        SlotBank::SavedInfo info;

        for (size_t slot = 0; slot < (size_t) numSlots; ++slot)
        {
            // A slot with no saved path gets the slot bank's default path.
            info.presetPaths[slot] = root.getStringAttribute (presetPathAttributes[slot], SlotBank::defaultPresetPath);
            // Either the current or the legacy mask attribute counts as a saved mask, so chunks
            // using the older name still restore their masks.
            info.hasMask[slot] = root.hasAttribute (maskAttributes[slot]) || root.hasAttribute (legacyMaskAttributes[slot]);
            info.masks[slot] = readModifiedMask (root, maskAttributes[slot], legacyMaskAttributes[slot]);
            info.baselines[slot] = readBlockChild (root, baselineTags[slot]);
        }

        return info;
    }

    void setBypassWithGesture (juce::AudioProcessorValueTreeState& parameters, bool bypassed)
    {
        if (auto* bypass = parameters.getParameter (ID::bypassOn))
        {
            // Bracketing the change in a gesture lets the host see the bypass change as one edit;
            // with no bypass parameter nothing happens.
            bypass->beginChangeGesture();
            bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
            bypass->endChangeGesture();
        }
    }
}

//==============================================================================
void OrvanelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    using namespace StateChunk;

    juce::XmlElement root (rootTag);
    root.setAttribute (isStateAAttribute, flagText (slots.isStateAActive()));
    root.setAttribute (controlsLockedAttribute, flagText (presetStore->controlsLocked));
    root.setAttribute (shortcutsAttribute, flagText (areUiShortcutsEnabled()));
    root.setAttribute (bypassAttribute, flagText (parameterReferences.global.bypassOn.get()));

    std::array<juce::MemoryBlock, numSlots> states;
    // Both slot blocks are gathered in one call before either is written out.
    slots.captureStatesForSaving (states[0], states[1]);
    for (size_t slot = 0; slot < states.size(); ++slot)
        addBlockChild (root, stateTags[slot], states[slot]);

    for (int slot = 0; slot < numSlots; ++slot)
        root.setAttribute (presetPathAttributes[(size_t) slot], slots.getSlotPresetPath (slot));
    for (int slot = 0; slot < numSlots; ++slot)
        root.setAttribute (maskAttributes[(size_t) slot], modifiedMaskToText (slots.getModifiedMask (slot)));

    for (int slot = 0; slot < numSlots; ++slot)
    {
        juce::MemoryBlock baseline;
        slots.writeSlotBaseline (baseline, slot);
        addBlockChild (root, baselineTags[(size_t) slot], baseline);
    }

    writeDeveloperState (root);
    root.setAttribute (versionAttribute, pluginVersion);
    // AudioProcessor's helper, which stores the element as JUCE binary XML.
    copyXmlToBinary (root, destData);
}

void OrvanelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Null or empty data leaves the state unchanged, as do unparsable XML and an unknown root tag.
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = XmlReader::fromBinary (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return;

    // The tag of the parameter state's own tree marks a plain parameter chunk.
    const auto bare = xml->hasTagName (parameters.state.getType().toString());
    if (! bare && ! xml->hasTagName (StateChunk::rootTag))
        return;

    // The lock is forced on before either path. A bare chunk keeps it on, and a full chunk then
    // overwrites it from its own flag, which also defaults to on.
    presetStore->controlsLocked = true;

    // A plain parameter-state chunk: its own bypass (or the default) applies.
    if (bare)
        slots.restoreBothSlotsFrom (repairParamTree (parameters, valueTreeFromXml (*xml), ParamTreeUse::fullState));
    else
        restoreSavedState (*xml);
}

void OrvanelAudioProcessor::restoreSavedState (const juce::XmlElement& chunk)
{
    using namespace StateChunk;

    presetStore->controlsLocked = readFlag (chunk, controlsLockedAttribute, true);
    restoreDeveloperState (chunk);
    // The bypass is read here but applied only after the slots are restored, so the chunk's bypass
    // is the last value written.
    const auto bypassed = readFlag (chunk, bypassAttribute, false);

    const auto stateA = readBlockChild (chunk, stateTags[0]);
    const auto stateB = readBlockChild (chunk, stateTags[1]);
    // A missing or malformed block is passed as nullptr.
    slots.restoreStoredStates (stateA ? &*stateA : nullptr, stateB ? &*stateB : nullptr);

    setUiShortcutsEnabled (readFlag (chunk, shortcutsAttribute, true));
    // A chunk without the flag restores slot A.
    slots.restoreActiveSlot (chunk.getBoolAttribute (isStateAAttribute, true) ? 0 : 1);
    slots.restoreSavedInfo (readSavedInfo (chunk));

    setBypassWithGesture (parameters, bypassed);
    slots.notifyStateChanged();
}

//==============================================================================
void OrvanelAudioProcessor::writeDeveloperState (juce::XmlElement& element)
{
    // developerTuning is read and written only under this lock, and getDeveloperTuning returns a
    // copy taken under it.
    const juce::ScopedLock lock (developerStateLock);
    StateChunk::writeDeveloperTuning (element, developerTuning);
}

void OrvanelAudioProcessor::restoreDeveloperState (const juce::XmlElement& element)
{
    const juce::ScopedLock lock (developerStateLock);
    StateChunk::applyDeveloperTuning (element, developerTuning);
}

DeveloperTuning OrvanelAudioProcessor::getDeveloperTuning() const
{
    const juce::ScopedLock lock (developerStateLock);
    return developerTuning;
}
