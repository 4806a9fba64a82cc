#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/PresetStore.h"
#include "parameters/ParameterLayout.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

/** Slots A and B and their modified tracking.

    All parameters but bypassOn exist twice: the live slot's values are the parameter state,
    the other slot waits as a stored slot state. Each slot also has a preset path, a baseline
    (the 38 values it had when last loaded or saved) and a 64-bit modified mask whose bit i is
    set while slotParameterIds[i] reads differently on screen from the baseline.

    The bank follows the 38 slot parameters itself. Slot operations run on the message thread;
    parameterChanged runs on whichever thread changed the parameter (the audio thread under
    host automation), so it only reads atomics and swaps the mask, and the owner hears of a
    change through slotsChanged without an allocation or a lock. slotLock guards the stored
    slot states and is always taken before the parameter state's own lock.

    Slot arguments: 0 is A, 1 is B; a negative slot means A, one above 1 means B. */
class SlotBank : private juce::AudioProcessorValueTreeState::Listener
{
public:
    /** What the slots need from the plug-in that holds them. */
    struct Owner
    {
        virtual ~Owner() = default;

        /** A stored state has just replaced the live parameter state (message thread). */
        virtual void slotStateApplied() = 0;

        /** Something about the slots changed; called on whichever thread made the change, so
            it must neither allocate nor lock. */
        virtual void slotsChanged() noexcept = 0;
    };

    /** The preset path of a slot that has loaded nothing else, and the first fallback. */
    static constexpr const char* defaultPresetPath = "Factory/Default";

    /** The tracking pause while a stored state or a preset becomes live. */
    static constexpr int defaultSuppressionMs = 250;

    SlotBank (juce::AudioProcessorValueTreeState& parameterState, PresetStore& presetStore, Owner& owner);
    ~SlotBank() override;

    /** Starts following the 38 slot parameters (bypassOn is not followed). */
    void startTracking();

    /** Both slots from the "Factory/Default" preset when it is on disk, else from the layout
        defaults (the slot states then stay empty until the first preparation). Both slots end
        with a baseline and no modified marks. */
    void setUpSlotsFromFactoryDefault();

    //==============================================================================
    // Slots
    void switchToSlotA() { switchToSlot (0); }
    void switchToSlotB() { switchToSlot (1); }
    bool copySlot (int fromSlot, int toSlot);
    bool copyActiveSlotToOther();
    bool resetSlotToDefaults (int slot);

    /** Writes the live parameters as a slot state (emptied when there is nothing to write). */
    void captureSlotState (juce::MemoryBlock& block);
    /** Makes a slot state the live parameter state, keeping the live bypass. */
    bool applySlotState (const juce::MemoryBlock& block);
    bool isValidSlotState (const juce::MemoryBlock& block) const;

    bool getSlotState (int slot, juce::MemoryBlock& block);
    bool setSlotState (int slot, const juce::MemoryBlock& block);
    void getSlotBaseline (int slot, std::vector<float>& values) const;
    void setSlotInfo (int slot, juce::String presetPath, std::uint64_t mask, bool hasBaseline, const std::vector<float>& values);
    bool hasSlotBaseline (int slot) const noexcept;
    void writeSlotBaseline (juce::MemoryBlock& block, int slot) const;
    bool readSlotBaseline (int slot, const juce::MemoryBlock& block);

    bool isStateAActive() const noexcept { return getActiveSlot() == 0; }
    int getActiveSlot() const noexcept { return activeSlot.load (std::memory_order_acquire); }
    bool areSlotsInitialised() const noexcept { return slotsInitialised.load (std::memory_order_acquire); }

    /** The first preparation fills the slot that is not live when it has no state yet. Safe
        to call on every preparation: only the first one in the bank's life acts. */
    void fillInactiveSlotOnFirstPrepare();

    //==============================================================================
    // Modified tracking and change notification
    /** Keeps parameter changes from marking slots for the next `ms` milliseconds; never
        shortens a window already running. */
    void suppressModifiedTracking (int ms = defaultSuppressionMs) noexcept;
    bool isModifiedTrackingSuppressed() const noexcept;
    juce::uint32 getTrackingDeadlineMs() const noexcept { return trackingDeadlineMs.load(); }

    void captureSlotBaseline (int slot);
    void refreshModifiedMask (int slot);
    void ensureSlotBaseline (int slot);
    bool isSlotModified (int slot) const noexcept { return getModifiedMask (slot) != 0; }
    std::uint64_t getModifiedMask (int slot) const noexcept;
    int getStateChangeCounter() const noexcept { return stateChangeCounter.load(); }

    juce::String getSlotPresetPath (int slot) const;
    void setSlotPresetPath (int slot, const juce::String& presetPath);
    /** The editor loaded a preset into the live slot: it becomes the slot's path and baseline. */
    void notePresetLoaded (int slot, const juce::String& presetPath);
    bool presetFileExists (const juce::String& presetPath) const;

    /** Counts a change of slot state and tells the owner. Safe from any thread. */
    void notifyStateChanged() noexcept;

    /** The millisecond counter behind the suppression windows; tests inject their own. */
    using MillisecondClock = juce::uint32 (*)();
    void setMillisecondClock (MillisecondClock clock) noexcept;

    //==============================================================================
    // What the host's state chunk saves and restores
    /** Both slot states as a chunk saves them: the live slot captured afresh; a slot that holds
        nothing yet is given as the live one, which is what restoring an empty slot gives it,
        so a chunk restores to exactly what it was saved from. */
    void captureStatesForSaving (juce::MemoryBlock& stateA, juce::MemoryBlock& stateB);

    /** Replaces the stored states that a chunk carries (null: not in the chunk), repairs them,
        drops the ones that do not decode, and gives a slot left empty a copy of the other. */
    void restoreStoredStates (const juce::MemoryBlock* stateA, const juce::MemoryBlock* stateB);

    /** Makes a slot live and applies its stored state when it holds a valid one; otherwise the
        parameter state keeps its values. */
    void restoreActiveSlot (int slot);

    /** The slots' bookkeeping as a chunk carries it. */
    struct SavedInfo
    {
        std::array<juce::String, 2> presetPaths;
        std::array<std::uint64_t, 2> masks {};
        std::array<bool, 2> hasMask {};
        std::array<std::optional<juce::MemoryBlock>, 2> baselines;  // decoded records, when present
    };

    /** Restores paths, masks and baselines after restoreActiveSlot: a baseline that is missing
        or refused is rebuilt (A from the live values, B from A's), a missing mask of the live
        slot is recomputed. The slots count as initialised afterwards. */
    void restoreSavedInfo (const SavedInfo& info);

    /** A bare parameter state, already repaired, becomes live and both slots take it: paths
        "Factory/Default", one baseline, no marks. Nothing changes for an invalid tree. */
    void restoreBothSlotsFrom (const juce::ValueTree& parameterTree);

private:
    static int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    void switchToSlot (int target);
    /** Repairs a decoded slot tree and makes it the live state (the live bypass survives). */
    void applySlotTree (juce::ValueTree tree);
    /** Captures the live state into slot A and copies it to B. */
    void fillBothSlotsFromLiveState();
    void copyBaseline (int fromSlot, int toSlot) noexcept;
    void clearMasks() noexcept;
    juce::uint32 nowMs() const noexcept { return millisecondClock.load (std::memory_order_relaxed)(); }

    juce::AudioProcessorValueTreeState& parameters;
    PresetStore& presets;
    Owner& owner;

    std::atomic<int> stateChangeCounter { 0 };
    std::array<juce::String, 2> slotPresetPath { { defaultPresetPath, defaultPresetPath } };
    std::array<std::array<std::atomic<float>, numSlotParameters>, 2> slotBaseline {};
    std::array<std::atomic<bool>, 2> baselineValid {};
    std::array<std::atomic<std::uint64_t>, 2> modifiedMask {};
    std::atomic<juce::uint32> trackingDeadlineMs { 0 };
    std::array<juce::MemoryBlock, 2> slotState;
    juce::SpinLock slotLock;
    std::atomic<bool> slotsInitialised { false };
    std::atomic<bool> firstPrepareSeen { false };
    std::atomic<int> activeSlot { 0 };
    std::array<juce::RangedAudioParameter*, numSlotParameters> slotParameters {};
    std::atomic<MillisecondClock> millisecondClock { &juce::Time::getMillisecondCounter };
    bool tracking = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotBank)
};
