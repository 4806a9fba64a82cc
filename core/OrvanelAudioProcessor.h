#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/DeveloperTuning.h"
#include "core/HostTail.h"
#include "core/PresetStore.h"
#include "core/SlotBank.h"
#include "parameters/ParameterLayout.h"
#include "parameters/ParameterReferences.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class SignalChain;

/** The plug-in instance: owns the parameter state, the signal chain built on it, the preset
    store and the slots. */
class OrvanelAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public juce::AsyncUpdater,
                              private SlotBank::Owner
{
public:
    OrvanelAudioProcessor();
    ~OrvanelAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlockBypassed;
    void reset() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    //==============================================================================
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

    /** The parameters as typed references, bound once. */
    const ParameterReferences& getParameterReferences() const noexcept { return parameterReferences; }

    /** The preset folders and files; lives as long as the processor. */
    PresetStore& getPresetStore() noexcept { return *presetStore; }

    /** What a raw value of a parameter id that does not exist reads: always 0. */
    static std::atomic<float>& missingParameterValue;

    //==============================================================================
    // The signal chain: what the editor asks of it, and the road for everything else.
    SignalChain& getSignalChain() noexcept { return *chain; }

    /** Knob-held flags of the space and swirl knobs; engine 0 is One, 1 is Two, others ignored. */
    void setSpaceGestureActive (int engine, bool on) noexcept;
    void setSwirlGestureActive (int engine, bool on) noexcept;

    /** True while the processor runs one input channel into one output channel. */
    bool isMonoLayout() const noexcept;

private:
    //==============================================================================
    // Parameter state and the signal chain built on it
    juce::AudioProcessorValueTreeState parameters;
    ParameterReferences parameterReferences { parameters };
    DeveloperTuning developerTuning;
    HostTail hostTail;
    std::unique_ptr<SignalChain> chain;

    //==============================================================================
    // Presets
    std::unique_ptr<PresetStore> presetStore;

public:
    /** The chain's meter values (engine/MeterValues.h), read by the meters on the message thread. */
    std::array<std::atomic<float>, 2>& outputPeakDb;
    std::array<std::atomic<float>, 2>& limiterReductionDb;
    std::array<std::atomic<float>, 2>& auxMeterValues;
    std::atomic<int>& meterBlockCounter;

public:
    //==============================================================================
    // Slots A and B with their modified tracking. The bank is the owner of all of it; the
    // processor forwards what the editor asks of the slots under the processor's own names.
    SlotBank& getSlots() noexcept { return slots; }

    void switchToSlotA() { slots.switchToSlotA(); }
    void switchToSlotB() { slots.switchToSlotB(); }
    bool copySlot (int fromSlot, int toSlot) { return slots.copySlot (fromSlot, toSlot); }
    bool resetSlotToDefaults (int slot) { return slots.resetSlotToDefaults (slot); }

    bool getSlotState (int slot, juce::MemoryBlock& block) { return slots.getSlotState (slot, block); }
    bool setSlotState (int slot, const juce::MemoryBlock& block) { return slots.setSlotState (slot, block); }
    void getSlotBaseline (int slot, std::vector<float>& values) const { slots.getSlotBaseline (slot, values); }
    void setSlotInfo (int slot, juce::String presetPath, std::uint64_t mask, bool hasBaseline, const std::vector<float>& values)
    {
        slots.setSlotInfo (slot, std::move (presetPath), mask, hasBaseline, values);
    }
    bool hasSlotBaseline (int slot) const noexcept { return slots.hasSlotBaseline (slot); }

    int getActiveSlot() const noexcept { return slots.getActiveSlot(); }
    void suppressModifiedTracking (int ms = SlotBank::defaultSuppressionMs) noexcept { slots.suppressModifiedTracking (ms); }
    bool isSlotModified (int slot) const noexcept { return slots.isSlotModified (slot); }
    std::uint64_t getModifiedMask (int slot) const noexcept { return slots.getModifiedMask (slot); }
    int getStateChangeCounter() const noexcept { return slots.getStateChangeCounter(); }

    juce::String getSlotPresetPath (int slot) const { return slots.getSlotPresetPath (slot); }
    void notePresetLoaded (int slot, const juce::String& presetPath) { slots.notePresetLoaded (slot, presetPath); }

    //==============================================================================
    // State chunk
    DeveloperTuning getDeveloperTuning() const;
    bool areUiShortcutsEnabled() const noexcept { return uiShortcutsEnabled.load(); }
    void setUiShortcutsEnabled (bool enabled) noexcept { uiShortcutsEnabled.store (enabled); }

    //==============================================================================
    /** Gives most parameters of both engines and several global ones new random values, each
        through a host-visible gesture. The same seed gives the same sound. */
    void randomiseParameters (juce::Random& rng);

private:
    //==============================================================================
    // What the slots ask of their owner
    void slotStateApplied() override;
    void slotsChanged() noexcept override;

    // State chunk
    void restoreSavedState (const juce::XmlElement& chunk);
    void writeDeveloperState (juce::XmlElement& element);
    void restoreDeveloperState (const juce::XmlElement& element);

    //==============================================================================
    // Change messages to the editor: slot changes arrive on any thread and are delivered on
    // the message thread; so is a new bus layout, which the poller sees in the chain's flag.
    /** Called from code that only ever runs on the message thread. */
    void noteMessageThread() noexcept;

    /** Delivers notifications raised off the message thread (the editor's, a new bus layout,
        and a new tail for the host), where posting a message would allocate and lock. */
    struct NotificationPoller : private juce::Timer
    {
        explicit NotificationPoller (OrvanelAudioProcessor& p) : owner (p) {}
        void start() { startTimer (40); }
        void stop() { stopTimer(); }
        void timerCallback() override;
        OrvanelAudioProcessor& owner;
        bool monoLayoutTold = false;   // the layout the editor last heard of; message thread only
    };

    std::atomic<bool> uiUpdatePending { false };
    std::atomic<bool> uiShortcutsEnabled { true };
    juce::CriticalSection developerStateLock;
    std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };
    NotificationPoller notificationPoller { *this };

    //==============================================================================
    SlotBank slots;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelAudioProcessor)
};
