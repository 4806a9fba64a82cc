/*
 * Runs the global stages on the wet signal in a fixed order: depth shelf, tilt shelves, side
 * synthesis and width, vintage (delay taps, wow, a tanh saturator and colour shelves), saturation,
 * then high- and low-pass filters. mixInto then blends the result into the dry output. prepare
 * sets rate-derived coefficients and settles every smoother at the given parameters, and
 * setBlockTargets sets new targets once per block. Stages settled at a neutral setting go idle
 * when idleSkipping allows, and shelf coefficients are recomputed only on refresh-interval ticks
 * when the value has moved past a threshold. Work runs in chunks of chunkLength through shared
 * scratch arrays.
 */
#include "engine/ToneStages.h"

#include "parameters/ParameterLaws.h"
#include "engine/DspMath.h"
#include "engine/FilterDesigns.h"
#include "engine/PreciseTanh.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/SineKernel.h"
#include "engine/simd/TanhKernel.h"

#include <cmath>

namespace
{
using TC = ToneConstants;
constexpr float shelfQ = TC::shelfQ;

// Floors the ramp length to whole samples. For example, 0.05 s at 48000 Hz gives 2400 samples.
int rampSamples (double seconds, float rate) noexcept
{
    return (int) std::floor (seconds * rate);
}

// Sets the ramp length first, then jumps current and target to the value, so no ramp is left
// running from an earlier value.
void settle (ToneStages::Smoother& s, double seconds, float rate, float value) noexcept
{
    s.reset (rampSamples (seconds, rate));
    s.setCurrentAndTargetValue (value);
}

// Both channels always share one coefficient set.
void assignPair (Biquad (&pair)[2], const std::array<float, 6>& c) noexcept
{
    pair[0].setCoefficients (c);
    pair[1].setCoefficients (c);
}

// A high-pass whose snapped frequency is 0 or less is off; a low-pass is off at or above
// lowPassOffHz.
bool hpfIsOn (float snapped) noexcept { return snapped > 0.0f; }
bool lpfIsOn (float snapped) noexcept { return snapped < TC::lowPassOffHz; }
} // namespace

float ToneStages::clampedWidth (float widthParameter, bool monoLayout) noexcept
{
    return monoLayout ? 0.0f : juce::jlimit (0.0f, 1.0f, widthParameter);
}

// The frequency is clamped to the cutoff range first, then capped by the rate share.
float ToneStages::limitCutoff (float hz) const noexcept
{
    // An SVF or biquad tuned at or above Nyquist blows up; 0.45 x rate keeps a margin.
    return juce::jmin (juce::jlimit (TC::lowestCutoffHz, TC::highestCutoffHz, hz), TC::highestCutoffShare * sampleRate);
}

void ToneStages::configureSvFilter (SvFilter& filter, SvFilter::Type type, float cutoff) noexcept
{
    // prepare sets the rate and type before the cutoff, and configureSvFilter depends on that
    // order.
    filter.prepare ((double) sampleRate, type);
    filter.setCutoffFrequency (limitCutoff (cutoff));
    filter.setResonance (TC::filterResonance);
}

void ToneStages::prepare (float newSampleRate, int maxBlockSize, const ToneParameters& p, bool monoLayout,
                          float vintageStartPhase)
{
    // Floored at 1 Hz so the divisions below never use a zero rate.
    sampleRate = juce::jmax (1.0f, newSampleRate);

    // One-pole coefficients exp(-1 / (time x rate)). For example, a 10 ms time at 48000 Hz gives
    // exp(-1/480), about 0.9979.
    sideAttackCoefficient = ExpKernel::expOf (-1.0f / (TC::sideAttackSeconds * sampleRate));
    sideReleaseCoefficient = ExpKernel::expOf (-1.0f / (TC::sideReleaseSeconds * sampleRate));

    // The line holds the vintage time rounded up to whole samples, and at least 1 sample.
    vintageMaxDelaySamples = juce::jmax (1, (int) std::ceil (TC::vintageLineSeconds * sampleRate));
    for (auto* line : { &vintageDelayLeft, &vintageDelayRight })
    {
        line->setMaximumDelayInSamples (vintageMaxDelaySamples);
    }
    vintagePhase = vintageStartPhase;

    // Unity-gain coefficients of the right order, so the filters own their state storage.
    assignPair (depthShelf, FilterDesigns::lowShelf (sampleRate, limitCutoff (TC::depthShelfHz), shelfQ, 1.0f));
    assignPair (tiltLowShelf, FilterDesigns::lowShelf (sampleRate, limitCutoff (TC::tiltHz), shelfQ, 1.0f));
    assignPair (tiltHighShelf, FilterDesigns::highShelf (sampleRate, limitCutoff (TC::tiltHz), shelfQ, 1.0f));
    assignPair (vintageLowShelf, FilterDesigns::lowShelf (sampleRate, limitCutoff (TC::vintageLowHz), shelfQ, 1.0f));
    assignPair (vintageHighShelf, FilterDesigns::highShelf (sampleRate, limitCutoff (TC::vintageHighHz), shelfQ, 1.0f));
    assignPair (saturationPeak, FilterDesigns::peak (sampleRate, limitCutoff (TC::saturationPeakHz), shelfQ, 1.0f));
    // Filter state is cleared after the coefficients are set, so the first block starts from rest.
    clearFilters();

    const float h = snapHpfFrequency (p.hpf);
    const float l = snapLpfFrequency (p.lpf);
    // An off high-pass rests at the lowest cutoff and an off low-pass at the highest, the settings
    // where each removes least.
    const float hpfValue = hpfIsOn (h) ? juce::jlimit (TC::lowestCutoffHz, TC::highestCutoffHz, h) : TC::lowestCutoffHz;
    const float lpfValue = lpfIsOn (l) ? juce::jlimit (TC::lowestCutoffHz, TC::highestCutoffHz, l) : TC::highestCutoffHz;

    for (int c = 0; c < 2; ++c)
    {
        // Each filter is prepared at an extreme, then tuned to the real cutoff. lastHpfCutoff and
        // lastLpfCutoff record those cutoffs, so processFilters does not set them again.
        configureSvFilter (highPassFilter[c], SvFilter::Type::highpass, TC::lowestCutoffHz);
        configureSvFilter (lowPassFilter[c], SvFilter::Type::lowpass, TC::highestCutoffHz);
        highPassFilter[c].setCutoffFrequency (limitCutoff (hpfValue));
        lowPassFilter[c].setCutoffFrequency (limitCutoff (lpfValue));
    }
    lastHpfCutoff = limitCutoff (hpfValue);
    lastLpfCutoff = limitCutoff (lpfValue);

    // The cached shelf values go back to their sentinels and the counters to 0. The first refresh
    // then compares current values against the sentinels.
    lastDepthDb = TC::notSetDb;
    lastVintageLowGain = TC::notSetGain;
    lastVintageHighGain = TC::notSetGain;
    lastSaturationDb = TC::notSetDb;
    lastTiltDb = TC::notSetDb;
    lastTiltSampleRate = 0.0f;
    depthRefreshCounter = tiltRefreshCounter = vintageRefreshCounter = saturationRefreshCounter = 0;
    // A clamped saturation value is never -1, so the first saturation sample always recomputes
    // lastSatGain.
    lastSatValue = -1.0f;
    lastSatGain = 1.0f;
    // All idle flags start false, so every stage runs on the first block.
    depthIdle = tiltIdle = vintageIdle = vintageColourIdle = satIdle = hpfIdle = lpfIdle = false;
    // widthTrack holds one width per sample of the largest block, at least 1, and process clamps n
    // to its size.
    widthTrack.assign ((size_t) juce::jmax (1, maxBlockSize), 1.0f);

    settle (width, TC::widthSeconds, sampleRate, monoLayout ? 0.0f : p.width);
    settle (mix, TC::mixSeconds, sampleRate, p.mix);
    settle (tilt, TC::tiltSeconds, sampleRate, p.tilt);
    settle (depth, TC::depthSeconds, sampleRate, p.depth);
    settle (sat, TC::satSeconds, sampleRate, juce::jlimit (0.0f, 1.0f, p.sat));
    settle (hpfHz, TC::cutoffSeconds, sampleRate, hpfValue);
    settle (lpfHz, TC::cutoffSeconds, sampleRate, lpfValue);
    settle (hpfOn, TC::filterOnSeconds, sampleRate, hpfIsOn (h) ? 1.0f : 0.0f);
    settle (lpfOn, TC::filterOnSeconds, sampleRate, lpfIsOn (l) ? 1.0f : 0.0f);
    // Vintage acts as a switch: any raw value above 0.5 means fully on.
    settle (vintageAmount, TC::vintageSeconds, sampleRate, p.vintage > 0.5f ? 1.0f : 0.0f);
    settle (vintageLowGain, TC::vintageSeconds, sampleRate, 1.0f);
    settle (vintageHighGain, TC::vintageSeconds, sampleRate, 1.0f);
    settle (synthSideSign, TC::sideSignSeconds, sampleRate, 1.0f);
    sideEnvelope = 0.0f;
    sideAllpassState = 0.0f;
}

void ToneStages::clearFilters() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        for (auto* f : { &depthShelf[c], &tiltLowShelf[c], &tiltHighShelf[c], &vintageLowShelf[c],
                         &vintageHighShelf[c], &saturationPeak[c] })
            f->reset();

        highPassFilter[c].reset();
        lowPassFilter[c].reset();
    }
}

void ToneStages::reset (float vintageStartPhase) noexcept
{
    // Clears signal state and delay lines only. Coefficients, cached shelf values and the other
    // smoothers keep their values.
    synthSideSign.setCurrentAndTargetValue (1.0f);
    sideEnvelope = 0.0f;
    sideAllpassState = 0.0f;
    tiltRefreshCounter = 0;
    vintageRefreshCounter = 0;
    vintageDelayLeft.reset();
    vintageDelayRight.reset();
    vintagePhase = vintageStartPhase;
    clearFilters();
}

void ToneStages::setBlockTargets (const ToneParameters& p, bool monoLayout) noexcept
{
    // Only targets are set here. The smoothers step inside process, one sample at a time.
    width.setTargetValue (monoLayout ? 0.0f : p.width);
    mix.setTargetValue (p.mix);
    tilt.setTargetValue (p.tilt);
    depth.setTargetValue (p.depth);
    sat.setTargetValue (juce::jlimit (0.0f, 1.0f, p.sat));

    const float h = snapHpfFrequency (p.hpf);
    const float l = snapLpfFrequency (p.lpf);

    // Off keeps the cut-off where it was, so a filter fades out without sweeping.
    if (hpfIsOn (h))
        hpfHz.setTargetValue (h);
    if (lpfIsOn (l))
        lpfHz.setTargetValue (l);

    // Switching a filter on or off fades its blend weight rather than switching abruptly.
    hpfOn.setTargetValue (hpfIsOn (h) ? 1.0f : 0.0f);
    lpfOn.setTargetValue (lpfIsOn (l) ? 1.0f : 0.0f);

    const bool vintageOn = p.vintage > 0.5f;
    vintageAmount.setTargetValue (vintageOn ? 1.0f : 0.0f);
    // On, the low shelf gains vintageShelfDb and the high shelf loses the same amount; off, both
    // return to unity.
    vintageLowGain.setTargetValue (vintageOn ? DspMath::decibelsToGain (TC::vintageShelfDb) : 1.0f);
    vintageHighGain.setTargetValue (vintageOn ? DspMath::decibelsToGain (-TC::vintageShelfDb) : 1.0f);
}

void ToneStages::setDepthShelf (float db) noexcept
{
    // At or below depthSilentBelowDb the shelf gain is 0, so the low band is removed outright.
    // Above it the gain is pow10 of db times depthGainExponentPerDb.
    assignPair (depthShelf, FilterDesigns::lowShelf (sampleRate, limitCutoff (TC::depthShelfHz), shelfQ,
                                                     (db > TC::depthSilentBelowDb ? ExpKernel::pow10 (db * TC::depthGainExponentPerDb)
                                                                                  : 0.0f)));
}

void ToneStages::setTiltShelves (float db) noexcept
{
    const float f = limitCutoff (TC::tiltHz);
    // The two shelves move in opposite directions by the same dB, tilting the spectrum around
    // tiltHz.
    assignPair (tiltLowShelf, FilterDesigns::lowShelf (sampleRate, f, shelfQ, DspMath::decibelsToGain (-db)));
    assignPair (tiltHighShelf, FilterDesigns::highShelf (sampleRate, f, shelfQ, DspMath::decibelsToGain (db)));
}

void ToneStages::setVintageLowShelf (float gain) noexcept
{
    assignPair (vintageLowShelf, FilterDesigns::lowShelf (sampleRate, limitCutoff (TC::vintageLowHz), shelfQ, gain));
}

void ToneStages::setVintageHighShelf (float gain) noexcept
{
    assignPair (vintageHighShelf, FilterDesigns::highShelf (sampleRate, limitCutoff (TC::vintageHighHz), shelfQ, gain));
}

void ToneStages::setSaturationPeak (float db) noexcept
{
    assignPair (saturationPeak, FilterDesigns::peak (sampleRate, limitCutoff (TC::saturationPeakHz), shelfQ,
                                                     DspMath::decibelsToGain (db)));
}

float ToneStages::vintageTaps (float x, VintageLine& line, float tap1, float tap2, float tapMod, float a, float o,
                               float tx) noexcept
{
    // All three reads come before the push, so every read sees only samples from earlier calls.
    const float r1 = line.popSample (tap1, false);
    const float r2 = line.popSample (tap2, false);
    const float m = line.popSample (tapMod, true);
    line.pushSample (x);

    // Taps thin as the openness o rises. Their weight scales with the amount a, so at a = 0 the
    // fixed taps add nothing and e equals x.
    const float tv = 1.0f - TC::tapThinning * o;
    const float tw = a * juce::jlimit (0.0f, TC::tapWeightLimit, TC::tapWeightBase + TC::tapWeightPerOpen * o);
    const float e = x + (TC::firstTapShare * tv * r1 + TC::secondTapShare * tv * r2) * tw;
    // Finally blends toward the wow tap m by tx: tx 0 keeps e and tx 1 gives m.
    return e + (m - e) * tx;
}

float ToneStages::vintageColour (float big, float saturated, Biquad& lowShelf, Biquad& highShelf, float a,
                                 float makeUp) noexcept
{
    // The saturated signal passes the low shelf, then the high shelf, and gets make-up gain. The
    // result is crossfaded from big by a, so a = 0 returns big unchanged.
    const float coloured = highShelf.processSample (lowShelf.processSample (saturated));
    return big + (coloured * makeUp - big) * a;
}

bool ToneStages::enterIdle (bool settledAtZero, bool& idle) noexcept
{
    // An always-running stage (tests compare against one) never idles.
    const bool nowIdle = settledAtZero && idleSkipping;
    // Returns true only on the step from idle to awake. Callers use that to clear filter state on
    // waking, so the stage restarts from rest.
    const bool wakes = idle && ! nowIdle;
    idle = nowIdle;
    return wakes;
}

void ToneStages::process (float* L, float* R, int n, float largestVosk, float depthSum) noexcept
{
    // Without a left channel, or with no samples, nothing is processed.
    if (L == nullptr || n <= 0)
        return;

    // n is clamped to widthTrack, so the per-sample widths written below stay inside it.
    n = juce::jmin (n, (int) widthTrack.size());
    const bool stereo = R != nullptr;

    processDepth (L, R, n);
    processTilt (L, R, n);

    if (stereo)
    {
        processSideAndWidth (L, R, n);
    }
    else
    {
        // With no right channel the width smoother still advances by n, and widthTrack takes its
        // value after the skip for every sample.
        width.skip (n);
        std::fill (widthTrack.begin(), widthTrack.begin() + n, width.getCurrentValue());
    }

    // Vintage runs after width because it reads the per-sample widths in widthTrack.
    processVintage (L, R, n, largestVosk, depthSum);
    processSaturation (L, R, n);
    processFilters (L, R, n);
}

void ToneStages::processDepth (float* L, float* R, int n) noexcept
{
    // At 0 dB with unity coefficients the shelf is an exact identity: nothing to compute.
    const bool settledAtZero = ! depth.isSmoothing() && depth.getTargetValue() == 0.0f
                               && std::abs (lastDepthDb) <= ToneConstants::depthRefreshDb;
    // This runs on waking and on every idle block. While idle the shelf is reset to 0 dB
    // coefficients once, and filter state is cleared each block, so a wake starts from an exact
    // identity at rest.
    if (enterIdle (settledAtZero, depthIdle) || depthIdle)
    {
        if (depthIdle && lastDepthDb != 0.0f)
        {
            setDepthShelf (0.0f);
            lastDepthDb = 0.0f;
        }
        depthShelf[0].reset();
        depthShelf[1].reset();
    }

    if (depthIdle)
    {
        // The refresh counter keeps advancing while idle, so refresh timing stays aligned with the
        // sample count.
        depthRefreshCounter = (depthRefreshCounter + n) % ToneConstants::depthRefreshInterval;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float d = juce::jlimit (-ToneConstants::shelfLimitDb, ToneConstants::shelfLimitDb, depth.getNextValue());
        // Coefficients are recomputed only on refresh-interval ticks where the clamped depth has
        // moved more than depthRefreshDb since the last recompute.
        if (depthRefreshCounter == 0 && std::abs (d - lastDepthDb) > ToneConstants::depthRefreshDb)
        {
            setDepthShelf (d);
            lastDepthDb = d;
        }
        depthRefreshCounter = (depthRefreshCounter + 1) % ToneConstants::depthRefreshInterval;
        L[i] = depthShelf[0].processSample (L[i]);
        if (R != nullptr)
            R[i] = depthShelf[1].processSample (R[i]);
    }
}

void ToneStages::processTilt (float* L, float* R, int n) noexcept
{
    // After prepare or a rate change lastTiltSampleRate differs from the rate, which blocks idling
    // until the shelves have been rebuilt at the current rate.
    const bool rateSeen = std::abs (sampleRate - lastTiltSampleRate) <= 0.5f;
    const bool settledAtZero = rateSeen && ! tilt.isSmoothing() && tilt.getTargetValue() == 0.0f
                               && std::abs (lastTiltDb) <= ToneConstants::tiltRefreshDb;
    if (enterIdle (settledAtZero, tiltIdle) || tiltIdle)
    {
        if (tiltIdle && lastTiltDb != 0.0f)
        {
            setTiltShelves (0.0f);
            lastTiltDb = 0.0f;
        }
        for (int c = 0; c < 2; ++c)
        {
            tiltLowShelf[c].reset();
            tiltHighShelf[c].reset();
        }
    }

    if (tiltIdle)
    {
        tiltRefreshCounter = (tiltRefreshCounter + n) % ToneConstants::tiltRefreshInterval;
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        const float t = juce::jlimit (-ToneConstants::shelfLimitDb, ToneConstants::shelfLimitDb, tilt.getNextValue());
        const bool rateChanged = std::abs (sampleRate - lastTiltSampleRate) > 0.5f;
        // A rate change forces a rebuild regardless of the counter and the threshold.
        if ((tiltRefreshCounter == 0 || rateChanged) && (std::abs (t - lastTiltDb) > ToneConstants::tiltRefreshDb || rateChanged))
        {
            setTiltShelves (t);
            lastTiltDb = t;
            lastTiltSampleRate = sampleRate;
        }
        tiltRefreshCounter = (tiltRefreshCounter + 1) % ToneConstants::tiltRefreshInterval;
        L[i] = tiltHighShelf[0].processSample (tiltLowShelf[0].processSample (L[i]));
        if (R != nullptr)
            R[i] = tiltHighShelf[1].processSample (tiltLowShelf[1].processSample (R[i]));
    }
}

void ToneStages::processSideAndWidth (float* L, float* R, int n) noexcept
{
    // Chunks keep each pass within the scratch arrays. For example, 300 samples with a chunkLength
    // of 128 give chunks of 128, 128 and 44.
    for (int start = 0; start < n; start += chunkLength)
        sideAndWidthChunk (L + start, R + start, start, std::min (chunkLength, n - start));
}

void ToneStages::sideAndWidthChunk (float* L, float* R, int offset, int n) noexcept
{
    // Side synthesis strength follows the block's width as the engines see it.
    const float amt = ToneConstants::sideSynthesisBase
                      + ToneConstants::sideSynthesisPerWidth * juce::jlimit (0.0f, 1.0f, width.getTargetValue());
    auto& c = scratch;

    // The envelope, the allpass and the sign follow the signal sample by sample; the saturator
    // then runs over the chunk in lanes.
    for (int i = 0; i < n; ++i)
    {
        const float l = L[i], r = R[i];

        // A decorrelated side where the wet signal is nearly mono.
        const float side = (l - r) / 2.0f;
        // The sign changes only when the side is above the threshold. Below it the previous sign
        // holds, and the smoother ramps between the two signs.
        if (std::abs (side) > ToneConstants::sideSignThreshold)
            synthSideSign.setTargetValue (side >= 0.0f ? 1.0f : -1.0f);

        const float mid = (l + r) / 2.0f;
        // k is how far the scaled mid exceeds the real side, floored at 0. For example, mid 0.5,
        // amt 0.2 and side 0.02 give 0.08. The envelope uses the attack coefficient while rising
        // toward k and the release coefficient while falling.
        const float k = juce::jmax (std::abs (mid) * amt - std::abs (side), 0.0f);
        const float coefficient = sideEnvelope < k ? sideAttackCoefficient : sideReleaseCoefficient;
        sideEnvelope = k + (sideEnvelope - k) * coefficient;

        // A first-order allpass on the mid decorrelates the synthesized side from the mid.
        const float y = sideAllpassState - ToneConstants::sideAllpassCoefficient * mid;
        sideAllpassState = ToneConstants::sideAllpassCoefficient * y + mid;

        c.side[i] = side;
        c.mid[i] = mid;
        c.envelope[i] = sideEnvelope;
        c.sign[i] = synthSideSign.getNextValue();
        // The allpass output is doubled before the tanh pass below.
        c.shaped[i] = 2.0f * y;
    }
    TanhKernel::tanh (c.shaped, c.shaped, n);

    for (int i = 0; i < n; ++i)
    {
        const float side = c.side[i], mid = c.mid[i];
        // A zero envelope leaves the side exactly as it was, with no synthesized part.
        const float s = c.envelope[i] != 0.0f ? c.shaped[i] * c.sign[i] * c.envelope[i] + side : side;
        const float l = mid + s;
        const float r = mid - s;

        // Width.
        const float w = width.getNextValue();
        // Records the width at each sample, so the vintage stage sees the same value this sample
        // used.
        widthTrack[(size_t) (offset + i)] = width.getCurrentValue();
        const float wSide = (l - r) / 2.0f * w;
        const float wMid = (l + r) / 2.0f;
        L[i] = wMid + wSide;
        R[i] = wMid - wSide;
    }
}

/** The vintage stage's values that hold for a whole block. */
struct ToneStages::VintageBlock
{
    // msToSamples converts milliseconds to samples at the current rate. maxRead is the line length
    // minus one, and at least 1.
    float msToSamples, maxRead;
    /** The deep engines' share of the tap blend, and the blend's smoothed onset (0..1). */
    float K, tapJ;
    bool ramping;
    float makeUp;
    float taps[std::size (ToneConstants::vintageTapsMs)];
    /** The wow's phase step in cycles a sample. */
    float phaseStep;

    /** A read time in samples, kept inside the line. */
    float read (float ms) const noexcept { return juce::jlimit (1.0f, maxRead, ms * msToSamples); }
};

ToneStages::VintageBlock ToneStages::makeVintageBlock (float largestVosk, float depthSum) const noexcept
{
    VintageBlock b;
    b.msToSamples = sampleRate / DspMath::msPerSecond;
    b.maxRead = (float) juce::jmax (1, vintageMaxDelaySamples - 1);

    const float halfDepth = depthSum / 2.0f;
    // J rises from 0 at vintageDepthOnset and reaches 1 one span later. tapJ is J clamped and
    // smoothstepped, so it is 0 until half the depth sum passes the onset.
    const float J = (halfDepth - ToneConstants::vintageDepthOnset) / ToneConstants::vintageDepthSpan;
    b.K = TC::openPerVosk * largestVosk + TC::openPerDepth * halfDepth;
    b.ramping = vintageAmount.isSmoothing();
    // Computed from the amount at block start, and used for every sample unless the amount is
    // ramping.
    b.makeUp = DspMath::decibelsToGain (TC::vintageMakeUpDb * vintageAmount.getCurrentValue());
    b.tapJ = DspMath::smoothstep (juce::jlimit (0.0f, 1.0f, J));
    for (size_t t = 0; t < std::size (b.taps); ++t)
        b.taps[t] = b.read (TC::vintageTapsMs[t]);
    // The wow's phase step is its frequency divided by the sample rate.
    b.phaseStep = ToneConstants::vintageWowHz / sampleRate;
    return b;
}

void ToneStages::processVintage (float* L, float* R, int n, float largestVosk, float depthSum) noexcept
{
    const auto block = makeVintageBlock (largestVosk, depthSum);
    // The idle flags are updated before a path is chosen, so this block already runs on the new
    // path.
    updateVintageIdle (block);

    // Idle passes input and only fills the lines. Tap-only reads just the wow tap. Full runs the
    // taps, saturator and shelves.
    if (vintageIdle)
        runVintageIdle (L, R, n, block);
    else if (vintageColourIdle)
        runVintageTapOnly (L, R, n, block);
    else
        runVintageFull (L, R, n, block);
}

void ToneStages::updateVintageIdle (const VintageBlock& block) noexcept
{
    // Off, with the engines too shallow for the tap blend, the stage passes its input exactly;
    // its lines keep filling so the taps are ready when it wakes.
    const bool amountAtZero = ! block.ramping && vintageAmount.getTargetValue() == 0.0f
                              && ! vintageLowGain.isSmoothing() && ! vintageHighGain.isSmoothing();
    const bool wasColouring = ! vintageColourIdle;
    // The full bypass also needs tapJ at 0, since deep engines still blend in the wow tap while
    // the colour is off.
    enterIdle (amountAtZero && block.tapJ == 0.0f, vintageIdle);
    // The colour shelves are cleared both when colouring wakes and on the block it goes idle, so
    // they restart from rest.
    if (enterIdle (amountAtZero, vintageColourIdle) || (wasColouring && vintageColourIdle))
        for (int c = 0; c < 2; ++c)
        {
            vintageLowShelf[c].reset();
            vintageHighShelf[c].reset();
        }
}

void ToneStages::runVintageIdle (float* L, float* R, int n, VintageBlock block) noexcept
{
    // The wow phase keeps advancing while idle, so the wow continues smoothly when the stage
    // wakes.
    auto phase = vintagePhase;
    for (int i = 0; i < n; ++i)
    {
        phase += block.phaseStep;
        if (phase >= 1.0f)
            phase -= 1.0f;
        vintageDelayLeft.pushSampleWithoutReading (L[i]);
        if (R != nullptr)
            vintageDelayRight.pushSampleWithoutReading (R[i]);
    }
    vintagePhase = phase;
    vintageRefreshCounter = (vintageRefreshCounter + n) % ToneConstants::vintageRefreshInterval;
}

void ToneStages::advanceWow (const VintageBlock& block, int n) noexcept
{
    // The wow's phase steps sample by sample; its sine runs over the chunk in lanes.
    // (The phase is held in a local: the stores to the scratch would otherwise send it through
    // memory at every sample.)
    auto* wow = scratch.wow;
    auto phase = vintagePhase;
    for (int i = 0; i < n; ++i)
    {
        phase += block.phaseStep;
        if (phase >= 1.0f)
            phase -= 1.0f;
        // The phase is converted to radians, passed through the sine pass, then scaled to a swing
        // in milliseconds.
        wow[i] = juce::MathConstants<float>::twoPi * phase;
    }
    vintagePhase = phase;
    SineKernel::sine (wow, wow, n);
    for (int i = 0; i < n; ++i)
        wow[i] = ToneConstants::vintageWowMs * wow[i];
}

void ToneStages::runVintageTapOnly (float* L, float* R, int n, VintageBlock block) noexcept
{
    // Off, but deep engines blend in the wow tap: only that tap is read.
    auto& c = scratch;
    for (int start = 0; start < n; start += chunkLength)
    {
        const auto len = std::min (chunkLength, n - start);
        advanceWow (block, len);

        for (int j = 0; j < len; ++j)
        {
            const auto i = start + j;
            // Openness here comes from K and the sample's width, with no amount term, because the
            // amount is 0 on this path.
            const float o = juce::jlimit (0.0f, 1.0f, block.K + TC::openPerWidth * juce::jlimit (0.0f, 1.0f, widthTrack[(size_t) i]));
            const float q = c.wow[j];
            // The blend is 0 whenever tapJ is 0.
            c.blend[j] = block.tapJ * (TC::wowBlendBase + TC::wowBlendPerOpen * o);
            // The left and right wow taps move in opposite directions around their base times.
            c.tapLeft[j] = block.read (TC::vintageWowLeftMs + q);
            c.tapRight[j] = block.read (TC::vintageWowRightMs - q);
        }

        vintageTapOnlyChunk (L + start, R != nullptr ? R + start : nullptr, len);
    }
    vintageRefreshCounter = (vintageRefreshCounter + n) % ToneConstants::vintageRefreshInterval;
}

void ToneStages::vintageTapOnlyChunk (float* L, float* R, int n) noexcept
{
    auto& c = scratch;
    const auto canReadAhead = [&] (const VintageLine& line, const float* taps)
    { return line.allowsReadingAhead (VintageLine::rangeOf (taps, n), n); };

    // If a tap might read samples this chunk writes, each sample reads and then writes in order
    // instead.
    if (! canReadAhead (vintageDelayLeft, c.tapLeft) || (R != nullptr && ! canReadAhead (vintageDelayRight, c.tapRight)))
    {
        for (int i = 0; i < n; ++i)
        {
            L[i] = vintageTapOnly (L[i], vintageDelayLeft, c.tapLeft[i], c.blend[i]);
            if (R != nullptr)
                R[i] = vintageTapOnly (R[i], vintageDelayRight, c.tapRight[i], c.blend[i]);
        }
        return;
    }

    // No tap of the chunk reaches what the chunk writes: every read first, then every write,
    // then the blends in lanes.
    const auto run = [&] (VintageLine& line, float* x, const float* taps, float* reads)
    {
        // readAhead fills reads from the taps, then finishReadingAhead writes the chunk's input
        // into the line.
        line.readAhead (taps, reads, n);
        line.finishReadingAhead (taps, x, n);
        for (int i = 0; i < n; ++i)
            x[i] = x[i] + (reads[i] - x[i]) * c.blend[i];
    };
    run (vintageDelayLeft, L, c.tapLeft, c.readLeft);
    if (R != nullptr)
        run (vintageDelayRight, R, c.tapRight, c.readRight);
}

void ToneStages::runVintageFull (float* L, float* R, int n, VintageBlock block) noexcept
{
    for (int start = 0; start < n; start += chunkLength)
        vintageFullChunk (L + start, R != nullptr ? R + start : nullptr, start, std::min (chunkLength, n - start), block);
}

void ToneStages::vintageFullChunk (float* L, float* R, int offset, int n, const VintageBlock& block) noexcept
{
    // The taps and the wow hear the signal sample by sample; the saturator then runs over the
    // chunk in lanes, and the shelves follow sample by sample.
    auto& c = scratch;
    advanceWow (block, n);

    for (int i = 0; i < n; ++i)
    {
        const float a = vintageAmount.getNextValue();
        c.amount[i] = a;
        c.lowGain[i] = vintageLowGain.getNextValue();
        c.highGain[i] = vintageHighGain.getNextValue();

        const float o = juce::jlimit (0.0f, 1.0f, TC::openPerAmount * a + block.K
                                                      + TC::openPerWidth * juce::jlimit (0.0f, 1.0f, widthTrack[(size_t) (offset + i)]));
        const float q = c.wow[i];
        const float tx = block.tapJ * (TC::wowBlendBase + TC::wowBlendPerOpen * o);
        // Make-up gain is recomputed per sample only while the amount ramps; otherwise the block
        // value is used.
        c.makeUp[i] = block.ramping ? DspMath::decibelsToGain (TC::vintageMakeUpDb * a) : block.makeUp;

        // The left channel reads taps 0 and 1 and the right channel reads taps 2 and 3, each with
        // its own wow tap.
        c.bigLeft[i] = vintageTaps (L[i], vintageDelayLeft, block.taps[0], block.taps[1], block.read (TC::vintageWowLeftMs + q), a, o, tx);
        c.shapedLeft[i] = TC::vintageDrive * c.bigLeft[i];
        if (R != nullptr)
        {
            c.bigRight[i] = vintageTaps (R[i], vintageDelayRight, block.taps[2], block.taps[3], block.read (TC::vintageWowRightMs - q),
                                         a, o, tx);
            c.shapedRight[i] = TC::vintageDrive * c.bigRight[i];
        }
    }

    TanhKernel::tanh (c.shapedLeft, c.shapedLeft, n);
    if (R != nullptr)
        TanhKernel::tanh (c.shapedRight, c.shapedRight, n);

    for (int i = 0; i < n; ++i)
    {
        // Shelves are refreshed at most once per vintageRefreshInterval samples, and only if a
        // gain moved past the threshold.
        if (vintageRefreshCounter == 0)
            refreshVintageShelves (c.lowGain[i], c.highGain[i]);
        vintageRefreshCounter = (vintageRefreshCounter + 1) % ToneConstants::vintageRefreshInterval;

        L[i] = vintageColour (c.bigLeft[i], c.shapedLeft[i], vintageLowShelf[0], vintageHighShelf[0], c.amount[i], c.makeUp[i]);
        if (R != nullptr)
            R[i] = vintageColour (c.bigRight[i], c.shapedRight[i], vintageLowShelf[1], vintageHighShelf[1], c.amount[i],
                                  c.makeUp[i]);
    }
}

float ToneStages::vintageTapOnly (float x, VintageLine& line, float tapMod, float tx) noexcept
{
    // vintageChannel at amount 0: the fixed taps and the colouring are weighted by 0.
    const float m = line.popSample (tapMod, true);
    // Reads before pushing, as in vintageTaps, so the tap timing matches the full path.
    line.pushSample (x);
    return x + (m - x) * tx;
}

void ToneStages::refreshVintageShelves (float lowGain, float highGain) noexcept
{
    // Each shelf is rebuilt only when its gain has moved more than vintageRefreshGain since its
    // last rebuild.
    if (std::abs (lowGain - lastVintageLowGain) > ToneConstants::vintageRefreshGain)
    {
        setVintageLowShelf (lowGain);
        lastVintageLowGain = lowGain;
    }
    if (std::abs (highGain - lastVintageHighGain) > ToneConstants::vintageRefreshGain)
    {
        setVintageHighShelf (highGain);
        lastVintageHighGain = highGain;
    }
}

void ToneStages::processSaturation (float* L, float* R, int n) noexcept
{
    // At exactly 0 the stage is an identity (gain 1, no drive).
    const bool settledAtZero = ! sat.isSmoothing() && sat.getTargetValue() <= 0.0f && lastSatGain == 1.0f;
    // The peak filters are cleared only when the stage wakes. An idle stage returns without
    // touching the signal.
    if (enterIdle (settledAtZero, satIdle))
    {
        saturationPeak[0].reset();
        saturationPeak[1].reset();
    }

    if (satIdle)
        return;

    for (int start = 0; start < n; start += chunkLength)
        saturationChunk (L + start, R != nullptr ? R + start : nullptr, std::min (chunkLength, n - start));
}

void ToneStages::saturationChunk (float* L, float* R, int n) noexcept
{
    // The peak filters and the drive sample by sample, the saturator over the chunk in lanes.
    auto& c = scratch;
    for (int i = 0; i < n; ++i)
    {
        const float s = juce::jlimit (0.0f, 1.0f, sat.getNextValue());
        // Make-up gain is recomputed only when the smoothed value changes.
        if (s != lastSatValue)
        {
            lastSatValue = s;
            lastSatGain = DspMath::decibelsToGain (TC::saturationMakeUpDb * s);
        }

        c.amount[i] = s;
        c.makeUp[i] = lastSatGain;
        // Zeroed so that samples below the floor give tanh(0) = 0 and leave no stale values.
        c.shapedLeft[i] = c.shapedRight[i] = 0.0f;

        // At or below the floor, the peak filter, the drive and the refresh counter are all
        // skipped for that sample.
        if (s > ToneConstants::saturationFloor)
        {
            const float peakDb = TC::saturationPeakDb * s;
            if (saturationRefreshCounter == 0 && std::abs (peakDb - lastSaturationDb) > ToneConstants::saturationRefreshDb)
            {
                setSaturationPeak (peakDb);
                lastSaturationDb = peakDb;
            }
            saturationRefreshCounter = (saturationRefreshCounter + 1) % ToneConstants::saturationRefreshInterval;

            // The drive is 1 at s = 0 and grows linearly with s.
            const float drive = 1.0f + TC::saturationDrive * s;
            c.shapedLeft[i] = saturationPeak[0].processSample (L[i]) * drive;
            if (R != nullptr)
                c.shapedRight[i] = saturationPeak[1].processSample (R[i]) * drive;
        }
    }

    TanhKernel::tanh (c.shapedLeft, c.shapedLeft, n);
    if (R != nullptr)
        TanhKernel::tanh (c.shapedRight, c.shapedRight, n);

    for (int i = 0; i < n; ++i)
    {
        const float s = c.amount[i];
        float l = L[i];
        float r = R != nullptr ? R[i] : 0.0f;

        if (s > ToneConstants::saturationFloor)
        {
            // Blends toward the saturated sample by s. For example, s 0.5, dry 0.4 and shaped 0.2
            // give 0.3.
            l = l + (c.shapedLeft[i] - l) * s;
            if (R != nullptr)
                r = r + (c.shapedRight[i] - r) * s;
        }

        // Make-up gain applies to every sample, including those below the floor.
        L[i] = l * c.makeUp[i];
        if (R != nullptr)
            R[i] = r * c.makeUp[i];
    }
}

void ToneStages::updateCutoff (SvFilter (&filters)[2], Smoother& hz, float& lastCutoff, bool sweeping, bool stereo) noexcept
{
    // A sweeping cutoff steps its smoother one sample; a settled one uses its current value,
    // rate-capped.
    const float c = limitCutoff (sweeping ? hz.getNextValue() : hz.getCurrentValue());
    if (sweeping || c != lastCutoff)
    {
        filters[0].setCutoffFrequency (c);
        // While sweeping in mono the right filter is left alone. A settled cutoff updates both
        // filters.
        if (stereo || ! sweeping)
            filters[1].setCutoffFrequency (c);
        lastCutoff = c;
    }
}

void ToneStages::processFilters (float* L, float* R, int n) noexcept
{
    const bool stereo = R != nullptr;

    // Filter cut-offs: once per block unless the cut-off is sweeping.
    const bool hpfSweeping = hpfHz.isSmoothing();
    const bool lpfSweeping = lpfHz.isSmoothing();
    // Settled cutoffs are applied once per block here. Sweeping ones are updated per sample in
    // runFilters.
    if (! hpfSweeping)
        updateCutoff (highPassFilter, hpfHz, lastHpfCutoff, false, stereo);
    if (! lpfSweeping)
        updateCutoff (lowPassFilter, lpfHz, lastLpfCutoff, false, stereo);

    // A filter faded out to exactly 0 passes its input, and keeps following that input while it
    // rests (cheaply, without output): it wakes exactly as if it had run. Its cut-off may be low,
    // and catching up on the input it missed when it wakes would cost one block many times over.
    enterIdle (! hpfOn.isSmoothing() && hpfOn.getTargetValue() == 0.0f, hpfIdle);
    enterIdle (! lpfOn.isSmoothing() && lpfOn.getTargetValue() == 0.0f, lpfIdle);

    // Both filters pass the input unchanged, so all of them follow the same input samples.
    if (hpfIdle && lpfIdle && ! hpfSweeping && ! lpfSweeping)
    {
        // Both rest and hear the block's input: one pass over it for all of them.
        if (stereo)
            SvFilter::followTogether<4> ({ &highPassFilter[0], &highPassFilter[1], &lowPassFilter[0], &lowPassFilter[1] },
                                         { L, R, L, R }, n);
        else
            SvFilter::followTogether<2> ({ &highPassFilter[0], &lowPassFilter[0] }, { L, L }, n);
        return;
    }

    // A resting high-pass follows the input before runFilters changes it.
    if (hpfIdle)
        followFilters (highPassFilter, L, R, n);

    // Any cutoff still sweeping is updated inside this loop.
    runFilters (L, R, n, hpfSweeping, lpfSweeping);

    // The resting low-pass hears the block's output, as it passes its input.
    if (lpfIdle)
        followFilters (lowPassFilter, L, R, n);
}

void ToneStages::followFilters (SvFilter (&filters)[2], const float* L, const float* R, int n) noexcept
{
    if (R != nullptr)
        SvFilter::followTogether<2> ({ &filters[0], &filters[1] }, { L, R }, n);
    else
        filters[0].follow (L, n);
}

void ToneStages::runFilters (float* L, float* R, int n, bool hpfSweeping, bool lpfSweeping) noexcept
{
    const bool stereo = R != nullptr;

    for (int i = 0; i < n; ++i)
    {
        if (hpfSweeping)
            updateCutoff (highPassFilter, hpfHz, lastHpfCutoff, true, stereo);
        if (lpfSweeping)
            updateCutoff (lowPassFilter, lpfHz, lastLpfCutoff, true, stereo);

        // The on-smoothers step every sample, even when idle, so their fades stay in time with the
        // samples.
        const float onH = hpfOn.getNextValue();
        const float onL = lpfOn.getNextValue();

        float l = L[i];
        if (! hpfIdle)
            l = l + (highPassFilter[0].processSample (l) - l) * onH;
        if (! lpfIdle)
            l = l + (lowPassFilter[0].processSample (l) - l) * onL;
        L[i] = l;

        if (stereo)
        {
            float r = R[i];
            if (! hpfIdle)
                r = r + (highPassFilter[1].processSample (r) - r) * onH;
            if (! lpfIdle)
                r = r + (lowPassFilter[1].processSample (r) - r) * onL;
            R[i] = r;
        }
    }
}

void ToneStages::mixInto (float* const* out, int outChannels, const float* const* wet, int wetChannels,
                          int n) noexcept
{
    if (wetChannels <= 0)
        return;

    // For example, m 0.25, wet 1 and dry 0 give 0.25.
    if (! mix.isSmoothing())
    {
        // A resting mix gives its target at every sample: each channel in one pass, in lanes.
        const float m = juce::jlimit (0.0f, 1.0f, mix.getTargetValue());
        for (int c = 0; c < outChannels; ++c)
        {
            auto* o = out[c];
            // The wet channel index is clamped, so one wet channel feeds every output.
            const auto* w = wet[juce::jmin (c, wetChannels - 1)];
            for (int i = 0; i < n; ++i)
                o[i] = m * w[i] + (1.0f - m) * o[i];
        }
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // The smoother steps once per sample, and every channel of that sample shares the same
        // mix.
        const float m = juce::jlimit (0.0f, 1.0f, mix.getNextValue());
        for (int c = 0; c < outChannels; ++c)
            out[c][i] = m * wet[juce::jmin (c, wetChannels - 1)][i] + (1.0f - m) * out[c][i];
    }
}
