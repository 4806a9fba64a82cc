#include "engine/WeaveNetwork.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/RangeKernel.h"
#include "engine/simd/SineKernel.h"
#include "engine/simd/TanhKernel.h"

#include "engine/DspMath.h"
#include "engine/WorkBuffer.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr int numShortVoiceGroups = 3;
/** The sub-block scratch: the two react values and the colour stage's output, one channel each. */
enum ScratchChannel { fastReactChannel, slowReactChannel, colourLeftChannel, colourRightChannel, numScratchChannels };

//==============================================================================
// The network's tuning. Times in ms unless named otherwise, rates in Hz, the rest plain factors.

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

/** The short voices' LFO rates by group (k mod 3): base + step x k for A, and for B. */
struct ShortRates
{
    float baseA, stepA, baseB, stepB;
};
constexpr ShortRates shortRates[3] = { { 0.02f, 0.006f, 0.03f, 0.004f },    // B counts down: (10 - k)
                                       { 0.09f, 0.031f, 0.07f, 0.0f },
                                       { 0.43f, 0.08f, 0.32f, 0.046f } };
constexpr float shortRateCountdownFrom = 10.0f;
constexpr float longRateBaseA = 0.02f, longRateStepA = 0.006f, longRateBaseB = 0.038f, longRateStepB = 0.008f;

/** Start phases (cycles): (voice + 1) x step + engine x shift, for LFO A and B. */
constexpr float shortPhaseStepA = 0.173f, shortPhaseShiftA = 0.219f, shortPhaseStepB = 0.311f, shortPhaseShiftB = 0.137f;
constexpr float longPhaseStepA = 0.097f, longPhaseShiftA = 0.263f, longPhaseStepB = 0.421f, longPhaseShiftB = 0.071f;
constexpr float weaveLfoStartA = 0.19f, weaveLfoShiftA = 0.31f, weaveLfoStartB = 0.61f, weaveLfoShiftB = 0.17f;

/** The three stages of the react range: each eases in from its start over its span. */
constexpr float stageAStart = 0.1f, stageASpan = 0.35f;
constexpr float stageBStart = 0.4f, stageBSpan = 0.35f;
constexpr float stageCStart = 0.72f, stageCSpan = 0.28f;
/** React up to here widens the short voices' pan law. */
constexpr float panWidthSpan = 0.15f;
constexpr float panWidthBase = 0.58f, panWidthPerStage = 0.28f;

/** Block targets of the output stage's smoothers. */
constexpr float allpassMixBase = 0.46f, allpassMixPerC = 0.28f;
constexpr float driveBlendPerA = 0.12f, driveBlendPerC = 0.26f;
constexpr float driveAmountPerA = 0.26f, driveAmountPerC = 0.72f;
constexpr float feedbackPerC = 0.115f;

/** Smoother ramps (s). */
constexpr double voiceGainSeconds = 0.03, allpassMixSeconds = 0.085, driveSeconds = 0.06, feedbackSeconds = 0.12,
                 fadeSeconds = 0.06, normaliserSeconds = 0.08;

/** React at or below this is off; the network then runs on for the tail (s). */
constexpr float activeReact = 0.0005f;
constexpr double tailSeconds = 0.15;
/** Space (ms) at which the voices' spread by space is full. */
constexpr float fullSpaceMs = 150.0f;
/** Short voice gains ease in over this much react above their thresholds; the long voices'
    thresholds and span. */
constexpr float shortGainSpan = 0.1f;
constexpr float longGainStart = 0.26f, longGainStep = 0.095f, longGainSpan = 0.16f;
/** The react level loss of the network's output: -3.6 dB at full react, and the make-up. */
constexpr float reactLossDb = -3.6f;
constexpr float outputGain = 3.107361f;

/** Detune spread of the short voices: their position across the stereo field (the last voice
    index maps to +1), up to 24 cents, and the level factor's knee, slope and limits. */
constexpr float spreadLastVoice = 9.0f;
constexpr float spreadCents = 24.0f;
constexpr float spreadCentreWidth = 0.001f, spreadKnee = 0.75f, spreadSlopeAbove = 2.0f;
constexpr float spreadGainLow = 0.3f, spreadGainHigh = 1.45f;
/** Detune reaches the spread more at higher react. */
constexpr float spreadPerA = 0.25f, spreadPerC = 0.65f;

/** Base times: the share of stage A and B in the short voices' base (the rest of 1 follows
    the table), and the spread by space and pan (ms per voice, per unit of pan). */
constexpr float shortBaseShareA = 0.35f, shortBaseShareB = 0.65f;
constexpr float shortSpaceStepLeft = 0.08f, shortSpaceStepRight = 0.07f;
constexpr float shortPanOffsetLeft = 0.12f, shortPanOffsetRight = 0.1f;
constexpr float shortBaseLowest = 1.5f, shortBaseHighest = 56.0f;
constexpr float longSpaceStepLeft = 0.55f, longSpaceStepRight = 0.48f;
constexpr float longVoiceCountdownFrom = 6.0f;
constexpr float longBaseLowest = 8.0f, longBaseHighest = 130.0f;
/** A base move beyond this crossfades (ms), over these times (s). */
constexpr float baseMoveThresholdMs = 0.25f;
constexpr double shortCrossfadeSeconds = 0.045, longCrossfadeSeconds = 0.06;

/** Short voices per sample: pan swing by the weave LFOs, LFO B of group 1 quickened by the
    pan, the two LFO shapes' weights and their drive into the saturator. */
constexpr float panLimit = 0.94f;
constexpr float shortPanSwingBase = 0.045f, shortPanSwingPerC = 0.105f;
constexpr float panQuickeningHz = 0.13f;
constexpr float shapeWeightA = 0.72f, shapeWeightB = 0.28f;
constexpr float shapeDrivePerC = 0.4f;
/** Short voices' LFO A quickening (Hz per stage) and modulation depth by group. */
struct ShortDepth
{
    float quickenPerA, quickenPerC, base, perA, perB, perC;
};
constexpr ShortDepth shortDepths[3] = { { 0.0f, 0.012f, 0.1f, 0.0f, 0.7f, 0.0f },
                                        { 0.065f, 0.0f, 0.3f, 1.35f, 0.0f, 0.95f },
                                        { 0.0f, 0.105f, 0.05f, 0.35f, 0.0f, 0.7f } };
/** Modulation depth (ms) by the detune spread, and the right side's share (opposite sign). */
constexpr float depthBase = 0.45f, depthPerSpread = 0.95f, rightDepth = -0.82f;
/** Cross-feed into the lines, the blend of the other side's read, the level lift at stage C. */
constexpr float shortCrossBase = 0.08f, shortCrossPerPan = 0.08f, shortCrossPerB = 0.07f;
constexpr float shortBlendBase = 0.035f, shortBlendPerCentring = 0.025f, shortBlendPerB = 0.03f;
constexpr float shortLevelPerC = 0.2f;

/** Long voices per sample: pan swing, LFO A quickening (Hz per stage C), the second LFO at twice
    its phase, modulation depth (ms) by stage, cross-feed and blend. */
constexpr float longPanSwingBase = 0.035f, longPanSwingPerC = 0.095f;
constexpr float longQuickenPerC = 0.01f;
constexpr float longShapeWeightA = 0.75f, longShapeWeightB = 0.25f;
constexpr float longDepthLeftBase = 0.4f, longDepthLeftPerB = 2.2f, longDepthLeftPerC = 1.4f;
constexpr float longDepthRightBase = 0.35f, longDepthRightPerB = 2.0f, longDepthRightPerC = 1.25f;
constexpr float longCrossBase = 0.1f, longCrossPerVoice = 0.02f, longCrossPerB = 0.045f;
constexpr float longBlendBase = 0.1f, longBlendPerVoice = 0.02f, longBlendPerB = 0.08f;

/** The weave LFOs that swing the pans (Hz, quickened at stage C). */
constexpr float weaveLfoRateA = 0.019f, weaveLfoPerCA = 0.01f, weaveLfoRateB = 0.03f, weaveLfoPerCB = 0.012f;

/** Output stage: the long voices' smoothing, their weight, the colour stage's weight, the
    80 Hz high-pass, the allpass chains (times and gains by stage C), drive and feedback. */
constexpr float longSmoothBase = 0.025f, longSmoothPerB = 0.02f;
constexpr float longWeightBase = 0.35f, longWeightPerB = 0.4f;
constexpr float colourBase = 0.24f, colourPerA = 0.34f, colourPerC = 0.42f;
constexpr double highPassHz = 80.0, highPassQ = 0.707;
constexpr double highPassLowestHz = 10.0, highPassHighestShare = 0.45, highPassLowestQ = 0.1;
constexpr float allpassMs[WeaveNetwork::numAllpasses] = { 6.0f, 8.0f, 11.5f, 15.0f };
constexpr float allpassGainBase[WeaveNetwork::numAllpasses] = { 0.31f, 0.29f, 0.24f, 0.22f };
constexpr float allpassGainPerC[WeaveNetwork::numAllpasses] = { 0.06f, 0.07f, 0.07f, 0.08f };
constexpr float allpassGainLimit = 0.7f;
constexpr float driveScale = 0.96f;
constexpr float feedbackLeak = 0.74f;

// Longest read of each kind of line, in ms: the largest base time the set-up or the
// per-sample law can produce plus the largest modulation swing, with a margin (checked below).
// Short voices: base <= 56.7 ms, swing <= 3.64 ms. Long voices: base <= 132.8 ms, swing <= 4 ms.
constexpr double shortVoiceReachMs = 61.0;
constexpr double longVoiceReachMs = 138.0;

/** The largest base time of a short voice (ms): the per-sample law's limit, or what the set-up
    gives a voice at full space from its tables (it does not limit them). */
constexpr float largestShortBaseMs() noexcept
{
    float largest = shortBaseHighest;
    for (int e = 0; e < 2; ++e)
        for (int k = 0; k < WeaveNetwork::numShortVoices; ++k)
        {
            const float g = std::max (shortMsA[e][k], shortMsB[e][k]);
            const float countdown = (float) (WeaveNetwork::numShortVoices - k);
            largest = std::max (largest, shortSpaceStepLeft * (float) k + shortPanOffsetLeft * shortPan[e][k] + g);
            largest = std::max (largest, g - shortPanOffsetRight * shortPan[e][k] + shortSpaceStepRight * countdown);
        }
    return largest;
}

/** The largest modulation swing of a short voice (ms): full detune spread, every stage at full. */
constexpr float largestShortSwingMs() noexcept
{
    float depth = 0.0f;
    for (const auto& d : shortDepths)
        depth = std::max (depth, d.base + d.perA + d.perB + d.perC);
    return (depthBase + depthPerSpread) * depth * std::max (1.0f, std::max (rightDepth, -rightDepth));
}

/** The largest base time of a long voice (ms), as for the short ones. */
constexpr float largestLongBaseMs() noexcept
{
    float largest = longBaseHighest;
    for (int e = 0; e < 2; ++e)
        for (int j = 0; j < WeaveNetwork::numLongVoices; ++j)
        {
            const float g = std::max (longMsA[e][j], longMsB[e][j]);
            const float countdown = (float) (WeaveNetwork::numLongVoices - j);
            largest = std::max (largest, std::max (longSpaceStepLeft * (float) j, longSpaceStepRight * countdown) + g);
        }
    return largest;
}

/** The largest modulation swing of a long voice (ms): both shapes at their peaks. */
constexpr float largestLongSwingMs() noexcept
{
    const float left = longDepthLeftBase + longDepthLeftPerB + longDepthLeftPerC;
    const float right = longDepthRightBase + longDepthRightPerB + longDepthRightPerC;
    return std::max (left, right) * (longShapeWeightA + longShapeWeightB);
}

static_assert (largestShortBaseMs() + largestShortSwingMs() <= shortVoiceReachMs,
               "a short voice's line reaches its longest read (base times, space spread or depths changed)");
static_assert (largestLongBaseMs() + largestLongSwingMs() <= longVoiceReachMs,
               "a long voice's line reaches its longest read (base times, space spread or depths changed)");
constexpr int interpolationMargin = 8;
/** Line samples a resting weave clears per sample of a block: the lines a run left behind are
    silent again within a fraction of a second, so the next start clears little or nothing. */
constexpr int restingClearPerSample = 16;
/** Slots between the start slots of successive voice lines: a cache line and a bit, so that
    no two of them write to the same cache set at the same time. */
constexpr int lineStagger = 17;

//==============================================================================
float frac (float x) noexcept
{
    return x - std::floor (x);
}

void wrapPhase (float& phase) noexcept
{
    if (phase >= 1.0f)
        phase -= 1.0f;
}

/** What a long voice adds at one sample: its two lines blended, then panned (p) on an
    equal-power law, at level amp. */
ORVANEL_LANES_INLINE void addLongVoiceSample (float p, float blend, float amp, float outA, float outB, float& sumL,
                                              float& sumR) noexcept
{
    const float gl = std::sqrt ((1.0f - p) / 2.0f);
    const float gr = std::sqrt ((1.0f + p) / 2.0f);
    sumL += amp * gl * (outA + blend * outB) / (1.0f + blend);
    sumR += amp * gr * (outB + blend * outA) / (1.0f + blend);
}

/** A long voice's chunk of samples, read ahead, to be added to the long sums. */
struct LongVoiceChunk
{
    const float *pan, *blend, *gain, *outA, *outB;
    float voiceGain;
};

ORVANEL_LANES_INLINE void addLongVoiceInLanes (const LongVoiceChunk& v, const float* __restrict fastReact,
                                               float* __restrict sumL, float* __restrict sumR, int len) noexcept
{
    const float* __restrict pan = v.pan;
    const float* __restrict blend = v.blend;
    const float* __restrict gain = v.gain;
    const float* __restrict outA = v.outA;
    const float* __restrict outB = v.outB;
    for (int i = 0; i < len; ++i)
        addLongVoiceSample (pan[i], blend[i], fastReact[i] * v.voiceGain * gain[i], outA[i], outB[i], sumL[i], sumR[i]);
}

#if ORVANEL_AVX2
// The same loop eight samples a step: its square roots and divisions are correctly rounded in
// every lane, so the sums are the narrow loop's.
ORVANEL_AVX2_FUNCTION void addLongVoiceWide (const LongVoiceChunk& v, const float* fastReact, float* sumL, float* sumR,
                                             int len) noexcept
{
    addLongVoiceInLanes (v, fastReact, sumL, sumR, len);
}
#endif

void addLongVoice (const LongVoiceChunk& v, const float* fastReact, float* sumL, float* sumR, int len) noexcept
{
   #if ORVANEL_AVX2
    if (SimdDispatch::useWideLanes())
    {
        addLongVoiceWide (v, fastReact, sumL, sumR, len);
        return;
    }
   #endif
    addLongVoiceInLanes (v, fastReact, sumL, sumR, len);
}

float reactStage (float react, float start, float span) noexcept
{
    return DspMath::smoothstep ((react - start) / span);
}

int lineLength (double reachMs, double sampleRate, int fullLength) noexcept
{
    return juce::jmin (fullLength, (int) std::ceil (reachMs * sampleRate / (double) DspMath::msPerSecond) + interpolationMargin);
}

void prepareLine (WeaveNetwork::Line& line, int length)
{
    line.setMaximumDelayInSamples (juce::jmax (1, length));
}

//==============================================================================
// Per-sample terms of the voices, from the react factors. One definition each: the chunk
// passes evaluate them once for a steady chunk and sample by sample while react glides.
using Factors = WeaveNetwork::ReactFactors;

float shortPanSwing (const Factors& f) noexcept { return shortPanSwingBase + shortPanSwingPerC * f.sC; }
float shapeDrive (const Factors& f) noexcept { return 1.0f + shapeDrivePerC * f.sC; }
float shortLevel (const Factors& f) noexcept { return 1.0f + shortLevelPerC * f.sC; }
float shortCrossB (const Factors& f) noexcept { return shortCrossPerB * f.sB; }
float shortBlendB (const Factors& f) noexcept { return shortBlendPerB * f.sB; }
float longPanSwing (const Factors& f) noexcept { return longPanSwingBase + longPanSwingPerC * f.sC; }

float shortStepA (const WeaveVoice& v, const Factors& f, float invFs) noexcept
{
    const auto& d = shortDepths[v.group];
    const float quicken = d.quickenPerA != 0.0f ? d.quickenPerA * f.sA : d.quickenPerC * f.sC;
    return (quicken + v.rateA) * invFs;
}

float shortDepth (const WeaveVoice& v, const Factors& f, float spreadPosition, float msToSamples) noexcept
{
    const float mz = juce::jlimit (0.0f, 1.0f, std::abs (f.spreadAmount * spreadCents * spreadPosition) / spreadCents);
    float depthFactor;
    switch (v.group)
    {
        case 0:  depthFactor = shortDepths[0].base + shortDepths[0].perB * f.sB; break;
        case 1:  depthFactor = shortDepths[1].base + shortDepths[1].perA * f.sA + shortDepths[1].perC * f.sC; break;
        default: depthFactor = shortDepths[2].base + shortDepths[2].perA * f.sA + shortDepths[2].perC * f.sC; break;
    }
    return (depthBase + depthPerSpread * mz) * depthFactor * msToSamples;
}

float shortBase (const WeaveVoice& v, const Factors& f) noexcept { return v.msA + (v.msB - v.msA) * f.baseMix; }

float longStepA (const WeaveVoice& v, const Factors& f, float invFs) noexcept
{
    return (longQuickenPerC * f.sC + v.rateA) * invFs;
}

float longDepthLeft (const Factors& f, float msToSamples) noexcept
{
    return (longDepthLeftBase + longDepthLeftPerB * f.sB + longDepthLeftPerC * f.sC) * msToSamples;
}

float longDepthRight (const Factors& f, float msToSamples) noexcept
{
    return -(longDepthRightBase + longDepthRightPerB * f.sB + longDepthRightPerC * f.sC) * msToSamples;
}

float longCross (float fj, const Factors& f) noexcept { return longCrossBase + longCrossPerVoice * fj + longCrossPerB * f.sB; }
float longBlend (float fj, const Factors& f) noexcept { return longBlendBase + longBlendPerVoice * fj + longBlendPerB * f.sB; }
float longSmoothing (const Factors& f) noexcept { return longSmoothBase + longSmoothPerB * f.sB; }
float longWeight (const Factors& f) noexcept { return longWeightBase + longWeightPerB * f.sB; }
float colourWeight (const Factors& f) noexcept { return colourBase + colourPerA * f.sA + colourPerC * f.sC; }

float allpassGain (int index, const Factors& f) noexcept
{
    return juce::jlimit (0.0f, allpassGainLimit, allpassGainBase[index] + allpassGainPerC[index] * f.sC);
}

using ShortTerms = WeaveNetwork::ShortTerms;

ShortTerms shortTermsOf (const WeaveVoice& v, const Factors& f, float spreadPosition, float msToSamples, float invFs) noexcept
{
    return { shortStepA (v, f, invFs), shortDepth (v, f, spreadPosition, msToSamples), shortBase (v, f), shortPanSwing (f),
             shapeDrive (f), shortCrossB (f), shortBlendB (f), shortLevel (f), f.panWidth };
}

/** A short voice's base-time targets (samples) at pan p. Each is monotonic in p - the left one
    rises with it, the right one falls - as every rounding step keeps the order of its inputs. */
float shortTargetLeft (float offset, float p, float base, float msToSamples, float maxRead) noexcept
{
    return juce::jlimit (1.0f, maxRead, juce::jlimit (shortBaseLowest, shortBaseHighest, offset + shortPanOffsetLeft * p + base) * msToSamples);
}

float shortTargetRight (float offset, float p, float base, float msToSamples, float maxRead) noexcept
{
    return juce::jlimit (1.0f, maxRead, juce::jlimit (shortBaseLowest, shortBaseHighest, base - shortPanOffsetRight * p + offset) * msToSamples);
}

/** A long voice's terms at one react value. */
struct LongTerms
{
    float stepA, panSwing, base, depthLeft, depthRight, cross, blend;
};

LongTerms longTermsOf (const WeaveVoice& v, float fj, const Factors& f, float msToSamples, float invFs) noexcept
{
    return { longStepA (v, f, invFs), longPanSwing (f), v.msA + (v.msB - v.msA) * f.sB, longDepthLeft (f, msToSamples),
             longDepthRight (f, msToSamples), longCross (fj, f), longBlend (fj, f) };
}
} // namespace

/** The output stage's terms at one react value. */
struct WeaveNetwork::OutputTerms
{
    float smoothing, longWeight, colourWeight, allpassGains[numAllpasses];
};

WeaveNetwork::OutputTerms WeaveNetwork::outputTermsOf (const ReactFactors& f) noexcept
{
    return { longSmoothing (f), longWeight (f), colourWeight (f),
             { allpassGain (0, f), allpassGain (1, f), allpassGain (2, f), allpassGain (3, f) } };
}

const std::array<float, WeaveNetwork::numShortVoices> WeaveNetwork::weaveThresholds { 0.02f, 0.05f, 0.1f, 0.16f, 0.23f,
                                                                                      0.31f, 0.42f, 0.55f, 0.7f, 0.84f };
const std::array<float, WeaveNetwork::numLongVoices> WeaveNetwork::longVoiceGains { 0.24f, 0.19f, 0.15f,
                                                                                    0.12f, 0.095f, 0.075f };

WeaveNetwork::Spread WeaveNetwork::weaveVoiceSpread (int k, float amount) noexcept
{
    const float d = 2.0f * (float) k / spreadLastVoice - 1.0f;
    const float ad = std::abs (d);
    const float cents = DspMath::smoothstep (amount) * spreadCents * d;

    if (ad < spreadCentreWidth)
        return { cents, 1.0f };

    const float f = ad <= spreadKnee ? ad / spreadKnee : 1.0f + spreadSlopeAbove * (ad - spreadKnee);
    return { cents, juce::jlimit (spreadGainLow, spreadGainHigh, f) };
}

WeaveNetwork::HighPassSection WeaveNetwork::makeHighPassCoefficients (double sampleRate, double cutoff, double q) noexcept
{
    const double fc = juce::jlimit (highPassLowestHz, highPassHighestShare * sampleRate, cutoff);
    const double w = juce::MathConstants<double>::twoPi * fc / sampleRate;
    const double alpha = SineKernel::sineOfDouble (w) / (2.0 * juce::jmax (q, highPassLowestQ));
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

    // The voices' lines start writing apart from each other (see DelayRing::setStartSlot).
    int line = 0;
    for (auto& v : shortWeaveVoices)
    {
        v.delayA.setStartSlot (lineStagger * line++);
        v.delayB.setStartSlot (lineStagger * line++);
        prepareLine (v.delayA, shortLength);
        prepareLine (v.delayB, shortLength);
        v.voiceGain.reset ((int) std::floor (voiceGainSeconds * fs));
    }
    for (auto& v : longWeaveVoices)
    {
        v.delayA.setStartSlot (lineStagger * line++);
        v.delayB.setStartSlot (lineStagger * line++);
        prepareLine (v.delayA, longLength);
        prepareLine (v.delayB, longLength);
        v.voiceGain.reset ((int) std::floor (voiceGainSeconds * fs));
    }

    for (int i = 0; i < numAllpasses; ++i)
    {
        allpassTimes[i] = juce::jlimit (1.0f, (float) juce::jmax (1, maxDelay - 1), allpassMs[i] * fs / DspMath::msPerSecond);
        const int length = full ? maxDelay : juce::jmin (maxDelay, (int) std::ceil (allpassTimes[i]) + interpolationMargin);
        prepareLine (weaveAllpasses[(size_t) i], length);
    }

    weaveHighPass[0] = makeHighPassCoefficients (fs, highPassHz, highPassQ);
    weaveHighPass[1] = weaveHighPass[0];

    colourStage.prepare (fs);

    allpassMix.reset ((int) std::floor (allpassMixSeconds * fs));
    driveBlend.reset ((int) std::floor (driveSeconds * fs));
    driveAmount.reset ((int) std::floor (driveSeconds * fs));
    weaveFeedback.reset ((int) std::floor (feedbackSeconds * fs));
    weaveFade.reset ((int) std::floor (fadeSeconds * fs));
    weaveNormaliser.reset ((int) std::floor (normaliserSeconds * fs));

    prepareWorkBuffer (reactScratch, numScratchChannels, juce::jmax (1, maxBlockSize));

    // Written through here, so the audio thread never meets a page of it for the first time.
    if (scratch == nullptr)
    {
        if (ownScratch == nullptr)
            ownScratch = std::make_unique<Scratch>();
        scratch = ownScratch.get();
    }
    *scratch = Scratch {};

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
        v.group = k % numShortVoiceGroups;
        const float fk = (float) k;
        const auto& rates = shortRates[v.group];
        v.rateA = rates.baseA + rates.stepA * fk;
        switch (v.group)
        {
            case 0:  v.rateB = rates.baseB + rates.stepB * (shortRateCountdownFrom - fk); break;
            case 1:  v.rateB = rates.baseB; break;
            default: v.rateB = rates.baseB + rates.stepB * fk; break;
        }
        v.phaseA = frac ((fk + 1.0f) * shortPhaseStepA + shortPhaseShiftA * e);
        v.phaseB = frac ((fk + 1.0f) * shortPhaseStepB + shortPhaseShiftB * e);
    }

    for (int j = 0; j < numLongVoices; ++j)
    {
        auto& v = longWeaveVoices[(size_t) j];
        const float fj = (float) j;
        v.pan = longPan[engine][j];
        v.msA = longMsA[engine][j];
        v.msB = longMsB[engine][j];
        v.group = 0;
        v.rateA = longRateBaseA + longRateStepA * fj;
        v.rateB = longRateBaseB + longRateStepB * fj;
        v.phaseA = frac ((fj + 1.0f) * longPhaseStepA + longPhaseShiftA * e);
        v.phaseB = frac ((fj + 1.0f) * longPhaseStepB + longPhaseShiftB * e);
    }

    weaveLfoPhaseA = frac (weaveLfoStartA + weaveLfoShiftA * e);
    weaveLfoPhaseB = frac (weaveLfoStartB + weaveLfoShiftB * e);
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
    const float a = reactStage (r, stageAStart, stageASpan);
    const float b = reactStage (r, stageBStart, stageBSpan);
    const float c = reactStage (r, stageCStart, stageCSpan);

    allpassMix.setTargetValue (b * (allpassMixBase + allpassMixPerC * c));
    driveBlend.setTargetValue (driveBlendPerA * a + driveBlendPerC * c);
    driveAmount.setTargetValue (1.0f + driveAmountPerA * a + driveAmountPerC * c);
    weaveFeedback.setTargetValue (feedbackPerC * c);
    colourStage.setTargets (r, colourRateHz, stereo);
}

void WeaveNetwork::initialiseVoices (float r, float spaceF) noexcept
{
    const float a = reactStage (r, stageAStart, stageASpan);
    const float b = reactStage (r, stageBStart, stageBSpan);
    const float msToSamples = fs / DspMath::msPerSecond;
    const float maxRead = (float) juce::jmax (1, maxDelay - 1);
    auto toSamples = [&] (float ms) { return juce::jlimit (1.0f, maxRead, ms * msToSamples); };

    for (int k = 0; k < numShortVoices; ++k)
    {
        auto& v = shortWeaveVoices[(size_t) k];
        v.delayA.reset();
        v.delayB.reset();
        v.voiceGain.setCurrentAndTargetValue (0.0f);
        const float g = v.msA + (v.msB - v.msA) * (shortBaseShareA * a + shortBaseShareB * b);
        v.baseLeft = v.nextBaseLeft = toSamples (shortSpaceStepLeft * (float) k * spaceF + shortPanOffsetLeft * v.pan + g);
        v.baseRight = v.nextBaseRight = toSamples (g - shortPanOffsetRight * v.pan
                                                   + shortSpaceStepRight * (float) (numShortVoices - k) * spaceF);
        v.baseCrossfadeLeft = v.baseCrossfadeLength = 0;
    }

    for (int j = 0; j < numLongVoices; ++j)
    {
        auto& v = longWeaveVoices[(size_t) j];
        v.delayA.reset();
        v.delayB.reset();
        v.voiceGain.setCurrentAndTargetValue (0.0f);
        const float g = v.msA + (v.msB - v.msA) * b;
        v.baseLeft = v.nextBaseLeft = toSamples (longSpaceStepLeft * (float) j * spaceF + g);
        v.baseRight = v.nextBaseRight = toSamples (longSpaceStepRight * (float) (numLongVoices - j) * spaceF + g);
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

    active = r > activeReact;
    if (active)
        weaveTailCountdown = juce::jmax (1, (int) std::lround (tailSeconds * fs));
    running = active || weaveTailCountdown > 0;

    spaceFactor = juce::jlimit (0.0f, 1.0f, spaceMs / fullSpaceMs);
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
        const float s = DspMath::smoothstep ((r - weaveThresholds[(size_t) k]) / shortGainSpan);
        shortWeaveVoices[(size_t) k].voiceGain.setTargetValue (active ? s : 0.0f);
        const float spread = weaveVoiceSpread (k, 0.0f).gain;
        energy += spread * spread * s * s;
    }
    weaveNormaliser.setTargetValue (1.0f / std::sqrt (juce::jmax (energy, 1.0f)));

    for (int j = 0; j < numLongVoices; ++j)
    {
        const float s = DspMath::smoothstep ((r - (longGainStart + longGainStep * (float) j)) / longGainSpan);
        longWeaveVoices[(size_t) j].voiceGain.setTargetValue (active ? s : 0.0f);
    }

    reactRamping = fastReactRamping;
    blockReactGain = DspMath::decibelsToGain (reactLossDb * juce::jlimit (0.0f, 1.0f, fastReact));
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
    budget -= colourStage.clearSome (budget);

    // Budget left over means every line was cleared.
    linesNeedClearing = budget <= 0;
}

//==============================================================================
void WeaveNetwork::setBlockConstants() noexcept
{
    auto& b = block;
    b.msToSamples = fs / DspMath::msPerSecond;
    b.maxRead = (float) juce::jmax (1, maxDelay - 1);
    b.threshold = juce::jmax (baseMoveThresholdMs * b.msToSamples, 1.0f);
    b.shortFadeLength = juce::jmax (1, (int) std::lround (shortCrossfadeSeconds * fs));
    b.longFadeLength = juce::jmax (1, (int) std::lround (longCrossfadeSeconds * fs));
    b.invFs = 1.0f / fs;

    for (int k = 0; k < numShortVoices; ++k)
    {
        b.spreadGain[k] = weaveVoiceSpread (k, 0.0f).gain;
        b.spreadPosition[k] = std::abs (2.0f * (float) k / spreadLastVoice - 1.0f);
        const float fk = (float) k;
        b.shortOffsetL[k] = shortSpaceStepLeft * fk * spaceFactor;
        b.shortOffsetR[k] = shortSpaceStepRight * ((float) numShortVoices - fk) * spaceFactor;
    }
}

void WeaveNetwork::processRunning (float* left, float* right, const float* fastReact, const float* slowReact,
                                   int n) noexcept
{
    // The colour stage hears only the weave's input, so it can run ahead over the sub-block.
    auto* colourLeft = reactScratch.getWritePointer (colourLeftChannel);
    auto* colourRight = reactScratch.getWritePointer (colourRightChannel);
    colourStage.processBlock (left, right, colourLeft, colourRight, n);

    setBlockConstants();

    for (int start = 0; start < n; start += chunkLength)
        processChunk (left + start, right + start, fastReact + start, slowReact + start, colourLeft + start,
                      colourRight + start, juce::jmin (chunkLength, n - start));
}

bool WeaveNetwork::setChunkFactors (const float* slowReact, int len) noexcept
{
    auto& chunk = scratch->chunk;
    // The voices' terms follow the slow react value alone: a chunk over which it holds still
    // works them out once.
    bool gliding = false;
    for (int i = 1; i < len; ++i)
        gliding = gliding || ! (slowReact[i] == slowReact[0]);

    for (int i = 0; i < (gliding ? len : 1); ++i)
    {
        const float rS = slowReact[i];
        auto& f = chunk.factors[i];
        f.sA = reactStage (rS, stageAStart, stageASpan);
        f.sB = reactStage (rS, stageBStart, stageBSpan);
        f.sC = reactStage (rS, stageCStart, stageCSpan);
        const float by = juce::jlimit (0.0f, 1.0f, (1.0f + spreadPerA * f.sA + spreadPerC * f.sC) * detuneValue);
        f.spreadAmount = DspMath::smoothstep (by);
        f.baseMix = shortBaseShareB * f.sB + shortBaseShareA * f.sA;
        f.panWidth = panWidthBase + panWidthPerStage * DspMath::smoothstep (juce::jlimit (0.0f, 1.0f, rS / panWidthSpan));
    }
    return gliding;
}

void WeaveNetwork::advanceWeaveLfos (bool gliding, int len) noexcept
{
    auto& c = scratch->chunk;
    for (int i = 0; i < len; ++i)
    {
        const auto& f = c.factors[gliding ? i : 0];
        weaveLfoPhaseA += (weaveLfoRateA + weaveLfoPerCA * f.sC) * block.invFs;
        wrapPhase (weaveLfoPhaseA);
        weaveLfoPhaseB += (weaveLfoRateB + weaveLfoPerCB * f.sC) * block.invFs;
        wrapPhase (weaveLfoPhaseB);
        c.qA[i] = twoPi * weaveLfoPhaseA;
        c.qB[i] = twoPi * weaveLfoPhaseB;
    }
    SineKernel::sine (c.qA, c.qA, len);
    SineKernel::sine (c.qB, c.qB, len);
}

void WeaveNetwork::processChunk (float* left, float* right, const float* fastReact, const float* slowReact,
                                 const float* colourLeft, const float* colourRight, int len) noexcept
{
    auto& chunk = scratch->chunk;
    auto& longState = scratch->longState;
    const bool gliding = setChunkFactors (slowReact, len);
    advanceWeaveLfos (gliding, len);

    for (int i = 0; i < len; ++i)
    {
        chunk.fade[i] = weaveFade.getNextValue();
        chunk.norm[i] = weaveNormaliser.getNextValue();
        chunk.shortL[i] = chunk.shortR[i] = chunk.longL[i] = chunk.longR[i] = 0.0f;
    }

    gliding ? shortVoiceShapes<true> (len) : shortVoiceShapes<false> (len);
    for (int k = 0; k < numShortVoices; ++k)
        gliding ? runShortVoice<true> (k, left, right, fastReact, len)
                : runShortVoice<false> (k, left, right, fastReact, len);

    gliding ? longVoiceShapes<true> (len) : longVoiceShapes<false> (len);

    // The long voices read what was written at least a few ms ago: the chunk's reads can come
    // before its writes, which take the feedback the output stage works out sample by sample.
    bool readAhead = reorderingAllowed;
    for (int j = 0; j < numLongVoices; ++j)
    {
        gliding ? prepareLongVoice<true> (j, left, right, len) : prepareLongVoice<false> (j, left, right, len);
        const auto& taps = longState[(size_t) j].taps;
        auto& v = longWeaveVoices[(size_t) j];
        readAhead = readAhead && v.delayA.allowsReadingAhead (taps.shortest, taps.longest, len)
                    && v.delayB.allowsReadingAhead (taps.shortest, taps.longest, len);
    }

    gliding ? finishChunk<true> (left, right, fastReact, colourLeft, colourRight, readAhead, len)
            : finishChunk<false> (left, right, fastReact, colourLeft, colourRight, readAhead, len);

    if (! active)
        weaveTailCountdown = juce::jmax (0, weaveTailCountdown - len);
}

//==============================================================================
// A voice's reads over a chunk.

void WeaveNetwork::followBases (WeaveVoice& v, VoiceTaps& taps, const float* targetL, const float* targetR,
                                int fadeLength, int len, bool knownResting) noexcept
{
    auto& work = scratch->work;
    const auto* modL = work.modLeft;
    const auto* modR = work.modRight;
    const float baseL = v.baseLeft, baseR = v.baseRight, threshold = block.threshold;

    // Mostly a base rests: no crossfade runs and none starts, and each read is the base plus the
    // modulation.
    int moves = v.baseCrossfadeLeft > 0 ? 1 : 0;
    for (int i = 0; i < (knownResting ? 0 : len); ++i)
        moves |= (std::abs (targetL[i] - baseL) > threshold ? 1 : 0) | (std::abs (targetR[i] - baseR) > threshold ? 1 : 0);

    taps.anyCrossfade = false;
    if (moves == 0)
    {
        for (int i = 0; i < len; ++i)
        {
            taps.tapA[i] = clampRead (modL[i] + baseL);
            taps.tapB[i] = clampRead (modR[i] + baseR);
        }
    }
    else
    {
        for (int i = 0; i < len; ++i)
            followBase (v, taps, i, modL[i], modR[i], targetL[i], targetR[i], fadeLength);
    }

    taps.shortest = block.maxRead;
    taps.longest = 1.0f;
    RangeKernel::widen (taps.tapA, len, taps.shortest, taps.longest);
    RangeKernel::widen (taps.tapB, len, taps.shortest, taps.longest);
    if (taps.anyCrossfade)
        finishCrossfadeWeights (taps, len);
}

forcedinline void WeaveNetwork::followBase (WeaveVoice& v, VoiceTaps& taps, int i, float modL, float modR, float targetL,
                                            float targetR, int fadeLength) const noexcept
{
    // A base time that moved by more than the threshold starts a crossfade to the new one.
    if (v.baseCrossfadeLeft <= 0
        && (std::abs (targetL - v.baseLeft) > block.threshold || std::abs (targetR - v.baseRight) > block.threshold))
    {
        v.nextBaseLeft = targetL;
        v.nextBaseRight = targetR;
        v.baseCrossfadeLeft = v.baseCrossfadeLength = fadeLength;
    }

    const float tL = clampRead (modL + v.baseLeft);
    const float tR = clampRead (modR + v.baseRight);
    taps.crossfading[i] = v.baseCrossfadeLeft > 0;

    if (! taps.crossfading[i])
    {
        taps.tapA[i] = taps.oldA[i] = tL;
        taps.tapB[i] = taps.oldB[i] = tR;
        taps.fadeIn[i] = 0.0f;
        return;
    }

    // The old taps fade out as the new ones fade in, on an equal-power smoothstep.
    const float x = juce::jlimit (0.0f, 1.0f, 1.0f - (float) v.baseCrossfadeLeft / (float) v.baseCrossfadeLength);
    taps.fadeIn[i] = DspMath::smoothstep (x) * juce::MathConstants<float>::halfPi;
    taps.oldA[i] = tL;
    taps.oldB[i] = tR;
    taps.tapA[i] = clampRead (modL + v.nextBaseLeft);
    taps.tapB[i] = clampRead (modR + v.nextBaseRight);
    taps.anyCrossfade = true;

    if (v.baseCrossfadeLeft-- == 1)
    {
        v.baseLeft = v.nextBaseLeft;
        v.baseRight = v.nextBaseRight;
    }
}

void WeaveNetwork::finishCrossfadeWeights (VoiceTaps& taps, int len) noexcept
{
    SineKernel::cosine (taps.fadeIn, taps.fadeOut, len);
    SineKernel::sine (taps.fadeIn, taps.fadeIn, len);

    // The old taps count for the shortest and longest reads too.
    RangeKernel::widen (taps.oldA, len, taps.shortest, taps.longest);
    RangeKernel::widen (taps.oldB, len, taps.shortest, taps.longest);
}

void WeaveNetwork::readInOrder (WeaveVoice& v, const VoiceTaps& taps, int i, float& outA, float& outB) noexcept
{
    if (! (taps.anyCrossfade && taps.crossfading[i]))
    {
        outA = v.delayA.popSample (taps.tapA[i], true);
        outB = v.delayB.popSample (taps.tapB[i], true);
        return;
    }

    // The old taps do not advance the read pointers, the new ones do.
    const float oldA = v.delayA.popSample (taps.oldA[i], false);
    const float oldB = v.delayB.popSample (taps.oldB[i], false);
    const float newA = v.delayA.popSample (taps.tapA[i], true);
    const float newB = v.delayB.popSample (taps.tapB[i], true);
    outA = newA * taps.fadeIn[i] + oldA * taps.fadeOut[i];
    outB = newB * taps.fadeIn[i] + oldB * taps.fadeOut[i];
}

void WeaveNetwork::readLine (const Line& line, const float* delays, float* out, int len) noexcept
{
    auto& work = scratch->work;
    line.readAhead (delays, len, work.starts, work.fractions, out);
}

void WeaveNetwork::readTaps (WeaveVoice& v, const VoiceTaps& taps, float* outA, float* outB, int len) noexcept
{
    auto& work = scratch->work;
    // Every read of the chunk located from the read pointers where they stand now, then
    // interpolated side by side.
    readLine (v.delayA, taps.tapA, outA, len);
    readLine (v.delayB, taps.tapB, outB, len);

    if (taps.anyCrossfade)
    {
        readLine (v.delayA, taps.oldA, work.oldOutA, len);
        readLine (v.delayB, taps.oldB, work.oldOutB, len);
        for (int i = 0; i < len; ++i)
            if (taps.crossfading[i])
            {
                outA[i] = outA[i] * taps.fadeIn[i] + work.oldOutA[i] * taps.fadeOut[i];
                outB[i] = outB[i] * taps.fadeIn[i] + work.oldOutB[i] * taps.fadeOut[i];
            }
    }

    v.delayA.advanceReadPointer (len);
    v.delayB.advanceReadPointer (len);
}

void WeaveNetwork::runShortLines (WeaveVoice& v, const VoiceTaps& taps, const float* writeA, const float* writeB,
                                  float* outA, float* outB, int len) noexcept
{
    // A short voice hears no feedback: its chunk of writes is known, and may go first.
    if (reorderingAllowed && v.delayA.allowsWritingAhead (taps.shortest, taps.longest, len)
        && v.delayB.allowsWritingAhead (taps.shortest, taps.longest, len))
    {
        v.delayA.pushSamples (writeA, len);
        v.delayB.pushSamples (writeB, len);
        readTaps (v, taps, outA, outB, len);
        return;
    }

    for (int i = 0; i < len; ++i)
    {
        readInOrder (v, taps, i, outA[i], outB[i]);
        v.delayA.pushSample (writeA[i]);
        v.delayB.pushSample (writeB[i]);
    }
}

void WeaveNetwork::takeGains (Smoother& gain, float* gains, int len) noexcept
{
    // A resting gain gives its target at every step.
    if (! gain.isSmoothing())
    {
        std::fill (gains, gains + len, gain.getTargetValue());
        return;
    }

    for (int i = 0; i < len; ++i)
        gains[i] = gain.getNextValue();
}

//==============================================================================
template <bool gliding>
void WeaveNetwork::shortVoiceShapes (int len) noexcept
{
    auto& chunk = scratch->chunk;
    // Every short voice's pans and LFOs. The pans swing with the weave LFOs; the voices' LFO
    // phases step side by side (group 1 quickens LFO B by the pan); then all their sines run in
    // lanes, and the shapes drive the saturator.
    auto& s = scratch->shortShapes;
    const auto& b = block;
    const auto invFs = b.invFs;
    ShortTerms steady[numShortVoices];
    float phaseA[numShortVoices], phaseB[numShortVoices], stepA[numShortVoices], rateB[numShortVoices];
    bool quickened[numShortVoices];

    for (int k = 0; k < numShortVoices; ++k)
    {
        const auto& v = shortWeaveVoices[(size_t) k];
        steady[k] = shortTermsOf (v, chunk.factors[0], b.spreadPosition[k], b.msToSamples, invFs);
        phaseA[k] = v.phaseA;
        phaseB[k] = v.phaseB;
        stepA[k] = steady[k].stepA;
        rateB[k] = v.rateB;
        quickened[k] = v.group == 1;

        const float pan = v.pan;
        const auto* q = (k & 1) == 0 ? chunk.qA : chunk.qB;
        const float direction = (k & 1) == 0 ? 1.0f : -1.0f;
        for (int i = 0; i < len; ++i)
        {
            const float swing = gliding ? shortPanSwing (chunk.factors[i]) : steady[k].panSwing;
            s.pan[k][i] = juce::jlimit (-panLimit, panLimit, pan + swing * (direction * q[i]));
        }
    }

    for (int i = 0; i < len; ++i)
        for (int k = 0; k < numShortVoices; ++k)
        {
            phaseA[k] += gliding ? shortStepA (shortWeaveVoices[(size_t) k], chunk.factors[i], invFs) : stepA[k];
            wrapPhase (phaseA[k]);
            phaseB[k] += quickened[k] ? (panQuickeningHz * std::abs (s.pan[k][i]) + rateB[k]) * invFs : (0.0f + rateB[k]) * invFs;
            wrapPhase (phaseB[k]);
            s.shapeA[k][i] = twoPi * phaseA[k];
            s.shapeB[k][i] = twoPi * phaseB[k];
        }

    for (int k = 0; k < numShortVoices; ++k)
    {
        shortWeaveVoices[(size_t) k].phaseA = phaseA[k];
        shortWeaveVoices[(size_t) k].phaseB = phaseB[k];
        SineKernel::sine (s.shapeA[k], s.shapeA[k], len);
        SineKernel::sine (s.shapeB[k], s.shapeB[k], len);

        const float drive = steady[k].drive;
        for (int i = 0; i < len; ++i)
            s.shapeA[k][i] = (shapeWeightA * s.shapeA[k][i] + shapeWeightB * s.shapeB[k][i])
                             * (gliding ? shapeDrive (chunk.factors[i]) : drive);
        TanhKernel::tanh (s.shapeA[k], s.shapeA[k], len);
    }
}

bool WeaveNetwork::shortBasesRest (const WeaveVoice& v, float base, float offsetL, float offsetR, const float* pan,
                                   int len) const noexcept
{
    if (v.baseCrossfadeLeft > 0)
        return false;

    // With the terms steady, the targets follow the pan monotonically: the ones furthest from
    // the bases are those at the chunk's lowest and highest pans.
    float lowest = pan[0], highest = pan[0];
    RangeKernel::widen (pan, len, lowest, highest);
    for (const float p : { lowest, highest })
        if (std::abs (shortTargetLeft (offsetL, p, base, block.msToSamples, block.maxRead) - v.baseLeft) > block.threshold
            || std::abs (shortTargetRight (offsetR, p, base, block.msToSamples, block.maxRead) - v.baseRight) > block.threshold)
            return false;
    return true;
}

template <bool gliding>
void WeaveNetwork::runShortVoice (int k, const float* xL, const float* xR, const float* fastReact, int len) noexcept
{
    auto& chunk = scratch->chunk;
    auto& shortShapes = scratch->shortShapes;
    auto& shortTaps = scratch->shortTaps;
    auto& v = shortWeaveVoices[(size_t) k];
    auto& w = scratch->work;
    const auto& b = block;
    const auto* pan = shortShapes.pan[k];
    const auto* modulation = shortShapes.shapeA[k];
    const auto steady = shortTermsOf (v, chunk.factors[0], b.spreadPosition[k], b.msToSamples, b.invFs);
    const float offsetL = b.shortOffsetL[k], offsetR = b.shortOffsetR[k], msToSamples = b.msToSamples, maxRead = b.maxRead;

    // While react glides, the voice's terms sample by sample, worked out once for both passes.
    if (gliding)
        for (int i = 0; i < len; ++i)
            w.terms[i] = shortTermsOf (v, chunk.factors[i], b.spreadPosition[k], b.msToSamples, b.invFs);

    // Read times, and what the lines take in.
    for (int i = 0; i < len; ++i)
    {
        const auto& t = gliding ? w.terms[i] : steady;
        const float p = pan[i];
        w.modLeft[i] = t.depth * modulation[i];
        w.modRight[i] = rightDepth * t.depth * modulation[i];
        const float cross = shortCrossBase + shortCrossPerPan * std::abs (p) + t.crossB;
        w.writeA[i] = (1.0f - cross) * xL[i] + cross * xR[i];
        w.writeB[i] = (1.0f - cross) * xR[i] + cross * xL[i];
    }

    // The base targets sample by sample, unless they are known to leave the bases resting.
    const bool resting = ! gliding && shortBasesRest (v, steady.base, offsetL, offsetR, pan, len);
    if (! resting)
        for (int i = 0; i < len; ++i)
        {
            const float base = gliding ? w.terms[i].base : steady.base;
            w.targetLeft[i] = shortTargetLeft (offsetL, pan[i], base, msToSamples, maxRead);
            w.targetRight[i] = shortTargetRight (offsetR, pan[i], base, msToSamples, maxRead);
        }
    followBases (v, shortTaps, w.targetLeft, w.targetRight, b.shortFadeLength, len, resting);
    takeGains (v.voiceGain, w.gain, len);
    runShortLines (v, shortTaps, w.writeA, w.writeB, w.outA, w.outB, len);

    // Pans and levels, summed in voice order.
    const float spreadGain = b.spreadGain[k];
    for (int i = 0; i < len; ++i)
    {
        const auto& t = gliding ? w.terms[i] : steady;
        const float p = pan[i];
        const float gl = std::sqrt ((1.0f - t.panWidth * p) / 2.0f);
        const float gr = std::sqrt ((1.0f + t.panWidth * p) / 2.0f);
        const float blend = shortBlendBase + shortBlendPerCentring * (1.0f - std::abs (p)) + t.blendB;
        const float amp = chunk.norm[i] * t.level * spreadGain * fastReact[i] * w.gain[i];
        chunk.shortL[i] += amp * gl * (w.outA[i] + blend * w.outB[i]) / (1.0f + blend);
        chunk.shortR[i] += amp * gr * (w.outB[i] + blend * w.outA[i]) / (1.0f + blend);
    }
}

template <bool gliding>
void WeaveNetwork::longVoiceShapes (int len) noexcept
{
    auto& chunk = scratch->chunk;
    // Every long voice's LFOs, side by side: the shapes take the phases before this sample's step.
    auto& s = scratch->longShapes;
    const auto& b = block;
    const auto invFs = b.invFs;
    float phaseA[numLongVoices], phaseB[numLongVoices], stepA[numLongVoices], stepB[numLongVoices];

    for (int j = 0; j < numLongVoices; ++j)
    {
        const auto& v = longWeaveVoices[(size_t) j];
        phaseA[j] = v.phaseA;
        phaseB[j] = v.phaseB;
        stepA[j] = longStepA (v, chunk.factors[0], invFs);
        stepB[j] = v.rateB * invFs;
    }

    for (int i = 0; i < len; ++i)
        for (int j = 0; j < numLongVoices; ++j)
        {
            s.shapeA[j][i] = twoPi * phaseA[j];
            s.shapeB[j][i] = 2.0f * twoPi * phaseB[j];
            phaseA[j] += gliding ? longStepA (longWeaveVoices[(size_t) j], chunk.factors[i], invFs) : stepA[j];
            wrapPhase (phaseA[j]);
            phaseB[j] += stepB[j];
            wrapPhase (phaseB[j]);
        }

    for (int j = 0; j < numLongVoices; ++j)
    {
        longWeaveVoices[(size_t) j].phaseA = phaseA[j];
        longWeaveVoices[(size_t) j].phaseB = phaseB[j];
        SineKernel::sine (s.shapeA[j], s.shapeA[j], len);
        SineKernel::sine (s.shapeB[j], s.shapeB[j], len);
    }
}

template <bool gliding>
void WeaveNetwork::prepareLongVoice (int j, const float* xL, const float* xR, int len) noexcept
{
    auto& chunk = scratch->chunk;
    auto& longShapes = scratch->longShapes;
    auto& longState = scratch->longState;
    auto& v = longWeaveVoices[(size_t) j];
    auto& state = longState[(size_t) j];
    auto& w = scratch->work;
    const auto& b = block;
    const bool even = (j & 1) == 0;
    const float fj = (float) j;
    const auto termsAt = [&] (int i) { return longTermsOf (v, fj, chunk.factors[i], b.msToSamples, b.invFs); };
    const auto steady = termsAt (0);
    const auto* shapeA = longShapes.shapeA[j];
    const auto* shapeB = longShapes.shapeB[j];
    const auto* q = even ? chunk.qB : chunk.qA;
    const float direction = even ? -1.0f : 1.0f;
    const float pan = v.pan, msToSamples = b.msToSamples, maxRead = b.maxRead;
    const float leftSpread = longSpaceStepLeft * fj * spaceFactor;
    const float rightSpread = longSpaceStepRight * (longVoiceCountdownFrom - fj) * spaceFactor;

    for (int i = 0; i < len; ++i)
    {
        const auto t = gliding ? termsAt (i) : steady;
        state.pan[i] = juce::jlimit (-panLimit, panLimit, pan + t.panSwing * (direction * q[i]));
        const float h = longShapeWeightA * shapeA[i] - longShapeWeightB * shapeB[i];
        w.modLeft[i] = t.depthLeft * h;
        w.modRight[i] = t.depthRight * h;

        // What the lines take in before the feedback is added, and how the voice is heard.
        const float oneMinusCross = 1.0f - t.cross;
        state.writeA[i] = oneMinusCross * xL[i] + t.cross * xR[i];
        state.writeB[i] = oneMinusCross * xR[i] + t.cross * xL[i];
        state.blend[i] = t.blend;
    }

    // The base targets: one pair for the whole chunk while react holds still, which mostly
    // leaves the bases resting.
    const auto targetLeft = [&] (float base) { return juce::jlimit (1.0f, maxRead, juce::jlimit (longBaseLowest, longBaseHighest, leftSpread + base) * msToSamples); };
    const auto targetRight = [&] (float base) { return juce::jlimit (1.0f, maxRead, juce::jlimit (longBaseLowest, longBaseHighest, rightSpread + base) * msToSamples); };
    const bool resting = ! gliding && v.baseCrossfadeLeft <= 0 && ! (std::abs (targetLeft (steady.base) - v.baseLeft) > b.threshold)
                         && ! (std::abs (targetRight (steady.base) - v.baseRight) > b.threshold);
    if (! resting)
        for (int i = 0; i < len; ++i)
        {
            const float base = gliding ? termsAt (i).base : steady.base;
            w.targetLeft[i] = targetLeft (base);
            w.targetRight[i] = targetRight (base);
        }
    followBases (v, state.taps, w.targetLeft, w.targetRight, b.longFadeLength, len, resting);
    takeGains (v.voiceGain, state.gain, len);
}

forcedinline void WeaveNetwork::longContribution (int j, int i, float rF, float& sumL, float& sumR) const noexcept
{
    auto& longState = scratch->longState;
    const auto& state = longState[(size_t) j];
    addLongVoiceSample (state.pan[i], state.blend[i], rF * longVoiceGains[(size_t) j] * state.gain[i], state.outA[i],
                        state.outB[i], sumL, sumR);
}

template <bool gliding>
void WeaveNetwork::finishChunk (float* left, float* right, const float* fastReact, const float* colourLeft,
                                const float* colourRight, bool readAhead, int len) noexcept
{
    auto& chunk = scratch->chunk;
    auto& work = scratch->work;
    auto& longState = scratch->longState;
    const auto steady = outputTermsOf (chunk.factors[0]);

    // Reading ahead, the long voices are heard before the output stage runs; else each sample
    // reads and writes them first.
    if (readAhead)
        for (int j = 0; j < numLongVoices; ++j)
        {
            auto& state = longState[(size_t) j];
            readTaps (longWeaveVoices[(size_t) j], state.taps, state.outA, state.outB, len);
            addLongVoice ({ state.pan, state.blend, state.gain, state.outA, state.outB, longVoiceGains[(size_t) j] },
                          fastReact, chunk.longL, chunk.longR, len);
        }

    // The allpasses read a few ms back too: their reads can come first, their writes last.
    bool allpassesAhead = reorderingAllowed;
    for (int a = 0; a < numAllpasses; ++a)
        allpassesAhead = allpassesAhead && weaveAllpasses[(size_t) a].allowsReadingAhead (allpassTimes[a], allpassTimes[a], len);

    if (allpassesAhead)
        for (size_t a = 0; a < numAllpasses; ++a)
        {
            std::fill (work.modLeft, work.modLeft + len, allpassTimes[a]);
            readLine (weaveAllpasses[a], work.modLeft, chunk.allpassRead[a], len);
            weaveAllpasses[a].advanceReadPointer (len);
        }

    for (int i = 0; i < len; ++i)
    {
        const float fb = weaveFeedback.getCurrentValue();

        if (! readAhead)
            for (int j = 0; j < numLongVoices; ++j)
            {
                auto& state = longState[(size_t) j];
                auto& v = longWeaveVoices[(size_t) j];
                readInOrder (v, state.taps, i, state.outA[i], state.outB[i]);
                v.delayA.pushSample (state.writeA[i] + weaveFeedbackLeft * fb);
                v.delayB.pushSample (state.writeB[i] + weaveFeedbackRight * fb);
                longContribution (j, i, fastReact[i], chunk.longL[i], chunk.longR[i]);
            }

        chunk.feedbackLeft[i] = weaveFeedbackLeft * fb;
        chunk.feedbackRight[i] = weaveFeedbackRight * fb;
        finishSample (left[i], right[i], chunk.shortL[i], chunk.shortR[i], chunk.longL[i], chunk.longR[i], colourLeft[i],
                      colourRight[i], fastReact[i], chunk.fade[i], gliding ? outputTermsOf (chunk.factors[i]) : steady,
                      allpassesAhead ? i : -1);
    }

    if (allpassesAhead)
        for (size_t a = 0; a < numAllpasses; ++a)
            weaveAllpasses[a].pushSamples (chunk.allpassWrite[a], len);

    if (readAhead)
        for (int j = 0; j < numLongVoices; ++j)
        {
            auto& state = longState[(size_t) j];
            auto& v = longWeaveVoices[(size_t) j];
            for (int i = 0; i < len; ++i)
            {
                state.writeA[i] += chunk.feedbackLeft[i];
                state.writeB[i] += chunk.feedbackRight[i];
            }
            v.delayA.pushSamples (state.writeA, len);
            v.delayB.pushSamples (state.writeB, len);
        }
}

forcedinline void WeaveNetwork::finishSample (float& left, float& right, float shortL, float shortR, float longL, float longR,
                                 float colourL, float colourR, float rF, float fade, const OutputTerms& t, int ahead) noexcept
{
    // An allpass: its line read at its time, the difference out, the sum back in; with the
    // chunk's reads taken ahead (ahead = the sample in the chunk), its write waits.
    auto& chunk = scratch->chunk;
    const auto allpass = [this, &chunk, ahead] (int index, float x, float gain)
    {
        auto& line = weaveAllpasses[(size_t) index];
        const float d = ahead >= 0 ? chunk.allpassRead[index][ahead] : line.popSample (allpassTimes[index], true);
        const float y = d - gain * x;
        if (ahead >= 0)
            chunk.allpassWrite[index][ahead] = x + gain * y;
        else
            line.pushSample (x + gain * y);
        return y;
    };

    longSmoothLeft += (longL - longSmoothLeft) * t.smoothing;
    longSmoothRight += (longR - longSmoothRight) * t.smoothing;

    const float colourGain = t.colourWeight * rF;
    const float sL = t.longWeight * longSmoothLeft + shortL + colourGain * colourL;
    const float sR = t.longWeight * longSmoothRight + shortR + colourGain * colourR;

    // High-pass, then the allpass diffusion blended in.
    const float hL = weaveHighPass[0].process (sL);
    const float hR = weaveHighPass[1].process (sR);

    const float am = allpassMix.getNextValue();
    const float y1 = allpass (0, hL, t.allpassGains[0]);
    const float y2 = allpass (1, hR, t.allpassGains[1]);
    const float y3 = allpass (2, y1, t.allpassGains[2]);
    const float y4 = allpass (3, y2, t.allpassGains[3]);
    const float dL = hL + (y3 - hL) * am;
    const float dR = hR + (y4 - hR) * am;

    // Drive, then the leaky saturated feedback into the long voices.
    const float db = driveBlend.getNextValue();
    const float dr = driveAmount.getNextValue();
    const float k2 = 1.0f / juce::jmax (driveScale * dr, 1.0f);
    const float wL = (dL + (DspMath::padeTanh (dL * dr) * k2 - dL) * db) * fade;
    const float wR = (dR + (DspMath::padeTanh (dR * dr) * k2 - dR) * db) * fade;

    const float fb = weaveFeedback.getNextValue();
    weaveFeedbackLeft = DspMath::padeTanh (fb * wL + feedbackLeak * weaveFeedbackLeft);
    weaveFeedbackRight = DspMath::padeTanh (fb * wR + feedbackLeak * weaveFeedbackRight);

    const float reactGain = reactRamping ? DspMath::decibelsToGain (reactLossDb * rF) : blockReactGain;
    const float og = outputGain * reactGain;
    left += wL * og;
    right += wR * og;
}
