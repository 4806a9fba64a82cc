#pragma once

#include "engine/Biquad.h"
#include "engine/ReadAheadLine.h"
#include "engine/TptFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

/** Raw values of the global parameters that shape the wet signal, as the parameter
    state holds them (real units). */
struct ToneParameters
{
    float depth = 0.0f;     // dB, -12..12
    float tilt = 0.0f;      // dB, -12..12
    float sat = 0.0f;       // 0..1
    float width = 1.0f;     // 0..2
    float hpf = 0.0f;       // Hz, 0 = Off
    float lpf = 20001.0f;   // Hz, 20001 = Off
    float vintage = 0.0f;   // > 0.5 = on
    float mix = 1.0f;       // 0..1, 1 = wet only
};

/** Fixed numbers of the global stages. */
struct ToneConstants
{
    static constexpr float shelfLimitDb = 12.0f;
    /** Coefficient refresh: every this many samples, when the value moved by more than this. */
    static constexpr int depthRefreshInterval = 16;
    static constexpr float depthRefreshDb = 0.05f;
    static constexpr int tiltRefreshInterval = 8;
    static constexpr float tiltRefreshDb = 0.01f;
    static constexpr int vintageRefreshInterval = 16;
    static constexpr float vintageRefreshGain = 0.0005f;
    static constexpr int saturationRefreshInterval = 16;
    static constexpr float saturationRefreshDb = 0.05f;

    /** Side synthesis: strength 0.012 + 0.018 x width; sign follows sides above the threshold. */
    static constexpr float sideSynthesisBase = 0.012f;
    static constexpr float sideSynthesisPerWidth = 0.018f;
    static constexpr float sideSignThreshold = 0.0000001f;
    static constexpr float sideAllpassCoefficient = 0.5f;

    /** Vintage: the tap blend starts above a mean engine depth of 0.4 and is full at 0.9. */
    static constexpr float vintageDepthOnset = 0.4f;
    static constexpr float vintageDepthSpan = 0.5f;
    static constexpr float vintageWowHz = 0.11f;
    static constexpr float vintageWowMs = 0.35f;

    /** Saturation below this amount leaves the peak filter and tanh out. */
    static constexpr float saturationFloor = 0.0001f;

    /** Smoother ramps (s). */
    static constexpr double widthSeconds = 0.02, mixSeconds = 0.02, tiltSeconds = 0.02, depthSeconds = 0.1,
                            satSeconds = 0.02, cutoffSeconds = 0.02, filterOnSeconds = 0.04, vintageSeconds = 0.023,
                            sideSignSeconds = 0.006;
    /** Side synthesis envelope: 6 ms attack, 90 ms release. */
    static constexpr float sideAttackSeconds = 0.006f, sideReleaseSeconds = 0.09f;

    /** Filter cut-offs (Hz): 10 Hz .. 20 kHz and at most 0.45 of the rate; the snapped values
        that mean Off; the state-variable filters' resonance. */
    static constexpr float lowestCutoffHz = 10.0f, highestCutoffHz = 20000.0f, highestCutoffShare = 0.45f;
    static constexpr float lowPassOffHz = 20001.0f;
    static constexpr float filterResonance = 0.707f;
    /** Shelves and peak (Hz), all at Q 0.7071. */
    static constexpr float depthShelfHz = 95.0f, tiltHz = 800.0f, vintageLowHz = 90.0f, vintageHighHz = 5000.0f,
                           saturationPeakHz = 1500.0f, shelfQ = 0.7071f;
    /** The depth shelf's gain: 10^(dB x 0.05) (0.05 in single precision), silent below -1000 dB. */
    static constexpr float depthGainExponentPerDb = 0.05f, depthSilentBelowDb = -1000.0f;
    /** Coefficients not yet set. */
    static constexpr float notSetDb = 999.0f, notSetGain = -1.0f;

    /** Vintage: its delay lines (s), the shelves' +-1.5 dB, -2 dB of make-up at full amount; the
        fixed taps (ms: left 3.7 and 7.9, right 4.4 and 8.6) and the wow taps' centres (ms). */
    static constexpr double vintageLineSeconds = 0.05;
    static constexpr float vintageShelfDb = 1.5f, vintageMakeUpDb = -2.0f;
    static constexpr float vintageTapsMs[4] = { 3.7f, 7.9f, 4.4f, 8.6f };
    static constexpr float vintageWowLeftMs = 1.25f, vintageWowRightMs = 1.35f;
    /** How much the fixed taps, the wow tap and the colour take part: o grows with the amount
        (0.2), the deep engines (0.25 vosk, 0.45 mean depth) and the width (0.1). */
    static constexpr float openPerAmount = 0.2f, openPerVosk = 0.25f, openPerDepth = 0.45f, openPerWidth = 0.1f;
    static constexpr float tapThinning = 0.25f, tapWeightBase = 0.3f, tapWeightPerOpen = 0.45f, tapWeightLimit = 0.75f;
    static constexpr float firstTapShare = 0.1f, secondTapShare = 0.06f;
    static constexpr float wowBlendBase = 0.035f, wowBlendPerOpen = 0.045f;
    static constexpr float vintageDrive = 1.5f;

    /** Saturation: a peak of up to +5 dB, a drive of up to 1 + 10, -11 dB of make-up. */
    static constexpr float saturationPeakDb = 5.0f, saturationDrive = 10.0f, saturationMakeUpDb = -11.0f;
};

/** The global stages behind the two engines, applied to the summed wet signal: depth
    shelf, tilt, side synthesis, width, vintage, saturation and the two state-variable
    filters; then the dry/wet mix into the host buffer.

    Every filter coefficient object exists after prepare; later updates overwrite them in
    place and are throttled by refresh counters and change thresholds.
*/
class ToneStages
{
public:
    using Smoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    using SvFilter = TptFilter;
    using VintageLine = ReadAheadLine;

    /** Sample rate in Hz (>= 1), the largest block, the current parameter values, the mono
        layout flag and the start phase of the vintage wow (cycles, 0..1). */
    void prepare (float sampleRate, int maxBlockSize, const ToneParameters& params, bool monoLayout,
                  float vintageStartPhase);

    /** Clears every filter and delay state; the smoothers keep their values. */
    void reset (float vintageStartPhase) noexcept;

    /** Block part: the smoother targets from the parameters. */
    void setBlockTargets (const ToneParameters& params, bool monoLayout) noexcept;

    /** The vintage amount the engines read for their density (0..1). */
    float getVintageAmount() const noexcept { return vintageAmount.getCurrentValue(); }

    /** Width as the engines read it: 0 in a mono layout, else the parameter clamped to 0..1. */
    static float clampedWidth (float widthParameter, bool monoLayout) noexcept;

    /** Runs stages 1-7 over the wet signal in place. right is null for a single channel.
        largestVosk: the larger vosk amount of the two engines (0..1); depthSum: the sum of
        their depth values (0..2). */
    void process (float* left, float* right, int numSamples, float largestVosk, float depthSum) noexcept;

    /** out_i = mix x wet_min(i, wetChannels - 1) + (1 - mix) x out_i, advancing the mix
        smoother once per sample. */
    void mixInto (float* const* out, int outChannels, const float* const* wet, int wetChannels,
                  int numSamples) noexcept;

    /** Cut-off as it may reach a filter: at most 0.45 x the sample rate. */
    float limitCutoff (float hz) const noexcept;

private:
    /** Tests read and steer the state below through it. */
    friend struct ToneStagesProbe;

    Biquad depthShelf[2], tiltLowShelf[2], tiltHighShelf[2];
    Biquad vintageLowShelf[2], vintageHighShelf[2], saturationPeak[2];
    SvFilter highPassFilter[2], lowPassFilter[2];
    VintageLine vintageDelayLeft, vintageDelayRight;
    float vintagePhase = 0.0f;

    float sideEnvelope = 0.0f, sideAllpassState = 0.0f;
    Smoother synthSideSign;
    float sideAttackCoefficient = 0.0f, sideReleaseCoefficient = 0.0f;

    Smoother vintageLowGain, vintageHighGain, vintageAmount;
    Smoother width, mix, tilt, depth, sat;
    Smoother hpfHz, lpfHz, hpfOn, lpfOn;

    float lastDepthDb = 999.0f, lastVintageLowGain = -1.0f, lastVintageHighGain = -1.0f;
    float lastSaturationDb = 999.0f, lastTiltDb = 999.0f, lastTiltSampleRate = 0.0f;
    int depthRefreshCounter = 0, tiltRefreshCounter = 0, vintageRefreshCounter = 0,
        saturationRefreshCounter = 0;

    float sampleRate = 44100.0f;
    int vintageMaxDelaySamples = 1;

    /** Stages settled at exactly 0 skip their work and restart from cleared filters when they
        fade in again; the two filters only follow their input meanwhile. Tests turn this off to
        compare against stages that always run. */
    bool idleSkipping = true;
    bool depthIdle = false, tiltIdle = false, vintageIdle = false, satIdle = false, hpfIdle = false,
         lpfIdle = false;
    /** Vintage off while deep engines still blend in its wow tap: the colouring rests. */
    bool vintageColourIdle = false;

    /** Updates an idle flag; true when a stage that was idle wakes up. */
    bool enterIdle (bool settledAtZero, bool& idle) noexcept;
    void processDepth (float* left, float* right, int n) noexcept;
    void processTilt (float* left, float* right, int n) noexcept;
    void processSideAndWidth (float* left, float* right, int n) noexcept;
    void sideAndWidthChunk (float* left, float* right, int offset, int n) noexcept;

    /** Samples the stages work out together where a saturator or a sine runs in lanes. */
    static constexpr int chunkLength = 32;

    /** Per-sample values of a chunk. */
    struct Scratch
    {
        float side[chunkLength], mid[chunkLength], envelope[chunkLength], sign[chunkLength], shaped[chunkLength];
        float wow[chunkLength], amount[chunkLength], lowGain[chunkLength], highGain[chunkLength], makeUp[chunkLength];
        float bigLeft[chunkLength], bigRight[chunkLength], shapedLeft[chunkLength], shapedRight[chunkLength];
        float tapLeft[chunkLength], tapRight[chunkLength], blend[chunkLength], readLeft[chunkLength], readRight[chunkLength];
    };
    Scratch scratch;
    void processVintage (float* left, float* right, int n, float largestVosk, float depthSum) noexcept;
    /** processVintage's steps: the block's values, the idle flags, then one of the three passes
        (resting, wow tap only, full). */
    struct VintageBlock;
    VintageBlock makeVintageBlock (float largestVosk, float depthSum) const noexcept;
    void updateVintageIdle (const VintageBlock& block) noexcept;
    void runVintageIdle (float* left, float* right, int n, VintageBlock block) noexcept;
    void runVintageTapOnly (float* left, float* right, int n, VintageBlock block) noexcept;
    void runVintageFull (float* left, float* right, int n, VintageBlock block) noexcept;
    float vintageTapOnly (float x, VintageLine& line, float tapMod, float tx) noexcept;
    /** runVintageTapOnly's chunk once its read times and blends are in the scratch. */
    void vintageTapOnlyChunk (float* L, float* R, int n) noexcept;
    void refreshVintageShelves (float lowGain, float highGain) noexcept;
    void processSaturation (float* left, float* right, int n) noexcept;
    void saturationChunk (float* left, float* right, int n) noexcept;
    void processFilters (float* left, float* right, int n) noexcept;
    /** The filters' pass over the block while at least one of them is heard or sweeping. */
    void runFilters (float* left, float* right, int n, bool hpfSweeping, bool lpfSweeping) noexcept;
    /** A resting filter pair takes in the block without producing output. */
    void followFilters (SvFilter (&filters)[2], const float* left, const float* right, int n) noexcept;
    void updateCutoff (SvFilter (&filters)[2], Smoother& hz, float& lastCutoff, bool sweeping, bool stereo) noexcept;

    /** The width smoother's value at each sample of the block (the vintage stage reads it). */
    std::vector<float> widthTrack = std::vector<float> (1, 1.0f);

    void configureSvFilter (SvFilter& filter, SvFilter::Type type, float cutoff) noexcept;
    void setDepthShelf (float db) noexcept;
    void setTiltShelves (float db) noexcept;
    void setVintageLowShelf (float gain) noexcept;
    void setVintageHighShelf (float gain) noexcept;
    void setSaturationPeak (float db) noexcept;
    void clearFilters() noexcept;

    /** The vintage stage of one channel: its taps and blend (before the saturator), then the
        colour of the saturated value. */
    float vintageTaps (float x, VintageLine& line, float tap1, float tap2, float tapMod, float amount, float o,
                       float tx) noexcept;
    static float vintageColour (float big, float saturated, Biquad& lowShelf, Biquad& highShelf, float amount,
                                float makeUp) noexcept;
    void advanceWow (const VintageBlock& block, int n) noexcept;
    void vintageFullChunk (float* left, float* right, int offset, int n, const VintageBlock& block) noexcept;

    float lastSatValue = -1.0f, lastSatGain = 1.0f;
    float lastHpfCutoff = -1.0f, lastLpfCutoff = -1.0f;
};
