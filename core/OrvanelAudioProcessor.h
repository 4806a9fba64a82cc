#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/DeveloperTuning.h"
#include "core/HostTail.h"
#include "core/ParameterLayout.h"
#include "engine/Biquad.h"
#include "core/PresetStore.h"
#include "engine/ChorusEngine.h"
#include "engine/OutputLimiter.h"
#include "engine/ToneStages.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

/** The plug-in instance: owns the parameter state, both modulation engines and all
    signal-engine state. */
class OrvanelAudioProcessor : public juce::AudioProcessor,
                              public juce::ChangeBroadcaster,
                              public juce::AudioProcessorValueTreeState::Listener,
                              public juce::AsyncUpdater
{
public:
    /** Indices into rawGlobalValues. */
    enum GlobalValue
    {
        bypassOnValue, safeLimiterModeValue, levelValue, mixValue, depthValue, tiltValue,
        satValue, widthValue, hpfValue, lpfValue, vintageValue, numGlobalValues
    };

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

    /** Knob-held flags of the space and swirl knobs; engine 0 is One, 1 is Two, others ignored. */
    void setSpaceGestureActive (int engine, bool on) noexcept;
    void setSwirlGestureActive (int engine, bool on) noexcept;
    bool isSpaceGestureActive (int engine) const noexcept;
    bool isSwirlGestureActive (int engine) const noexcept;

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    ChorusEngine& getEngine (int index) noexcept { return index == 0 ? engineOne : engineTwo; }

    /** The preset folders and files; lives as long as the processor. */
    PresetStore& getPresetStore() noexcept { return *presetStore; }

    /** What a raw-value pointer of a parameter id that does not exist reads: always 0. */
    static std::atomic<float> missingParameterValue;

private:
    void bindEngineParameters (ChorusEngine& engine, const juce::String& suffix);
    std::atomic<float>* rawValueOrMissing (const juce::String& parameterId);

    //==============================================================================
    // Parameter state
    juce::AudioProcessorValueTreeState parameters;
    std::array<std::atomic<float>*, numGlobalValues> rawGlobalValues {};
    DeveloperTuning developerTuning;
    HostTail hostTail;

    //==============================================================================
    // Signal engine
    ChorusEngine engineOne, engineTwo;
    std::array<std::atomic<bool>, 2> spaceGestureActive { { false, false } };
    std::array<std::atomic<bool>, 2> swirlGestureActive { { false, false } };

public:
    /** Recomputes both engines' LFO-rate targets from their parameters and the host tempo; for
        wholesale parameter changes (state restore, slot switch, preset). Safe from any thread:
        the audio thread applies it at its next sub-block. */
    void syncLfoRates() noexcept;

    /** Seeds the generator behind the LFO start phases and random values (tests); the product
        keeps JUCE's per-instance seed. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** True while the processor runs one input channel into one output channel. */
    bool isMonoLayout() const noexcept { return monoLayout.load (std::memory_order_relaxed); }

    // Read-outs of the audio frame, for tests and the editor.
    double getHostBpm() const noexcept { return hostBpm; }
    int getTransportStartCountdown() const noexcept { return transportStartCountdown; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }
    bool isOutputLowPassEnabled() const noexcept { return outputLowPassEnabled; }
    int getRenderedSubBlockCount() const noexcept { return renderedSubBlocks; }
    int getLastSubBlockLength() const noexcept { return lastSubBlockLength; }

private:
    void prepareDsp (float rate, int blockSize, int channels);
    void resetDsp() noexcept;
    void renderBlock (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept;
    void readHostPosition() noexcept;
    void applyLfoRateSync() noexcept;
    EngineSetup makeEngineSetup() noexcept;
    // The stages behind the engines.
    float vintageAmountForEngines() const noexcept;
    void renderGlobalStagesAndMix (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept;
    float applyOutputLimiter (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept;
    void publishMeterValues (float peakLeft, float peakRight, float smallestLimiterGain) noexcept;

    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    float sampleRate = 44100.0f;
    int maxBlockSize = 0;
    double hostBpm = 120.0;
    bool wasPlaying = false;
    int transportStartCountdown = 0;
    std::atomic<bool> monoLayout { false };
    LinearSmoother bypassGain { 1.0f };
    LinearSmoother outputLevelDb { 0.0f };
    juce::AudioBuffer<float> bypassDryCopy, wetBuffer;
    std::array<Biquad, 2> outputHighPass, outputLowPass;
    bool outputLowPassEnabled = false;
    int coreMaxDelaySamples = 1;
    int vintageMaxDelaySamples = 1;
    juce::Random random;
    std::array<float, LfoShapes::numWaveforms> lfoSmoothingCoefficients {};
    std::atomic<bool> lfoRateSyncRequested { false };
    int renderedSubBlocks = 0, lastSubBlockLength = 0;

    //==============================================================================
    // Presets
    std::unique_ptr<PresetStore> presetStore;

    //==============================================================================
    // Global tone stages, output limiter and meter values
public:
    /** Meter values: written by the audio thread once per processed block, read by the meters
        on the message thread. meterBlockCounter moves on after the others are written. */
    std::array<std::atomic<float>, 2> outputPeakDb { { -100.0f, -100.0f } };       // dB, >= -100
    std::array<std::atomic<float>, 2> limiterReductionDb { { 0.0f, 0.0f } };       // dB, -120..0
    std::array<std::atomic<float>, 2> auxMeterValues { { 0.0f, 0.0f } };           // dB of reduction
    std::atomic<int> meterBlockCounter { 0 };

private:
    ToneParameters currentToneParameters() const noexcept;
    void prepareToneStages (float rate, int preparedBlockSize);
    void resetToneStages() noexcept;
    void setGlobalBlockTargets() noexcept;
    int currentLimiterMode() const noexcept;
    float nextVintagePhase() noexcept;

    ToneStages toneStages;
    OutputLimiter outputLimiter;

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

    /** Delivers notifications raised off the message thread (the editor's, and a new tail for
        the host), where posting a message would allocate and lock. */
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
