#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <vector>

class OrvanelAudioProcessor;

/** The one slot-state clipboard of the process: a state copied in one plug-in instance can be
    pasted into any other instance that the same host has loaded.

    It lives in memory only, so it carries the copied slot's full modified mask next to its
    baseline: a pasted slot then marks exactly the parameters that differed in the source.
    Only a state that decodes to the processor's own parameter tree can be pasted; the pasting
    processor repairs it as it repairs every slot state (missing, repeated, out-of-range and
    non-finite entries).

    The lock guards the fields only: it is held while they are copied in or out, never while a
    processor is asked for or given a slot, so no processor lock is ever taken inside it.
    Message thread only (the lock keeps it sound if that ever changes). */
class StateClipboard
{
public:
    struct Contents
    {
        juce::MemoryBlock stateData;      // a slot state: binary XML of an OrvanelParams tree
        juce::String presetPath;          // the preset the copied slot came from
        std::uint64_t modifiedMask = 0;   // the copied slot's modified bits
        bool hasBaseline = false;
        std::vector<float> baseline;      // normalised, in slot-parameter order
    };

    /** The process-wide clipboard, created on first use. */
    static StateClipboard& getInstance();

    StateClipboard() = default;

    /** Replaces everything the clipboard holds. */
    void store (Contents newContents);

    /** A copy of everything the clipboard holds. */
    Contents read() const;

    /** True when the clipboard holds a state that decodes to a tree of the given state's type. */
    bool holdsSlotState (const juce::AudioProcessorValueTreeState& state) const;

    /** Copies one slot (0 = A, 1 = B; others clamp) of the processor with its preset path
        (blank becomes "Factory/Default"), modified mask and baseline. False, and the clipboard
        unchanged, when the processor has no valid state for the slot. */
    bool copyFromSlot (OrvanelAudioProcessor& processor, int slot);

    /** Makes the clipboard's state the processor's slot, with its preset path, modified mask
        and baseline. False, and nothing changed, when the clipboard holds no state of the
        processor's parameter tree or the processor refuses it. */
    bool pasteIntoSlot (OrvanelAudioProcessor& processor, int slot) const;

private:
    mutable juce::CriticalSection lock;
    Contents contents;

    JUCE_DECLARE_NON_COPYABLE (StateClipboard)
};
