/*
 * Process-wide clipboard for one slot's state: the parameter data plus the preset path, modified
 * mask and baseline that go with it. copyFromSlot gathers these from the processor and stores
 * them. pasteIntoSlot reads a copy, checks that the data decodes against the processor's
 * parameters, writes it, and then writes the slot info. A critical section guards the contents,
 * and each access copies under the lock, so decoding and processor calls run outside it.
 */
#include "editor/StateClipboard.h"

#include "core/OrvanelAudioProcessor.h"
#include "core/ParameterTrees.h"

namespace
{
    const juce::String factoryDefaultPath { "Factory/Default" };

    int clipboardSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

    juce::String presetPathOrDefault (const juce::String& path)
    {
        const auto trimmed = path.trim();
        // A blank or whitespace-only path becomes Factory/Default; " Pads/Warm " becomes
        // "Pads/Warm".
        return trimmed.isEmpty() ? factoryDefaultPath : trimmed;
    }
}

StateClipboard& StateClipboard::getInstance()
{
    // Function-local static, created on first use, with initialisation made thread-safe by the
    // language.
    static StateClipboard clipboard;
    return clipboard;
}

void StateClipboard::store (Contents newContents)
{
    const juce::ScopedLock sl (lock);
    contents = std::move (newContents);
}

StateClipboard::Contents StateClipboard::read() const
{
    const juce::ScopedLock sl (lock);
    return contents;
}

bool StateClipboard::holdsSlotState (const juce::AudioProcessorValueTreeState& state) const
{
    juce::MemoryBlock data;
    {
        const juce::ScopedLock sl (lock);
        // Only the data is copied out under the lock, so decoding runs without holding it.
        data = contents.stateData;
    }

    // Empty means nothing has been copied yet; otherwise the data must decode for this state.
    return ! data.isEmpty() && decodeSlotState (data, state).isValid();
}

bool StateClipboard::copyFromSlot (OrvanelAudioProcessor& processor, int slot)
{
    slot = clipboardSlot (slot);

    Contents copied;
    // If the slot's state cannot be read, nothing is stored and the clipboard keeps its previous
    // contents.
    if (! processor.getSlotState (slot, copied.stateData))
        return false;

    copied.presetPath = presetPathOrDefault (processor.getSlotPresetPath (slot));
    copied.modifiedMask = processor.getModifiedMask (slot);
    copied.hasBaseline = processor.hasSlotBaseline (slot);
    processor.getSlotBaseline (slot, copied.baseline);

    store (std::move (copied));
    return true;
}

bool StateClipboard::pasteIntoSlot (OrvanelAudioProcessor& processor, int slot) const
{
    slot = clipboardSlot (slot);

    // One copy is taken, so a store from elsewhere cannot change the contents partway through the
    // paste.
    const auto copied = read();
    if (copied.stateData.isEmpty() || ! decodeSlotState (copied.stateData, processor.getParameterState()).isValid())
        return false;

    // Slot info is written only after the state itself was accepted.
    if (! processor.setSlotState (slot, copied.stateData))
        return false;

    // A mask means something only against the baseline it was taken from.
    const bool baselineComplete = copied.hasBaseline && copied.baseline.size() == (size_t) numSlotParameters;
    // A stored baseline shorter than numSlotParameters counts as incomplete, even when hasBaseline
    // is true.
    processor.setSlotInfo (slot, presetPathOrDefault (copied.presetPath), copied.modifiedMask,
                           baselineComplete, copied.baseline);
    return true;
}
