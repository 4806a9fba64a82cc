#pragma once

#include "engine/ColourStage.h"
#include "engine/LagrangeDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>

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

    It runs a sub-block in chunks of a few dozen samples. Everything that does not hear the audio
    (the voices' LFOs, pans, read times, crossfades and gains) is worked out for a chunk at a
    time, voice by voice, so its sines and saturators run in lanes; then each voice reads and
    writes its lines over the chunk, and the network's output stage runs sample by sample.
    Every value is the one a sample-by-sample pass computes, in the same order of operations.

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
    static constexpr int numAllpasses = 4;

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

    struct Scratch;
    /** Lends the network a scratch it shares with other networks that run one after another on
        the same thread (prepare clears it); without one it keeps its own. Call before prepare. */
    void setSharedScratch (Scratch* shared) noexcept { scratch = shared; }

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

    /** Whether a chunk's lines may take their writes before or after their reads where that
        reads the same values (tests turn it off to compare with strict sample order). */
    void setReorderingAllowed (bool allowed) noexcept { reorderingAllowed = allowed; }

    //==============================================================================
    std::array<WeaveVoice, numShortVoices> shortWeaveVoices;
    std::array<WeaveVoice, numLongVoices> longWeaveVoices;
    std::array<Line, numAllpasses> weaveAllpasses;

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

    /** Samples the running network works out together. */
    static constexpr int chunkLength = 32;

    /** What the slow react value sets for the voices: its three stages (sA, sB, sC), the
        detune spread, the share of the long base times and the pan law's width. */
    struct ReactFactors
    {
        float sA = 0.0f, sB = 0.0f, sC = 0.0f, spreadAmount = 0.0f, baseMix = 0.0f, panWidth = 0.0f;
    };

    /** A short voice's terms at one react value. */
    struct ShortTerms
    {
        float stepA, depth, base, panSwing, drive, crossB, blendB, level, panWidth;
    };

    /** One voice's reads over a chunk: the taps it reads (while its base crossfades, the new
        ones) and, where it crossfades, the old taps and the weights of the two. */
    struct VoiceTaps
    {
        float tapA[chunkLength], tapB[chunkLength];
        float oldA[chunkLength], oldB[chunkLength];
        float fadeIn[chunkLength], fadeOut[chunkLength];
        bool crossfading[chunkLength];
        bool anyCrossfade = false;
        float shortest = 0.0f, longest = 0.0f;
    };

private:
    void loadTablesAndPhases() noexcept;
    void initialiseVoices (float r, float spaceF) noexcept;
    void processRunning (float* left, float* right, const float* fastReact, const float* slowReact, int n) noexcept;
    /** Clears up to budget samples of the lines a finished run left written. */
    void clearRestingLines (int budget) noexcept;

    // The running network, chunk by chunk (len <= chunkLength samples).
    void setBlockConstants() noexcept;
    void processChunk (float* left, float* right, const float* fastReact, const float* slowReact,
                       const float* colourLeft, const float* colourRight, int len) noexcept;
    bool setChunkFactors (const float* slowReact, int len) noexcept;
    void advanceWeaveLfos (bool gliding, int len) noexcept;
    template <bool gliding>
    void shortVoiceShapes (int len) noexcept;
    template <bool gliding>
    void runShortVoice (int k, const float* xL, const float* xR, const float* fastReact, int len) noexcept;
    template <bool gliding>
    void longVoiceShapes (int len) noexcept;
    template <bool gliding>
    void prepareLongVoice (int j, const float* xL, const float* xR, int len) noexcept;
    template <bool gliding>
    void finishChunk (float* left, float* right, const float* fastReact, const float* colourLeft,
                      const float* colourRight, bool readAhead, int len) noexcept;
    struct OutputTerms;
    static OutputTerms outputTermsOf (const ReactFactors& f) noexcept;
    void finishSample (float& left, float& right, float shortL, float shortR, float longL, float longR,
                       float colourL, float colourR, float fastReact, float fade, const OutputTerms& t, int ahead) noexcept;

    // A voice's reads over a chunk.
    /** knownResting: the caller has found that no base moves over the chunk (the targets are then not read). */
    void followBases (WeaveVoice& v, VoiceTaps& taps, const float* targetL, const float* targetR, int fadeLength,
                      int len, bool knownResting = false) noexcept;
    bool shortBasesRest (const WeaveVoice& v, float base, float offsetL, float offsetR, const float* pan, int len) const noexcept;
    void followBase (WeaveVoice& v, VoiceTaps& taps, int i, float modL, float modR, float targetL, float targetR,
                     int fadeLength) const noexcept;
    static void finishCrossfadeWeights (VoiceTaps& taps, int len) noexcept;
    void readInOrder (WeaveVoice& v, const VoiceTaps& taps, int i, float& outA, float& outB) noexcept;
    void readLine (const Line& line, const float* delays, float* out, int len) noexcept;
    void readTaps (WeaveVoice& v, const VoiceTaps& taps, float* outA, float* outB, int len) noexcept;
    void runShortLines (WeaveVoice& v, const VoiceTaps& taps, const float* writeA, const float* writeB,
                        float* outA, float* outB, int len) noexcept;
    static void takeGains (Smoother& gain, float* gains, int len) noexcept;
    void longContribution (int j, int i, float rF, float& sumL, float& sumR) const noexcept;

    float clampRead (float samples) const noexcept { return juce::jlimit (1.0f, block.maxRead, samples); }

    /** What the running network holds fixed over a sub-block. */
    struct BlockConstants
    {
        float msToSamples = 1.0f, maxRead = 1.0f, threshold = 1.0f, invFs = 1.0f;
        int shortFadeLength = 1, longFadeLength = 1;
        float spreadGain[numShortVoices] {}, spreadPosition[numShortVoices] {};
        float shortOffsetL[numShortVoices] {}, shortOffsetR[numShortVoices] {};
    };
    BlockConstants block;

    /** Per-sample values of the current chunk. */
    struct Chunk
    {
        ReactFactors factors[chunkLength];   // one per sample while react glides, else [0] for all
        float qA[chunkLength], qB[chunkLength];
        float fade[chunkLength], norm[chunkLength];
        float shortL[chunkLength], shortR[chunkLength], longL[chunkLength], longR[chunkLength];
        // The feedback the long voices' writes take, sample by sample.
        float feedbackLeft[chunkLength], feedbackRight[chunkLength];
        // The allpasses' reads and writes, while they run ahead.
        float allpassRead[numAllpasses][chunkLength], allpassWrite[numAllpasses][chunkLength];
    };

    /** Every short voice's pans and LFO shapes over a chunk (A ends as the saturated mix). */
    struct ShortShapes
    {
        float pan[numShortVoices][chunkLength], shapeA[numShortVoices][chunkLength], shapeB[numShortVoices][chunkLength];
    };

    /** Every long voice's LFO shapes over a chunk. */
    struct LongShapes
    {
        float shapeA[numLongVoices][chunkLength], shapeB[numLongVoices][chunkLength];
    };

    /** One voice's working values over a chunk. */
    struct VoiceWork
    {
        ShortTerms terms[chunkLength];   // while react glides
        float modLeft[chunkLength], modRight[chunkLength], targetLeft[chunkLength], targetRight[chunkLength];
        float gain[chunkLength], writeA[chunkLength], writeB[chunkLength], outA[chunkLength], outB[chunkLength];
        float oldOutA[chunkLength], oldOutB[chunkLength];
        // Located reads of one line.
        int starts[chunkLength];
        float fractions[chunkLength];
    };

    /** The long voices between their set-up and the output stage. */
    struct LongVoiceState
    {
        VoiceTaps taps;
        float pan[chunkLength], gain[chunkLength], writeA[chunkLength], writeB[chunkLength], blend[chunkLength];
        float outA[chunkLength], outB[chunkLength];
    };

public:
    /** What the running network works with over a chunk, none of which outlives the chunk:
        networks that run one after another on one thread can share one. */
    struct Scratch
    {
        Chunk chunk;
        ShortShapes shortShapes;
        LongShapes longShapes;
        VoiceWork work;
        VoiceTaps shortTaps;
        std::array<LongVoiceState, numLongVoices> longState;
    };

private:
    Scratch* scratch = nullptr;
    std::unique_ptr<Scratch> ownScratch;

    float fs = 44100.0f;
    int engine = 0;
    int maxDelay = 1;   // core line length, the longest read the voices may ask for
    juce::AudioBuffer<float> reactScratch;

    // Values of the current sub-block.
    bool running = false, active = false, reactRamping = false;
    /** The lines still hold some of a finished run: cleared a little per resting block. */
    bool linesNeedClearing = false;
    bool reorderingAllowed = true;
    float spaceFactor = 0.0f, detuneValue = 0.0f, blockReactGain = 1.0f;
    float allpassTimes[numAllpasses] {};
};
