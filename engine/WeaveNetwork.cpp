#include "engine/WeaveNetwork.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/SineKernel.h"
#include "engine/simd/TanhKernel.h"

#include "engine/DspMath.h"
#include "engine/WorkBuffer.h"
#include "engine/PreciseTanh.h"

#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// Per-engine voice tables: [engine][voice].
constexpr float shortPan[2][10] = { { -0.86f, 0.74f, -0.57f, 0.48f, -0.31f, 0.24f, -0.12f, 0.08f, 0.62f, -0.71f },
                                    { 0.82f, -0.69f, 0.54f, -0.46f, 0.28f, -0.22f, 0.12f, -0.08f, -0.6f, 0.73f } };
constexpr float shortMsA[2][10] = { { 1.7f, 2.4f, 3.2f, 4.1f, 5.3f, 6.7f, 8.2f, 10.5f, 12.8f, 15.4f },
                                    { 1.9f, 2.8f, 3.6f, 4.8f, 6.1f, 7.4f, 9.5f, 11.8f, 14.2f, 17.0f } };
constexpr float shortMsB[2][10] = { { 7.0f, 10.5f, 14.0f, 19.0f, 25.0f, 32.0f, 39.0f, 46.0f, 52.0f, 56.0f },
                                    { 8.5f, 12.0f, 16.0f, 21.0f, 27.0f, 34.0f, 41.0f, 48.0f, 53.0f, 55.0f } };
constexpr float longPan[2][6] = { { -0.72f, 0.66f, -0.38f, 0.32f, -0.15f, 0.12f },
                                  { 0.7f, -0.64f, 0.36f, -0.3f, 0.14f, -0.1f } };
constexpr float longMsA[2][6] = { { 8.0f, 11.5f, 15.5f, 20.0f, 25.5f, 31.0f },
                                  { 9.0f, 13.0f, 17.5f, 22.5f, 28.0f, 34.0f } };
constexpr float longMsB[2][6] = { { 32.0f, 46.0f, 62.0f, 82.0f, 104.0f, 126.0f },
                                  { 36.0f, 51.0f, 69.0f, 90.0f, 111.0f, 130.0f } };

constexpr float allpassMs[4] = { 6.0f, 8.0f, 11.5f, 15.0f };

// Longest read of each kind of line, in ms: the largest base time the set-up or the
// per-sample law can produce plus the largest modulation swing, with a margin.
// Short voices: base <= 56.7 ms, swing <= 3.64 ms. Long voices: base <= 132.8 ms, swing <= 4 ms.
constexpr double shortVoiceReachMs = 61.0;
constexpr double longVoiceReachMs = 138.0;
constexpr int interpolationMargin = 8;
/** Line samples a resting weave clears per sample of a block: the lines a run left behind are
    silent again within a fraction of a second, so the next start clears little or nothing. */
constexpr int restingClearPerSample = 16;

float frac (float x) noexcept
{
    return x - std::floor (x);
}

void wrapPhase (float& phase) noexcept
{
    if (phase >= 1.0f)
        phase -= 1.0f;
}

int lineLength (double reachMs, double sampleRate, int fullLength) noexcept
{
    return juce::jmin (fullLength, (int) std::ceil (reachMs * sampleRate / 1000.0) + interpolationMargin);
}

/** The plain (not crossfading) reads of a group of voices: each voice's two taps are located
    and its read pointers moved on, then all taps are interpolated together. */
struct TapBatch
{
    void add (WeaveVoice& v, float delayA, float delayB, int voice) noexcept
    {
        taps[count] = v.delayA.locate (delayA);
        taps[count + 1] = v.delayB.locate (delayB);
        v.delayA.advanceReadPointer();
        v.delayB.advanceReadPointer();
        voices[count / 2] = voice;
        count += 2;
    }

    void read (float* outA, float* outB) noexcept
    {
        float values[maxTaps];
        LagrangeDelayLine::interpolate (taps, values, count);
        for (int t = 0; t < count; t += 2)
        {
            outA[voices[t / 2]] = values[t];
            outB[voices[t / 2]] = values[t + 1];
        }
    }

    static constexpr int maxTaps = 2 * WeaveNetwork::numShortVoices;
    LagrangeDelayLine::Tap taps[maxTaps];
    int voices[maxTaps / 2];
    int count = 0;
};

void prepareLine (WeaveNetwork::Line& line, int length, double)
{
    line.setMaximumDelayInSamples (juce::jmax (1, length));
}
} // namespace

const std::array<float, WeaveNetwork::numShortVoices> WeaveNetwork::weaveThresholds { 0.02f, 0.05f, 0.1f, 0.16f, 0.23f,
                                                                                      0.31f, 0.42f, 0.55f, 0.7f, 0.84f };
const std::array<float, WeaveNetwork::numLongVoices> WeaveNetwork::longVoiceGains { 0.24f, 0.19f, 0.15f,
                                                                                    0.12f, 0.095f, 0.075f };

WeaveNetwork::Spread WeaveNetwork::weaveVoiceSpread (int k, float amount) noexcept
{
    const float d = 2.0f * (float) k / 9.0f - 1.0f;
    const float ad = std::abs (d);
    const float cents = DspMath::smoothstep (amount) * 24.0f * d;

    if (ad < 0.001f)
        return { cents, 1.0f };

    const float f = ad <= 0.75f ? ad / 0.75f : 1.0f + 2.0f * (ad - 0.75f);
    return { cents, juce::jlimit (0.3f, 1.45f, f) };
}

WeaveNetwork::HighPassSection WeaveNetwork::makeHighPassCoefficients (double sampleRate, double cutoff, double q) noexcept
{
    const double fc = juce::jlimit (10.0, 0.45 * sampleRate, cutoff);
    const double w = juce::MathConstants<double>::twoPi * fc / sampleRate;
    const double alpha = SineKernel::sineOfDouble (w) / (2.0 * juce::jmax (q, 0.1));
    const double cw = SineKernel::cosineOfDouble (w);
    const double norm = 1.0 + alpha;

    HighPassSection s;
    s.b0 = (float) ((1.0 + cw) / 2.0 / norm);
    s.b2 = s.b0;
    s.b1 = (float) (-(1.0 + cw) / norm);
    s.a1 = (float) (-2.0 * cw / norm);
    s.a2 = (float) ((1.0 - alpha) / norm);
    return s;
}

void WeaveNetwork::prepare (double sampleRate, int maxBlockSize, int maxDelaySamples, int engineIndex, LineSizing sizing)
{
    fs = (float) juce::jmax (1.0, sampleRate);
    engine = juce::jlimit (0, 1, engineIndex);
    maxDelay = juce::jmax (1, maxDelaySamples);

    const bool full = sizing == LineSizing::full;
    const int shortLength = full ? maxDelay : lineLength (shortVoiceReachMs, fs, maxDelay);
    const int longLength = full ? maxDelay : lineLength (longVoiceReachMs, fs, maxDelay);

    for (auto& v : shortWeaveVoices)
    {
        prepareLine (v.delayA, shortLength, fs);
        prepareLine (v.delayB, shortLength, fs);
        v.voiceGain.reset ((int) std::floor (0.03 * fs));
    }
    for (auto& v : longWeaveVoices)
    {
        prepareLine (v.delayA, longLength, fs);
        prepareLine (v.delayB, longLength, fs);
        v.voiceGain.reset ((int) std::floor (0.03 * fs));
    }

    for (int i = 0; i < 4; ++i)
    {
        allpassTimes[i] = juce::jlimit (1.0f, (float) juce::jmax (1, maxDelay - 1), allpassMs[i] * fs / 1000.0f);
        const int length = full ? maxDelay : juce::jmin (maxDelay, (int) std::ceil (allpassTimes[i]) + interpolationMargin);
        prepareLine (weaveAllpasses[(size_t) i], length, fs);
    }

    weaveHighPass[0] = makeHighPassCoefficients (fs, 80.0, 0.707);
    weaveHighPass[1] = weaveHighPass[0];

    colourStage.prepare (fs);

    allpassMix.reset ((int) std::floor (0.085 * fs));
    driveBlend.reset ((int) std::floor (0.06 * fs));
    driveAmount.reset ((int) std::floor (0.06 * fs));
    weaveFeedback.reset ((int) std::floor (0.12 * fs));
    weaveFade.reset ((int) std::floor (0.06 * fs));
    weaveNormaliser.reset ((int) std::floor (0.08 * fs));

    prepareWorkBuffer (reactScratch, 4, juce::jmax (1, maxBlockSize));

    reset();
}

void WeaveNetwork::loadTablesAndPhases() noexcept
{
    const float e = (float) engine;

    for (int k = 0; k < numShortVoices; ++k)
    {
        auto& v = shortWeaveVoices[(size_t) k];
        v.pan = shortPan[engine][k];
        v.msA = shortMsA[engine][k];
        v.msB = shortMsB[engine][k];
        v.group = k % 3;
        const float fk = (float) k;
        switch (v.group)
        {
            case 0: v.rateA = 0.02f + 0.006f * fk; v.rateB = 0.03f + 0.004f * (10.0f - fk); break;
            case 1: v.rateA = 0.09f + 0.031f * fk; v.rateB = 0.07f; break;
            default: v.rateA = 0.43f + 0.08f * fk; v.rateB = 0.32f + 0.046f * fk; break;
        }
        v.phaseA = frac ((fk + 1.0f) * 0.173f + 0.219f * e);
        v.phaseB = frac ((fk + 1.0f) * 0.311f + 0.137f * e);
    }

    for (int j = 0; j < numLongVoices; ++j)
    {
        auto& v = longWeaveVoices[(size_t) j];
        const float fj = (float) j;
        v.pan = longPan[engine][j];
        v.msA = longMsA[engine][j];
        v.msB = longMsB[engine][j];
        v.group = 0;
        v.rateA = 0.02f + 0.006f * fj;
        v.rateB = 0.038f + 0.008f * fj;
        v.phaseA = frac ((fj + 1.0f) * 0.097f + 0.263f * e);
        v.phaseB = frac ((fj + 1.0f) * 0.421f + 0.071f * e);
    }

    weaveLfoPhaseA = frac (0.19f + 0.31f * e);
    weaveLfoPhaseB = frac (0.61f + 0.17f * e);
}

void WeaveNetwork::reset() noexcept
{
    for (auto* voices : { shortWeaveVoices.data(), longWeaveVoices.data() })
    {
        const int count = voices == shortWeaveVoices.data() ? numShortVoices : numLongVoices;
        for (int i = 0; i < count; ++i)
        {
            auto& v = voices[i];
            v.delayA.reset();
            v.delayB.reset();
            v.voiceGain.setCurrentAndTargetValue (0.0f);
            v.baseLeft = v.baseRight = v.nextBaseLeft = v.nextBaseRight = 1.0f;
            v.baseCrossfadeLeft = v.baseCrossfadeLength = 0;
        }
    }
    loadTablesAndPhases();

    for (auto& line : weaveAllpasses)
        line.reset();
    for (auto& hp : weaveHighPass)
        hp.s1 = hp.s2 = 0.0f;

    colourStage.reset();

    allpassMix.setCurrentAndTargetValue (0.0f);
    driveBlend.setCurrentAndTargetValue (0.0f);
    driveAmount.setCurrentAndTargetValue (1.0f);
    weaveFeedback.setCurrentAndTargetValue (0.0f);
    weaveFade.setCurrentAndTargetValue (0.0f);
    weaveNormaliser.setCurrentAndTargetValue (1.0f);

    longSmoothLeft = longSmoothRight = 0.0f;
    weaveFeedbackLeft = weaveFeedbackRight = 0.0f;
    weaveTailCountdown = 0;
    weaveInitialised = false;
    running = active = reactRamping = false;
}

void WeaveNetwork::setBlockTargets (float slowReact, float colourRateHz, bool stereo) noexcept
{
    const float r = juce::jlimit (0.0f, 1.0f, slowReact);
    const float a = DspMath::smoothstep ((r - 0.1f) / 0.35f);
    const float b = DspMath::smoothstep ((r - 0.4f) / 0.35f);
    const float c = DspMath::smoothstep ((r - 0.72f) / 0.28f);

    allpassMix.setTargetValue (b * (0.46f + 0.28f * c));
    driveBlend.setTargetValue (0.12f * a + 0.26f * c);
    driveAmount.setTargetValue (1.0f + 0.26f * a + 0.72f * c);
    weaveFeedback.setTargetValue (0.115f * c);
    colourStage.setTargets (r, colourRateHz, stereo);
}

void WeaveNetwork::initialiseVoices (float r, float spaceF) noexcept
{
    const float a = DspMath::smoothstep ((r - 0.1f) / 0.35f);
    const float b = DspMath::smoothstep ((r - 0.4f) / 0.35f);
    const float msToSamples = fs / 1000.0f;
    const float maxRead = (float) juce::jmax (1, maxDelay - 1);
    auto toSamples = [&] (float ms) { return juce::jlimit (1.0f, maxRead, ms * msToSamples); };

    for (int k = 0; k < numShortVoices; ++k)
    {
        auto& v = shortWeaveVoices[(size_t) k];
        v.delayA.reset();
        v.delayB.reset();
        v.voiceGain.setCurrentAndTargetValue (0.0f);
        const float g = v.msA + (v.msB - v.msA) * (0.35f * a + 0.65f * b);
        v.baseLeft = v.nextBaseLeft = toSamples (0.08f * (float) k * spaceF + 0.12f * v.pan + g);
        v.baseRight = v.nextBaseRight = toSamples (g - 0.1f * v.pan + 0.07f * (float) (10 - k) * spaceF);
        v.baseCrossfadeLeft = v.baseCrossfadeLength = 0;
    }

    for (int j = 0; j < numLongVoices; ++j)
    {
        auto& v = longWeaveVoices[(size_t) j];
        v.delayA.reset();
        v.delayB.reset();
        v.voiceGain.setCurrentAndTargetValue (0.0f);
        const float g = v.msA + (v.msB - v.msA) * b;
        v.baseLeft = v.nextBaseLeft = toSamples (0.55f * (float) j * spaceF + g);
        v.baseRight = v.nextBaseRight = toSamples (0.48f * (float) (6 - j) * spaceF + g);
        v.baseCrossfadeLeft = v.baseCrossfadeLength = 0;
    }

    for (auto& line : weaveAllpasses)
        line.reset();
    for (auto& hp : weaveHighPass)
        hp.s1 = hp.s2 = 0.0f;
    longSmoothLeft = longSmoothRight = 0.0f;
    weaveFeedbackLeft = weaveFeedbackRight = 0.0f;
    colourStage.reset();

    weaveFade.setCurrentAndTargetValue (0.0f);
    weaveFade.setTargetValue (1.0f);
    weaveInitialised = true;
}

void WeaveNetwork::beginBlock (float slowReact, float fastReact, bool fastReactRamping, float spaceMs,
                               float detune) noexcept
{
    const float r = juce::jlimit (0.0f, 1.0f, slowReact);

    active = r > 0.0005f;
    if (active)
        weaveTailCountdown = juce::jmax (1, (int) std::lround (0.15 * fs));
    running = active || weaveTailCountdown > 0;

    spaceFactor = juce::jlimit (0.0f, 1.0f, spaceMs / 150.0f);
    detuneValue = detune;

    if (running && ! weaveInitialised)
        initialiseVoices (r, spaceFactor);
    linesNeedClearing = linesNeedClearing || running;

    if (! running)
    {
        weaveInitialised = false;
        weaveFade.setCurrentAndTargetValue (0.0f);
    }

    weaveFade.setTargetValue (active ? 1.0f : 0.0f);

    float energy = 0.0f;
    for (int k = 0; k < numShortVoices; ++k)
    {
        const float s = DspMath::smoothstep ((r - weaveThresholds[(size_t) k]) / 0.1f);
        shortWeaveVoices[(size_t) k].voiceGain.setTargetValue (active ? s : 0.0f);
        const float spread = weaveVoiceSpread (k, 0.0f).gain;
        energy += spread * spread * s * s;
    }
    weaveNormaliser.setTargetValue (1.0f / std::sqrt (juce::jmax (energy, 1.0f)));

    for (int j = 0; j < numLongVoices; ++j)
    {
        const float s = DspMath::smoothstep ((r - (0.26f + 0.095f * (float) j)) / 0.16f);
        longWeaveVoices[(size_t) j].voiceGain.setTargetValue (active ? s : 0.0f);
    }

    reactRamping = fastReactRamping;
    blockReactGain = ExpKernel::pow10 (-3.6f * juce::jlimit (0.0f, 1.0f, fastReact) / 20.0f);
}

float WeaveNetwork::allpass (int index, float x, float delay, float gain) noexcept
{
    auto& line = weaveAllpasses[(size_t) index];
    const float d = line.popSample (delay, true);
    const float y = d - gain * x;
    line.pushSample (x + gain * y);
    return y;
}

void WeaveNetwork::process (float* left, float* right, const float* fastReact, const float* slowReact,
                            int n) noexcept
{
    if (n <= 0)
        return;

    if (running)
    {
        processRunning (left, right, fastReact, slowReact, n);
        return;
    }

    // Idle: the engine hears core plus vosk alone. The smoothers still move as they would.
    for (auto* s : { &weaveFade, &weaveNormaliser, &allpassMix, &driveBlend, &driveAmount, &weaveFeedback })
        s->skip (n);

    if (linesNeedClearing)
        clearRestingLines (n * restingClearPerSample);
}

void WeaveNetwork::clearRestingLines (int budget) noexcept
{
    for (auto* voices : { shortWeaveVoices.data(), longWeaveVoices.data() })
    {
        const int count = voices == shortWeaveVoices.data() ? numShortVoices : numLongVoices;
        for (int i = 0; i < count && budget > 0; ++i)
        {
            budget -= voices[i].delayA.clearSome (budget);
            budget -= voices[i].delayB.clearSome (budget);
        }
    }
    for (auto& line : weaveAllpasses)
        budget -= line.clearSome (budget);

    // Budget left over means every line was cleared.
    linesNeedClearing = budget <= 0;
}

void WeaveNetwork::readVoice (WeaveVoice& v, float modL, float modR, float& outA, float& outB) noexcept
{
    // Crossfading reads of one voice; the new taps advance, the old ones do not.
    const float tL = clampRead (modL + v.baseLeft);
    const float tR = clampRead (modR + v.baseRight);

    if (v.baseCrossfadeLeft <= 0)
    {
        outA = v.delayA.popSample (tL, true);
        outB = v.delayB.popSample (tR, true);
        return;
    }

    const float x = juce::jlimit (0.0f, 1.0f, 1.0f - (float) v.baseCrossfadeLeft / (float) v.baseCrossfadeLength);
    const float phi = DspMath::smoothstep (x) * juce::MathConstants<float>::halfPi;
    const float sn = SineKernel::sine (phi), cs = SineKernel::cosine (phi);

    const float oldA = v.delayA.popSample (tL, false);
    const float oldB = v.delayB.popSample (tR, false);
    const float newA = v.delayA.popSample (clampRead (modL + v.nextBaseLeft), true);
    const float newB = v.delayB.popSample (clampRead (modR + v.nextBaseRight), true);
    outA = newA * sn + oldA * cs;
    outB = newB * sn + oldB * cs;

    if (v.baseCrossfadeLeft-- == 1)
    {
        v.baseLeft = v.nextBaseLeft;
        v.baseRight = v.nextBaseRight;
    }
}

void WeaveNetwork::startCrossfade (WeaveVoice& v, float targetL, float targetR, int length) const noexcept
{
    if (v.baseCrossfadeLeft <= 0
        && (std::abs (targetL - v.baseLeft) > terms.threshold || std::abs (targetR - v.baseRight) > terms.threshold))
    {
        v.nextBaseLeft = targetL;
        v.nextBaseRight = targetR;
        v.baseCrossfadeLeft = v.baseCrossfadeLength = length;
    }
}

void WeaveNetwork::setBlockTerms() noexcept
{
    auto& t = terms;
    t.msToSamples = fs / 1000.0f;
    t.maxRead = (float) juce::jmax (1, maxDelay - 1);
    t.threshold = juce::jmax (0.25f * t.msToSamples, 1.0f);
    t.shortFadeLength = juce::jmax (1, (int) std::lround (0.045 * fs));
    t.longFadeLength = juce::jmax (1, (int) std::lround (0.06 * fs));
    t.invFs = 1.0f / fs;

    for (int k = 0; k < numShortVoices; ++k)
    {
        t.spreadGain[k] = weaveVoiceSpread (k, 0.0f).gain;
        t.spreadPosition[k] = std::abs (2.0f * (float) k / 9.0f - 1.0f);
        const float fk = (float) k;
        t.shortOffsetL[k] = 0.08f * fk * spaceFactor;
        t.shortOffsetR[k] = 0.07f * (10.0f - fk) * spaceFactor;
    }
}

void WeaveNetwork::updateReactTerms (float rS) noexcept
{
    // Everything here follows the slow react value alone, so it is worked out only when that
    // value moves (it holds still except while react glides).
    auto& t = terms;
    const float e = juce::jlimit (0.0f, 1.0f, rS / 0.15f);
    const float sA = DspMath::smoothstep ((rS - 0.1f) / 0.35f);
    const float sB = DspMath::smoothstep ((rS - 0.4f) / 0.35f);
    const float sC = DspMath::smoothstep ((rS - 0.72f) / 0.28f);
    t.lfoStepA = (0.019f + 0.01f * sC) * t.invFs;
    t.lfoStepB = (0.03f + 0.012f * sC) * t.invFs;

    const float by = juce::jlimit (0.0f, 1.0f, (1.0f + 0.25f * sA + 0.65f * sC) * detuneValue);
    const float spreadAmount = DspMath::smoothstep (by);

    t.shortPanSwing = 0.045f + 0.105f * sC;
    t.w = 0.58f + 0.28f * DspMath::smoothstep (e);
    const float mix = 0.65f * sB + 0.35f * sA;
    t.tanhScale = 1.0f + 0.4f * sC;
    t.shortAmpScale = 1.0f + 0.2f * sC;
    t.shortCrossB = 0.07f * sB;
    t.shortBlendB = 0.03f * sB;

    for (int k = 0; k < numShortVoices; ++k)
    {
        const auto& v = shortWeaveVoices[(size_t) k];
        const float mz = juce::jlimit (0.0f, 1.0f, std::abs (spreadAmount * 24.0f * t.spreadPosition[k]) / 24.0f);

        float addA, depthFactor;
        switch (v.group)
        {
            case 0: addA = 0.012f * sC; depthFactor = 0.1f + 0.7f * sB; break;
            case 1: addA = 0.065f * sA; depthFactor = 0.3f + 1.35f * sA + 0.95f * sC; break;
            default: addA = 0.105f * sC; depthFactor = 0.05f + 0.35f * sA + 0.7f * sC; break;
        }

        t.shortStepA[k] = (addA + v.rateA) * t.invFs;
        t.shortStepB[k] = (0.0f + v.rateB) * t.invFs;   // group 1 adds a pan-driven part per sample
        t.shortMd[k] = (0.45f + 0.95f * mz) * depthFactor * t.msToSamples;
        t.shortMdR[k] = -0.82f * t.shortMd[k];
        t.shortG[k] = v.msA + (v.msB - v.msA) * mix;
    }

    t.longPanSwing = 0.035f + 0.095f * sC;
    t.modScaleL = (0.4f + 2.2f * sB + 1.4f * sC) * t.msToSamples;
    t.modScaleR = -(0.35f + 2.0f * sB + 1.25f * sC) * t.msToSamples;

    for (int j = 0; j < numLongVoices; ++j)
    {
        const auto& v = longWeaveVoices[(size_t) j];
        const float fj = (float) j;
        t.longStepA[j] = (0.01f * sC + v.rateA) * t.invFs;
        t.longStepB[j] = v.rateB * t.invFs;
        const float g = v.msA + (v.msB - v.msA) * sB;
        t.longTargetL[j] = clampRead (juce::jlimit (8.0f, 130.0f, 0.55f * fj * spaceFactor + g) * t.msToSamples);
        t.longTargetR[j] = clampRead (juce::jlimit (8.0f, 130.0f, 0.48f * (6.0f - fj) * spaceFactor + g) * t.msToSamples);
        t.longCross[j] = 0.1f + 0.02f * fj + 0.045f * sB;
        t.longOneMinusCross[j] = 1.0f - t.longCross[j];
        t.longBlend[j] = 0.1f + 0.02f * fj + 0.08f * sB;
        t.longBlendNorm[j] = 1.0f + t.longBlend[j];
    }

    t.k1 = 0.025f + 0.02f * sB;
    t.longWeight = 0.35f + 0.4f * sB;
    t.colourScale = 0.24f + 0.34f * sA + 0.42f * sC;
    t.allpassGains[0] = juce::jlimit (0.0f, 0.7f, 0.31f + 0.06f * sC);
    t.allpassGains[1] = juce::jlimit (0.0f, 0.7f, 0.29f + 0.07f * sC);
    t.allpassGains[2] = juce::jlimit (0.0f, 0.7f, 0.24f + 0.07f * sC);
    t.allpassGains[3] = juce::jlimit (0.0f, 0.7f, 0.22f + 0.08f * sC);
}

// The per-sample parts below are inlined into the sample loop: a call per sample would
// cost more than the split gains.
forcedinline void WeaveNetwork::shortVoicesSample (float xL, float xR, float qA, float qB, float rF, float norm,
                                      float& sumL, float& sumR) noexcept
{
    const auto& t = terms;

    // Their LFO shapes first, side by side.
    float pans[numShortVoices], shapes[numShortVoices];
    for (int k = 0; k < numShortVoices; ++k)
    {
        auto& v = shortWeaveVoices[(size_t) k];
        const float p = juce::jlimit (-0.94f, 0.94f, v.pan + t.shortPanSwing * ((k & 1) == 0 ? qA : -qB));
        pans[k] = p;

        v.phaseA += t.shortStepA[k];
        wrapPhase (v.phaseA);
        v.phaseB += v.group == 1 ? (0.13f * std::abs (p) + v.rateB) * t.invFs : t.shortStepB[k];
        wrapPhase (v.phaseB);
        shapes[k] = (0.72f * SineKernel::sine (twoPi * v.phaseA) + 0.28f * SineKernel::sine (twoPi * v.phaseB)) * t.tanhScale;
    }

    TanhKernel::tanh (shapes, shapes, numShortVoices);

    // The taps: located voice by voice, interpolated side by side; a voice moving its base
    // reads its two crossfading tap pairs on its own.
    float outA[numShortVoices], outB[numShortVoices], gains[numShortVoices];
    TapBatch batch;
    for (int k = 0; k < numShortVoices; ++k)
    {
        auto& v = shortWeaveVoices[(size_t) k];
        const float p = pans[k];
        const float modL = t.shortMd[k] * shapes[k];
        const float modR = t.shortMdR[k] * shapes[k];

        const float g = t.shortG[k];
        const float targetL = clampRead (juce::jlimit (1.5f, 56.0f, t.shortOffsetL[k] + 0.12f * p + g) * t.msToSamples);
        const float targetR = clampRead (juce::jlimit (1.5f, 56.0f, g - 0.1f * p + t.shortOffsetR[k]) * t.msToSamples);
        startCrossfade (v, targetL, targetR, t.shortFadeLength);

        if (v.baseCrossfadeLeft <= 0)
            batch.add (v, clampRead (modL + v.baseLeft), clampRead (modR + v.baseRight), k);
        else
            readVoice (v, modL, modR, outA[k], outB[k]);

        gains[k] = v.voiceGain.getNextValue();
    }
    batch.read (outA, outB);

    for (int k = 0; k < numShortVoices; ++k)
    {
        auto& v = shortWeaveVoices[(size_t) k];
        const float cross = 0.08f + 0.08f * std::abs (pans[k]) + t.shortCrossB;
        v.delayA.pushSample ((1.0f - cross) * xL + cross * xR);
        v.delayB.pushSample ((1.0f - cross) * xR + cross * xL);
    }

    // Pans and levels side by side (the same arithmetic per voice), summed in voice order.
    float contributionL[numShortVoices], contributionR[numShortVoices];
    for (int k = 0; k < numShortVoices; ++k)
    {
        const float p = pans[k];
        const float gl = std::sqrt ((1.0f - t.w * p) / 2.0f);
        const float gr = std::sqrt ((1.0f + t.w * p) / 2.0f);
        const float blend = 0.035f + 0.025f * (1.0f - std::abs (p)) + t.shortBlendB;
        const float amp = norm * t.shortAmpScale * t.spreadGain[k] * rF * gains[k];
        contributionL[k] = amp * gl * (outA[k] + blend * outB[k]) / (1.0f + blend);
        contributionR[k] = amp * gr * (outB[k] + blend * outA[k]) / (1.0f + blend);
    }

    for (int k = 0; k < numShortVoices; ++k)
    {
        sumL += contributionL[k];
        sumR += contributionR[k];
    }
}

forcedinline void WeaveNetwork::longVoicesSample (float xL, float xR, float qA, float qB, float rF, float& sumL, float& sumR) noexcept
{
    const auto& t = terms;
    const float fb = weaveFeedback.getCurrentValue();
    float pans[numLongVoices], outA[numLongVoices], outB[numLongVoices], gains[numLongVoices];
    TapBatch batch;

    for (int j = 0; j < numLongVoices; ++j)
    {
        auto& v = longWeaveVoices[(size_t) j];
        pans[j] = juce::jlimit (-0.94f, 0.94f, v.pan + t.longPanSwing * ((j & 1) == 0 ? -qB : qA));
        const float h = 0.75f * SineKernel::sine (twoPi * v.phaseA) - 0.25f * SineKernel::sine (2.0f * twoPi * v.phaseB);
        v.phaseA += t.longStepA[j];
        wrapPhase (v.phaseA);
        v.phaseB += t.longStepB[j];
        wrapPhase (v.phaseB);

        startCrossfade (v, t.longTargetL[j], t.longTargetR[j], t.longFadeLength);

        const float modL = t.modScaleL * h, modR = t.modScaleR * h;
        if (v.baseCrossfadeLeft <= 0)
            batch.add (v, clampRead (modL + v.baseLeft), clampRead (modR + v.baseRight), j);
        else
            readVoice (v, modL, modR, outA[j], outB[j]);

        gains[j] = v.voiceGain.getNextValue();
    }
    batch.read (outA, outB);

    for (int j = 0; j < numLongVoices; ++j)
    {
        auto& v = longWeaveVoices[(size_t) j];
        const float cross = t.longCross[j];
        v.delayA.pushSample (t.longOneMinusCross[j] * xL + cross * xR + weaveFeedbackLeft * fb);
        v.delayB.pushSample (t.longOneMinusCross[j] * xR + cross * xL + weaveFeedbackRight * fb);
    }

    float contributionL[numLongVoices], contributionR[numLongVoices];
    for (int j = 0; j < numLongVoices; ++j)
    {
        const float p = pans[j];
        const float gl = std::sqrt ((1.0f - p) / 2.0f);
        const float gr = std::sqrt ((1.0f + p) / 2.0f);
        const float blend = t.longBlend[j];
        const float amp = rF * longVoiceGains[(size_t) j] * gains[j];
        contributionL[j] = amp * gl * (outA[j] + blend * outB[j]) / t.longBlendNorm[j];
        contributionR[j] = amp * gr * (outB[j] + blend * outA[j]) / t.longBlendNorm[j];
    }

    for (int j = 0; j < numLongVoices; ++j)
    {
        sumL += contributionL[j];
        sumR += contributionR[j];
    }
}

forcedinline void WeaveNetwork::finishSample (float& left, float& right, float shortL, float shortR, float longL, float longR,
                                 float colourL, float colourR, float rF, float fade) noexcept
{
    const auto& t = terms;
    longSmoothLeft += (longL - longSmoothLeft) * t.k1;
    longSmoothRight += (longR - longSmoothRight) * t.k1;

    const float colourWeight = t.colourScale * rF;
    const float sL = t.longWeight * longSmoothLeft + shortL + colourWeight * colourL;
    const float sR = t.longWeight * longSmoothRight + shortR + colourWeight * colourR;

    // High-pass, then the allpass diffusion blended in.
    const float hL = weaveHighPass[0].process (sL);
    const float hR = weaveHighPass[1].process (sR);

    const float am = allpassMix.getNextValue();
    const float y1 = allpass (0, hL, allpassTimes[0], t.allpassGains[0]);
    const float y2 = allpass (1, hR, allpassTimes[1], t.allpassGains[1]);
    const float y3 = allpass (2, y1, allpassTimes[2], t.allpassGains[2]);
    const float y4 = allpass (3, y2, allpassTimes[3], t.allpassGains[3]);
    const float dL = hL + (y3 - hL) * am;
    const float dR = hR + (y4 - hR) * am;

    // Drive, then the leaky saturated feedback into the long voices.
    const float db = driveBlend.getNextValue();
    const float dr = driveAmount.getNextValue();
    const float k2 = 1.0f / juce::jmax (0.96f * dr, 1.0f);
    const float wL = (dL + (DspMath::padeTanh (dL * dr) * k2 - dL) * db) * fade;
    const float wR = (dR + (DspMath::padeTanh (dR * dr) * k2 - dR) * db) * fade;

    const float fb = weaveFeedback.getNextValue();
    weaveFeedbackLeft = DspMath::padeTanh (fb * wL + 0.74f * weaveFeedbackLeft);
    weaveFeedbackRight = DspMath::padeTanh (fb * wR + 0.74f * weaveFeedbackRight);

    const float reactGain = reactRamping ? ExpKernel::pow10 (-3.6f * rF / 20.0f) : blockReactGain;
    const float og = 3.107361f * reactGain;
    left += wL * og;
    right += wR * og;
}

void WeaveNetwork::processRunning (float* left, float* right, const float* fastReact, const float* slowReact,
                                   int n) noexcept
{
    // The colour stage hears only the weave's input, so it can run ahead over the sub-block.
    auto* colourLeft = reactScratch.getWritePointer (2);
    auto* colourRight = reactScratch.getWritePointer (3);
    colourStage.processBlock (left, right, colourLeft, colourRight, n);

    setBlockTerms();
    float lastSlowReact = 0.0f;
    bool termsValid = false;

    for (int i = 0; i < n; ++i)
    {
        const float xL = left[i], xR = right[i];
        const float rF = fastReact[i], rS = slowReact[i];

        if (! termsValid || ! (rS == lastSlowReact))
        {
            updateReactTerms (rS);
            lastSlowReact = rS;
            termsValid = true;
        }

        const float fade = weaveFade.getNextValue();
        const float norm = weaveNormaliser.getNextValue();

        weaveLfoPhaseA += terms.lfoStepA;
        wrapPhase (weaveLfoPhaseA);
        weaveLfoPhaseB += terms.lfoStepB;
        wrapPhase (weaveLfoPhaseB);
        const float qA = SineKernel::sine (twoPi * weaveLfoPhaseA);
        const float qB = SineKernel::sine (twoPi * weaveLfoPhaseB);

        float shortL = 0.0f, shortR = 0.0f, longL = 0.0f, longR = 0.0f;
        shortVoicesSample (xL, xR, qA, qB, rF, norm, shortL, shortR);
        longVoicesSample (xL, xR, qA, qB, rF, longL, longR);

        if (! active && weaveTailCountdown > 0)
            --weaveTailCountdown;

        finishSample (left[i], right[i], shortL, shortR, longL, longR, colourLeft[i], colourRight[i], rF, fade);
    }
}
