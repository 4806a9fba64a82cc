#include "core/OrvanelAudioProcessor.h"

#include "core/ParameterTrees.h"
#include "core/StateChunk.h"
#include "core/XmlReader.h"

// The host's state chunk: JUCE binary XML of an OrvanelState element holding both slots with
// their preset paths, baselines and modified masks, the live slot, the global bypass, the lock
// and shortcut flags and the developer tuning values. A bare OrvanelParams tree (a plain
// parameter-state chunk) is read too. Both directions run on the message thread.

namespace
{
    const juce::String factoryDefaultPath { "Factory/Default" };

    /** The decoded bytes of the first child of that name; false when there is no such child or
        its text is not a well-formed memory-block text. */
    bool readBlockChild (const juce::XmlElement& root, const char* tag, juce::MemoryBlock& block)
    {
        const auto* child = root.getChildByName (tag);
        return child != nullptr && StateChunk::decodeMemoryBlockText (child->getAllSubText().trim(), block);
    }

    void addBlockChild (juce::XmlElement& root, const char* tag, const juce::MemoryBlock& block)
    {
        root.createNewChildElement (tag)->addTextElement (block.toBase64Encoding());
    }
}

//==============================================================================
void OrvanelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    juce::XmlElement root (StateChunk::rootTag);
    root.setAttribute ("isStateA", isStateAActive() ? "1" : "0");
    root.setAttribute ("controlsLocked", presetStore->controlsLocked ? "1" : "0");
    root.setAttribute ("uiShortcutsEnabled", areUiShortcutsEnabled() ? "1" : "0");
    root.setAttribute ("globalBypassOn", parameterReferences.global.bypassOn.get() ? "1" : "0");

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        const auto active = (size_t) getActiveSlot();
        captureSlotState (slotState[active]);

        // A slot that holds nothing yet is written as the live one: that is what restoring an
        // empty slot gives it, so a chunk restores to exactly what it was saved from.
        const auto& inactive = slotState[1 - active].isEmpty() ? slotState[active] : slotState[1 - active];
        addBlockChild (root, StateChunk::stateATag, active == 0 ? slotState[0] : inactive);
        addBlockChild (root, StateChunk::stateBTag, active == 1 ? slotState[1] : inactive);
    }

    root.setAttribute ("presetAPath", slotPresetPath[0]);
    root.setAttribute ("presetBPath", slotPresetPath[1]);
    root.setAttribute ("dirtyMaskA64", modifiedMaskToText (modifiedMask[0].load()));
    root.setAttribute ("dirtyMaskB64", modifiedMaskToText (modifiedMask[1].load()));

    for (int slot = 0; slot < 2; ++slot)
    {
        juce::MemoryBlock baseline;
        writeSlotBaseline (baseline, slot);
        addBlockChild (root, slot == 0 ? StateChunk::baselineATag : StateChunk::baselineBTag, baseline);
    }

    writeDeveloperState (root);
    root.setAttribute ("pluginVersion", StateChunk::pluginVersion);
    copyXmlToBinary (root, destData);
}

void OrvanelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = XmlReader::fromBinary (data, (size_t) sizeInBytes);
    if (xml == nullptr)
        return;

    const auto bare = xml->hasTagName (parameters.state.getType().toString());
    if (! bare && ! xml->hasTagName (StateChunk::rootTag))
        return;

    presetStore->controlsLocked = true;

    if (bare)
    {
        // A plain parameter-state chunk: its own bypass (or the default) applies.
        const auto tree = repairParamTree (parameters, valueTreeFromXml (*xml), ParamTreeUse::fullState);
        if (! tree.isValid())
            return;

        parameters.replaceState (tree);
        syncLfoRates();
        setLatencySamples (0);

        {
            const juce::SpinLock::ScopedLockType lock (slotLock);
            captureSlotState (slotState[0]);
            slotState[1] = slotState[0];
        }

        activeSlot = 0;
        slotPresetPath = { factoryDefaultPath, factoryDefaultPath };
        captureSlotBaseline (0);
        copyBaseline (0, 1);
        modifiedMask[0] = 0;
        modifiedMask[1] = 0;
        slotsInitialised = true;
        notifyStateChanged();
        return;
    }

    presetStore->controlsLocked = StateChunk::leadingInt (xml->getStringAttribute ("controlsLocked", "1")) != 0;
    restoreDeveloperState (*xml);
    const auto bypassed = StateChunk::leadingInt (xml->getStringAttribute ("globalBypassOn", "0")) != 0;

    juce::MemoryBlock incoming;
    juce::MemoryBlock live;
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);

        if (readBlockChild (*xml, StateChunk::stateATag, incoming))
            slotState[0] = incoming;
        if (readBlockChild (*xml, StateChunk::stateBTag, incoming))
            slotState[1] = incoming;

        for (auto& state : slotState)
            if (! state.isEmpty() && ! normaliseSlotState (state, parameters))
                state.reset();

        if (slotState[0].isEmpty() && ! slotState[1].isEmpty())
            slotState[0] = slotState[1];
        if (slotState[1].isEmpty() && ! slotState[0].isEmpty())
            slotState[1] = slotState[0];
    }

    setUiShortcutsEnabled (StateChunk::leadingInt (xml->getStringAttribute ("uiShortcutsEnabled", "1")) != 0);
    activeSlot = xml->getBoolAttribute ("isStateA", true) ? 0 : 1;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        live = slotState[(size_t) getActiveSlot()];
    }

    if (auto tree = decodeSlotState (live, parameters); tree.isValid())
        applySlotTree (tree);

    slotPresetPath[0] = xml->getStringAttribute ("presetAPath", factoryDefaultPath);
    slotPresetPath[1] = xml->getStringAttribute ("presetBPath", factoryDefaultPath);

    const bool hasMask[] { xml->hasAttribute ("dirtyMaskA64") || xml->hasAttribute ("dirtyMaskA"),
                           xml->hasAttribute ("dirtyMaskB64") || xml->hasAttribute ("dirtyMaskB") };
    modifiedMask[0] = readModifiedMask (*xml, "dirtyMaskA64", "dirtyMaskA");
    modifiedMask[1] = readModifiedMask (*xml, "dirtyMaskB64", "dirtyMaskB");

    juce::MemoryBlock baseline;
    const bool okA = readBlockChild (*xml, StateChunk::baselineATag, baseline) && readSlotBaseline (0, baseline);
    const bool okB = readBlockChild (*xml, StateChunk::baselineBTag, baseline) && readSlotBaseline (1, baseline);

    if (! okA)
        captureSlotBaseline (0);
    if (! okB)
        copyBaseline (0, 1);

    if (! hasMask[getActiveSlot()])
        refreshModifiedMask (getActiveSlot());

    slotsInitialised = true;

    if (auto* bypass = parameters.getParameter ("bypassOn"))
    {
        bypass->beginChangeGesture();
        bypass->setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
        bypass->endChangeGesture();
    }

    notifyStateChanged();
}

//==============================================================================
void OrvanelAudioProcessor::writeDeveloperState (juce::XmlElement& element)
{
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
