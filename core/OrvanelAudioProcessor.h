#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "core/DeveloperTuning.h"
#include "core/ParameterLayout.h"
#include "core/PresetStore.h"
#include "engine/ChorusEngine.h"

#include <array>
#include <atomic>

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

    //==============================================================================
    // Signal engine
    ChorusEngine engineOne, engineTwo;
    std::array<std::atomic<bool>, 2> spaceGestureActive { { false, false } };
    std::array<std::atomic<bool>, 2> swirlGestureActive { { false, false } };

    //==============================================================================
    // Presets
    std::unique_ptr<PresetStore> presetStore;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelAudioProcessor)
};
