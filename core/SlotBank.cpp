/*
 * Keeps two slots, A and B: the live slot's values are the parameter state, and the other slot
 * waits as a serialised block in slotState. A switch captures the live parameters into the slot
 * being left, decodes the target's block, and applies it with replaceState. It then updates
 * activeSlot, the baseline and the modified mask. Set-up either loads the default preset and
 * copies the live state into both blocks, or leaves the blocks empty for
 * fillInactiveSlotOnFirstPrepare. Before the live state is replaced, applySlotTree and the
 * default-preset load call suppressModifiedTracking, so the resulting parameter changes do not
 * mark a slot.
 */
#include "core/SlotBank.h"

#include "core/ParameterTrees.h"

// The slot states. Everything here runs on the message thread except the first preparation's
// fill, which runs on the host's preparation thread. slotLock guards the stored slot states
// and is always taken before the parameter state's own lock (inside copyState/replaceState).

namespace
{
    /** Tracking also pauses while a switch captures the slot it leaves. */
    constexpr int switchingSlotWindowMs = 80;
}

SlotBank::SlotBank (juce::AudioProcessorValueTreeState& parameterState, PresetStore& presetStore, Owner& slotOwner)
    : parameters (parameterState), presets (presetStore), owner (slotOwner)
{
    // The parameter pointers are looked up once; an unknown id stays nullptr, which
    // readSlotBaseline checks before use.
    for (size_t i = 0; i < slotParameterIds.size(); ++i)
        slotParameters[i] = parameters.getParameter (slotParameterIds[i]);
}

SlotBank::~SlotBank()
{
    // Listeners are removed only if startTracking registered them.
    if (tracking)
        for (auto* id : slotParameterIds)
            parameters.removeParameterListener (id, this);
}

void SlotBank::startTracking()
{
    // This guard stops the bank registering itself twice.
    if (tracking)
        return;

    tracking = true;

    for (auto* id : slotParameterIds)
        parameters.addParameterListener (id, this);
}

void SlotBank::setUpSlotsFromFactoryDefault()
{
    clearMasks();
    activeSlot = 0;

    const auto file = presets.resolvePresetFile (defaultPresetPath);
    bool loaded = false;

    // An empty File means the default path did not resolve.
    if (file != juce::File() && file.existsAsFile())
    {
        // The window opens before loading so the preset's parameter changes do not mark the slot.
        suppressModifiedTracking (defaultSuppressionMs);
        loaded = presets.loadPresetFile (file);
    }

    if (loaded)
    {
        fillBothSlotsFromLiveState();
        slotsInitialised = true;
        slotPresetPath = { defaultPresetPath, defaultPresetPath };
    }

    // Without the preset the parameters keep their layout defaults and the slot states stay
    // empty until the first preparation fills the inactive one.
    captureSlotBaseline (0);
    // A's baseline comes from the live values and B takes a copy; the masks are cleared last so
    // both slots start unmarked.
    copyBaseline (0, 1);
    clearMasks();
}

void SlotBank::fillInactiveSlotOnFirstPrepare()
{
    // exchange returns the earlier flag, so only the first call goes on, and not at all when the
    // slots are already initialised.
    if (firstPrepareSeen.exchange (true) || slotsInitialised.load())
        return;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        // 1 - active is the other slot: 0 becomes 1 and 1 becomes 0.
        auto& inactive = slotState[(size_t) (1 - getActiveSlot())];
        if (inactive.isEmpty())
            captureSlotState (inactive);
    }

    slotsInitialised = true;
}

void SlotBank::fillBothSlotsFromLiveState()
{
    const juce::SpinLock::ScopedLockType lock (slotLock);
    captureSlotState (slotState[0]);
    // B receives a copy of A's serialised state.
    slotState[1] = slotState[0];
}

void SlotBank::clearMasks() noexcept
{
    modifiedMask[0] = 0;
    modifiedMask[1] = 0;
}

//==============================================================================
void SlotBank::captureSlotState (juce::MemoryBlock& block)
{
    // The tree is repaired before serialising; on failure the block is emptied, and an empty block
    // means there is nothing stored.
    if (! serialiseParamTree (repairParamTree (parameters, parameters.copyState(), ParamTreeUse::slot), block))
        block.reset();
}

bool SlotBank::isValidSlotState (const juce::MemoryBlock& block) const
{
    return decodeSlotState (block, parameters).isValid();
}

void SlotBank::applySlotTree (juce::ValueTree tree)
{
    suppressModifiedTracking (defaultSuppressionMs);

    // The live state is copied before the replacement so its bypassOn can be carried into the
    // incoming tree.
    const auto live = parameters.copyState();
    tree = repairParamTree (parameters, tree, ParamTreeUse::slot);
    copyParamChild (live, tree, ID::bypassOn);

    parameters.replaceState (tree);
    owner.slotStateApplied();
}

bool SlotBank::applySlotState (const juce::MemoryBlock& block)
{
    auto tree = decodeSlotState (block, parameters);
    if (! tree.isValid())
        return false;

    applySlotTree (tree);
    return true;
}

//==============================================================================
void SlotBank::switchToSlot (int target)
{
    if (getActiveSlot() == target)
        return;

    // The 80 ms window also covers capturing the slot being left.
    suppressModifiedTracking (switchingSlotWindowMs);

    juce::MemoryBlock incoming;
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        // Under the lock, the live state goes into the slot being left and the target's block is
        // copied out; decoding happens after the lock is released.
        captureSlotState (slotState[(size_t) (1 - target)]);
        incoming = slotState[(size_t) target];
    }

    // If the target holds nothing valid, the capture above still stands and the active slot stays
    // the same.
    auto tree = decodeSlotState (incoming, parameters);
    if (! tree.isValid())
        return;  // nothing stored for the other slot: stay where we are

    applySlotTree (tree);
    // activeSlot changes only after the new tree is live; then the baseline and mask are brought
    // in line.
    activeSlot = target;
    ensureSlotBaseline (target);
    refreshModifiedMask (target);
    notifyStateChanged();
}

bool SlotBank::getSlotState (int slot, juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    // The live slot is captured afresh from the parameters; the other slot returns its stored
    // block.
    if (slot == getActiveSlot())
    {
        captureSlotState (block);
    }
    else
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        block = slotState[(size_t) slot];
    }

    return isValidSlotState (block);
}

bool SlotBank::setSlotState (int slot, const juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    // The block is decoded, repaired and re-encoded, so what is stored is always the repaired
    // form.
    const auto tree = decodeSlotState (block, parameters);
    if (! tree.isValid())
        return false;

    juce::MemoryBlock encoded;
    if (! serialiseParamTree (repairParamTree (parameters, tree, ParamTreeUse::slot), encoded))
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        slotState[(size_t) slot] = encoded;
    }

    // Storing into the live slot also makes that state live.
    if (slot == getActiveSlot())
        return applySlotState (encoded);

    return true;
}

bool SlotBank::copySlot (int fromSlot, int toSlot)
{
    fromSlot = clampSlot (fromSlot);
    toSlot = clampSlot (toSlot);

    if (fromSlot == toSlot)
        return true;

    juce::MemoryBlock block;
    if (! getSlotState (fromSlot, block))
        return false;

    // setSlotInfo takes the source slot's path, mask, baseline validity and baseline values along
    // with its state.
    std::vector<float> baseline;
    getSlotBaseline (fromSlot, baseline);

    if (! setSlotState (toSlot, block))
        return false;

    setSlotInfo (toSlot, slotPresetPath[(size_t) fromSlot], modifiedMask[(size_t) fromSlot].load(),
                 baselineValid[(size_t) fromSlot].load(), baseline);
    return true;
}

bool SlotBank::copyActiveSlotToOther()
{
    const auto active = getActiveSlot();
    return copySlot (active, 1 - active);
}

bool SlotBank::resetSlotToDefaults (int slot)
{
    slot = clampSlot (slot);

    // Every parameter at its default; what this version does not know (and so cannot reset)
    // is not carried into the fresh slot.
    const auto tree = repairParamTree (parameters, juce::ValueTree (parameters.state.getType()), ParamTreeUse::slot);

    juce::MemoryBlock encoded;
    if (! serialiseParamTree (tree, encoded) || ! setSlotState (slot, encoded))
        return false;

    // The live slot takes its baseline from the values just applied; the other slot has its
    // baseline marked invalid.
    if (slot == getActiveSlot())
        captureSlotBaseline (slot);
    else
        baselineValid[(size_t) slot] = false;

    slotPresetPath[(size_t) slot] = defaultPresetPath;
    modifiedMask[(size_t) slot] = 0;
    notifyStateChanged();
    return true;
}
