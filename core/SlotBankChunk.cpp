/*
 * Saves the slots for the host's state chunk and brings them back. Saving captures the live
 * parameters into the active block and gives an empty inactive slot the live block. Restoring is a
 * sequence: restoreStoredStates fills and normalises both blocks, restoreActiveSlot applies the
 * live one, and restoreSavedInfo then rebuilds paths, masks and baselines. Because a missing
 * baseline is rebuilt from the live values, restoreSavedInfo must follow restoreActiveSlot.
 * restoreBothSlotsFrom covers a chunk that carries only a parameter tree.
 */
#include "core/SlotBank.h"

#include "core/ParameterTrees.h"

// What the host's state chunk saves of the slots and how it brings them back. Message thread
// only; the chunk's format itself belongs to the processor's state code.

void SlotBank::captureStatesForSaving (juce::MemoryBlock& stateA, juce::MemoryBlock& stateB)
{
    const juce::SpinLock::ScopedLockType lock (slotLock);
    const auto active = (size_t) getActiveSlot();
    captureSlotState (slotState[active]);

    // If A is live and B is empty, both chunk entries hold A's freshly captured bytes.
    const auto& inactive = slotState[1 - active].isEmpty() ? slotState[active] : slotState[1 - active];
    stateA = active == 0 ? slotState[0] : inactive;
    stateB = active == 1 ? slotState[1] : inactive;
}

void SlotBank::restoreStoredStates (const juce::MemoryBlock* stateA, const juce::MemoryBlock* stateB)
{
    const juce::SpinLock::ScopedLockType lock (slotLock);

    if (stateA != nullptr)
        slotState[0] = *stateA;
    if (stateB != nullptr)
        slotState[1] = *stateB;

    // Every non-empty block that fails to normalise is emptied.
    for (auto& state : slotState)
        if (! state.isEmpty() && ! normaliseSlotState (state, parameters))
            state.reset();

    // A slot left empty copies the other; if both are empty, both stay empty.
    if (slotState[0].isEmpty() && ! slotState[1].isEmpty())
        slotState[0] = slotState[1];
    if (slotState[1].isEmpty() && ! slotState[0].isEmpty())
        slotState[1] = slotState[0];
}

void SlotBank::restoreActiveSlot (int slot)
{
    // If the chosen slot's block does not decode, the parameter state keeps its current values.
    activeSlot = clampSlot (slot);

    juce::MemoryBlock live;
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        live = slotState[(size_t) getActiveSlot()];
    }

    if (auto tree = decodeSlotState (live, parameters); tree.isValid())
        applySlotTree (tree);
}

void SlotBank::restoreSavedInfo (const SavedInfo& info)
{
    slotPresetPath = info.presetPaths;
    modifiedMask[0] = info.masks[0] & slotMaskBits;
    modifiedMask[1] = info.masks[1] & slotMaskBits;

    const bool okA = info.baselines[0].has_value() && readSlotBaseline (0, *info.baselines[0]);
    const bool okB = info.baselines[1].has_value() && readSlotBaseline (1, *info.baselines[1]);

    // A missing or refused baseline for A is rebuilt from the live values; B's is copied from A's,
    // whether A's was read or rebuilt.
    if (! okA)
        captureSlotBaseline (0);
    if (! okB)
        copyBaseline (0, 1);

    // Only the live slot's mask is recomputed when the chunk lacks it.
    if (! info.hasMask[(size_t) getActiveSlot()])
        refreshModifiedMask (getActiveSlot());

    slotsInitialised = true;
}

void SlotBank::restoreBothSlotsFrom (const juce::ValueTree& parameterTree)
{
    if (! parameterTree.isValid())
        return;

    parameters.replaceState (parameterTree);
    owner.slotStateApplied();

    fillBothSlotsFromLiveState();
    activeSlot = 0;
    slotPresetPath = { defaultPresetPath, defaultPresetPath };
    captureSlotBaseline (0);
    copyBaseline (0, 1);
    clearMasks();
    slotsInitialised = true;
    notifyStateChanged();
}
