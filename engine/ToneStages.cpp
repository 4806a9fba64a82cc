#include "engine/ToneStages.h"

#include "core/ParameterLaws.h"
#include "engine/DspMath.h"
#include "engine/PreciseTanh.h"

#include <cmath>

namespace
{
using Coeffs = juce::dsp::IIR::ArrayCoefficients<float>;

constexpr float shelfQ = 0.7071f;

int rampSamples (double seconds, float rate) noexcept
{
    return (int) std::floor (seconds * rate);
}

void settle (ToneStages::Smoother& s, double seconds, float rate, float value) noexcept
{
    s.reset (rampSamples (seconds, rate));
    s.setCurrentAndTargetValue (value);
}

void assignPair (Biquad (&pair)[2], const std::array<float, 6>& c) noexcept
{
    pair[0].setCoefficients (c);
    pair[1].setCoefficients (c);
}

bool hpfIsOn (float snapped) noexcept { return snapped > 0.0f; }
bool lpfIsOn (float snapped) noexcept { return snapped < 20001.0f; }
} // namespace

float ToneStages::clampedWidth (float widthParameter, bool monoLayout) noexcept
{
    return monoLayout ? 0.0f : juce::jlimit (0.0f, 1.0f, widthParameter);
}

float ToneStages::limitCutoff (float hz) const noexcept
{
    // An SVF or biquad tuned at or above Nyquist blows up; 0.45 x rate keeps a margin.
    return juce::jmin (juce::jlimit (10.0f, 20000.0f, hz), 0.45f * sampleRate);
}

void ToneStages::configureSvFilter (SvFilter& filter, SvFilter::Type type, float cutoff, int maxBlockSize)
{
    filter.prepare ({ (double) sampleRate, (juce::uint32) juce::jmax (1, maxBlockSize), 1 });
    filter.setType (type);
    filter.setCutoffFrequency (limitCutoff (cutoff));
    filter.setResonance (0.707f);
    filter.reset();
}

void ToneStages::prepare (float newSampleRate, int maxBlockSize, const ToneParameters& p, bool monoLayout,
                          float vintageStartPhase)
{
    sampleRate = juce::jmax (1.0f, newSampleRate);

    sideAttackCoefficient = std::exp (-1.0f / (0.006f * sampleRate));
    sideReleaseCoefficient = std::exp (-1.0f / (0.09f * sampleRate));

    vintageMaxDelaySamples = juce::jmax (1, (int) std::ceil (0.05 * sampleRate));
    for (auto* line : { &vintageDelayLeft, &vintageDelayRight })
    {
        line->setMaximumDelayInSamples (vintageMaxDelaySamples);
    }
    vintagePhase = vintageStartPhase;

    // Unity-gain coefficients of the right order, so the filters own their state storage.
    assignPair (depthShelf, Coeffs::makeLowShelf (sampleRate, limitCutoff (95.0f), shelfQ, 1.0f));
    assignPair (tiltLowShelf, Coeffs::makeLowShelf (sampleRate, limitCutoff (800.0f), shelfQ, 1.0f));
    assignPair (tiltHighShelf, Coeffs::makeHighShelf (sampleRate, limitCutoff (800.0f), shelfQ, 1.0f));
    assignPair (vintageLowShelf, Coeffs::makeLowShelf (sampleRate, limitCutoff (90.0f), shelfQ, 1.0f));
    assignPair (vintageHighShelf, Coeffs::makeHighShelf (sampleRate, limitCutoff (5000.0f), shelfQ, 1.0f));
    assignPair (saturationPeak, Coeffs::makePeakFilter (sampleRate, limitCutoff (1500.0f), shelfQ, 1.0f));
    clearFilters();

    const float h = snapHpfFrequency (p.hpf);
    const float l = snapLpfFrequency (p.lpf);
    const float hpfValue = hpfIsOn (h) ? juce::jlimit (10.0f, 20000.0f, h) : 10.0f;
    const float lpfValue = lpfIsOn (l) ? juce::jlimit (10.0f, 20000.0f, l) : 20000.0f;

    for (int c = 0; c < 2; ++c)
    {
        configureSvFilter (highPassFilter[c], SvFilter::Type::highpass, 10.0f, maxBlockSize);
        configureSvFilter (lowPassFilter[c], SvFilter::Type::lowpass, 20000.0f, maxBlockSize);
        highPassFilter[c].setCutoffFrequency (limitCutoff (hpfValue));
        lowPassFilter[c].setCutoffFrequency (limitCutoff (lpfValue));
    }
    lastHpfCutoff = limitCutoff (hpfValue);
    lastLpfCutoff = limitCutoff (lpfValue);

    lastDepthDb = 999.0f;
    lastVintageLowGain = -1.0f;
    lastVintageHighGain = -1.0f;
    lastSaturationDb = 999.0f;
    lastTiltDb = 999.0f;
    lastTiltSampleRate = 0.0f;
    depthRefreshCounter = tiltRefreshCounter = vintageRefreshCounter = saturationRefreshCounter = 0;
    lastSatValue = -1.0f;

    settle (width, 0.02, sampleRate, monoLayout ? 0.0f : p.width);
    settle (mix, 0.02, sampleRate, p.mix);
    settle (tilt, 0.02, sampleRate, p.tilt);
    settle (depth, 0.1, sampleRate, p.depth);
    settle (sat, 0.02, sampleRate, juce::jlimit (0.0f, 1.0f, p.sat));
    settle (hpfHz, 0.02, sampleRate, hpfValue);
    settle (lpfHz, 0.02, sampleRate, lpfValue);
    settle (hpfOn, 0.04, sampleRate, hpfIsOn (h) ? 1.0f : 0.0f);
    settle (lpfOn, 0.04, sampleRate, lpfIsOn (l) ? 1.0f : 0.0f);
    settle (vintageAmount, 0.023, sampleRate, p.vintage > 0.5f ? 1.0f : 0.0f);
    settle (vintageLowGain, 0.023, sampleRate, 1.0f);
    settle (vintageHighGain, 0.023, sampleRate, 1.0f);
    settle (synthSideSign, 0.006, sampleRate, 1.0f);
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

    hpfOn.setTargetValue (hpfIsOn (h) ? 1.0f : 0.0f);
    lpfOn.setTargetValue (lpfIsOn (l) ? 1.0f : 0.0f);

    const bool vintageOn = p.vintage > 0.5f;
    vintageAmount.setTargetValue (vintageOn ? 1.0f : 0.0f);
    vintageLowGain.setTargetValue (vintageOn ? std::pow (10.0f, 1.5f / 20.0f) : 1.0f);
    vintageHighGain.setTargetValue (vintageOn ? std::pow (10.0f, -1.5f / 20.0f) : 1.0f);
}

void ToneStages::setDepthShelf (float db) noexcept
{
    assignPair (depthShelf, Coeffs::makeLowShelf (sampleRate, limitCutoff (95.0f), shelfQ,
                                                  juce::Decibels::decibelsToGain (db, -1000.0f)));
}

void ToneStages::setTiltShelves (float db) noexcept
{
    const float f = limitCutoff (800.0f);
    assignPair (tiltLowShelf, Coeffs::makeLowShelf (sampleRate, f, shelfQ, std::pow (10.0f, -db / 20.0f)));
    assignPair (tiltHighShelf, Coeffs::makeHighShelf (sampleRate, f, shelfQ, std::pow (10.0f, db / 20.0f)));
}

void ToneStages::setVintageLowShelf (float gain) noexcept
{
    assignPair (vintageLowShelf, Coeffs::makeLowShelf (sampleRate, limitCutoff (90.0f), shelfQ, gain));
}

void ToneStages::setVintageHighShelf (float gain) noexcept
{
    assignPair (vintageHighShelf, Coeffs::makeHighShelf (sampleRate, limitCutoff (5000.0f), shelfQ, gain));
}

void ToneStages::setSaturationPeak (float db) noexcept
{
    assignPair (saturationPeak, Coeffs::makePeakFilter (sampleRate, limitCutoff (1500.0f), shelfQ,
                                                        std::pow (10.0f, db / 20.0f)));
}

float ToneStages::vintageChannel (float x, VintageLine& line, float tap1, float tap2, float tapMod,
                                  Biquad& lowShelf, Biquad& highShelf, float a, float o, float tx,
                                  float makeUp) noexcept
{
    const float r1 = line.popSample (tap1, false);
    const float r2 = line.popSample (tap2, false);
    const float m = line.popSample (tapMod, true);
    line.pushSample (x);

    const float tv = 1.0f - 0.25f * o;
    const float tw = a * juce::jlimit (0.0f, 0.75f, 0.3f + 0.45f * o);
    const float e = x + (0.1f * tv * r1 + 0.06f * tv * r2) * tw;
    const float big = e + (m - e) * tx;
    const float coloured = highShelf.processSample (lowShelf.processSample (preciseTanh (1.5f * big)));
    return big + (coloured * makeUp - big) * a;
}

void ToneStages::process (float* L, float* R, int n, float largestVosk, float depthSum) noexcept
{
    if (L == nullptr || n <= 0)
        return;

    const bool stereo = R != nullptr;
    const float msToSamples = sampleRate / 1000.0f;
    const float maxVintageRead = (float) juce::jmax (1, vintageMaxDelaySamples - 1);
    auto vintageRead = [&] (float ms) { return juce::jlimit (1.0f, maxVintageRead, ms * msToSamples); };

    // Side synthesis strength follows the block's width as the engines see it.
    const float amt = 0.012f + 0.018f * juce::jlimit (0.0f, 1.0f, width.getTargetValue());

    // Vintage block values.
    const float halfDepth = depthSum / 2.0f;
    const float J = (halfDepth - 0.4f) / 0.5f;
    const float K = 0.25f * largestVosk + 0.45f * halfDepth;
    const bool vintageRamping = vintageAmount.isSmoothing();
    const float blockMakeUp = std::pow (10.0f, -2.0f * vintageAmount.getCurrentValue() / 20.0f);
    const float tapJ = DspMath::smoothstep (juce::jlimit (0.0f, 1.0f, J));
    const float taps[4] = { vintageRead (3.7f), vintageRead (7.9f), vintageRead (4.4f), vintageRead (8.6f) };

    // Filter cut-offs: once per block unless the cut-off is sweeping.
    const bool hpfSweeping = hpfHz.isSmoothing();
    const bool lpfSweeping = lpfHz.isSmoothing();
    if (! hpfSweeping)
    {
        const float c = limitCutoff (hpfHz.getCurrentValue());
        if (c != lastHpfCutoff)
        {
            highPassFilter[0].setCutoffFrequency (c);
            highPassFilter[1].setCutoffFrequency (c);
            lastHpfCutoff = c;
        }
    }
    if (! lpfSweeping)
    {
        const float c = limitCutoff (lpfHz.getCurrentValue());
        if (c != lastLpfCutoff)
        {
            lowPassFilter[0].setCutoffFrequency (c);
            lowPassFilter[1].setCutoffFrequency (c);
            lastLpfCutoff = c;
        }
    }

    if (! stereo)
        width.skip (n);

    for (int i = 0; i < n; ++i)
    {
        float l = L[i];
        float r = stereo ? R[i] : 0.0f;

        // 1. Depth shelf.
        const float d = juce::jlimit (-12.0f, 12.0f, depth.getNextValue());
        if (depthRefreshCounter == 0 && std::abs (d - lastDepthDb) > 0.05f)
        {
            setDepthShelf (d);
            lastDepthDb = d;
        }
        depthRefreshCounter = (depthRefreshCounter + 1) % 16;
        l = depthShelf[0].processSample (l);
        if (stereo)
            r = depthShelf[1].processSample (r);

        // 2. Tilt.
        const float t = juce::jlimit (-12.0f, 12.0f, tilt.getNextValue());
        const bool rateChanged = std::abs (sampleRate - lastTiltSampleRate) > 0.5f;
        if ((tiltRefreshCounter == 0 || rateChanged) && (std::abs (t - lastTiltDb) > 0.01f || rateChanged))
        {
            setTiltShelves (t);
            lastTiltDb = t;
            lastTiltSampleRate = sampleRate;
        }
        tiltRefreshCounter = (tiltRefreshCounter + 1) % 8;
        l = tiltHighShelf[0].processSample (tiltLowShelf[0].processSample (l));
        if (stereo)
            r = tiltHighShelf[1].processSample (tiltLowShelf[1].processSample (r));

        if (stereo)
        {
            // 3. Side synthesis: a decorrelated side where the wet signal is nearly mono.
            const float side = (l - r) / 2.0f;
            if (std::abs (side) > 0.0000001f)
                synthSideSign.setTargetValue (side >= 0.0f ? 1.0f : -1.0f);

            const float mid = (l + r) / 2.0f;
            const float k = juce::jmax (std::abs (mid) * amt - std::abs (side), 0.0f);
            const float c = sideEnvelope < k ? sideAttackCoefficient : sideReleaseCoefficient;
            sideEnvelope = k + (sideEnvelope - k) * c;

            const float y = sideAllpassState - 0.5f * mid;
            sideAllpassState = 0.5f * y + mid;

            const float sign = synthSideSign.getNextValue();
            const float s = sideEnvelope != 0.0f ? preciseTanh (2.0f * y) * sign * sideEnvelope + side : side;
            l = mid + s;
            r = mid - s;

            // 4. Width.
            const float w = width.getNextValue();
            const float wSide = (l - r) / 2.0f * w;
            const float wMid = (l + r) / 2.0f;
            l = wMid + wSide;
            r = wMid - wSide;
        }

        // 5. Vintage.
        {
            const float a = vintageAmount.getNextValue();
            const float gl = vintageLowGain.getNextValue();
            const float gh = vintageHighGain.getNextValue();
            if (vintageRefreshCounter == 0)
            {
                if (std::abs (gl - lastVintageLowGain) > 0.0005f)
                {
                    setVintageLowShelf (gl);
                    lastVintageLowGain = gl;
                }
                if (std::abs (gh - lastVintageHighGain) > 0.0005f)
                {
                    setVintageHighShelf (gh);
                    lastVintageHighGain = gh;
                }
            }
            vintageRefreshCounter = (vintageRefreshCounter + 1) % 16;

            const float o = juce::jlimit (0.0f, 1.0f,
                                          0.2f * a + K + 0.1f * juce::jlimit (0.0f, 1.0f, width.getCurrentValue()));

            vintagePhase += 0.11f / sampleRate;
            if (vintagePhase >= 1.0f)
                vintagePhase -= 1.0f;
            const float q = 0.35f * std::sin (juce::MathConstants<float>::twoPi * vintagePhase);

            const float tx = tapJ * (0.035f + 0.045f * o);
            const float makeUp = vintageRamping ? std::pow (10.0f, -2.0f * a / 20.0f) : blockMakeUp;

            l = vintageChannel (l, vintageDelayLeft, taps[0], taps[1], vintageRead (1.25f + q), vintageLowShelf[0],
                                vintageHighShelf[0], a, o, tx, makeUp);
            if (stereo)
                r = vintageChannel (r, vintageDelayRight, taps[2], taps[3], vintageRead (1.35f - q),
                                    vintageLowShelf[1], vintageHighShelf[1], a, o, tx, makeUp);
        }

        // 6. Saturation.
        {
            const float s = juce::jlimit (0.0f, 1.0f, sat.getNextValue());
            if (s != lastSatValue)
            {
                lastSatValue = s;
                lastSatGain = std::pow (10.0f, -11.0f * s / 20.0f);
            }

            if (s > 0.0001f)
            {
                if (saturationRefreshCounter == 0 && std::abs (5.0f * s - lastSaturationDb) > 0.05f)
                {
                    setSaturationPeak (5.0f * s);
                    lastSaturationDb = 5.0f * s;
                }
                saturationRefreshCounter = (saturationRefreshCounter + 1) % 16;

                const float drive = 1.0f + 10.0f * s;
                l = l + (preciseTanh (saturationPeak[0].processSample (l) * drive) - l) * s;
                if (stereo)
                    r = r + (preciseTanh (saturationPeak[1].processSample (r) * drive) - r) * s;
            }

            l *= lastSatGain;
            r *= lastSatGain;
        }

        // 7. High-pass and low-pass, each faded by its on-amount.
        {
            if (hpfSweeping)
            {
                const float c = limitCutoff (hpfHz.getNextValue());
                highPassFilter[0].setCutoffFrequency (c);
                if (stereo)
                    highPassFilter[1].setCutoffFrequency (c);
                lastHpfCutoff = c;
            }
            if (lpfSweeping)
            {
                const float c = limitCutoff (lpfHz.getNextValue());
                lowPassFilter[0].setCutoffFrequency (c);
                if (stereo)
                    lowPassFilter[1].setCutoffFrequency (c);
                lastLpfCutoff = c;
            }

            const float onH = hpfOn.getNextValue();
            const float onL = lpfOn.getNextValue();

            l = l + (highPassFilter[0].processSample (0, l) - l) * onH;
            l = l + (lowPassFilter[0].processSample (0, l) - l) * onL;
            if (stereo)
            {
                r = r + (highPassFilter[1].processSample (0, r) - r) * onH;
                r = r + (lowPassFilter[1].processSample (0, r) - r) * onL;
            }
        }

        L[i] = l;
        if (stereo)
            R[i] = r;
    }
}

void ToneStages::mixInto (float* const* out, int outChannels, const float* const* wet, int wetChannels,
                          int n) noexcept
{
    if (wetChannels <= 0)
        return;

    for (int i = 0; i < n; ++i)
    {
        const float m = juce::jlimit (0.0f, 1.0f, mix.getNextValue());
        for (int c = 0; c < outChannels; ++c)
            out[c][i] = m * wet[juce::jmin (c, wetChannels - 1)][i] + (1.0f - m) * out[c][i];
    }
}
