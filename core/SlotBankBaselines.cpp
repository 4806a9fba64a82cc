/*
 * Holds each slot's baseline, one atomic float per slot parameter, together with its preset path
 * and modified mask. Incoming values are clamped to [0, 1] and snapped with
 * quantiseToDisplayResolution, so they are compared with the live values at the resolution shown
 * on screen. setSlotInfo serves copySlot, readSlotBaseline serves the chunk restore, and
 * copyBaseline gives one slot another's baseline and marks it valid.
 */
#include "core/SlotBank.h"

#include "core/DisplayResolution.h"
#include "core/ParameterTrees.h"
#include "core/SlotBaseline.h"

// Baselines and the bookkeeping a slot carries besides its values: the preset path and the
// modified mask. Message thread only.

void SlotBank::getSlotBaseline (int slot, std::vector<float>& values) const
{
    slot = clampSlot (slot);
    values.resize ((size_t) numSlotParameters);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = slotBaseline[(size_t) slot][i].load();
}

void SlotBank::setSlotInfo (int slot, juce::String presetPath, std::uint64_t mask,
                            bool hasBaseline, const std::vector<float>& values)
{
    slot = clampSlot (slot);

    presetPath = presetPath.trim();
    // A path that is empty after trimming becomes "Factory/Default".
    slotPresetPath[(size_t) slot] = presetPath.isEmpty() ? juce::String (defaultPresetPath) : presetPath;

    for (size_t i = 0; i < (size_t) numSlotParameters; ++i)
    {
        // Entries beyond the vector's length become 0, NaN or negative values become 0, and values
        // above 1 become 1; for example 1.7 gives 1 and -0.2 gives 0.
        auto v = i < values.size() ? values[i] : 0.0f;
        if (! std::isfinite (v) || v < 0.0f)
            v = 0.0f;
        v = std::min (v, 1.0f);
        slotBaseline[(size_t) slot][i] = quantiseToDisplayResolution (parameters, slotParameterIds[i], v);
    }

    baselineValid[(size_t) slot] = hasBaseline;
    // A mask is kept only when there is a baseline, and only its slotMaskBits bits are kept.
    modifiedMask[(size_t) slot] = hasBaseline ? (mask & slotMaskBits) : 0;
    notifyStateChanged();
}

bool SlotBank::hasSlotBaseline (int slot) const noexcept
{
    return baselineValid[(size_t) clampSlot (slot)].load();
}

void SlotBank::copyBaseline (int fromSlot, int toSlot) noexcept
{
    for (size_t i = 0; i < (size_t) numSlotParameters; ++i)
        slotBaseline[(size_t) toSlot][i] = slotBaseline[(size_t) fromSlot][i].load();
    baselineValid[(size_t) toSlot] = true;
}

void SlotBank::writeSlotBaseline (juce::MemoryBlock& block, int slot) const
{
    SlotBaseline::Values values {};
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = slotBaseline[(size_t) clampSlot (slot)][i].load();
    SlotBaseline::write (block, values);
}

bool SlotBank::readSlotBaseline (int slot, const juce::MemoryBlock& block)
{
    slot = clampSlot (slot);

    SlotBaseline::Decoded decoded;
    if (! SlotBaseline::read (block, decoded))
        return false;

    // Decoded completely before anything is committed: a refused record changes nothing.
    SlotBaseline::Values values {};
    for (size_t i = 0; i < values.size(); ++i)
    {
        // A recorded value is snapped; an absent one takes the parameter's default; a parameter
        // that was not found gives 0.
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
