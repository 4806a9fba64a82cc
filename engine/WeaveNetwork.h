#pragma once

#include "engine/ColourStage.h"
#include "engine/LagrangeDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** One modulated delay voice of the weave network: a pair of lines (one per side) whose
    base times crossfade instead of jumping when react or space move them. */
struct WeaveVoice
{
    using Line = LagrangeDelayLine;

    Line delayA, delayB;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> voiceGain;
    float baseLeft = 1.0f, baseRight = 1.0f, nextBaseLeft = 1.0f, nextBaseRight = 1.0f; // samples
    int baseCrossfadeLeft = 0, baseCrossfadeLength = 0;                                 // samples
    float phaseA = 0.0f, phaseB = 0.0f;                                                 // cycles
    float pan = 0.0f, msA = 0.0f, msB = 0.0f, rateA = 0.0f, rateB = 0.0f;
    int group = 0;
};

/** The weave network of one engine, faded in by its react amount: ten short and six long
    modulated delay voices, the colour stage, an 80 Hz high-pass, two chains of allpasses,
    a saturating drive and a leaky saturated feedback into the long voices.

    While react is 0 and the 150 ms tail has passed the network passes its input through
    untouched and costs nothing per sample.
*/
class WeaveNetwork
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using Line = WeaveVoice::Line;

    static constexpr int numShortVoices = 10;
    static constexpr int numLongVoices = 6;

    /** How long the voice and allpass lines are. `trimmed` sizes each line to the longest
        time it can be read at, which gives the same output as full-length lines while
        keeping the clearing on activation small. */
    enum class LineSizing
    {
        trimmed,
        full
    };

    /** Short-voice gain thresholds on the react range, voice 0 first. */
    static const std::array<float, numShortVoices> weaveThresholds;
    /** Gains of the long voices. */
    static const std::array<float, numLongVoices> longVoiceGains;

    struct Spread
    {
        float cents, gain;
    };
    /** Detune spread of short voice k (0..9) at amount a (0..1): cents and a level factor. */
    static Spread weaveVoiceSpread (int k, float amount) noexcept;

    /** engineIndex 0 (One) or 1 (Two) chooses the voice tables and phases; maxDelaySamples
        is the engine's core line length. Allocates. */
    void prepare (double sampleRate, int maxBlockSize, int maxDelaySamples, int engineIndex,
                  LineSizing sizing = LineSizing::trimmed);

    /** Back to the state right after prepare. */
    void reset() noexcept;

    /** Block part before the core loop: the react-driven targets and the colour stage's. */
    void setBlockTargets (float slowReact, float colourRateHz, bool stereo) noexcept;

    /** Block set-up after the core and vosk units have run.
        slowReact, fastReact: current smoother values; fastReactRamping: whether the fast
        react smoother is still moving; spaceMs, detune: the engine's current values. */
    void beginBlock (float slowReact, float fastReact, bool fastReactRamping, float spaceMs, float detune) noexcept;

    /** Per-sample loop of the sub-block. left/right hold the core-plus-vosk signal on entry
        and the engine sum on return; fastReact/slowReact are the per-sample react values. */
    void process (float* left, float* right, const float* fastReact, const float* slowReact, int numSamples) noexcept;

    bool isRunning() const noexcept { return running; }

    /** Scratch for the per-sample react values of one sub-block (maxBlockSize long); the
        colour stage's output of the sub-block lives beside them. */
    float* fastReactScratch() noexcept { return reactScratch.getWritePointer (0); }
    float* slowReactScratch() noexcept { return reactScratch.getWritePointer (1); }

    //==============================================================================
    std::array<WeaveVoice, numShortVoices> shortWeaveVoices;
    std::array<WeaveVoice, numLongVoices> longWeaveVoices;
    std::array<Line, 4> weaveAllpasses;

    struct HighPassSection
    {
        float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        float s1 = 0.0f, s2 = 0.0f;

        float process (float x) noexcept
        {
            const float y = b0 * x + s1;
            s1 = b1 * x - a1 * y + s2;
            s2 = b2 * x - a2 * y;
            return y;
        }
    };
    std::array<HighPassSection, 2> weaveHighPass;

    ColourStage colourStage;

    Smoother allpassMix, driveBlend, driveAmount, weaveFeedback, weaveFade, weaveNormaliser;
    float longSmoothLeft = 0.0f, longSmoothRight = 0.0f;
    float weaveFeedbackLeft = 0.0f, weaveFeedbackRight = 0.0f;
    float weaveLfoPhaseA = 0.0f, weaveLfoPhaseB = 0.0f;
    int weaveTailCountdown = 0;
    bool weaveInitialised = false;

    /** High-pass coefficients (RBJ cookbook); the cut-off is limited to 10 Hz .. 0.45 x rate. */
    static HighPassSection makeHighPassCoefficients (double sampleRate, double cutoff, double q) noexcept;

private:
    void loadTablesAndPhases() noexcept;
    void initialiseVoices (float r, float spaceF) noexcept;
    void processRunning (float* left, float* right, const float* fastReact, const float* slowReact, int n) noexcept;
    float allpass (int index, float x, float delay, float gain) noexcept;
    /** Clears up to budget samples of the lines a finished run left written. */
    void clearRestingLines (int budget) noexcept;

    // The per-sample parts of the running weave.
    void setBlockTerms() noexcept;
    void updateReactTerms (float slowReact) noexcept;
    void shortVoicesSample (float xL, float xR, float qA, float qB, float fastReact, float norm, float& sumL,
                            float& sumR) noexcept;
    void longVoicesSample (float xL, float xR, float qA, float qB, float fastReact, float& sumL, float& sumR) noexcept;
    void finishSample (float& left, float& right, float shortL, float shortR, float longL, float longR,
                       float colourL, float colourR, float fastReact, float fade) noexcept;
    void readVoice (WeaveVoice& v, float modL, float modR, float& outA, float& outB) noexcept;
    void startCrossfade (WeaveVoice& v, float targetL, float targetR, int length) const noexcept;
    float clampRead (float samples) const noexcept { return juce::jlimit (1.0f, terms.maxRead, samples); }

    /** What the running weave works out once per sub-block (the first group) and again only
        when the slow react value moves (the rest). */
    struct BlockTerms
    {
        float msToSamples = 1.0f, maxRead = 1.0f, threshold = 1.0f, invFs = 1.0f;
        int shortFadeLength = 1, longFadeLength = 1;
        float spreadGain[numShortVoices] {}, spreadPosition[numShortVoices] {};
        float shortOffsetL[numShortVoices] {}, shortOffsetR[numShortVoices] {};

        float lfoStepA = 0.0f, lfoStepB = 0.0f;
        float shortPanSwing = 0.0f, w = 0.0f, tanhScale = 0.0f, shortAmpScale = 0.0f, shortCrossB = 0.0f,
              shortBlendB = 0.0f;
        float shortStepA[numShortVoices] {}, shortStepB[numShortVoices] {}, shortMd[numShortVoices] {},
              shortMdR[numShortVoices] {}, shortG[numShortVoices] {};
        float longPanSwing = 0.0f, modScaleL = 0.0f, modScaleR = 0.0f;
        float longStepA[numLongVoices] {}, longStepB[numLongVoices] {}, longTargetL[numLongVoices] {},
              longTargetR[numLongVoices] {}, longCross[numLongVoices] {}, longOneMinusCross[numLongVoices] {},
              longBlend[numLongVoices] {}, longBlendNorm[numLongVoices] {};
        float k1 = 0.0f, longWeight = 0.0f, colourScale = 0.0f, allpassGains[4] {};
    };
    BlockTerms terms;

    float fs = 44100.0f;
    int engine = 0;
    int maxDelay = 1;   // core line length, the longest read the voices may ask for
    juce::AudioBuffer<float> reactScratch;

    // Values of the current sub-block.
    bool running = false, active = false, reactRamping = false;
    /** The lines still hold some of a finished run: cleared a little per resting block. */
    bool linesNeedClearing = false;
    float spaceFactor = 0.0f, detuneValue = 0.0f, blockReactGain = 1.0f;
    float allpassTimes[4] {};
};
