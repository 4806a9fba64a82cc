#include "engine/ChorusEngine.h"

#include "engine/FeedbackLaw.h"
#include "engine/WorkBuffer.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/SineKernel.h"
#include "parameters/ParameterLaws.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float duckedGain = 0.70794578f;   // 10^-0.15: -3 dB while the space knob is held
    constexpr float maxFeedback = FeedbackLaw::maxFeedback;
    constexpr float feedbackSignalCap = 0.92f;

    float clamp01 (float x) noexcept { return DspMath::clampOrLow (x, 0.0f, 1.0f); }

    float detuneCurveOf (float d) noexcept
    {
        return clamp01 ((3.0f * d * d - 2.0f * d * d * d) * (22.0f * d + 2.0f) / 24.0f);
    }

    /** Normalised panned sums of the voice pairs (0, 1) and (2, 3): left and right weights of
        each voice and the pairs' summed tap offsets. */
    struct VoicePanning
    {
        float left[4], right[4];
        float leftNorm01, leftNorm23, rightNorm01, rightNorm23;
        float offsetLeft01, offsetLeft23, offsetRight01, offsetRight23;

        VoicePanning() noexcept
        {
            for (size_t i = 0; i < 4; ++i)
            {
                left[i] = (1.0f - lfoVoiceConstants[i].pan) * 0.5f;
                right[i] = (1.0f + lfoVoiceConstants[i].pan) * 0.5f;
            }

            leftNorm01 = 1.0f / std::max (left[0] + left[1], 0.001f);
            leftNorm23 = 1.0f / std::max (left[2] + left[3], 0.001f);
            rightNorm01 = 1.0f / std::max (right[0] + right[1], 0.001f);
            rightNorm23 = 1.0f / std::max (right[2] + right[3], 0.001f);

            const auto off = [] (size_t i) { return lfoVoiceConstants[i].offsetMs; };
            offsetLeft01 = (left[0] * off (0) + left[1] * off (1)) * leftNorm01;
            offsetLeft23 = (left[2] * off (2) + left[3] * off (3)) * leftNorm23;
            offsetRight01 = (right[0] * off (0) + right[1] * off (1)) * rightNorm01;
            offsetRight23 = (right[2] * off (2) + right[3] * off (3)) * rightNorm23;
        }
    };

    const VoicePanning voicePanning;

    /** Pushes two values of a pair apart until they are at least minDistance apart, so that the
        Random waveform never collapses a stereo pair into one tap. */
    void separatePair (float& a, float& b, float minDistance, float fallbackDirection) noexcept
    {
        const auto distance = std::abs (a - b);

        if (distance >= minDistance)
            return;

        const auto direction = distance > 0.0001f ? (a - b >= 0.0f ? 1.0f : -1.0f) : fallbackDirection;
        const auto shift = (minDistance - distance) * 0.5f * direction;
        a = std::clamp (a + shift, -1.0f, 1.0f);
        b = std::clamp (b - shift, -1.0f, 1.0f);
    }

    /** +3 dB on the mean of the two vosk units (10^0.15 in single precision). */
    const float voskGain = ExpKernel::pow10 (0.15f);

    std::array<float, 4> voskWeights (float swirl) noexcept
    {
        const auto w = DspMath::swirlWeights (swirl);
        return { w.w0, w.w1, w.w2, w.w3 };
    }

    float nextRandomUnit (juce::Random* random) noexcept
    {
        return random != nullptr ? std::min (random->nextFloat(), 0.9999999f) : 0.5f;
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
    weave.prepare (sampleRate, maxBlockSize, coreMaxDelaySamples, engineIndex);

    resetState (setup, true);
}

void ChorusEngine::reset (const EngineSetup& setup) noexcept
{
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
        lfoRateHz.reset (rate, 0.09);
        updateLfoRate (setup.hostBpm, true);
        lfoRateHz.setCurrentAndTargetValue (std::max (lfoRateHz.getTargetValue(), 0.01f));
    }

    sideModulation.reset (rate, 0.015);
    sideModulation.setCurrentAndTargetValue (LfoShapes::lfoSideDepth (currentWaveform));
    sideSign = 1.0f;

    const auto startAt = [rate] (Smoother& s, double seconds, float value)
    {
        s.reset (rate, seconds);
        s.setCurrentAndTargetValue (value);
    };

    const auto space = parameter (spaceParam);
    const auto swirl = parameter (swirlParam);

    startAt (depthSmoother, 0.065, parameter (depthParam));
    startAt (detuneSmoother, 0.085, parameter (detuneParam));
    startAt (reactFastSmoother, 0.06, parameter (reactParam));
    startAt (reactSlowSmoother, 0.14, parameter (reactParam));
    startAt (spaceSmoother, 0.11, space);
    startAt (swirlSmoother, 0.085, swirl);
    startAt (panSmoother, 0.02, parameter (panParam));
    startAt (levelSmoother, 0.02, parameter (levelParam));
    startAt (powerSmoother, 0.035, parameter (powerParam) < 0.5f ? 0.0f : 1.0f);
    startAt (phaseSmoother, 0.035, parameter (phaseParam) > 0.5f ? -1.0f : 1.0f);
    startAt (voskSmoother, 0.08, parameter (voskParam) > 0.5f ? 1.0f : 0.0f);

    // Core delay
    coreDelayLeft.reset();
    coreDelayRight.reset();
    const auto spaceSamples = space * sampleRate / 1000.0f;

    for (auto* s : { &delayTimeLeft, &delayTimeRight, &nextDelayTimeLeft, &nextDelayTimeRight })
        startAt (*s, 0.025, spaceSamples);

    swirlSettled = swirlNext = swirlRaw = clamp01 (swirl);
    swirlCrossfading = false;
    startAt (swirlCrossfade, 0.055, 1.0f);
    lastSpaceMs = space;
    startAt (spaceJumpDip, 0.025, 0.0f);
    startAt (duckGain, 0.01, 1.0f);
    duckCountdown = 0;
    startAt (stereoOffset, 0.04, 0.0f);

    const auto w = DspMath::swirlWeights (swirlSmoother.getCurrentValue());
    startAt (feedbackAmount, 0.14, FeedbackLaw::amount (w));

    voskUnits.reset (voskWeights (swirlSmoother.getCurrentValue()));
    weave.reset();

    levelRampingAtBlockStart = false;
    blockLevelGain = DspMath::decibelsToGainFloored (levelSmoother.getCurrentValue());
    const auto angle = (panSmoother.getCurrentValue() + 1.0f) * DspMath::pi * 0.25f;
    panLeftGain = SineKernel::cosine (angle);
    panRightGain = SineKernel::sine (angle);
}

void ChorusEngine::resetWaveformAndVoices() noexcept
{
    const auto w = getSelectedWaveform();
    currentWaveform = previousWaveform = targetWaveform = w;
    waveformMorph.reset ((double) sampleRate, 0.025);
    waveformMorph.setCurrentAndTargetValue (1.0f);
    waveformMorphing = false;

    for (int v = 0; v < LfoShapes::numVoices; ++v)
    {
        auto& voice = lfoVoices[(size_t) v];
        const auto r = nextRandomUnit (random);
        voice.phase = DspMath::wrapPhase ((double) ((r - 0.5f) * 0.018f));
        voice.heldRandom = 2.0f * nextRandomUnit (random) - 1.0f;

        // The Random waveform starts from the sine at the same phase.
        const auto start = LfoShapes::lfoVoiceSign (w, v)
                           * LfoShapes::evalLfoShape (w, voice.phase + LfoShapes::lfoPhaseOffset (w, engineIndex, v));
        voice.ramp.reset ((double) sampleRate, 0.025);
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
        const auto cents = (3.0f * d * d - 2.0f * d * d * d) * (22.0f * d + 2.0f);
        hz *= ExpKernel::pow2 ((engineIndex == 0 ? -cents : cents) / 1200.0f);
    }

    return DspMath::clampOrLow (hz, 0.01f, 50.0f);
}

void ChorusEngine::updateLfoRate (double hostBpm, bool force) noexcept
{
    const auto hz = computeLfoRateHz (hostBpm);

    if (force || std::abs (hz - lfoRateHz.getTargetValue()) > 0.001f)
        lfoRateHz.setTargetValue (hz);
}

//==============================================================================
void ChorusEngine::beginBlock (const EngineBlockContext& context) noexcept
{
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
        duckCountdown = std::max (1, juce::roundToInt (0.01f * sampleRate));

    voskUnits.setTargets ({ w.w0, w.w1, w.w2, w.w3 });
    weave.setBlockTargets (reactSlowSmoother.getCurrentValue(), computeUndetunedRateHz (context.hostBpm),
                           context.numChannels > 1 && ! context.monoLayout);

    levelRampingAtBlockStart = levelSmoother.isSmoothing();
    blockLevelGain = DspMath::decibelsToGainFloored (levelSmoother.getCurrentValue());

    if (! panSmoother.isSmoothing())
    {
        const auto angle = (panSmoother.getCurrentValue() + 1.0f) * DspMath::pi * 0.25f;
        panLeftGain = SineKernel::cosine (angle);
        panRightGain = SineKernel::sine (angle);
    }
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
    const auto jump = ! spaceHeld && std::abs (space - lastSpaceMs) > 20.0f;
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
        if (std::abs (swirlRaw - swirlSettled) > 0.075f)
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

    c.density = clamp01 (0.45f * depth + 0.25f * block.vosk + 0.2f * block.vintage + 0.1f * block.width);
    law.depthSamples = (1.0f - 0.18f * c.density) * (1.0f + 0.38f * detuneCurve) * depth * 20.0f * block.samplesPerMs;
    law.spaceSamples = spaceSamples;
    law.detuneCurve = detuneCurve;

    // LFO voices
    const auto rate = DspMath::clampOrLow (lfoRateHz.getNextValue(), 0.01f, 50.0f);
    const auto morph = waveformMorphing ? waveformMorph.getNextValue() : 1.0f;
    const auto spread = 0.85f * detuneCurve + 0.15f;

    // The voices' phase steps only change while the rate or the detune moves.
    if (! (rate == incrementRate && spread == incrementSpread))
    {
        incrementRate = rate;
        incrementSpread = spread;

        for (int v = 0; v < 4; ++v)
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
    float y[4];
    for (int v = 0; v < 4; ++v)
        y[v] = advanceVoice (v, voiceIncrements[(size_t) v], c.morph, c.smoothing);

    auto sinePhase = lfoVoices[0].phase + block.engineSineShift;
    sinePhase = sinePhase >= 1.0 ? sinePhase - 1.0 : sinePhase;
    law.sineOffset = SineKernel::sine (DspMath::twoPi * (float) sinePhase) * 7.0f * block.samplesPerMs * detuneCurve;

    if (waveformMorphing && ! waveformMorph.isSmoothing())
    {
        currentWaveform = previousWaveform = targetWaveform;
        waveformMorphing = false;
    }

    c.waveform = effectiveWaveform();

    if (c.waveform == LfoShapes::randomWave)
    {
        separatePair (y[0], y[1], 0.22f, sideSign);
        separatePair (y[2], y[3], 0.18f, -sideSign);
    }

    panVoicesIntoLaw (y, c);
}

float ChorusEngine::pairBalance (const CoreControls& c) noexcept
{
    return std::clamp (0.14f * c.weights.w1 + 0.25f + std::clamp (0.28f * c.detuneCurve, 0.0f, 0.35f), 0.25f, 0.48f);
}

forcedinline void ChorusEngine::panVoicesIntoLaw (const float (&y)[4], const CoreControls& c) noexcept
{
    auto& law = lfoOutputs;
    const auto& sw = c.weights;
    const auto detuneCurve = c.detuneCurve;

    const auto g = pairBalance (c);
    const auto& vp = voicePanning;
    float u[4];
    for (size_t v = 0; v < 4; ++v)
        u[v] = y[v] * lfoVoiceConstants[v].gain;

    const auto left = (vp.left[0] * u[0] + vp.left[1] * u[1]) * vp.leftNorm01 * (1.0f - g)
                      + (vp.left[2] * u[2] + vp.left[3] * u[3]) * vp.leftNorm23 * g;
    const auto right = (vp.right[0] * u[0] + vp.right[1] * u[1]) * vp.rightNorm01 * (1.0f - g)
                       + (vp.right[2] * u[2] + vp.right[3] * u[3]) * vp.rightNorm23 * g;
    law.offsetLeftMs = vp.offsetLeft01 * (1.0f - g) + vp.offsetLeft23 * g;
    law.offsetRightMs = vp.offsetRight01 * (1.0f - g) + vp.offsetRight23 * g;

    const auto side = (LfoShapes::lfoSideDepth (c.waveform) + 0.012f * sw.w0 + 0.024f * sw.w1 + 0.02f * detuneCurve)
                          * (y[2] - y[3]) * 0.5f
                      + (left - right) * 0.5f;

    if (std::abs (side) > 0.00001f)
        sideSign = side >= 0.0f ? 1.0f : -1.0f;

    sideModulation.setTargetValue (side);
    const auto h = sideModulation.getNextValue();
    const auto mid = (left + right) * 0.5f;
    law.modLeft = std::clamp (mid + h, -1.35f, 1.35f);
    law.modRight = std::clamp (mid - h, -1.35f, 1.35f);
    law.y0 = y[0];
    law.y1 = y[1];
    law.y2 = y[2];
    law.y3 = y[3];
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
        stereoOffset.setTargetValue ((0.1f * sw.w0 + LfoShapes::lfoStereoOffsetMs (c.waveform) + 0.22f * sw.w1
                                      + 0.22f * c.detuneCurve + 0.12f * block.vosk)
                                     * block.samplesPerMs * (law.y2 - law.y3) * 0.25f);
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
    const auto left = coreDelayLeft.locate (tL);
    const auto right = coreDelayRight.locate (tR);
    const CoreDelayLine::Tap located[4] = { left, right, left, right };
    float values[4];
    CoreDelayLine::interpolate (located, values, 4);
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
    const auto f = std::clamp (feedbackAmount.getNextValue() * FeedbackLaw::densityScale (c.density) * (1.0f - 0.65f * c.dip)
                                   * ((transportDip && c.swirl < 0.99f) ? 0.35f : 1.0f),
                               0.0f, maxFeedback);

    if (! (c.swirl == rotationSwirl))
    {
        const auto& sw = c.weights;
        rotationSwirl = c.swirl;
        rotationSin = std::clamp (0.12f + 0.04f * sw.w2 + 0.06f * sw.w3, 0.1f, 0.22f);
        rotationCos = std::sqrt (std::max (1.0f - rotationSin * rotationSin, 0.0f));
        rotationDrive = FeedbackLaw::drive (sw);
    }

    return f;
}

forcedinline void ChorusEngine::pushWithFeedback (float inLeft, float inRight, float outL, float outR, float f) noexcept
{
    // Feedback: rotated between the channels and saturated harder at high swirl.
    const auto sn = rotationSin;
    const auto cs = rotationCos;
    const auto drive = rotationDrive;
    auto fbL = DspMath::padeTanh ((outR * sn + outL * cs) * drive);
    auto fbR = DspMath::padeTanh ((outR * cs - outL * sn) * drive);
    const auto peak = std::max (std::abs (fbL), std::abs (fbR)) * f;

    if (peak > feedbackSignalCap)
    {
        const auto scale = feedbackSignalCap / std::max (peak, 0.000001f);
        fbL *= scale;
        fbR *= scale;
    }

    const auto midIn = (inLeft + inRight) * 0.5f * 0.15f;
    coreDelayLeft.pushSample (0.85f * inLeft + midIn + fbL * f);
    coreDelayRight.pushSample (0.85f * inRight + midIn + fbR * f);
}

void ChorusEngine::renderCore (const EngineBlockContext& context, const float* inL, const float* inR, int n) noexcept
{
    if (n <= 0 || coreBuffer.getNumSamples() < n || coreBuffer.getNumChannels() < 2)
        return;

    auto* coreL = coreBuffer.getWritePointer (0);
    auto* coreR = coreBuffer.getWritePointer (1);

    CoreBlockConstants block;
    block.stereo = context.numChannels > 1;
    block.samplesPerMs = sampleRate / 1000.0f;
    block.vosk = voskSmoother.getCurrentValue();
    block.vintage = context.vintageAmount;
    block.width = context.monoLayout ? 0.0f : clamp01 (context.clampedWidth);
    block.engineSineShift = engineIndex == 0 ? 0.25 : 0.75;

    const auto minTime = 0.1f * block.samplesPerMs;
    const auto maxTime = (float) (coreMaxDelaySamples - 1);
    auto& law = lfoOutputs;
    law.samplesPerMs = block.samplesPerMs;
    law.minSamples = minTime;
    law.maxSamples = std::max (maxTime, minTime);

    if (controlsAtRest (context))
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

        nextDelayTimeLeft.setCurrentAndTargetValue (chunk.tapLeft[len - 1]);
        nextDelayTimeRight.setCurrentAndTargetValue (chunk.tapRight[len - 1]);
    }
}

void ChorusEngine::restingVoices (const CoreBlockConstants& block, const CoreControls& c, int len) noexcept
{
    // What advanceVoice does for each sample of the chunk while no morph runs and no waveform is
    // the random one: the phases step, the shapes (sines in lanes), then each voice's ramp and
    // corner smoothing, the four voices side by side.
    auto& chunk = restingChunk;
    const auto w = currentWaveform;
    const auto isSine = LfoShapes::evaluatesAsSine (w);

    for (size_t v = 0; v < 4; ++v)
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

        if (isSine)
            SineKernel::sine (shape, shape, len);
        const auto sign = voiceSigns[(size_t) w][v];
        for (int i = 0; i < len; ++i)
            shape[i] = sign * shape[i];
    }

    SineKernel::sine (chunk.sineOffset, chunk.sineOffset, len);
    for (int i = 0; i < len; ++i)
        chunk.sineOffset[i] = chunk.sineOffset[i] * 7.0f * block.samplesPerMs * c.detuneCurve;

}

void ChorusEngine::restingTapTimes (const CoreBlockConstants& block, const CoreControls& c, const CoreDelayLaw& fixedLaw,
                                    int len) noexcept
{
    // The voices' ramps and corner smoothing, then panVoicesIntoLaw, the moving part of the law,
    // the stereo offset and the tap smoothers, for each sample of the chunk. Each smoother
    // follows a new target every sample, a division in the loop that carries it: the three
    // stages run side by side a sample apart (the law for the sample before the voices', the
    // taps for the one before that), so the loops they carry overlap. The smoothers run on
    // copies the compiler keeps in registers.
    auto& chunk = restingChunk;
    auto& law = lfoOutputs;
    const auto& sw = c.weights;
    const auto& vp = voicePanning;
    const auto g = pairBalance (c);
    const auto sideDepth = LfoShapes::lfoSideDepth (c.waveform) + 0.012f * sw.w0 + 0.024f * sw.w1 + 0.02f * c.detuneCurve;
    const auto stereoScale = (0.1f * sw.w0 + LfoShapes::lfoStereoOffsetMs (c.waveform) + 0.22f * sw.w1
                              + 0.22f * c.detuneCurve + 0.12f * block.vosk)
                             * block.samplesPerMs;
    const auto minTime = law.minSamples, maxTime = law.maxSamples;
    const auto& k = fixedLaw;
    const auto smoothing = c.smoothing;

    Smoother ramps[4] = { lfoVoices[0].ramp, lfoVoices[1].ramp, lfoVoices[2].ramp, lfoVoices[3].ramp };
    float outputs[4] = { lfoVoices[0].output, lfoVoices[1].output, lfoVoices[2].output, lfoVoices[3].output };
    auto side = sideModulation, offset = stereoOffset, timeLeft = delayTimeLeft, timeRight = delayTimeRight;
    auto sign = sideSign;
    float modLeft = law.modLeft, modRight = law.modRight;
    auto* y0 = chunk.shapes[0];
    auto* y1 = chunk.shapes[1];
    auto* y2 = chunk.shapes[2];
    auto* y3 = chunk.shapes[3];

    for (int i = 0; i < len + 2; ++i)
    {
        if (i < len)
        {
            for (size_t v = 0; v < 4; ++v)
            {
                ramps[v].setTargetValue (chunk.shapes[v][i]);
                const auto u = ramps[v].getNextValue();
                outputs[v] = (outputs[v] - u) * smoothing + u;
                chunk.shapes[v][i] = outputs[v];
            }
        }

        if (const auto j = i - 1; j >= 0 && j < len)
        {
            const float u[4] = { y0[j] * lfoVoiceConstants[0].gain, y1[j] * lfoVoiceConstants[1].gain,
                                 y2[j] * lfoVoiceConstants[2].gain, y3[j] * lfoVoiceConstants[3].gain };
            const auto left = (vp.left[0] * u[0] + vp.left[1] * u[1]) * vp.leftNorm01 * (1.0f - g)
                              + (vp.left[2] * u[2] + vp.left[3] * u[3]) * vp.leftNorm23 * g;
            const auto right = (vp.right[0] * u[0] + vp.right[1] * u[1]) * vp.rightNorm01 * (1.0f - g)
                               + (vp.right[2] * u[2] + vp.right[3] * u[3]) * vp.rightNorm23 * g;
            const auto sideValue = sideDepth * (y2[j] - y3[j]) * 0.5f + (left - right) * 0.5f;

            if (std::abs (sideValue) > 0.00001f)
                sign = sideValue >= 0.0f ? 1.0f : -1.0f;

            side.setTargetValue (sideValue);
            const auto h = side.getNextValue();
            const auto mid = (left + right) * 0.5f;
            modLeft = std::clamp (mid + h, -1.35f, 1.35f);
            modRight = std::clamp (mid - h, -1.35f, 1.35f);

            // evaluateCoreDelayLaw, its terms in the same order.
            const auto so = chunk.sineOffset[j];
            auto settledLeft = DspMath::clampOrLow (k.amount * modLeft + k.base + (0.2f * y0[j] + 0.65f * y2[j] + 0.15f * y3[j]) * k.wms
                                                        - k.t + (y2[j] - y3[j]) * k.d26 - k.d16 + so + k.halfU,
                                                    k.minSamples, k.maxSamples);
            auto settledRight = DspMath::clampOrLow (k.amount * modRight + k.base + (0.2f * y1[j] + 0.65f * y3[j] + 0.15f * y2[j]) * k.wms
                                                         + k.t + (y3[j] - y2[j]) * k.d26 + k.d16 - so - k.halfU,
                                                     k.minSamples, k.maxSamples);

            offset.setTargetValue (block.stereo ? stereoScale * (y2[j] - y3[j]) * 0.25f : 0.0f);
            const auto e = offset.getNextValue();

            if (block.stereo)
            {
                settledLeft = DspMath::clampOrLow (settledLeft + e, minTime, maxTime);
                settledRight = DspMath::clampOrLow (settledRight - e, minTime, maxTime);
            }

            chunk.settledLeft[j] = settledLeft;
            chunk.settledRight[j] = settledRight;
        }

        if (const auto j = i - 2; j >= 0)
        {
            timeLeft.setTargetValue (chunk.settledLeft[j]);
            timeRight.setTargetValue (chunk.settledRight[j]);
            chunk.tapLeft[j] = DspMath::clampOrLow (timeLeft.getNextValue(), minTime, maxTime);
            chunk.tapRight[j] = DspMath::clampOrLow (timeRight.getNextValue(), minTime, maxTime);
        }
    }

    for (size_t v = 0; v < 4; ++v)
    {
        lfoVoices[v].ramp = ramps[v];
        lfoVoices[v].output = outputs[v];
    }
    sideModulation = side;
    stereoOffset = offset;
    delayTimeLeft = timeLeft;
    delayTimeRight = timeRight;
    sideSign = sign;

    // What the law read last, as the sample-by-sample pass leaves it.
    law.modLeft = modLeft;
    law.modRight = modRight;
    law.y0 = y0[len - 1];
    law.y1 = y1[len - 1];
    law.y2 = y2[len - 1];
    law.y3 = y3[len - 1];
    law.sineOffset = chunk.sineOffset[len - 1];
}

//==============================================================================
void ChorusEngine::addOutputSample (float eL, float eR, float* wetLeft, float* wetRight, int index) noexcept
{
    const auto levelGain = levelRampingAtBlockStart ? DspMath::decibelsToGainFloored (levelSmoother.getNextValue())
                                                    : blockLevelGain;
    const auto polarity = phaseSmoother.getNextValue();
    const auto power = powerSmoother.getNextValue();

    if (panSmoother.isSmoothing())
    {
        const auto angle = (panSmoother.getNextValue() + 1.0f) * DspMath::pi * 0.25f;
        panLeftGain = SineKernel::cosine (angle);
        panRightGain = SineKernel::sine (angle);
    }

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
