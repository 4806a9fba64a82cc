#include "engine/ColourStage.h"

#include "engine/DspMath.h"
#include "engine/FilterDesigns.h"
#include "engine/simd/ExpKernel.h"

#include <cmath>

namespace
{
constexpr float startRate = 0.25f, startDepth = 1.0f, startCentre = 12.0f, startFeedback = 0.12f;
constexpr float startStereo = 1.0f, startTone = 0.55f, startDrive = 0.0f, startTapBlend = 0.2f;

float sanitise (float x, float fallback = 0.0f) noexcept
{
    if (! std::isfinite (x))
        return fallback;
    return juce::jlimit (-8.0f, 8.0f, x);
}

bool movedBy (float value, float last, float threshold) noexcept
{
    return std::abs (value - last) > threshold;
}
} // namespace

void ColourStage::prepare (double newSampleRate)
{
    sampleRate = juce::jmax (newSampleRate, 1000.0);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) retunePeriod, 1 };
    chorusA.prepare (spec.sampleRate, (int) spec.maximumBlockSize);
    chorusB.prepare (spec.sampleRate, (int) spec.maximumBlockSize);

    if (! shelvesHaveCoefficients)
    {
        const auto unity = FilterDesigns::highShelf (sampleRate, (float) juce::jmin (14000.0, 0.45 * sampleRate),
                                                     0.707f, 1.0f);
        shelfA.setCoefficients (unity);
        shelfB.setCoefficients (unity);
        shelvesHaveCoefficients = true;
    }
    shelfA.reset();
    shelfB.reset();

    const int tapSize = (int) std::ceil (0.006 * sampleRate) + 8;
    tapLine.setMaximumDelayInSamples (tapSize);
    tapLine.setDelay ((float) juce::jmin (juce::jmax (1, (int) std::lround (0.00045 * sampleRate)), tapSize - 2));

    auto ramp = [this] (Smoother& s, double seconds) { s.reset ((int) std::floor (seconds * sampleRate)); };
    ramp (rate, 0.02);
    ramp (depth, 0.02);
    ramp (centre, 0.025);
    ramp (feedback, 0.025);
    ramp (stereo, 0.02);
    ramp (colourTone, 0.035);
    ramp (drive, 0.035);
    ramp (tapBlend, 0.02);

    prepared = true;
    reset();
}

void ColourStage::reset() noexcept
{
    if (! prepared)
        return;

    chorusA.reset();
    chorusB.reset();
    tapLine.reset();
    bufferA.clear();
    bufferB.clear();
    shelfA.reset();
    shelfB.reset();

    rate.setCurrentAndTargetValue (startRate);
    depth.setCurrentAndTargetValue (startDepth);
    centre.setCurrentAndTargetValue (startCentre);
    feedback.setCurrentAndTargetValue (startFeedback);
    stereo.setCurrentAndTargetValue (startStereo);
    colourTone.setCurrentAndTargetValue (startTone);
    drive.setCurrentAndTargetValue (startDrive);
    tapBlend.setCurrentAndTargetValue (startTapBlend);

    appliedRateA = appliedDepthA = appliedCentreA = -1.0f;
    appliedRateB = appliedDepthB = appliedCentreB = -1.0f;
    appliedFeedbackA = appliedFeedbackB = 999.0f;
    appliedTone = 999.0f;
    mixSet = false;

    updateShelf();
    retune (startRate, startDepth, startCentre, startFeedback);
}

void ColourStage::setTargets (float react, float rateHz, bool isStereo) noexcept
{
    const float d = juce::jlimit (0.0f, 1.0f, react);
    const float m = DspMath::smoothstep ((d - 0.32f) / 0.48f);
    const float l = DspMath::smoothstep ((d - 0.7f) * 4.0f);
    stereoFlag = isStereo;

    rate.setTargetValue (juce::jlimit (0.01f, 5.0f, juce::jlimit (0.01f, 5.0f, rateHz) * 0.42f + 0.12f + 0.22f * m + 0.1f * l));
    depth.setTargetValue (juce::jlimit (0.0f, 1.0f, 0.78f + 0.32f * d));
    centre.setTargetValue (14.0f - 7.0f * m + 3.0f * l);
    feedback.setTargetValue (juce::jlimit (0.08f, 0.35f, 0.08f + 0.19f * m + 0.08f * l));
    stereo.setTargetValue (isStereo ? 1.0f : 0.0f);
    colourTone.setTargetValue (0.58f - 0.13f * l);
    drive.setTargetValue (juce::jlimit (0.0f, 1.0f, 0.04f + 0.1f * m + 0.16f * l));
    tapBlend.setTargetValue (isStereo ? 0.12f + 0.08f * m : 0.0f);
}

void ColourStage::retune (float newRate, float newDepth, float newCentre, float newFeedback) noexcept
{
    const float rateA = juce::jlimit (0.01f, 5.0f, 1.1f * newRate);
    const float rateB = juce::jlimit (0.01f, 5.0f, 1.04375f * rateA + 0.03f);
    const float depthA = juce::jlimit (0.0f, 1.0f, 1.35f * newDepth);
    const float depthB = juce::jlimit (0.0f, 1.0f, 1.225f * depthA);
    const float centreA = juce::jlimit (1.0f, 60.0f, newCentre);
    const float centreB = juce::jlimit (1.0f, 60.0f, newCentre + 1.125f);
    const float feedbackA = juce::jlimit (-0.95f, 0.95f, newFeedback);
    const float feedbackB = juce::jlimit (-0.95f, 0.95f, 1.18f * newFeedback);

    if (movedBy (rateA, appliedRateA, 0.001f)) { chorusA.setRate (rateA); appliedRateA = rateA; }
    if (movedBy (rateB, appliedRateB, 0.001f)) { chorusB.setRate (rateB); appliedRateB = rateB; }
    if (movedBy (depthA, appliedDepthA, 0.0005f)) { chorusA.setDepth (depthA); appliedDepthA = depthA; }
    if (movedBy (depthB, appliedDepthB, 0.0005f)) { chorusB.setDepth (depthB); appliedDepthB = depthB; }
    if (movedBy (centreA, appliedCentreA, 0.001f)) { chorusA.setCentreDelay (centreA); appliedCentreA = centreA; }
    if (movedBy (centreB, appliedCentreB, 0.001f)) { chorusB.setCentreDelay (centreB); appliedCentreB = centreB; }
    if (movedBy (feedbackA, appliedFeedbackA, 0.0005f)) { chorusA.setFeedback (feedbackA); appliedFeedbackA = feedbackA; }
    if (movedBy (feedbackB, appliedFeedbackB, 0.0005f)) { chorusB.setFeedback (feedbackB); appliedFeedbackB = feedbackB; }

    if (! mixSet)
    {
        chorusA.setMix (1.0f);
        chorusB.setMix (1.0f);
        mixSet = true;
    }
}

void ColourStage::updateShelf() noexcept
{
    const float db = appliedTone > 998.0f ? -2.5f : appliedTone;
    const auto c = FilterDesigns::highShelf (sampleRate, (float) juce::jmin (0.45 * sampleRate, 14000.0), 0.707f,
                                             ExpKernel::pow10 (db / 20.0f));
    shelfA.setCoefficients (c);
    shelfB.setCoefficients (c);
}

void ColourStage::runChorus (ChorusUnit& chorus, juce::AudioBuffer<float>& buffer, int length) noexcept
{
    chorus.process (buffer.getWritePointer (0), nullptr, length);
}

void ColourStage::finishSegment (float* outL, float* outR, int length) noexcept
{
    if (length <= 0)
        return;

    // The choruses only change their settings between segments, so running them over the
    // whole segment gives what running them sample by sample gives.
    runChorus (chorusA, bufferA, length);
    runChorus (chorusB, bufferB, length);
    const auto* chorusOutA = bufferA.getReadPointer (0);
    const auto* chorusOutB = bufferB.getReadPointer (0);

    for (int j = 0; j < length; ++j)
    {
        const float n = shelfA.processSample (sanitise (chorusOutA[j]));
        float o = shelfB.processSample (sanitise (chorusOutB[j], n));

        tapLine.pushSample (o);
        const float t = sanitise (tapLine.popSample(), o);
        const float x = juce::jlimit (0.0f, 1.0f, segmentTapBlend[(size_t) j]);
        o = (1.0f - x) * o + x * t;

        const float st = segmentStereo[(size_t) j];
        const float side = (n - o) / 2.0f * st;
        const float m2 = (n + o) / 2.0f;
        float left = sanitise (m2 + side);
        float right = sanitise (m2 - side);

        const float dr = segmentDrive[(size_t) j];
        if (dr > 0.0001f)
        {
            const float a = 1.0f + 2.8f * dr;
            left = sanitise (left + 0.42f * dr * (DspMath::padeTanh (a * left) / a - left), 0.0f);
            right = sanitise (right + 0.42f * dr * (DspMath::padeTanh (a * right) / a - right), 0.0f);
        }

        outL[j] = left;
        outR[j] = right;
    }
}

void ColourStage::processBlock (const float* xL, const float* xR, float* outL, float* outR, int numSamples) noexcept
{
    if (! prepared)
    {
        std::fill (outL, outL + juce::jmax (0, numSamples), 0.0f);
        std::fill (outR, outR + juce::jmax (0, numSamples), 0.0f);
        return;
    }

    auto* inA = bufferA.getWritePointer (0);
    auto* inB = bufferB.getWritePointer (0);
    int segmentStart = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        const float r = rate.getNextValue();
        const float d = depth.getNextValue();
        const float c = centre.getNextValue();
        const float f = feedback.getNextValue();
        const float st = stereo.getNextValue();
        const float tone = colourTone.getNextValue();
        const float dr = drive.getNextValue();
        const float tb = tapBlend.getNextValue();

        const float toneDb = juce::jlimit (-8.0f, 2.0f, 10.0f * (tone - 0.55f) - 2.5f);

        if (--retuneCountdown <= 0)
        {
            finishSegment (outL + segmentStart, outR + segmentStart, i - segmentStart);
            segmentStart = i;
            retuneCountdown = retunePeriod;
            retune (r, d, c, f);

            if (std::abs (toneDb - appliedTone) > 0.02f)
            {
                appliedTone = toneDb;
                updateShelf();
            }
        }

        const auto j = (size_t) (i - segmentStart);
        segmentStereo[j] = st;
        segmentDrive[j] = dr;
        segmentTapBlend[j] = tb;

        const float mid = (xL[i] + xR[i]) / 2.0f;
        const bool useMid = st <= 0.001f || ! stereoFlag;
        inA[j] = sanitise (useMid ? mid : xL[i]);
        inB[j] = sanitise (useMid ? mid : xR[i]);
    }

    finishSegment (outL + segmentStart, outR + segmentStart, numSamples - segmentStart);
}

ColourStage::Output ColourStage::process (float xL, float xR) noexcept
{
    Output out;
    processBlock (&xL, &xR, &out.left, &out.right, 1);
    return out;
}
