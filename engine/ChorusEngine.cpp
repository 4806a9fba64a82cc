#include "engine/ChorusEngine.h"

#include "engine/FeedbackLaw.h"
#include "engine/WorkBuffer.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/LagrangeKernel.h"
#include "engine/simd/RangeKernel.h"
#include "engine/simd/SineKernel.h"
#include "parameters/ParameterLaws.h"

#include <algorithm>
#include <cmath>

#if defined (__SSE2__) || defined (_M_X64)
 #include <emmintrin.h>
 #define ORVANEL_ENGINE_SSE2 1
#else
 #define ORVANEL_ENGINE_SSE2 0
#endif

namespace
{
    //==============================================================================
    // The engine's tuning. Times in seconds or ms as named, rates in Hz, the rest plain factors.

    /** Smoother ramps (s). */
    constexpr double lfoRateSeconds = 0.09, sideModulationSeconds = 0.015, depthSeconds = 0.065,
                     detuneSeconds = 0.085, reactFastSeconds = 0.06, reactSlowSeconds = 0.14, spaceSeconds = 0.11,
                     swirlSeconds = 0.085, panSeconds = 0.02, levelSeconds = 0.02, powerSeconds = 0.035,
                     phaseSeconds = 0.035, voskSeconds = 0.08, delayTimeSeconds = 0.025, swirlCrossfadeSeconds = 0.055,
                     spaceJumpDipSeconds = 0.025, duckSeconds = 0.01, stereoOffsetSeconds = 0.04,
                     feedbackAmountSeconds = 0.14, waveformMorphSeconds = 0.025, voiceRampSeconds = 0.025;

    /** The LFO rate (Hz) and the smallest move of it that re-targets its smoother. */
    constexpr float lowestLfoHz = 0.01f, highestLfoHz = 50.0f, rateRetargetHz = 0.001f;
    /** Detune: cents = s (d) x (22 d + 2) with s the smoothstep, 24 at full detune; one octave is
        1200 cents. The voices' rates spread by 0.15 at no detune, 1 at full. */
    constexpr float detuneCentsPerAmount = 22.0f, detuneCentsBase = 2.0f, fullDetuneCents = 24.0f;
    constexpr float smoothstepSquare = 3.0f;
    constexpr float centsPerOctave = 1200.0f;
    constexpr float spreadPerDetune = 0.85f, spreadBase = 0.15f;
    /** The voices start within +-0.009 cycles of 0; held random values stay below 1. */
    constexpr float startPhaseSpread = 0.018f;
    constexpr float largestRandomUnit = 0.9999999f;
    /** Engine One's and Two's detune drift of the taps: a quarter or three quarters of a cycle
        ahead of voice 0 (cycles), up to 7 ms deep. */
    constexpr double engineOneSineShift = 0.25, engineTwoSineShift = 0.75;
    constexpr float sineOffsetMs = 7.0f;

    /** A space move beyond this (ms) dips the feedback; a swirl move beyond this crossfades. */
    constexpr float spaceJumpMs = 20.0f;
    constexpr float swirlStepLimit = 0.075f;
    /** -3 dB (10^-0.15) while the space knob is held and for 10 ms after. */
    constexpr float duckedGain = 0.70794578f;
    constexpr float duckHoldSeconds = 0.01f;

    /** How dense the engine plays: depth, vosk, vintage and width in these shares. */
    constexpr float densityPerDepth = 0.45f, densityPerVosk = 0.25f, densityPerVintage = 0.2f, densityPerWidth = 0.1f;
    /** Modulation depth: 20 ms at full depth, thinned by density, deepened by detune. */
    constexpr float depthRangeMs = 20.0f, depthThinning = 0.18f, depthPerDetune = 0.38f;
    /** The random waveform keeps each pair of voices at least this far apart. */
    constexpr float firstPairDistance = 0.22f, secondPairDistance = 0.18f, pairDistanceEpsilon = 0.0001f;
    /** Weight of the second voice pair: 0.25 .. 0.48, more with swirl and detune. */
    constexpr float pairBalanceBase = 0.25f, pairBalancePerSwirl = 0.14f, pairBalancePerDetune = 0.28f,
                    pairBalanceDetuneLimit = 0.35f, pairBalanceLowest = 0.25f, pairBalanceHighest = 0.48f;
    /** Pan sums: no pair's weights sum below this. */
    constexpr float panNormFloor = 0.001f;
    /** Side modulation: per swirl weights and detune on top of the waveform's own depth; the side
        sign follows sides beyond the threshold. */
    constexpr float sidePerW0 = 0.012f, sidePerW1 = 0.024f, sidePerDetune = 0.02f, sideSignThreshold = 0.00001f;
    /** The panned modulation stays within +-1.35. */
    constexpr float modulationLimit = 1.35f;
    /** Stereo offset (ms) between the taps: per swirl, the waveform, detune and vosk; a quarter
        of the difference of voices 2 and 3 swings it. */
    constexpr float offsetPerW0 = 0.1f, offsetPerW1 = 0.22f, offsetPerDetune = 0.22f, offsetPerVosk = 0.12f,
                    offsetSwing = 0.25f;
    /** Shortest read time (ms). */
    constexpr float shortestReadMs = 0.1f;

    /** The resting core's lanes: the four voice ramps side by side, and the side, stereo offset
        and tap smoothers; the law runs a sample behind the voices, the taps two behind the law
        (so that a step never waits for the one just before it). */
    constexpr int sideLane = 0, offsetLane = 1, tapLeftLane = 2, tapRightLane = 3;
    constexpr int lawRampLanes = (1 << sideLane) | (1 << offsetLane), tapRampLanes = (1 << tapLeftLane) | (1 << tapRightLane);
    constexpr int restingLawLag = 1, restingTapLag = 3;

    /** Feedback: dipped by 65 % at a space jump, to 35 % while the transport starts (unless swirl
        is nearly full); rotated between the channels by 0.1 .. 0.22; the signal fed back stays
        below 0.92. */
    constexpr float maxFeedback = FeedbackLaw::maxFeedback;
    constexpr float spaceJumpFeedbackDip = 0.65f, transportStartFeedback = 0.35f, transportStartSwirlLimit = 0.99f;
    constexpr float rotationBase = 0.12f, rotationPerW2 = 0.04f, rotationPerW3 = 0.06f, rotationLowest = 0.1f,
                    rotationHighest = 0.22f;
    constexpr float feedbackSignalCap = 0.92f, feedbackPeakFloor = 0.000001f;
    /** The lines take 85 % of their own side and 15 % of the mid. */
    constexpr float directShare = 0.85f, midShare = 0.15f;
    /** A pan step of 1 turns the equal-power angle by a quarter of pi. */
    constexpr float panAngleStep = 0.25f;


    float clamp01 (float x) noexcept { return DspMath::clampOrLow (x, 0.0f, 1.0f); }

    /** Detune amount 0..1 in cents, before the engine's direction. */
    float detuneCentsOf (float d) noexcept
    {
        return (smoothstepSquare * d * d - 2.0f * d * d * d) * (detuneCentsPerAmount * d + detuneCentsBase);
    }

    float detuneCurveOf (float d) noexcept
    {
        return clamp01 (detuneCentsOf (d) / fullDetuneCents);
    }

    /** The engine's equal-power pan gains. */
    void equalPowerPan (float pan, float& left, float& right) noexcept
    {
        const auto angle = (pan + 1.0f) * DspMath::pi * panAngleStep;
        left = SineKernel::cosine (angle);
        right = SineKernel::sine (angle);
    }

    /** Normalised panned sums of the voice pairs (0, 1) and (2, 3): left and right weights of
        each voice and the pairs' summed tap offsets. */
    struct VoicePanning
    {
        float left[LfoShapes::numVoices], right[LfoShapes::numVoices];
        float leftNorm01, leftNorm23, rightNorm01, rightNorm23;
        float offsetLeft01, offsetLeft23, offsetRight01, offsetRight23;

        VoicePanning() noexcept
        {
            for (size_t i = 0; i < LfoShapes::numVoices; ++i)
            {
                left[i] = (1.0f - lfoVoiceConstants[i].pan) * 0.5f;
                right[i] = (1.0f + lfoVoiceConstants[i].pan) * 0.5f;
            }

            leftNorm01 = 1.0f / std::max (left[0] + left[1], panNormFloor);
            leftNorm23 = 1.0f / std::max (left[2] + left[3], panNormFloor);
            rightNorm01 = 1.0f / std::max (right[0] + right[1], panNormFloor);
            rightNorm23 = 1.0f / std::max (right[2] + right[3], panNormFloor);

            const auto off = [] (size_t i) { return lfoVoiceConstants[i].offsetMs; };
            offsetLeft01 = (left[0] * off (0) + left[1] * off (1)) * leftNorm01;
            offsetLeft23 = (left[2] * off (2) + left[3] * off (3)) * leftNorm23;
            offsetRight01 = (right[0] * off (0) + right[1] * off (1)) * rightNorm01;
            offsetRight23 = (right[2] * off (2) + right[3] * off (3)) * rightNorm23;
        }
    };

    const VoicePanning voicePanning;

    /** The voices' panned sums, left and right, with the second pair weighted by g. */
    struct PannedVoices
    {
        float left, right;
    };

    forcedinline PannedVoices panVoices (float y0, float y1, float y2, float y3, float g) noexcept
    {
        const auto& vp = voicePanning;
        const float u[LfoShapes::numVoices] = { y0 * lfoVoiceConstants[0].gain, y1 * lfoVoiceConstants[1].gain,
                                               y2 * lfoVoiceConstants[2].gain, y3 * lfoVoiceConstants[3].gain };
        return { (vp.left[0] * u[0] + vp.left[1] * u[1]) * vp.leftNorm01 * (1.0f - g)
                     + (vp.left[2] * u[2] + vp.left[3] * u[3]) * vp.leftNorm23 * g,
                 (vp.right[0] * u[0] + vp.right[1] * u[1]) * vp.rightNorm01 * (1.0f - g)
                     + (vp.right[2] * u[2] + vp.right[3] * u[3]) * vp.rightNorm23 * g };
    }

    /** How far the side modulation swings with voices 2 and 3 for a waveform, swirl and detune. */
    float sideDepthOf (int waveform, const DspMath::SwirlWeights& w, float detuneCurve) noexcept
    {
        return LfoShapes::lfoSideDepth (waveform) + sidePerW0 * w.w0 + sidePerW1 * w.w1 + sidePerDetune * detuneCurve;
    }

    /** The side modulation's target for one sample. */
    float sideTargetOf (float sideDepth, float y2, float y3, const PannedVoices& p) noexcept
    {
        return sideDepth * (y2 - y3) * 0.5f + (p.left - p.right) * 0.5f;
    }

    /** The side modulation's target for one sample of panned voices; its sign follows it once
        past the threshold. */
    forcedinline float followSide (const PannedVoices& panned, float y2, float y3, float sideDepth, float& sign) noexcept
    {
        const auto sideValue = sideTargetOf (sideDepth, y2, y3, panned);

        if (std::abs (sideValue) > sideSignThreshold)
            sign = sideValue >= 0.0f ? 1.0f : -1.0f;

        return sideValue;
    }

    /** The law's voice inputs for one sample: the two channels' modulation split from the mid by
        the smoothed side h. */
    forcedinline void splitModulation (CoreDelayInputs& law, const PannedVoices& panned, float h,
                                       float y0, float y1, float y2, float y3) noexcept
    {
        const auto mid = (panned.left + panned.right) * 0.5f;
        law.modLeft = std::clamp (mid + h, -modulationLimit, modulationLimit);
        law.modRight = std::clamp (mid - h, -modulationLimit, modulationLimit);
        law.y0 = y0;
        law.y1 = y1;
        law.y2 = y2;
        law.y3 = y3;
    }

    /** One sample of the voices' shapes into the delay-time law: panned, their side modulation
        smoothed, and the two channels' modulation split from the mid by it. */
    forcedinline void modulateLaw (CoreDelayInputs& law, float y0, float y1, float y2, float y3, float g, float sideDepth,
                                   ChorusEngine::Smoother& side, float& sign) noexcept
    {
        const auto panned = panVoices (y0, y1, y2, y3, g);
        side.setTargetValue (followSide (panned, y2, y3, sideDepth, sign));
        splitModulation (law, panned, side.getNextValue(), y0, y1, y2, y3);
    }

    /** The stereo offset per unit of (y2 - y3) x its swing, in samples. */
    float stereoScaleOf (int waveform, const DspMath::SwirlWeights& w, float detuneCurve, float vosk, float samplesPerMs) noexcept
    {
        return (offsetPerW0 * w.w0 + LfoShapes::lfoStereoOffsetMs (waveform) + offsetPerW1 * w.w1
                + offsetPerDetune * detuneCurve + offsetPerVosk * vosk)
               * samplesPerMs;
    }

    /** Pushes two values of a pair apart until they are at least minDistance apart, so that the
        Random waveform never collapses a stereo pair into one tap. */
    void separatePair (float& a, float& b, float minDistance, float fallbackDirection) noexcept
    {
        const auto distance = std::abs (a - b);

        if (distance >= minDistance)
            return;

        const auto direction = distance > pairDistanceEpsilon ? (a - b >= 0.0f ? 1.0f : -1.0f) : fallbackDirection;
        const auto shift = (minDistance - distance) * 0.5f * direction;
        a = std::clamp (a + shift, -1.0f, 1.0f);
        b = std::clamp (b - shift, -1.0f, 1.0f);
    }

    /** +3 dB on the mean of the two vosk units (10^0.15 in single precision). */
    const float voskGain = ExpKernel::pow10 (0.15f);

    std::array<float, DspMath::numSwirlWeights> voskWeights (float swirl) noexcept
    {
        const auto w = DspMath::swirlWeights (swirl);
        return { w.w0, w.w1, w.w2, w.w3 };
    }

    float nextRandomUnit (juce::Random* random) noexcept
    {
        return random != nullptr ? std::min (random->nextFloat(), largestRandomUnit) : 0.5f;
    }
}

//==============================================================================
std::array<float, LfoShapes::numWaveforms> EngineSetup::makeLfoSmoothingCoefficients (float sampleRate) noexcept
{
    std::array<float, LfoShapes::numWaveforms> coefficients {};

    for (int w = 0; w < LfoShapes::numWaveforms; ++w)
        coefficients[(size_t) w] = ExpKernel::expOf (-1.0f / (LfoShapes::lfoSmoothingSeconds (w) * std::max (sampleRate, 1.0f)));

    return coefficients;
}

//==============================================================================
ChorusEngine::ChorusEngine() noexcept
{
    for (size_t v = 0; v < lfoVoices.size(); ++v)
    {
        lfoVoices[v].rateMultiplier = lfoVoiceConstants[v].rateMultiplier;
        lfoVoices[v].gain = lfoVoiceConstants[v].gain;
        lfoVoices[v].offsetMs = lfoVoiceConstants[v].offsetMs;
        lfoVoices[v].pan = lfoVoiceConstants[v].pan;
    }
}

void ChorusEngine::prepare (const EngineSetup& setup, int index)
{
    engineIndex = index;
    ownSettings = setup.own;
    sampleRate = std::max (setup.sampleRate, 1.0f);
    maxBlockSize = std::max (setup.maxBlockSize, 1);
    coreMaxDelaySamples = std::max (setup.coreMaxDelaySamples, 1);

    for (auto* line : { &coreDelayLeft, &coreDelayRight })
        if (line->getMaximumDelayInSamples() != coreMaxDelaySamples)
            line->setMaximumDelayInSamples (coreMaxDelaySamples);

    for (int w = 0; w < LfoShapes::numWaveforms; ++w)
        for (int v = 0; v < LfoShapes::numVoices; ++v)
        {
            voicePhaseOffsets[(size_t) w][(size_t) v] = LfoShapes::lfoPhaseOffset (w, engineIndex, v);
            voiceSigns[(size_t) w][(size_t) v] = LfoShapes::lfoVoiceSign (w, v);
        }

    prepareWorkBuffer (coreBuffer, 2, maxBlockSize);

    voskUnits.prepare (sampleRate, maxBlockSize, voskWeights (parameter (swirlParam)));
    weave.setSharedScratch (setup.weaveScratch);
    weave.prepare (sampleRate, maxBlockSize, coreMaxDelaySamples, engineIndex);

    resetState (setup, true);
}

void ChorusEngine::reset (const EngineSetup& setup) noexcept
{
    ownSettings = setup.own;
    resetState (setup, false);
}

void ChorusEngine::resetState (const EngineSetup& setup, bool recomputeRate) noexcept
{
    random = setup.random;
    lfoSmoothingCoefficients = setup.lfoSmoothingCoefficients;
    const double rate = sampleRate;

    resetWaveformAndVoices();
    incrementRate = -1.0f;

    if (recomputeRate)
    {
        lfoRateHz.reset (rate, lfoRateSeconds);
        updateLfoRate (setup.hostBpm, true);
        lfoRateHz.setCurrentAndTargetValue (std::max (lfoRateHz.getTargetValue(), lowestLfoHz));
    }

    sideModulation.reset (rate, sideModulationSeconds);
    sideModulation.setCurrentAndTargetValue (LfoShapes::lfoSideDepth (currentWaveform));
    sideSign = 1.0f;

    const auto startAt = [rate] (Smoother& s, double seconds, float value)
    {
        s.reset (rate, seconds);
        s.setCurrentAndTargetValue (value);
    };

    const auto space = parameter (spaceParam);
    const auto swirl = parameter (swirlParam);

    startAt (depthSmoother, depthSeconds, parameter (depthParam));
    startAt (detuneSmoother, detuneSeconds, parameter (detuneParam));
    startAt (reactFastSmoother, reactFastSeconds, parameter (reactParam));
    startAt (reactSlowSmoother, reactSlowSeconds, parameter (reactParam));
    startAt (spaceSmoother, spaceSeconds, space);
    startAt (swirlSmoother, swirlSeconds, swirl);
    startAt (panSmoother, panSeconds, parameter (panParam));
    startAt (levelSmoother, levelSeconds, parameter (levelParam));
    startAt (powerSmoother, powerSeconds, parameter (powerParam) < 0.5f ? 0.0f : 1.0f);
    startAt (phaseSmoother, phaseSeconds, parameter (phaseParam) > 0.5f ? -1.0f : 1.0f);
    startAt (voskSmoother, voskSeconds, parameter (voskParam) > 0.5f ? 1.0f : 0.0f);

    // Core delay
    coreDelayLeft.reset();
    coreDelayRight.reset();
    const auto spaceSamples = space * sampleRate / DspMath::msPerSecond;

    for (auto* s : { &delayTimeLeft, &delayTimeRight, &nextDelayTimeLeft, &nextDelayTimeRight })
        startAt (*s, delayTimeSeconds, spaceSamples);

    swirlSettled = swirlNext = swirlRaw = clamp01 (swirl);
    swirlCrossfading = false;
    startAt (swirlCrossfade, swirlCrossfadeSeconds, 1.0f);
    lastSpaceMs = space;
    startAt (spaceJumpDip, spaceJumpDipSeconds, 0.0f);
    startAt (duckGain, duckSeconds, 1.0f);
    duckCountdown = 0;
    startAt (stereoOffset, stereoOffsetSeconds, 0.0f);

    const auto w = DspMath::swirlWeights (swirlSmoother.getCurrentValue());
    startAt (feedbackAmount, feedbackAmountSeconds, FeedbackLaw::amount (w));

    voskUnits.reset (voskWeights (swirlSmoother.getCurrentValue()));
    weave.reset();

    levelRampingAtBlockStart = false;
    blockLevelGain = DspMath::decibelsToGainFloored (levelSmoother.getCurrentValue());
    equalPowerPan (panSmoother.getCurrentValue(), panLeftGain, panRightGain);
}

void ChorusEngine::resetWaveformAndVoices() noexcept
{
    const auto w = getSelectedWaveform();
    currentWaveform = previousWaveform = targetWaveform = w;
    waveformMorph.reset ((double) sampleRate, waveformMorphSeconds);
    waveformMorph.setCurrentAndTargetValue (1.0f);
    waveformMorphing = false;

    for (int v = 0; v < LfoShapes::numVoices; ++v)
    {
        auto& voice = lfoVoices[(size_t) v];
        const auto r = nextRandomUnit (random);
        voice.phase = DspMath::wrapPhase ((double) ((r - 0.5f) * startPhaseSpread));
        voice.heldRandom = 2.0f * nextRandomUnit (random) - 1.0f;

        // The Random waveform starts from the sine at the same phase.
        const auto start = LfoShapes::lfoVoiceSign (w, v)
                           * LfoShapes::evalLfoShape (w, voice.phase + LfoShapes::lfoPhaseOffset (w, engineIndex, v));
        voice.ramp.reset ((double) sampleRate, voiceRampSeconds);
        voice.ramp.setCurrentAndTargetValue (start);
        voice.output = start;
    }
}

//==============================================================================
float ChorusEngine::getRateControl() const noexcept
{
    return clamp01 (parameter (timeParam) > 0.5f ? parameter (rateBpmParam) : parameter (rateParam));
}

float ChorusEngine::computeUndetunedRateHz (double hostBpm) const noexcept
{
    const auto control = getRateControl();
    return parameter (timeParam) > 0.5f ? LfoShapes::divisionToHz (hostBpm, rateBpmIndexFromNormalised (control))
                                        : rateNormalisedToHz (control);
}

float ChorusEngine::computeLfoRateHz (double hostBpm) const noexcept
{
    auto hz = computeUndetunedRateHz (hostBpm);

    const auto d = clamp01 (parameter (detuneParam));

    if (d > 0.0f)
    {
        const auto cents = detuneCentsOf (d);
        hz *= ExpKernel::pow2 ((engineIndex == 0 ? -cents : cents) / centsPerOctave);
    }

    return DspMath::clampOrLow (hz, lowestLfoHz, highestLfoHz);
}

void ChorusEngine::updateLfoRate (double hostBpm, bool force) noexcept
{
    const auto hz = computeLfoRateHz (hostBpm);

    if (force || std::abs (hz - lfoRateHz.getTargetValue()) > rateRetargetHz)
        lfoRateHz.setTargetValue (hz);
}

//==============================================================================
void ChorusEngine::beginBlock (const EngineBlockContext& context) noexcept
{
    ownSettings = context.own;
    const auto spaceHeld = context.spaceHeld != nullptr && context.spaceHeld->load (std::memory_order_relaxed);
    const auto swirlHeld = context.swirlHeld != nullptr && context.swirlHeld->load (std::memory_order_relaxed);

    detuneSmoother.setTargetValue (parameter (detuneParam));
    updateLfoRate (context.hostBpm, false);
    followWaveformSelection();
    setControlTargets();
    followSpaceTarget (spaceHeld);
    followSwirlTarget (swirlHeld);

    const auto w = DspMath::swirlWeights (swirlSmoother.getCurrentValue());
    feedbackAmount.setTargetValue (FeedbackLaw::amount (w));

    if (spaceHeld)
        duckCountdown = std::max (1, juce::roundToInt (duckHoldSeconds * sampleRate));

    voskUnits.setTargets ({ w.w0, w.w1, w.w2, w.w3 });
    weave.setBlockTargets (reactSlowSmoother.getCurrentValue(), computeUndetunedRateHz (context.hostBpm),
                           context.numChannels > 1 && ! context.monoLayout);

    levelRampingAtBlockStart = levelSmoother.isSmoothing();
    blockLevelGain = DspMath::decibelsToGainFloored (levelSmoother.getCurrentValue());

    if (! panSmoother.isSmoothing())
        equalPowerPan (panSmoother.getCurrentValue(), panLeftGain, panRightGain);
}

int ChorusEngine::getSelectedWaveform() const noexcept
{
    return LfoShapes::clampWaveform (juce::roundToInt (parameter (waveformParam)));
}

void ChorusEngine::followWaveformSelection() noexcept
{
    const auto selected = getSelectedWaveform();

    if (selected != targetWaveform)
    {
        previousWaveform = currentWaveform;
        targetWaveform = selected;
        waveformMorph.setCurrentAndTargetValue (0.0f);
        waveformMorph.setTargetValue (1.0f);
        waveformMorphing = true;
    }
}

void ChorusEngine::setControlTargets() noexcept
{
    depthSmoother.setTargetValue (parameter (depthParam));
    reactFastSmoother.setTargetValue (parameter (reactParam));
    reactSlowSmoother.setTargetValue (parameter (reactParam));
    panSmoother.setTargetValue (parameter (panParam));
    levelSmoother.setTargetValue (parameter (levelParam));
    powerSmoother.setTargetValue (parameter (powerParam) < 0.5f ? 0.0f : 1.0f);
    phaseSmoother.setTargetValue (parameter (phaseParam) > 0.5f ? -1.0f : 1.0f);
    voskSmoother.setTargetValue (parameter (voskParam) > 0.5f ? 1.0f : 0.0f);
}

void ChorusEngine::followSpaceTarget (bool spaceHeld) noexcept
{
    // A jump of the space time (preset, automation) would smear the feedback through the moving
    // taps: dip the feedback while the space glides. A held knob moves in small steps instead.
    const auto space = parameter (spaceParam);
    const auto jump = ! spaceHeld && std::abs (space - lastSpaceMs) > spaceJumpMs;
    spaceSmoother.setTargetValue (space);
    lastSpaceMs = space;
    spaceJumpDip.setTargetValue (jump ? 1.0f : 0.0f);
}

void ChorusEngine::followSwirlTarget (bool swirlHeld) noexcept
{
    // Swirl changes the whole tap layout: small moves are followed directly, large ones crossfade
    // between the old and the new layout; a held knob follows the smoothed value instead.
    const auto swirl = parameter (swirlParam);
    swirlRaw = clamp01 (swirl);
    swirlSmoother.setTargetValue (swirl);

    if (swirlHeld)
    {
        swirlSettled = swirlNext = swirlRaw;
        swirlCrossfading = false;
        swirlCrossfade.setCurrentAndTargetValue (1.0f);
    }
    else if (! swirlCrossfading)
    {
        if (std::abs (swirlRaw - swirlSettled) > swirlStepLimit)
        {
            swirlNext = swirlRaw;
            swirlCrossfade.setCurrentAndTargetValue (0.0f);
            swirlCrossfade.setTargetValue (1.0f);
            swirlCrossfading = true;
        }
        else
        {
            swirlSettled = swirlNext = swirlRaw;
        }
    }
}

//==============================================================================
float ChorusEngine::voiceValue (int w, int v, double phase) const noexcept
{
    if (w == LfoShapes::randomWave)
        return lfoVoices[(size_t) v].heldRandom;

    // Phase and offset both lie in [0, 1): one subtraction reduces their sum exactly.
    auto x = phase + (double) voicePhaseOffsets[(size_t) w][(size_t) v];
    x = x >= 1.0 ? x - 1.0 : x;
    return voiceSigns[(size_t) w][(size_t) v] * LfoShapes::evalReducedLfoShape (w, (float) x);
}

double ChorusEngine::voicePhaseIncrement (int v, float rateHz, float spread) const noexcept
{
    return (double) (((lfoVoices[(size_t) v].rateMultiplier - 1.0f) * spread + 1.0f) * rateHz) / (double) sampleRate;
}

float ChorusEngine::tickLfoVoice (int v, float rateHz, float morph, float spread) noexcept
{
    return advanceVoice (v, voicePhaseIncrement (v, rateHz, spread), morph,
                         lfoSmoothingCoefficients[(size_t) LfoShapes::clampWaveform (effectiveWaveform())]);
}

inline float ChorusEngine::advanceVoice (int v, double increment, float morph, float smoothing) noexcept
{
    auto& voice = lfoVoices[(size_t) v];

    const auto oldPhase = voice.phase;
    auto phase = oldPhase + increment;
    // Steps are far below a cycle: one subtraction wraps exactly as x - floor (x) would.
    if (phase >= 1.0)
        phase = phase < 2.0 ? phase - 1.0 : DspMath::wrapPhase (phase);
    voice.phase = phase;

    constexpr auto randomWave = LfoShapes::randomWave;

    if (phase < oldPhase
        && (currentWaveform == randomWave || previousWaveform == randomWave || targetWaveform == randomWave))
        voice.heldRandom = 2.0f * nextRandomUnit (random) - 1.0f;

    float target;

    if (waveformMorphing)
    {
        const auto from = voiceValue (previousWaveform, v, phase);
        target = from + (voiceValue (targetWaveform, v, phase) - from) * morph;
    }
    else
    {
        target = voiceValue (currentWaveform, v, phase);
    }

    voice.ramp.setTargetValue (target);
    const auto u = voice.ramp.getNextValue();
    voice.output = (voice.output - u) * smoothing + u;
    return voice.output;
}

//==============================================================================
// The per-sample parts below are inlined into the sample loop: a call per sample would
// cost more than the split gains.
forcedinline ChorusEngine::CoreControls ChorusEngine::advanceLfoStage (const CoreBlockConstants& block) noexcept
{
    auto c = nextControls (block);
    advanceVoices (block, c);
    return c;
}

forcedinline ChorusEngine::CoreControls ChorusEngine::nextControls (const CoreBlockConstants& block) noexcept
{
    CoreControls c;
    auto& law = lfoOutputs;

    // Detune first: the depth below needs this sample's curve.
    const auto d = clamp01 (detuneSmoother.getNextValue());

    if (! (d == lastDetune))
    {
        lastDetune = d;
        lastDetuneCurve = detuneCurveOf (d);
    }

    c.detuneCurve = lastDetuneCurve;
    const auto detuneCurve = c.detuneCurve;

    const auto depth = depthSmoother.getNextValue();
    const auto spaceSamples = spaceSmoother.getNextValue() * block.samplesPerMs;
    c.dip = spaceJumpDip.getNextValue();
    c.swirl = clamp01 (swirlSmoother.getNextValue());
    c.weights = smoothedSwirlWeights.get (c.swirl);

    c.density = clamp01 (densityPerDepth * depth + densityPerVosk * block.vosk + densityPerVintage * block.vintage
                         + densityPerWidth * block.width);
    law.depthSamples = (1.0f - depthThinning * c.density) * (1.0f + depthPerDetune * detuneCurve) * depth * depthRangeMs
                       * block.samplesPerMs;
    law.spaceSamples = spaceSamples;
    law.detuneCurve = detuneCurve;

    // LFO voices
    const auto rate = DspMath::clampOrLow (lfoRateHz.getNextValue(), lowestLfoHz, highestLfoHz);
    const auto morph = waveformMorphing ? waveformMorph.getNextValue() : 1.0f;
    const auto spread = spreadPerDetune * detuneCurve + spreadBase;

    // The voices' phase steps only change while the rate or the detune moves.
    if (! (rate == incrementRate && spread == incrementSpread))
    {
        incrementRate = rate;
        incrementSpread = spread;

        for (int v = 0; v < LfoShapes::numVoices; ++v)
            voiceIncrements[(size_t) v] = voicePhaseIncrement (v, rate, spread);
    }

    c.morph = morph;
    c.smoothing = lfoSmoothingCoefficients[(size_t) LfoShapes::clampWaveform (effectiveWaveform())];
    return c;
}

forcedinline void ChorusEngine::advanceVoices (const CoreBlockConstants& block, CoreControls& c) noexcept
{
    auto& law = lfoOutputs;
    const auto detuneCurve = c.detuneCurve;
    float y[LfoShapes::numVoices];
    for (int v = 0; v < LfoShapes::numVoices; ++v)
        y[v] = advanceVoice (v, voiceIncrements[(size_t) v], c.morph, c.smoothing);

    auto sinePhase = lfoVoices[0].phase + block.engineSineShift;
    sinePhase = sinePhase >= 1.0 ? sinePhase - 1.0 : sinePhase;
    law.sineOffset = SineKernel::sine (DspMath::twoPi * (float) sinePhase) * sineOffsetMs * block.samplesPerMs * detuneCurve;

    if (waveformMorphing && ! waveformMorph.isSmoothing())
    {
        currentWaveform = previousWaveform = targetWaveform;
        waveformMorphing = false;
    }

    c.waveform = effectiveWaveform();

    if (c.waveform == LfoShapes::randomWave)
    {
        separatePair (y[0], y[1], firstPairDistance, sideSign);
        separatePair (y[2], y[3], secondPairDistance, -sideSign);
    }

    panVoicesIntoLaw (y, c);
}

float ChorusEngine::pairBalance (const CoreControls& c) noexcept
{
    return std::clamp (pairBalancePerSwirl * c.weights.w1 + pairBalanceBase
                           + std::clamp (pairBalancePerDetune * c.detuneCurve, 0.0f, pairBalanceDetuneLimit),
                       pairBalanceLowest, pairBalanceHighest);
}

forcedinline void ChorusEngine::panVoicesIntoLaw (const float (&y)[LfoShapes::numVoices], const CoreControls& c) noexcept
{
    auto& law = lfoOutputs;
    const auto& vp = voicePanning;
    const auto g = pairBalance (c);
    law.offsetLeftMs = vp.offsetLeft01 * (1.0f - g) + vp.offsetLeft23 * g;
    law.offsetRightMs = vp.offsetRight01 * (1.0f - g) + vp.offsetRight23 * g;
    modulateLaw (law, y[0], y[1], y[2], y[3], g, sideDepthOf (c.waveform, c.weights, c.detuneCurve), sideModulation, sideSign);
}

forcedinline ChorusEngine::CoreTaps ChorusEngine::nextCoreTaps (const EngineBlockContext& context, const CoreBlockConstants& block,
                                                   const CoreControls& c) noexcept
{
    const auto& law = lfoOutputs;
    const auto& sw = c.weights;
    CoreTaps taps;

    const auto swirlHeld = context.swirlHeld != nullptr && context.swirlHeld->load (std::memory_order_relaxed);
    taps.swirlHeld = swirlHeld;
    taps.crossfading = swirlCrossfading && ! swirlHeld;
    CoreDelayTimes settled, next;

    if (taps.crossfading)
    {
        taps.fade = DspMath::smoothstep (swirlCrossfade.getNextValue());
        settled = computeCoreDelayTimes (law, settledSwirlWeights.get (swirlSettled));
        next = computeCoreDelayTimes (law, nextSwirlWeights.get (swirlNext));
    }
    else
    {
        settled = next = computeCoreDelayTimes (law, swirlHeld ? sw : settledSwirlWeights.get (swirlSettled));
    }

    // The stereo offset pushes the two taps apart, more for sharper waveforms.
    if (block.stereo)
    {
        stereoOffset.setTargetValue (stereoScaleOf (c.waveform, sw, c.detuneCurve, block.vosk, block.samplesPerMs)
                                     * (law.y2 - law.y3) * offsetSwing);
        const auto e = stereoOffset.getNextValue();
        settled.left = DspMath::clampOrLow (settled.left + e, law.minSamples, law.maxSamples);
        settled.right = DspMath::clampOrLow (settled.right - e, law.minSamples, law.maxSamples);
        next.left = DspMath::clampOrLow (next.left + e, law.minSamples, law.maxSamples);
        next.right = DspMath::clampOrLow (next.right - e, law.minSamples, law.maxSamples);
    }
    else
    {
        stereoOffset.setTargetValue (0.0f);
        stereoOffset.getNextValue();
    }

    delayTimeLeft.setTargetValue (settled.left);
    delayTimeRight.setTargetValue (settled.right);
    taps.left = DspMath::clampOrLow (delayTimeLeft.getNextValue(), law.minSamples, law.maxSamples);
    taps.right = DspMath::clampOrLow (delayTimeRight.getNextValue(), law.minSamples, law.maxSamples);
    taps.nextLeft = next.left;
    taps.nextRight = next.right;
    return taps;
}

forcedinline void ChorusEngine::readBothTaps (float tL, float tR, float& outL, float& outR) noexcept
{
    // Both reads in one four-lane step (the pair twice): popSample's values, half the work.
    constexpr int lanes = 4;
    const auto left = coreDelayLeft.locate (tL);
    const auto right = coreDelayRight.locate (tR);
    const CoreDelayLine::Tap located[lanes] = { left, right, left, right };
    float values[lanes];
    CoreDelayLine::interpolate (located, values, lanes);
    coreDelayLeft.advanceReadPointer();
    coreDelayRight.advanceReadPointer();
    outL = values[0];
    outR = values[1];
}

forcedinline void ChorusEngine::readCoreTaps (const CoreTaps& taps, float& outL, float& outR) noexcept
{
    const auto& law = lfoOutputs;
    const auto tL = taps.left, tR = taps.right;

    if (! taps.crossfading)
    {
        readBothTaps (tL, tR, outL, outR);
        nextDelayTimeLeft.setCurrentAndTargetValue (tL);
        nextDelayTimeRight.setCurrentAndTargetValue (tR);
    }
    else
    {
        nextDelayTimeLeft.setTargetValue (taps.nextLeft);
        nextDelayTimeRight.setTargetValue (taps.nextRight);
        const auto nL = DspMath::clampOrLow (nextDelayTimeLeft.getNextValue(), law.minSamples, law.maxSamples);
        const auto nR = DspMath::clampOrLow (nextDelayTimeRight.getNextValue(), law.minSamples, law.maxSamples);

        // Equal power: the two tap sets are decorrelated, so their powers add.
        const auto c = SineKernel::cosine (taps.fade * DspMath::halfPi);
        const auto s = SineKernel::sine (taps.fade * DspMath::halfPi);
        const auto oldL = coreDelayLeft.popSample (tL, false);
        const auto oldR = coreDelayRight.popSample (tR, false);
        outL = coreDelayLeft.popSample (nL, true) * s + oldL * c;
        outR = coreDelayRight.popSample (nR, true) * s + oldR * c;

        if (! swirlCrossfade.isSmoothing())
        {
            swirlSettled = swirlNext;
            swirlCrossfading = false;
            delayTimeLeft.setCurrentAndTargetValue (nL);
            nextDelayTimeLeft.setCurrentAndTargetValue (nL);
            delayTimeRight.setCurrentAndTargetValue (nR);
            nextDelayTimeRight.setCurrentAndTargetValue (nR);
        }
    }

    if (taps.swirlHeld)
        swirlSettled = swirlNext = swirlRaw;
}

forcedinline float ChorusEngine::nextDuckGain (const EngineBlockContext& context) noexcept
{
    // Ducking while the space knob is held: sweeping the taps through the line is loud.
    float duckTarget = 1.0f;

    if (context.spaceHeld != nullptr && context.spaceHeld->load (std::memory_order_relaxed))
    {
        duckTarget = duckedGain;
    }
    else
    {
        if (duckCountdown > 0)
            --duckCountdown;

        if (duckCountdown > 0)
            duckTarget = duckedGain;
    }

    duckGain.setTargetValue (duckTarget);
    return duckGain.getNextValue();
}

forcedinline float ChorusEngine::feedbackGain (const CoreControls& c, bool transportDip) noexcept
{
    const auto f = std::clamp (feedbackAmount.getNextValue() * FeedbackLaw::densityScale (c.density)
                                   * (1.0f - spaceJumpFeedbackDip * c.dip)
                                   * ((transportDip && c.swirl < transportStartSwirlLimit) ? transportStartFeedback : 1.0f),
                               0.0f, maxFeedback);

    if (! (c.swirl == rotationSwirl))
    {
        const auto& sw = c.weights;
        rotationSwirl = c.swirl;
        rotationSin = std::clamp (rotationBase + rotationPerW2 * sw.w2 + rotationPerW3 * sw.w3, rotationLowest, rotationHighest);
        rotationCos = std::sqrt (std::max (1.0f - rotationSin * rotationSin, 0.0f));
        rotationDrive = FeedbackLaw::drive (sw);
    }

    return f;
}

forcedinline void ChorusEngine::feedbackWrites (float inLeft, float inRight, float outL, float outR, float f,
                                                float& writeLeft, float& writeRight) const noexcept
{
    // Feedback: rotated between the channels and saturated harder at high swirl.
    const auto sn = rotationSin;
    const auto cs = rotationCos;
    const auto drive = rotationDrive;
    auto fbL = DspMath::padeTanh ((outR * sn + outL * cs) * drive);
    auto fbR = DspMath::padeTanh ((outR * cs - outL * sn) * drive);
    const auto peak = std::max (std::abs (fbL), std::abs (fbR)) * f;

    // Scaling by 1 changes nothing: no branch for the noise-like crossings of the cap to mislead.
    const auto capped = feedbackSignalCap / std::max (peak, feedbackPeakFloor);
    const auto scale = peak > feedbackSignalCap ? capped : 1.0f;
    fbL *= scale;
    fbR *= scale;

    const auto midIn = (inLeft + inRight) * 0.5f * midShare;
    writeLeft = directShare * inLeft + midIn + fbL * f;
    writeRight = directShare * inRight + midIn + fbR * f;
}

forcedinline void ChorusEngine::pushWithFeedback (float inLeft, float inRight, float outL, float outR, float f) noexcept
{
    float writeLeft, writeRight;
    feedbackWrites (inLeft, inRight, outL, outR, f, writeLeft, writeRight);
    coreDelayLeft.pushSample (writeLeft);
    coreDelayRight.pushSample (writeRight);
}

void ChorusEngine::renderCore (const EngineBlockContext& context, const float* inL, const float* inR, int n) noexcept
{
    if (n <= 0 || coreBuffer.getNumSamples() < n || coreBuffer.getNumChannels() < 2)
        return;

    auto* coreL = coreBuffer.getWritePointer (0);
    auto* coreR = coreBuffer.getWritePointer (1);

    CoreBlockConstants block;
    block.stereo = context.numChannels > 1;
    block.samplesPerMs = sampleRate / DspMath::msPerSecond;
    block.vosk = voskSmoother.getCurrentValue();
    block.vintage = context.vintageAmount;
    block.width = context.monoLayout ? 0.0f : clamp01 (context.clampedWidth);
    block.engineSineShift = engineIndex == 0 ? engineOneSineShift : engineTwoSineShift;

    const auto minTime = shortestReadMs * block.samplesPerMs;
    const auto maxTime = (float) (coreMaxDelaySamples - 1);
    auto& law = lfoOutputs;
    law.samplesPerMs = block.samplesPerMs;
    law.minSamples = minTime;
    law.maxSamples = std::max (maxTime, minTime);

    if (restingCoreAllowed && controlsAtRest (context))
    {
        renderCoreAtRest (context, block, inL, inR, n);
        return;
    }

    for (int k = 0; k < n; ++k)
    {
        // A non-finite input would latch in the feedback loop for good: treat it as silence.
        auto inLeft = inL[k];
        auto inRight = inR[k];

        if (! std::isfinite (inLeft))  inLeft = 0.0f;
        if (! std::isfinite (inRight)) inRight = 0.0f;

        const auto controls = advanceLfoStage (block);
        const auto taps = nextCoreTaps (context, block, controls);

        float outL, outR;
        readCoreTaps (taps, outL, outR);

        const auto dg = nextDuckGain (context);
        coreL[k] = outL * dg;
        coreR[k] = outR * dg;

        pushWithFeedback (inLeft, inRight, outL, outR, feedbackGain (controls, context.transportStarting));
    }
}

bool ChorusEngine::controlsAtRest (const EngineBlockContext& context) const noexcept
{
    const auto held = [] (const std::atomic<bool>* flag) { return flag != nullptr && flag->load (std::memory_order_relaxed); };
    const auto moving = detuneSmoother.isSmoothing() || depthSmoother.isSmoothing() || spaceSmoother.isSmoothing()
                        || spaceJumpDip.isSmoothing() || swirlSmoother.isSmoothing() || lfoRateHz.isSmoothing()
                        || feedbackAmount.isSmoothing() || duckGain.isSmoothing();

    return ! moving && ! waveformMorphing && currentWaveform != LfoShapes::randomWave && ! swirlCrossfading
           && duckCountdown == 0 && duckGain.getTargetValue() == 1.0f
           && ! held (context.swirlHeld) && ! held (context.spaceHeld);
}

void ChorusEngine::renderCoreAtRest (const EngineBlockContext& context, const CoreBlockConstants& block,
                                     const float* inL, const float* inR, int n) noexcept
{
    // Every control smoother rests, so each sample would read the same controls, feedback gain
    // and fixed part of the delay-time law: they are worked out once. The voices, the moving
    // part of the law and the tap smoothers hear no audio: they run a chunk at a time, their
    // sines in lanes, ahead of the feedback loop through the lines.
    auto c = nextControls (block);
    c.waveform = effectiveWaveform();
    const auto f = feedbackGain (c, context.transportStarting);

    auto& law = lfoOutputs;
    const auto& vp = voicePanning;
    const auto g = pairBalance (c);
    law.offsetLeftMs = vp.offsetLeft01 * (1.0f - g) + vp.offsetLeft23 * g;
    law.offsetRightMs = vp.offsetRight01 * (1.0f - g) + vp.offsetRight23 * g;
    const auto fixedLaw = prepareCoreDelayLaw (law, settledSwirlWeights.get (swirlSettled));

    auto* coreL = coreBuffer.getWritePointer (0);
    auto* coreR = coreBuffer.getWritePointer (1);
    auto& chunk = restingChunk;

    for (int start = 0; start < n; start += RestingChunk::length)
    {
        const auto len = std::min (RestingChunk::length, n - start);
        restingVoices (block, c, len);
        restingTapTimes (block, c, fixedLaw, len);

        if (chunkReadsAheadOfWrites (len))
        {
            feedChunkReadingAhead (inL + start, inR + start, coreL + start, coreR + start, f, len);
        }
        else
        {
            for (int i = 0; i < len; ++i)
            {
                const auto k = start + i;
                const auto inLeft = std::isfinite (inL[k]) ? inL[k] : 0.0f;
                const auto inRight = std::isfinite (inR[k]) ? inR[k] : 0.0f;

                float outL, outR;
                readBothTaps (chunk.tapLeft[i], chunk.tapRight[i], outL, outR);
                coreL[k] = outL;
                coreR[k] = outR;
                pushWithFeedback (inLeft, inRight, outL, outR, f);
            }
        }

        nextDelayTimeLeft.setCurrentAndTargetValue (chunk.tapLeft[len - 1]);
        nextDelayTimeRight.setCurrentAndTargetValue (chunk.tapRight[len - 1]);
    }
}

bool ChorusEngine::chunkReadsAheadOfWrites (int len) const noexcept
{
    const auto& chunk = restingChunk;
    auto shortestLeft = chunk.tapLeft[0], longestLeft = shortestLeft;
    auto shortestRight = chunk.tapRight[0], longestRight = shortestRight;
    RangeKernel::widen (chunk.tapLeft, len, shortestLeft, longestLeft);
    RangeKernel::widen (chunk.tapRight, len, shortestRight, longestRight);

    return coreDelayLeft.allowsReadingAhead (shortestLeft, longestLeft, len)
           && coreDelayRight.allowsReadingAhead (shortestRight, longestRight, len);
}

void ChorusEngine::feedChunkReadingAhead (const float* inL, const float* inR, float* outL, float* outR, float f,
                                          int len) noexcept
{
    // No read of the chunk reaches what the chunk writes: every read first, in lanes, then the
    // feedback of each sample (which hears only its own reads), then every write.
    auto& chunk = restingChunk;
    coreDelayLeft.locateAhead (chunk.tapLeft, len, chunk.starts, chunk.fractions);
    LagrangeKernel::interpolate (coreDelayLeft.samples(), chunk.starts, chunk.fractions, outL, len);
    coreDelayRight.locateAhead (chunk.tapRight, len, chunk.starts, chunk.fractions);
    LagrangeKernel::interpolate (coreDelayRight.samples(), chunk.starts, chunk.fractions, outR, len);
    coreDelayLeft.advanceReadPointer (len);
    coreDelayRight.advanceReadPointer (len);

    for (int i = 0; i < len; ++i)
    {
        const auto inLeft = std::isfinite (inL[i]) ? inL[i] : 0.0f;
        const auto inRight = std::isfinite (inR[i]) ? inR[i] : 0.0f;
        feedbackWrites (inLeft, inRight, outL[i], outR[i], f, chunk.writeLeft[i], chunk.writeRight[i]);
    }

    coreDelayLeft.pushSamples (chunk.writeLeft, len);
    coreDelayRight.pushSamples (chunk.writeRight, len);
}

void ChorusEngine::restingVoices (const CoreBlockConstants& block, const CoreControls& c, int len) noexcept
{
    // What advanceVoice does for each sample of the chunk while no morph runs and no waveform is
    // the random one: the phases step, the shapes (sines in lanes), then each voice's ramp and
    // corner smoothing, the four voices side by side.
    auto& chunk = restingChunk;
    const auto w = currentWaveform;
    const auto isSine = LfoShapes::evaluatesAsSine (w);

    if (stepPhasesInLanes (block, len))
        shapeVoices (len);
    else
        stepVoicePhases (block, len);

    for (size_t v = 0; v < LfoShapes::numVoices; ++v)
    {
        auto* shape = chunk.shapes[v];
        if (isSine)
            SineKernel::sine (shape, shape, len);
        const auto sign = voiceSigns[(size_t) w][v];
        for (int i = 0; i < len; ++i)
            shape[i] = sign * shape[i];
    }

    SineKernel::sine (chunk.sineOffset, chunk.sineOffset, len);
    for (int i = 0; i < len; ++i)
        chunk.sineOffset[i] = chunk.sineOffset[i] * sineOffsetMs * block.samplesPerMs * c.detuneCurve;
}

void ChorusEngine::stepVoicePhases (const CoreBlockConstants& block, int len) noexcept
{
    // The phases step; a sine's shape is left as its argument, for the lanes to take.
    auto& chunk = restingChunk;
    const auto w = currentWaveform;
    const auto isSine = LfoShapes::evaluatesAsSine (w);

    for (size_t v = 0; v < LfoShapes::numVoices; ++v)
    {
        auto phase = lfoVoices[v].phase;
        const auto increment = voiceIncrements[v];
        const auto offset = (double) voicePhaseOffsets[(size_t) w][v];
        auto* shape = chunk.shapes[v];

        for (int i = 0; i < len; ++i)
        {
            phase += increment;
            if (phase >= 1.0)
                phase = phase < 2.0 ? phase - 1.0 : DspMath::wrapPhase (phase);

            auto x = phase + offset;
            x = x >= 1.0 ? x - 1.0 : x;
            shape[i] = isSine ? DspMath::twoPi * (float) x : LfoShapes::evalReducedLfoShape (w, (float) x);

            if (v == 0)
            {
                auto sinePhase = phase + block.engineSineShift;
                sinePhase = sinePhase >= 1.0 ? sinePhase - 1.0 : sinePhase;
                chunk.sineOffset[i] = DspMath::twoPi * (float) sinePhase;
            }
        }
        lfoVoices[v].phase = phase;
    }
}

void ChorusEngine::shapeVoices (int len) noexcept
{
    // What stepVoicePhases makes of each voice's phase (cycles): a shape, or the sine's argument.
    const auto w = currentWaveform;

    for (auto* shape : restingChunk.shapes)
    {
        if (LfoShapes::evaluatesAsSine (w))
            for (int i = 0; i < len; ++i)
                shape[i] = DspMath::twoPi * shape[i];
        else
            for (int i = 0; i < len; ++i)
                shape[i] = LfoShapes::evalReducedLfoShape (w, shape[i]);
    }
}

bool ChorusEngine::stepPhasesInLanes (const CoreBlockConstants& block, int len) noexcept
{
   #if ORVANEL_ENGINE_SSE2
    // stepVoicePhases up to each voice's phase in cycles, the four voices two to a register: each
    // phase steps in a loop of its own, and side by side the four loops cost one. With phases in
    // [0, 1) and steps below a cycle, each wrap is the one subtraction the scalar code makes (a
    // step that does not wrap subtracts 0, which changes nothing).
    for (size_t v = 0; v < LfoShapes::numVoices; ++v)
        if (! (lfoVoices[v].phase >= 0.0 && lfoVoices[v].phase < 1.0 && voiceIncrements[v] >= 0.0 && voiceIncrements[v] < 1.0))
            return false;

    auto& chunk = restingChunk;
    const auto& offsets = voicePhaseOffsets[(size_t) currentWaveform];
    const auto one = _mm_set1_pd (1.0);
    const auto wrapped = [one] (__m128d x) { return _mm_sub_pd (x, _mm_and_pd (_mm_cmpge_pd (x, one), one)); };
    // A phase wraps about once a cycle of the LFO: a branch the processor foresees keeps the wrap
    // off the loop the phase carries.
    const auto stepped = [one] (__m128d p, __m128d increment)
    {
        p = _mm_add_pd (p, increment);
        const auto wraps = _mm_cmpge_pd (p, one);
        return _mm_movemask_pd (wraps) != 0 ? _mm_sub_pd (p, _mm_and_pd (wraps, one)) : p;
    };
    auto p01 = _mm_setr_pd (lfoVoices[0].phase, lfoVoices[1].phase);
    auto p23 = _mm_setr_pd (lfoVoices[2].phase, lfoVoices[3].phase);
    const auto inc01 = _mm_setr_pd (voiceIncrements[0], voiceIncrements[1]);
    const auto inc23 = _mm_setr_pd (voiceIncrements[2], voiceIncrements[3]);
    const auto off01 = _mm_setr_pd ((double) offsets[0], (double) offsets[1]);
    const auto off23 = _mm_setr_pd ((double) offsets[2], (double) offsets[3]);

    for (int i = 0; i < len; ++i)
    {
        p01 = stepped (p01, inc01);
        p23 = stepped (p23, inc23);
        alignas (16) float x[4];
        _mm_store_ps (x, _mm_movelh_ps (_mm_cvtpd_ps (wrapped (_mm_add_pd (p01, off01))),
                                        _mm_cvtpd_ps (wrapped (_mm_add_pd (p23, off23)))));
        chunk.shapes[0][i] = x[0];
        chunk.shapes[1][i] = x[1];
        chunk.shapes[2][i] = x[2];
        chunk.shapes[3][i] = x[3];

        auto sinePhase = _mm_cvtsd_f64 (p01) + block.engineSineShift;
        sinePhase = sinePhase >= 1.0 ? sinePhase - 1.0 : sinePhase;
        chunk.sineOffset[i] = DspMath::twoPi * (float) sinePhase;
    }

    alignas (16) double phases[4];
    _mm_store_pd (phases, p01);
    _mm_store_pd (phases + 2, p23);
    for (size_t v = 0; v < LfoShapes::numVoices; ++v)
        lfoVoices[v].phase = phases[v];
    return true;
   #else
    juce::ignoreUnused (block, len);
    return false;
   #endif
}

/** restingTapTimes' three stages over one chunk: the four voice ramps and their corner
    smoothing; panVoicesIntoLaw, the moving part of the law and the stereo offset; the tap
    smoothers. Each smoother follows a new target every sample, a division in the loop that
    carries it: the stages run side by side, the law a sample behind the voices and the taps
    further behind, so that the four voice ramps take one four-lane step and the side, offset
    and two tap smoothers another, and the loops they carry overlap. */
struct ChorusEngine::RestingPipeline
{
    RestingChunk& chunk;
    const CoreDelayLaw& fixedLaw;
    float g, sideDepth, stereoScale, minTime, maxTime, smoothing;
    bool stereo;
    LinearRampLanes voiceRamps, lawRamps;
    float outputs[LfoShapes::numVoices];
    float sign;
    CoreDelayInputs in;

    forcedinline void stepVoices (int i) noexcept
    {
        auto& y = chunk.shapes;
        float u[LinearRampLanes::numLanes];
        voiceRamps.next (y[0][i], y[1][i], y[2][i], y[3][i], LinearRampLanes::allLanes, u);

        for (size_t v = 0; v < LfoShapes::numVoices; ++v)
        {
            outputs[v] = (outputs[v] - u[v]) * smoothing + u[v];
            y[v][i] = outputs[v];
        }
    }

    /** The law for sample j and the taps for sample t, each where its flag is set. */
    forcedinline void stepLawAndTaps (int j, int t, bool lawActive, bool tapsActive) noexcept
    {
        const auto& y = chunk.shapes;
        float sideTarget = 0.0f, offsetTarget = 0.0f, tapLeft = 0.0f, tapRight = 0.0f;
        PannedVoices panned {};

        if (lawActive)
        {
            panned = panVoices (y[0][j], y[1][j], y[2][j], y[3][j], g);
            sideTarget = followSide (panned, y[2][j], y[3][j], sideDepth, sign);
            offsetTarget = stereo ? stereoScale * (y[2][j] - y[3][j]) * offsetSwing : 0.0f;
        }

        if (tapsActive)
        {
            tapLeft = chunk.settledLeft[t];
            tapRight = chunk.settledRight[t];
        }

        float h[LinearRampLanes::numLanes];
        lawRamps.next (sideTarget, offsetTarget, tapLeft, tapRight,
                       (lawActive ? lawRampLanes : 0) | (tapsActive ? tapRampLanes : 0), h);

        if (lawActive)
        {
            splitModulation (in, panned, h[sideLane], y[0][j], y[1][j], y[2][j], y[3][j]);
            in.sineOffset = chunk.sineOffset[j];
            auto settled = evaluateCoreDelayLaw (fixedLaw, in);
            const auto e = h[offsetLane];

            if (stereo)
            {
                settled.left = DspMath::clampOrLow (settled.left + e, minTime, maxTime);
                settled.right = DspMath::clampOrLow (settled.right - e, minTime, maxTime);
            }

            chunk.settledLeft[j] = settled.left;
            chunk.settledRight[j] = settled.right;
        }

        if (tapsActive)
        {
            chunk.tapLeft[t] = DspMath::clampOrLow (h[tapLeftLane], minTime, maxTime);
            chunk.tapRight[t] = DspMath::clampOrLow (h[tapRightLane], minTime, maxTime);
        }
    }

    /** Sample i of the voices with the stages behind them, each only where it has a sample. */
    void stepAtEdge (int i, int len) noexcept
    {
        if (i < len)
            stepVoices (i);

        const auto j = i - restingLawLag, t = i - restingTapLag;
        stepLawAndTaps (j, t, j >= 0 && j < len, t >= 0);
    }

    void run (int len) noexcept
    {
        int i = 0;

        for (; i < std::min (len, restingTapLag); ++i)
            stepAtEdge (i, len);

        // Every stage has its sample here: no stage asks whether it runs.
        for (; i < len; ++i)
        {
            stepVoices (i);
            stepLawAndTaps (i - restingLawLag, i - restingTapLag, true, true);
        }

        for (; i < len + restingTapLag; ++i)
            stepAtEdge (i, len);
    }
};

void ChorusEngine::restingTapTimes (const CoreBlockConstants& block, const CoreControls& c, const CoreDelayLaw& fixedLaw,
                                    int len) noexcept
{
    auto& law = lfoOutputs;
    RestingPipeline p { restingChunk, fixedLaw, pairBalance (c), sideDepthOf (c.waveform, c.weights, c.detuneCurve),
                        stereoScaleOf (c.waveform, c.weights, c.detuneCurve, block.vosk, block.samplesPerMs),
                        law.minSamples, law.maxSamples, c.smoothing, block.stereo, {}, {}, {}, sideSign, law };

    const LinearRampLanes::Ramps voiceRamps { &lfoVoices[0].ramp, &lfoVoices[1].ramp, &lfoVoices[2].ramp, &lfoVoices[3].ramp };
    const LinearRampLanes::Ramps lawRamps { &sideModulation, &stereoOffset, &delayTimeLeft, &delayTimeRight };
    p.voiceRamps.load (voiceRamps);
    p.lawRamps.load (lawRamps);
    for (size_t v = 0; v < LfoShapes::numVoices; ++v)
        p.outputs[v] = lfoVoices[v].output;

    p.run (len);

    p.voiceRamps.store (voiceRamps);
    p.lawRamps.store (lawRamps);
    for (size_t v = 0; v < LfoShapes::numVoices; ++v)
        lfoVoices[v].output = p.outputs[v];
    sideSign = p.sign;
    law = p.in;   // what the law read last, as the sample-by-sample pass leaves it
}

//==============================================================================
void ChorusEngine::addOutputSample (float eL, float eR, float* wetLeft, float* wetRight, int index) noexcept
{
    const auto levelGain = levelRampingAtBlockStart ? DspMath::decibelsToGainFloored (levelSmoother.getNextValue())
                                                    : blockLevelGain;
    const auto polarity = phaseSmoother.getNextValue();
    const auto power = powerSmoother.getNextValue();

    if (panSmoother.isSmoothing())
        equalPowerPan (panSmoother.getNextValue(), panLeftGain, panRightGain);

    const auto gain = levelGain * polarity * power;
    const auto outL = panLeftGain * gain * eL;
    const auto outR = panRightGain * gain * eR;

    if (wetRight != nullptr)
    {
        wetLeft[index] += outL;
        wetRight[index] += outR;
    }
    else
    {
        wetLeft[index] += (outL + outR) * 0.5f;
    }
}

void ChorusEngine::renderOutput (int n, float* wetLeft, float* wetRight) noexcept
{
    if (n <= 0 || coreBuffer.getNumSamples() < n || voskUnits.voskInputA.getNumSamples() < n)
        return;

    const auto* coreL = coreBuffer.getReadPointer (0);
    const auto* coreR = coreBuffer.getReadPointer (1);

    // A vosk amount resting at 0 hears nothing of the units: they are only kept warm, and the
    // weave's input (unit A's buffer) is the core alone.
    voskResting = voskIdleSkipping && ! voskSmoother.isSmoothing() && voskSmoother.getTargetValue() == 0.0f;

    if (voskResting)
    {
        voskUnits.keepWarm (coreL, coreR, n);
        voskUnits.voskInputA.copyFrom (0, 0, coreL, n);
        voskUnits.voskInputA.copyFrom (1, 0, coreR, n);
        // Silent, so the sum below stays the core's (a buffer already clear is not cleared again).
        voskUnits.voskInputB.clear();
    }
    else
    {
        voskUnits.process (coreL, coreR, n);
    }

    weave.beginBlock (reactSlowSmoother.getCurrentValue(), reactFastSmoother.getCurrentValue(),
                      reactFastSmoother.isSmoothing(), spaceSmoother.getCurrentValue(),
                      detuneSmoother.getCurrentValue());

    // Core plus the vosk pair (their mean, +3 dB, faded by the vosk switch) goes into the weave;
    // unit A's buffer takes that sum, so the core output stays readable.
    auto* sumL = voskUnits.voskInputA.getWritePointer (0);
    auto* sumR = voskUnits.voskInputA.getWritePointer (1);
    const auto* unitBL = voskUnits.voskInputB.getReadPointer (0);
    const auto* unitBR = voskUnits.voskInputB.getReadPointer (1);
    auto* fastReact = weave.fastReactScratch();
    auto* slowReact = weave.slowReactScratch();

    // Resting smoothers give their targets at every step: such a loop runs in lanes.
    const auto voskMoving = voskSmoother.isSmoothing();
    const auto restingVosk = voskSmoother.getTargetValue();
    for (int k = 0; k < n; ++k)
    {
        const auto vb = voskMoving ? voskSmoother.getNextValue() : restingVosk;
        sumL[k] = coreL[k] + voskGain * vb * (sumL[k] + unitBL[k]) / 2.0f;
        sumR[k] = coreR[k] + voskGain * vb * (sumR[k] + unitBR[k]) / 2.0f;
    }

    for (auto [smoother, values] : { std::pair { &reactFastSmoother, fastReact }, { &reactSlowSmoother, slowReact } })
    {
        if (smoother->isSmoothing())
            for (int k = 0; k < n; ++k)
                values[k] = clamp01 (smoother->getNextValue());
        else
            std::fill (values, values + n, clamp01 (smoother->getTargetValue()));
    }

    weave.process (sumL, sumR, fastReact, slowReact, n);

    if (levelRampingAtBlockStart || phaseSmoother.isSmoothing() || powerSmoother.isSmoothing() || panSmoother.isSmoothing())
    {
        for (int k = 0; k < n; ++k)
            addOutputSample (sumL[k], sumR[k], wetLeft, wetRight, k);
        return;
    }

    // addOutputSample with every gain at rest.
    const auto gain = blockLevelGain * phaseSmoother.getTargetValue() * powerSmoother.getTargetValue();
    const auto left = panLeftGain, right = panRightGain;

    if (wetRight != nullptr)
    {
        for (int k = 0; k < n; ++k)
        {
            wetLeft[k] += left * gain * sumL[k];
            wetRight[k] += right * gain * sumR[k];
        }
    }
    else
    {
        for (int k = 0; k < n; ++k)
            wetLeft[k] += (left * gain * sumL[k] + right * gain * sumR[k]) * 0.5f;
    }
}
