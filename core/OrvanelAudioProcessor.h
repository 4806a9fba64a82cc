#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/DeveloperTuning.h"
#include "core/ParameterLayout.h"
#include "core/PresetStore.h"
#include "parameters/ParameterReferences.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

class ChorusEngine;
class SignalChain;

/** The plug-in instance: owns the parameter state, the signal chain built on it, the preset
    store and the slots. */
class OrvanelAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::AsyncUpdater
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
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }

    /** The parameters as typed references, bound once. */
    const ParameterReferences& getParameterReferences() const noexcept { return parameterReferences; }

    /** The preset folders and files; lives as long as the processor. */
    PresetStore& getPresetStore() noexcept { return *presetStore; }

    /** What a raw value of a parameter id that does not exist reads: always 0. */
    static std::atomic<float>& missingParameterValue;

    //==============================================================================
    // The signal chain's face towards the editor and the tests
    SignalChain& getSignalChain() noexcept { return *chain; }
    ChorusEngine& getEngine (int index) noexcept;

    /** Knob-held flags of the space and swirl knobs; engine 0 is One, 1 is Two, others ignored. */
    void setSpaceGestureActive (int engine, bool on) noexcept;
    void setSwirlGestureActive (int engine, bool on) noexcept;
    bool isSpaceGestureActive (int engine) const noexcept;
    bool isSwirlGestureActive (int engine) const noexcept;

    /** Recomputes both engines' LFO-rate targets at the audio thread's next sub-block; for
        wholesale parameter changes (state restore, slot switch, preset). Safe from any thread. */
    void syncLfoRates() noexcept;

    /** Seeds the generator behind the LFO start phases and random values (tests). */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** True while the processor runs one input channel into one output channel. */
    bool isMonoLayout() const noexcept;

    // Read-outs of the audio frame, for tests and the editor.
    double getHostBpm() const noexcept;
    int getTransportStartCountdown() const noexcept;
    int getMaxBlockSize() const noexcept;
    bool isOutputLowPassEnabled() const noexcept;
    int getRenderedSubBlockCount() const noexcept;
    int getLastSubBlockLength() const noexcept;

private:
    //==============================================================================
    // Parameter state and the signal chain built on it
    juce::AudioProcessorValueTreeState parameters;
    ParameterReferences parameterReferences { parameters };
    DeveloperTuning developerTuning;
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
    // Slots A and B (0 = A, 1 = B; a negative slot argument means A, one above 1 means B)
    void switchToSlotA();
    void switchToSlotB();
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
        to call on every preparation: only the first one in the processor's life acts. */
    void fillInactiveSlotOnFirstPrepare();

    //==============================================================================
    // Modified tracking and change notification
    /** Keeps parameter changes from marking slots for the next `ms` milliseconds; never
        shortens a window already running. */
    void suppressModifiedTracking (int ms = 250) noexcept;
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

    /** Counts a change of slot state and has the editor told once the message thread runs. */
    void notifyStateChanged() noexcept;

    /** The millisecond counter behind the suppression windows; tests inject their own. */
    using MillisecondClock = juce::uint32 (*)();
    void setMillisecondClock (MillisecondClock clock) noexcept;

    //==============================================================================
    // State chunk
    void writeDeveloperState (juce::XmlElement& element);
    void restoreDeveloperState (const juce::XmlElement& element);
    DeveloperTuning getDeveloperTuning() const;
    bool areUiShortcutsEnabled() const noexcept { return uiShortcutsEnabled.load(); }
    void setUiShortcutsEnabled (bool enabled) noexcept { uiShortcutsEnabled.store (enabled); }

    //==============================================================================
    // Randomiser
    /** Gives most parameters of both engines and several global ones new random values, each
        through a host-visible gesture. The same seed gives the same sound. */
    void randomiseParameters (juce::Random& rng);
    void randomiseParameter (const juce::String& parameterId, juce::Random& rng);
    /** Sets a real value through a change gesture (snapped to the parameter's legal values). */
    void setParameterWithGesture (const juce::String& parameterId, float realValue);

private:
    //==============================================================================
    // Slots, modified tracking and change notification
    static int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }
    void registerSlotListeners();
    void removeSlotListeners();
    void setUpSlotsFromFactoryDefault();
    void switchToSlot (int target);
    /** Repairs a decoded slot tree and makes it the live state (the live bypass survives). */
    void applySlotTree (juce::ValueTree tree);
    void copyBaseline (int fromSlot, int toSlot) noexcept;
    juce::uint32 nowMs() const noexcept { return millisecondClock.load (std::memory_order_relaxed)(); }
    /** Called from code that only ever runs on the message thread. */
    void noteMessageThread() noexcept;

    /** Delivers notifications raised off the message thread, where posting a message would
        allocate and lock. */
    struct NotificationPoller : private juce::Timer
    {
        explicit NotificationPoller (OrvanelAudioProcessor& p) : owner (p) {}
        void start() { startTimer (40); }
        void stop() { stopTimer(); }
        void timerCallback() override;
        OrvanelAudioProcessor& owner;
    };

    std::atomic<bool> uiUpdatePending { false };
    std::atomic<int> stateChangeCounter { 0 };
    std::array<juce::String, 2> slotPresetPath { { "Factory/Default", "Factory/Default" } };
    std::array<std::array<std::atomic<float>, numSlotParameters>, 2> slotBaseline {};
    std::array<std::atomic<bool>, 2> baselineValid {};
    std::array<std::atomic<std::uint64_t>, 2> modifiedMask {};
    std::atomic<juce::uint32> trackingDeadlineMs { 0 };
    std::array<juce::MemoryBlock, 2> slotState;
    juce::SpinLock slotLock;
    std::atomic<bool> slotsInitialised { false };
    std::atomic<bool> firstPrepareSeen { false };
    std::atomic<bool> uiShortcutsEnabled { true };
    std::atomic<int> activeSlot { 0 };
    juce::CriticalSection developerStateLock;
    std::array<juce::RangedAudioParameter*, numSlotParameters> slotParameters {};
    std::atomic<MillisecondClock> millisecondClock { &juce::Time::getMillisecondCounter };
    std::atomic<juce::Thread::ThreadID> messageThreadId { nullptr };
    NotificationPoller notificationPoller { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelAudioProcessor)
};
