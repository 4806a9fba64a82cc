#pragma once

#include "engine/ChorusEngine.h"
#include "engine/MeterValues.h"
#include "engine/OutputFilters.h"
#include "engine/OutputLimiter.h"
#include "engine/ToneStages.h"
#include "parameters/ParameterReferences.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** Channels of the host's buses as the processor reports them (in and out, in total). */
struct BusChannels
{
    int inputs = 2;
    int outputs = 2;
};

/** The whole audio-thread work of the plug-in: the two engines, the global tone stages and the
    dry/wet mix, the output level, the fixed output filters, the output limiter, the bypass
    crossfade, host tempo and transport, and the meter values.

    It reads the parameters through references bound once; prepare() allocates, everything
    else is real-time safe. The knob-held flags, syncLfoRates() and the read-outs may be used
    from any thread. */
class SignalChain
{
public:
    explicit SignalChain (const ParameterReferences& parameters);

    /** Sample rate in Hz, the largest block the host will send (0 prepares for 1-sample blocks)
        and the bus channels. Allocates: never on the audio thread. */
    void prepare (double sampleRate, int samplesPerBlock, BusChannels channels);

    /** Clears every filter and delay line and forgets the limiter's reduction, the knob-held
        flags and the host tempo. No allocation. */
    void reset() noexcept;

    /** Processes a host block in place, in sub-blocks no longer than the prepared size; MIDI
        has no part in it. playHead may be null. */
    void process (juce::AudioBuffer<float>& buffer, BusChannels channels, juce::AudioPlayHead* playHead) noexcept;

    /** For each block the host's own bypass passes by the chain: the chain does not run and
        nothing of it is heard, so the fades behind the render (the bypass crossfade, the
        limiter's blend and release) take their parameters' values at once. The chain then comes
        back without replaying a fade against input it never saw, and the limiter's ceiling holds
        from its first sample. No allocation. */
    void settleOutputFades() noexcept;

    //==============================================================================
    /** Recomputes both engines' LFO-rate targets from their parameters and the host tempo; for
        wholesale parameter changes (state restore, slot switch, preset). Safe from any thread:
        the audio thread applies it at its next sub-block. */
    void syncLfoRates() noexcept;

    /** Seeds the generator behind the LFO start phases and random values (tests); the product
        keeps JUCE's per-instance seed. */
    void setRandomSeed (juce::int64 seed) noexcept;

    /** Knob-held flags of the space and swirl knobs; engine 0 is One, 1 is Two, others ignored. */
    void setSpaceGestureActive (int engine, bool on) noexcept;
    void setSwirlGestureActive (int engine, bool on) noexcept;
    bool isSpaceGestureActive (int engine) const noexcept;
    bool isSwirlGestureActive (int engine) const noexcept;

    /** Engine 0 is One, anything else Two. */
    ChorusEngine& getEngine (int index) noexcept { return index == 0 ? engineOne : engineTwo; }
    MeterValues& getMeterValues() noexcept { return meters; }

    // Read-outs of the audio frame, for tests and the editor.
    bool isMonoLayout() const noexcept { return monoLayout.load (std::memory_order_relaxed); }
    double getHostBpm() const noexcept { return hostBpm; }
    int getTransportStartCountdown() const noexcept { return transportStartCountdown; }
    int getMaxBlockSize() const noexcept { return maxBlockSize; }
    bool isOutputLowPassEnabled() const noexcept { return outputFilters.isLowPassEnabled(); }
    int getRenderedSubBlockCount() const noexcept { return renderedSubBlocks; }
    int getLastSubBlockLength() const noexcept { return lastSubBlockLength; }

    static constexpr double defaultHostBpm = 120.0;
    static constexpr double bypassRampSeconds = 0.02;
    static constexpr double outputLevelRampSeconds = 0.02;
    /** The feedback is held back for this long after the host transport starts. */
    static constexpr float transportStartSeconds = 0.06f;
    /** Below this bypass gain the crossfade runs. */
    static constexpr float bypassSettledGain = 0.9999f;

private:
    /** What one host block holds fixed for its sub-blocks. */
    struct Frame
    {
        int numChannels = 0, count = 0, inputs = 0, outputs = 0, dryChannels = 0;
        bool monoToStereo = false, bypassActive = false, levelRamping = false;
        float blockGain = 1.0f, smallestLimiterGain = 1.0f;
        float peaks[2] = { 0.0f, 0.0f };
    };

    // The frame (SignalChainFrame.cpp)
    Frame beginFrame (const juce::AudioBuffer<float>& buffer, BusChannels channels) noexcept;
    void processSubBlock (juce::dsp::AudioBlock<float>& view, Frame& frame, int n) noexcept;
    void routeInputChannels (juce::dsp::AudioBlock<float>& view, const Frame& frame, int n) noexcept;
    void readHostPosition (juce::AudioPlayHead* playHead) noexcept;

    // The render: engines, global stages and mix (SignalChainRender.cpp)
    void renderBlock (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept;
    void beginEngineBlocks (int count) noexcept;
    ToneParameters currentToneParameters() const noexcept;
    void setGlobalBlockTargets() noexcept;
    float vintageAmountForEngines() const noexcept;
    float nextVintagePhase() noexcept;
    void renderGlobalStagesAndMix (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept;

    // Behind the render (SignalChainOutput.cpp)
    void applyOutputLevel (juce::dsp::AudioBlock<float>& view, const Frame& frame, int n) noexcept;
    int currentLimiterMode() const noexcept;
    float bypassGainTarget() const noexcept;
    float applyOutputLimiter (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept;
    void crossfadeAndMeasure (juce::dsp::AudioBlock<float>& view, Frame& frame, int n) noexcept;

    // Preparation (SignalChain.cpp)
    void prepareDsp (float rate, int preparedBlockSize);
    void resetDsp() noexcept;
    void applyLfoRateSync() noexcept;
    EngineSetup makeEngineSetup (int engineIndex) noexcept;
    /** The settings of one engine alone, from their global parameters (engine 0 is One). */
    EngineOwnSettings ownSettingsOf (int engineIndex) const noexcept;

    using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    const GlobalParameterReferences& global;

    float sampleRate = 44100.0f;
    int maxBlockSize = 0;
    double hostBpm = defaultHostBpm;
    bool wasPlaying = false;
    int transportStartCountdown = 0;
    std::atomic<bool> monoLayout { false };
    LinearSmoother bypassGain { 1.0f };
    LinearSmoother outputLevelDb { 0.0f };
    juce::AudioBuffer<float> bypassDryCopy, wetBuffer;
    OutputFilters outputFilters;
    int coreMaxDelaySamples = 1;
    juce::Random random;
    std::array<float, LfoShapes::numWaveforms> lfoSmoothingCoefficients {};
    std::atomic<bool> lfoRateSyncRequested { false };
    int renderedSubBlocks = 0, lastSubBlockLength = 0;

    ChorusEngine engineOne, engineTwo;
    /** The engines' weave networks work in it one after the other. */
    WeaveNetwork::Scratch weaveScratch;
    /** What each engine is lent for the current sub-block. */
    std::array<EngineBlockContext, 2> engineContexts {};
    std::array<std::atomic<bool>, 2> spaceGestureActive { { false, false } };
    std::array<std::atomic<bool>, 2> swirlGestureActive { { false, false } };

    ToneStages toneStages;
    OutputLimiter outputLimiter;
    MeterValues meters;

    JUCE_DECLARE_NON_COPYABLE (SignalChain)
};
