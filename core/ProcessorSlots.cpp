/*
 * Manages the two A/B slots. The active slot's settings live in the parameter state itself, while
 * slotState holds the serialised, repaired tree of each slot as last stored, so switching captures
 * the live state into the slot being left and applies the other. Each slot also carries a preset
 * path, a baseline of normalised per-parameter values with a validity flag, and a modified mask.
 * The construction-time setup loads the factory default into both slots, and the first preparation
 * fills the inactive slot if that load did not happen.
 */
#include "core/OrvanelAudioProcessor.h"

#include "core/DisplayResolution.h"
#include "core/ParameterTrees.h"
#include "core/SlotBaseline.h"

// The A/B slots. Everything here runs on the message thread except the first preparation's
// fill, which runs on the host's preparation thread. slotLock guards the stored slot states
// and is always taken before the parameter state's own lock (inside copyState/replaceState).

namespace
{
    // A path containing "/", so resolvePresetFile returns its file under the root whether or not
    // it exists; the caller must check existence. It is also the fallback path for a reset slot or
    // an empty saved path.
    const juce::String factoryDefaultPath { "Factory/Default" };
}

//==============================================================================
void OrvanelAudioProcessor::registerSlotListeners()
{
    for (size_t i = 0; i < slotParameterIds.size(); ++i)
    {
        // Cached here so readSlotBaseline can fall back to a parameter's default; JUCE gives
        // nullptr for an unknown id, which readSlotBaseline handles.
        slotParameters[i] = parameters.getParameter (slotParameterIds[i]);
        parameters.addParameterListener (slotParameterIds[i], this);
    }
}

void OrvanelAudioProcessor::removeSlotListeners()
{
    for (auto* id : slotParameterIds)
        parameters.removeParameterListener (id, this);
}

void OrvanelAudioProcessor::setUpSlotsFromFactoryDefault()
{
    modifiedMask[0] = 0;
    modifiedMask[1] = 0;
    activeSlot = 0;

    const auto file = presetStore->resolvePresetFile (factoryDefaultPath);
    bool loaded = false;

    if (file != juce::File() && file.existsAsFile())
    {
        // Tracking is suppressed before the load, so the parameter changes the load makes fall
        // inside the suppression.
        suppressModifiedTracking (250);
        loaded = presetStore->loadPresetFile (file);
    }

    if (loaded)
    {
        {
            const juce::SpinLock::ScopedLockType lock (slotLock);
            captureSlotState (slotState[0]);
            // Slot B gets a byte copy of A, so both slots start identical.
            slotState[1] = slotState[0];
        }
        slotsInitialised = true;
        // Set only on a successful load; otherwise the slots keep their earlier preset paths.
        slotPresetPath = { factoryDefaultPath, factoryDefaultPath };
    }

    // Without the preset the parameters keep their layout defaults and the slot states stay
    // empty until the first preparation fills the inactive one.
    captureSlotBaseline (0);
    // The baseline is taken from the live parameters whether or not the preset loaded, and
    // copyBaseline also marks slot 1's baseline valid.
    copyBaseline (0, 1);
    // Cleared again after the load and the baseline capture, so both slots start unmodified.
    modifiedMask[0] = 0;
    modifiedMask[1] = 0;
}

void OrvanelAudioProcessor::fillInactiveSlotOnFirstPrepare()
{
    // exchange makes only the first call continue, even when calls race across threads; it also
    // stops here once the factory default has already filled the slots.
    if (firstPrepareSeen.exchange (true) || slotsInitialised.load())
        return;

    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        auto& inactive = slotState[(size_t) (1 - getActiveSlot())];
        // Only an empty slot is filled, so a state set in the meantime is kept.
        if (inactive.isEmpty())
            captureSlotState (inactive);
    }

    slotsInitialised = true;
}

//==============================================================================
void OrvanelAudioProcessor::captureSlotState (juce::MemoryBlock& block)
{
    // A failed serialisation leaves an empty block instead of whatever serialiseParamTree left
    // behind.
    if (! serialiseParamTree (repairParamTree (parameters, parameters.copyState(), ParamTreeUse::slot), block))
        block.reset();
}

bool OrvanelAudioProcessor::isValidSlotState (const juce::MemoryBlock& block) const
{
    return decodeSlotState (block, parameters).isValid();
}

void OrvanelAudioProcessor::applySlotTree (juce::ValueTree tree)
{
    suppressModifiedTracking (250);

    // The live state is copied before the incoming tree replaces it, so the live bypass can be
    // carried over: switching or setting a slot never changes bypass.
    const auto live = parameters.copyState();
    tree = repairParamTree (parameters, tree, ParamTreeUse::slot);
    copyParamChild (live, tree, ID::bypassOn);

    parameters.replaceState (tree);
    syncLfoRates();
    setLatencySamples (0);
}

bool OrvanelAudioProcessor::applySlotState (const juce::MemoryBlock& block)
{
    auto tree = decodeSlotState (block, parameters);
    if (! tree.isValid())
        return false;

    applySlotTree (tree);
    return true;
}

//==============================================================================
void OrvanelAudioProcessor::switchToSlotA() { switchToSlot (0); }
void OrvanelAudioProcessor::switchToSlotB() { switchToSlot (1); }

void OrvanelAudioProcessor::switchToSlot (int target)
{
    if (getActiveSlot() == target)
        return;

    suppressModifiedTracking (80);

    juce::MemoryBlock incoming;
    {
        const juce::SpinLock::ScopedLockType lock (slotLock);
        // With active slot 0 and target 1, slotState[0] receives the live state and incoming takes
        // slotState[1], both under one lock.
        captureSlotState (slotState[(size_t) (1 - target)]);
        incoming = slotState[(size_t) target];
    }

    auto tree = decodeSlotState (incoming, parameters);
    // The outgoing slot has already been overwritten with the live state, which is still what the
    // parameters hold, so staying put loses nothing.
    if (! tree.isValid())
        return;  // nothing stored for the other slot: stay where we are

    applySlotTree (tree);
    // activeSlot changes only after the tree is applied, and only then are the baseline and mask
    // brought up to date for the new slot.
    activeSlot = target;
    ensureSlotBaseline (target);
    refreshModifiedMask (target);
    notifyStateChanged();
}

bool OrvanelAudioProcessor::getSlotState (int slot, juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    // The active slot is read from the live parameters because its stored block is only refreshed
    // when the slot is left or set.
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

bool OrvanelAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    // Incoming bytes are decoded, repaired and re-encoded, so a stored slot always holds the
    // repaired form. A failed decode or encode returns false with nothing stored.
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

    if (slot == getActiveSlot())
        return applySlotState (encoded);

    return true;
}

void OrvanelAudioProcessor::getSlotBaseline (int slot, std::vector<float>& values) const
{
    slot = clampSlot (slot);
    values.resize ((size_t) numSlotParameters);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = slotBaseline[(size_t) slot][i].load();
}

void OrvanelAudioProcessor::setSlotInfo (int slot, juce::String presetPath, std::uint64_t mask,
                                         bool hasBaseline, const std::vector<float>& values)
{
    slot = clampSlot (slot);

    presetPath = presetPath.trim();
    // Whitespace-only or empty paths fall back to the factory default path.
    slotPresetPath[(size_t) slot] = presetPath.isEmpty() ? factoryDefaultPath : presetPath;

    for (size_t i = 0; i < (size_t) numSlotParameters; ++i)
    {
        // Missing entries become 0, and values are clamped to 0..1 before quantising: 1.7 becomes
        // 1.0, while NaN or -0.3 become 0.
        auto v = i < values.size() ? values[i] : 0.0f;
        if (! std::isfinite (v) || v < 0.0f)
            v = 0.0f;
        v = std::min (v, 1.0f);
        slotBaseline[(size_t) slot][i] = quantiseToDisplayResolution (parameters, slotParameterIds[i], v);
    }

    baselineValid[(size_t) slot] = hasBaseline;
    // A mask counts only with a baseline to compare against, and only the bits in slotMaskBits are
    // kept.
    modifiedMask[(size_t) slot] = hasBaseline ? (mask & slotMaskBits) : 0;
    notifyStateChanged();
}

bool OrvanelAudioProcessor::copySlot (int fromSlot, int toSlot)
{
    fromSlot = clampSlot (fromSlot);
    toSlot = clampSlot (toSlot);

    // Copying a slot onto itself succeeds without doing anything.
    if (fromSlot == toSlot)
        return true;

    juce::MemoryBlock block;
    if (! getSlotState (fromSlot, block))
        return false;

    std::vector<float> baseline;
    // The source baseline is read before setSlotState, which may change the live state when the
    // target is active.
    getSlotBaseline (fromSlot, baseline);

    if (! setSlotState (toSlot, block))
        return false;

    // The target takes the source's preset path, mask and baseline validity, so it reads exactly
    // as modified as the source did.
    setSlotInfo (toSlot, slotPresetPath[(size_t) fromSlot], modifiedMask[(size_t) fromSlot].load(),
                 baselineValid[(size_t) fromSlot].load(), baseline);
    return true;
}

bool OrvanelAudioProcessor::copyActiveSlotToOther()
{
    const auto active = getActiveSlot();
    return copySlot (active, 1 - active);
}

bool OrvanelAudioProcessor::resetSlotToDefaults (int slot)
{
    slot = clampSlot (slot);

    // The live tree is the starting point so the result keeps its structure; values are reset to
    // defaults and the slot extras are stripped.
    auto tree = parameters.copyState();
    resetParamsToDefaults (tree, parameters);
    stripSlotExtras (tree);

    juce::MemoryBlock encoded;
    if (! serialiseParamTree (tree, encoded) || ! setSlotState (slot, encoded))
        return false;

    if (slot == getActiveSlot())
        captureSlotBaseline (slot);
    else
        baselineValid[(size_t) slot] = false;

    slotPresetPath[(size_t) slot] = factoryDefaultPath;
    modifiedMask[(size_t) slot] = 0;
    notifyStateChanged();
    return true;
}

//==============================================================================
bool OrvanelAudioProcessor::hasSlotBaseline (int slot) const noexcept
{
    return baselineValid[(size_t) clampSlot (slot)].load();
}

void OrvanelAudioProcessor::copyBaseline (int fromSlot, int toSlot) noexcept
{
    // Indices are not clamped here, so callers must pass 0 or 1.
    for (size_t i = 0; i < (size_t) numSlotParameters; ++i)
        slotBaseline[(size_t) toSlot][i] = slotBaseline[(size_t) fromSlot][i].load();
    baselineValid[(size_t) toSlot] = true;
}

void OrvanelAudioProcessor::writeSlotBaseline (juce::MemoryBlock& block, int slot) const
{
    SlotBaseline::Values values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = slotBaseline[(size_t) clampSlot (slot)][i].load();
    SlotBaseline::write (block, values);
}

bool OrvanelAudioProcessor::readSlotBaseline (int slot, const juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    SlotBaseline::Decoded decoded;
    if (! SlotBaseline::read (block, decoded))
        return false;

    // Decoded completely before anything is committed: a refused record changes nothing.
    SlotBaseline::Values values {};
    for (size_t i = 0; i < values.size(); ++i)
    {
        // A value absent from the record falls back to the parameter's default, or 0 when no
        // parameter was cached for that id.
        if (decoded.present[i])
            values[i] = quantiseToDisplayResolution (parameters, slotParameterIds[i], decoded.values[i]);
        else if (auto* parameter = slotParameters[i])
            values[i] = quantiseToDisplayResolution (parameters, slotParameterIds[i], parameter->getDefaultValue());
        else
            values[i] = 0.0f;
    }

    for (size_t i = 0; i < values.size(); ++i)
        slotBaseline[(size_t) slot][i] = values[i];
    baselineValid[(size_t) slot] = true;
    return true;
}
