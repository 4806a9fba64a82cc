#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/CoreDelayTimes.h"
#include "engine/DspMath.h"
#include "engine/LagrangeDelayLine.h"
#include "engine/LinearRamp.h"
#include "engine/LfoShapes.h"
#include "engine/LfoVoice.h"
#include "engine/VoskUnits.h"
#include "engine/WeaveNetwork.h"
#include "parameters/ParameterReferences.h"

#include <array>
#include <atomic>

/** The settings of one engine alone. The table's engine rows belong to both engines, so a
    parameter of one engine is a global row whose id ends in that engine's name ("…Two"). The
    chain reads it through its typed reference and lends it here with the setup (prepare, reset)
    and with every sub-block's context, so the engine starts from it and follows it as it does
    its own parameters. To add one: a field below holding what the other engine keeps, filled in
    SignalChain::ownSettingsOf; the engine reads it from ownSettings. */
struct EngineOwnSettings
{
};

/** What the signal chain lends an engine when it prepares or resets it. */
struct EngineSetup
{
    float sampleRate = 44100.0f;
    int maxBlockSize = 1;
    /** Length of every core delay line (LineLengths::coreDelaySamples). */
    int coreMaxDelaySamples = 1;
    double hostBpm = 120.0;
    /** The chain's generator: start phases and the Random waveform's values. */
    juce::Random* random = nullptr;
    /** One-pole coefficient of each waveform's corner smoothing at this sample rate. */
    std::array<float, LfoShapes::numWaveforms> lfoSmoothingCoefficients {};
    /** Working memory the engines' weave networks share, one running after the other (null:
        each keeps its own). */
    WeaveNetwork::Scratch* weaveScratch = nullptr;
    /** This engine's own settings as they stand. */
    EngineOwnSettings own;

    static std::array<float, LfoShapes::numWaveforms> makeLfoSmoothingCoefficients (float sampleRate) noexcept;
};

/** What the signal chain lends an engine for one sub-block. */
struct EngineBlockContext
{
    /** Channels of the sub-block: 1 (mono) or 2. */
    int numChannels = 2;
    bool monoLayout = false;
    /** The global width limited to 0..1 (0 in a mono layout); thickens the core a little. */
    float clampedWidth = 1.0f;
    /** The global vintage stage's current amount, 0..1. */
    float vintageAmount = 0.0f;
    /** True while the host transport has just started: the feedback is held back. */
    bool transportStarting = false;
    double hostBpm = 120.0;
    /** The engine's knob-held flags, written by the editor while the user drags the knob. */
    const std::atomic<bool>* spaceHeld = nullptr;
    const std::atomic<bool>* swirlHeld = nullptr;
    /** This engine's own settings for the sub-block. */
    EngineOwnSettings own;
};

/** One of the two modulation engines ("One" and "Two"): four LFO voices drive a stereo pair of
    Lagrange-interpolated delay lines with a saturated, rotated cross-feedback; the result is
    levelled, panned and added into the signal chain's wet buffer.

    It reads its fourteen parameters through raw-value pointers bound once to its group of
    parameter references. prepare() allocates; everything else is real-time safe. */
class ChorusEngine
{
public:
    /** Index of each bound parameter, in the order of the engine's parameter ids. */
    enum BoundParameter
    {
        powerParam, phaseParam, timeParam, waveformParam, voskParam, rateParam, rateBpmParam,
        depthParam, detuneParam, reactParam, spaceParam, swirlParam, panParam, levelParam,
        numBoundParameters
    };

    static_assert ((int) numBoundParameters == ID::numEngineParams, "one bound parameter per engine parameter id");

    /** Steps as juce::SmoothedValue<float, Linear> does; the resting core runs some in lanes. */
    using Smoother = LinearRamp;
    /** Reads exactly as juce::dsp::DelayLine<float, Lagrange3rd> does, at a fraction of its cost. */
    using CoreDelayLine = LagrangeDelayLine;

    ChorusEngine() noexcept;

    void bindParameter (int index, const std::atomic<float>* rawValue) noexcept
    {
        if (index >= 0 && index < numBoundParameters && rawValue != nullptr)
            boundParameters[(size_t) index] = rawValue;
    }

    /** Binds all fourteen parameters to one engine's group. */
    void bind (const EngineParameterReferences& parameters) noexcept
    {
        for (int i = 0; i < numBoundParameters; ++i)
            bindParameter (i, parameters.rawValue ((ID::EngineParam) i));
    }

    const std::atomic<float>* getBoundParameter (int index) const noexcept
    {
        return boundParameters[(size_t) index];
    }

    /** Current raw value of a bound parameter (0 when unbound). */
    float parameter (BoundParameter index) const noexcept
    {
        const auto* p = boundParameters[(size_t) index];
        return p != nullptr ? p->load (std::memory_order_relaxed) : 0.0f;
    }

    //==============================================================================
    /** Sizes the delay lines and buffers, then starts every state from the parameters
        (engine 0 is One, 1 is Two). Allocates: never on the audio thread. */
    void prepare (const EngineSetup& setup, int engineIndex);

    /** Clears the lines and restarts voices and smoothers from the parameters, keeping the LFO
        rate where it is. No allocation. */
    void reset (const EngineSetup& setup) noexcept;

    //==============================================================================
    /** The rate control 0..1: the tempo division while tempo sync is on, else the free rate. */
    float getRateControl() const noexcept;

    /** The LFO rate in Hz from the parameters: free or tempo-synced, detuned by up to 24 cents
        (down for engine One, up for Two), limited to 0.01..50 Hz. */
    float computeLfoRateHz (double hostBpm) const noexcept;

    /** The LFO rate in Hz before detune and limits: the free rate or the tempo division. */
    float computeUndetunedRateHz (double hostBpm) const noexcept;

    /** Re-targets the LFO rate when forced or when it moved by more than 0.001 Hz. */
    void updateLfoRate (double hostBpm, bool force) noexcept;

    //==============================================================================
    /** Per sub-block, before the samples: smoother targets, waveform change, space jump, swirl
        stepping, feedback target. */
    void beginBlock (const EngineBlockContext& context) noexcept;

    /** The core loop: LFO voices and modulated delay over n samples into coreBuffer.
        inL and inR may be the same channel. */
    void renderCore (const EngineBlockContext& context, const float* inL, const float* inR, int n) noexcept;

    /** Runs the vosk units and the weave network over the core's n samples and adds the engine's
        output into the wet channels (wetRight null: mono). */
    void renderOutput (int n, float* wetLeft, float* wetRight) noexcept;

    /** The engine's last stage for one sample: level, polarity, power and equal-power pan of the
        engine sum (eL, eR), added into the wet channels (wetRight null: mono). */
    void addOutputSample (float eL, float eR, float* wetLeft, float* wetRight, int index) noexcept;

    /** Advances voice v by one sample and returns its smoothed value. */
    float tickLfoVoice (int voice, float rateHz, float morph, float spread) noexcept;

    /** The vosk switch's smoothed amount, 0..1, as the global stages read it. */
    float getVoskAmount() const noexcept { return voskSmoother.getCurrentValue(); }

    /** The smoothed depth, 0..1, as the global stages read it. */
    float getDepth() const noexcept { return depthSmoother.getCurrentValue(); }

    /** The waveform the voices follow: the target while a morph runs. */
    int effectiveWaveform() const noexcept { return waveformMorphing ? targetWaveform : currentWaveform; }

    /** The waveform choice 0..4 as the engine's own waveform parameter holds it; the engine
        takes a change up at its next sub-block. */
    int getSelectedWaveform() const noexcept;

    /** The core's output of the current sub-block (2 x maxBlockSize). */
    const juce::AudioBuffer<float>& getCoreBuffer() const noexcept { return coreBuffer; }

private:
    /** Tests read and steer the state below through it. */
    friend struct ChorusEngineProbe;

    //==============================================================================
    // Waveform state
    int currentWaveform = 0, previousWaveform = 0, targetWaveform = 0;
    Smoother waveformMorph;
    bool waveformMorphing = false;

    // Core delay
    CoreDelayLine coreDelayLeft, coreDelayRight;
    /** The core's output of the current sub-block (2 x maxBlockSize). */
    juce::AudioBuffer<float> coreBuffer;
    Smoother delayTimeLeft, delayTimeRight, nextDelayTimeLeft, nextDelayTimeRight;
    float swirlSettled = 0.0f, swirlNext = 0.0f, swirlRaw = 0.0f;
    bool swirlCrossfading = false;
    Smoother swirlCrossfade;
    float lastSpaceMs = 0.0f;
    Smoother spaceJumpDip;
    Smoother duckGain;
    int duckCountdown = 0;
    Smoother stereoOffset;
    Smoother feedbackAmount;

    // Vosk units and weave network
    VoskUnits voskUnits;
    /** Whether the vosk units only keep warm while the vosk amount rests at 0 (tests turn it off
        for a twin whose units always run). */
    bool voskIdleSkipping = true;
    /** Whether the core takes renderCoreAtRest while its controls rest (tests turn it off for
        a twin that runs sample by sample). */
    bool restingCoreAllowed = true;
    /** Set while the vosk units were only kept warm in the last sub-block. */
    bool voskResting = false;
    WeaveNetwork weave;

    std::array<LfoVoice, LfoShapes::numVoices> lfoVoices;
    /** What the LFO stage handed the delay-time law at the last sample. */
    CoreDelayInputs lfoOutputs;

    // Parameter smoothers
    Smoother depthSmoother, detuneSmoother, reactFastSmoother, reactSlowSmoother, spaceSmoother,
             swirlSmoother, panSmoother, levelSmoother, powerSmoother, phaseSmoother, voskSmoother;
    Smoother lfoRateHz;
    Smoother sideModulation;
    float sideSign = 1.0f;

    // Lent by the chain at preparation
    int engineIndex = 0;
    /** This engine's own settings, as lent by prepare, reset and the last beginBlock. */
    EngineOwnSettings ownSettings;
    float sampleRate = 44100.0f;
    int maxBlockSize = 0;
    int coreMaxDelaySamples = 1;
    juce::Random* random = nullptr;
    std::array<float, LfoShapes::numWaveforms> lfoSmoothingCoefficients {};

    // Block constants of the output stage
    bool levelRampingAtBlockStart = false;
    float blockLevelGain = 1.0f;
    float panLeftGain = 0.70710678f, panRightGain = 0.70710678f;

    /** What the core loop holds fixed over a sub-block. */
    struct CoreBlockConstants
    {
        bool stereo = true;
        float samplesPerMs = 44.1f, vosk = 0.0f, vintage = 0.0f, width = 0.0f;
        double engineSineShift = 0.25;
    };

    /** One sample's controls from the smoothers and the LFO stage. */
    struct CoreControls
    {
        float detuneCurve = 0.0f, dip = 0.0f, swirl = 0.0f, density = 0.0f;
        DspMath::SwirlWeights weights {};
        int waveform = 0;
        /** The waveform morph's position and the voices' corner smoothing. */
        float morph = 1.0f, smoothing = 0.0f;
    };

    /** One sample's read times of the core lines. */
    struct CoreTaps
    {
        float left = 0.0f, right = 0.0f, nextLeft = 0.0f, nextRight = 0.0f, fade = 1.0f;
        bool crossfading = false, swirlHeld = false;
    };

    // The core loop's per-sample parts, in their order.
    CoreControls advanceLfoStage (const CoreBlockConstants& block) noexcept;
    CoreControls nextControls (const CoreBlockConstants& block) noexcept;
    void advanceVoices (const CoreBlockConstants& block, CoreControls& controls) noexcept;
    static float pairBalance (const CoreControls& controls) noexcept;
    void panVoicesIntoLaw (const float (&y)[LfoShapes::numVoices], const CoreControls& controls) noexcept;
    CoreTaps nextCoreTaps (const EngineBlockContext& context, const CoreBlockConstants& block,
                           const CoreControls& controls) noexcept;
    void readCoreTaps (const CoreTaps& taps, float& outL, float& outR) noexcept;
    void readBothTaps (float tL, float tR, float& outL, float& outR) noexcept;
    float nextDuckGain (const EngineBlockContext& context) noexcept;
    float feedbackGain (const CoreControls& controls, bool transportDip) noexcept;
    void feedbackWrites (float inLeft, float inRight, float outL, float outR, float feedback, float& writeLeft,
                         float& writeRight) const noexcept;
    void pushWithFeedback (float inLeft, float inRight, float outL, float outR, float feedback) noexcept;

    /** True when no control smoother moves and nothing switches inside the block: the core can
        then take renderCoreAtRest. */
    bool controlsAtRest (const EngineBlockContext& context) const noexcept;
    void renderCoreAtRest (const EngineBlockContext& context, const CoreBlockConstants& block,
                           const float* inL, const float* inR, int n) noexcept;
    /** True when no read of the chunk's taps reaches a slot the chunk writes. */
    bool chunkReadsAheadOfWrites (int len) const noexcept;
    void feedChunkReadingAhead (const float* inL, const float* inR, float* outL, float* outR, float f, int len) noexcept;
    void restingVoices (const CoreBlockConstants& block, const CoreControls& controls, int len) noexcept;
    void stepVoicePhases (const CoreBlockConstants& block, int len) noexcept;
    /** stepVoicePhases in lanes, leaving each voice's phase in cycles for shapeVoices; false
        (nothing done) where it cannot. */
    bool stepPhasesInLanes (const CoreBlockConstants& block, int len) noexcept;
    void shapeVoices (int len) noexcept;
    void restingTapTimes (const CoreBlockConstants& block, const CoreControls& controls, const CoreDelayLaw& fixedLaw,
                          int len) noexcept;

    /** What the resting core works out a chunk ahead of its feedback loop. */
    struct RestingChunk
    {
        static constexpr int length = 64;
        float shapes[LfoShapes::numVoices][length];   // the voices' shapes, then their smoothed outputs
        float sineOffset[length];
        float settledLeft[length], settledRight[length];
        float tapLeft[length], tapRight[length];
        /** The chunk's reads located, and its writes, while its reads come before its writes. */
        int starts[length];
        float fractions[length];
        float writeLeft[length], writeRight[length];
    };
    RestingChunk restingChunk;
    struct RestingPipeline;

    // beginBlock's steps, in their order.
    void followWaveformSelection() noexcept;
    void setControlTargets() noexcept;
    void followSpaceTarget (bool spaceHeld) noexcept;
    void followSwirlTarget (bool swirlHeld) noexcept;

    void resetState (const EngineSetup& setup, bool recomputeRate) noexcept;
    void resetWaveformAndVoices() noexcept;
    float voiceValue (int waveform, int voice, double phase) const noexcept;
    double voicePhaseIncrement (int voice, float rateHz, float spread) const noexcept;
    float advanceVoice (int voice, double phaseIncrement, float morph, float smoothing) noexcept;

    // Per-sample work that only changes with its inputs, kept from the last sample.
    std::array<std::array<float, LfoShapes::numVoices>, LfoShapes::numWaveforms> voicePhaseOffsets {};
    std::array<std::array<float, LfoShapes::numVoices>, LfoShapes::numWaveforms> voiceSigns {};
    DspMath::SwirlWeightsCache smoothedSwirlWeights, settledSwirlWeights, nextSwirlWeights;
    float rotationSwirl = -1.0f, rotationSin = 0.0f, rotationCos = 1.0f, rotationDrive = 1.0f;
    float lastDetune = -1.0f, lastDetuneCurve = 0.0f;
    float incrementRate = -1.0f, incrementSpread = -1.0f;
    std::array<double, LfoShapes::numVoices> voiceIncrements {};

    std::array<const std::atomic<float>*, numBoundParameters> boundParameters {};
};
