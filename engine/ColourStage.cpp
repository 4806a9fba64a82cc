#include "engine/ColourStage.h"

#include "engine/DspMath.h"
#include "engine/FilterDesigns.h"
#include "engine/simd/ExpKernel.h"
#include "engine/simd/SimdDispatch.h"

#include <cmath>

namespace
{
//==============================================================================
// The stage's tuning. Rates in Hz, times in ms or s as named, tones in dB, the rest plain factors.

/** Where every smoothed value starts (the tone as a 0..1 amount). */
constexpr float startRate = 0.25f, startDepth = 1.0f, startCentre = 12.0f, startFeedback = 0.12f;
constexpr float startStereo = 1.0f, startTone = 0.55f, startDrive = 0.0f, startTapBlend = 0.2f;
/** Smoother ramps (s). */
constexpr double chorusRateSeconds = 0.02, chorusDepthSeconds = 0.02, chorusCentreSeconds = 0.025, chorusFeedbackSeconds = 0.025,
                 colourStereoSeconds = 0.02, colourToneSeconds = 0.035, colourDriveSeconds = 0.035, colourTapBlendSeconds = 0.02;

/** Every signal inside stays within +-8. The stage runs at 1 kHz at least. */
constexpr float colourSignalLimit = 8.0f;
constexpr double colourLowestSampleRate = 1000.0;

/** The shelves: a high shelf at 14 kHz (at most 0.45 of the rate); -2.5 dB until a tone is set. */
constexpr double colourShelfHz = 14000.0, colourShelfHighestShare = 0.45;
constexpr float colourShelfQ = 0.707f, untunedColourShelfDb = -2.5f;
/** The tone amount 0..1 sets the shelf at 10 dB per unit around 0.55, from -2.5 dB; -8..+2 dB. */
constexpr float toneDbPerUnit = 10.0f, toneCentre = 0.55f, lowestToneDb = -8.0f, highestToneDb = 2.0f;
/** Settings not yet given to the choruses or the shelves. */
constexpr float notAppliedSetting = -1.0f, notAppliedFeedback = 999.0f, notAppliedTone = 999.0f;

/** The short tap thickening the second side: 0.45 ms into a line of 6 ms (and a margin). */
constexpr double tapSeconds = 0.00045, tapLineSeconds = 0.006;
constexpr int tapLineMargin = 8;

/** React sets the stage in two stages: m from 0.32 over 0.48, l from 0.7 over 0.25. */
constexpr float stageMStart = 0.32f, stageMSpan = 0.48f, stageLStart = 0.7f, stageLRate = 4.0f;
/** Targets: the rate follows the engine's (within 0.01..5 Hz) at 0.42 plus a lift; depth,
    centre (ms), feedback, tone, drive and tap blend by stage. */
constexpr float chorusLowestRateHz = 0.01f, chorusHighestRateHz = 5.0f;
constexpr float colourRateShare = 0.42f, colourRateBase = 0.12f, colourRatePerM = 0.22f, colourRatePerL = 0.1f;
constexpr float colourDepthBase = 0.78f, colourDepthPerReact = 0.32f;
constexpr float colourCentreBase = 14.0f, colourCentrePerM = 7.0f, colourCentrePerL = 3.0f;
constexpr float colourFeedbackBase = 0.08f, colourFeedbackPerM = 0.19f, colourFeedbackPerL = 0.08f, colourLowestFeedback = 0.08f,
                colourHighestFeedback = 0.35f;
constexpr float colourToneBase = 0.58f, colourTonePerL = 0.13f;
constexpr float colourDriveBase = 0.04f, colourDrivePerM = 0.1f, colourDrivePerL = 0.16f;
constexpr float colourTapBlendBase = 0.12f, colourTapBlendPerM = 0.08f;

/** The two choruses: B runs a little faster, deeper, later and with more feedback than A. */
constexpr float rateScaleA = 1.1f, rateScaleB = 1.04375f, rateLiftB = 0.03f;
constexpr float depthScaleA = 1.35f, depthScaleB = 1.225f;
constexpr float chorusShortestCentreMs = 1.0f, chorusLongestCentreMs = 60.0f, centreLiftB = 1.125f;
constexpr float chorusFeedbackLimit = 0.95f, feedbackScaleB = 1.18f;
/** Settings move the choruses only by more than these; the shelves by more than 0.02 dB. */
constexpr float chorusRateStep = 0.001f, chorusDepthStep = 0.0005f, chorusCentreStep = 0.001f, chorusFeedbackStep = 0.0005f, colourToneStepDb = 0.02f;

/** Below these the stereo amount counts as off and the drive does nothing. */
constexpr float colourStereoFloor = 0.001f, colourDriveFloor = 0.0001f;
/** Drive: the saturator's input gain per unit of drive and the blend of its difference. */
constexpr float colourDriveGain = 2.8f, colourDriveBlend = 0.42f;

float sanitise (float x, float fallback = 0.0f) noexcept
{
    if (! std::isfinite (x))
        return fallback;
    return juce::jlimit (-colourSignalLimit, colourSignalLimit, x);
}

float shelfFrequency (double sampleRate) noexcept
{
    return (float) juce::jmin (colourShelfHighestShare * sampleRate, colourShelfHz);
}

bool movedBy (float value, float last, float threshold) noexcept
{
    return std::abs (value - last) > threshold;
}
} // namespace

void ColourStage::prepare (double newSampleRate)
{
    sampleRate = juce::jmax (newSampleRate, colourLowestSampleRate);

    const juce::dsp::ProcessSpec spec { sampleRate, (juce::uint32) retunePeriod, 1 };
    chorusA.prepare (spec.sampleRate, (int) spec.maximumBlockSize);
    chorusB.prepare (spec.sampleRate, (int) spec.maximumBlockSize);

    if (! shelvesHaveCoefficients)
    {
        const auto unity = FilterDesigns::highShelf (sampleRate, shelfFrequency (sampleRate), colourShelfQ, 1.0f);
        shelfA.setCoefficients (unity);
        shelfB.setCoefficients (unity);
        shelvesHaveCoefficients = true;
    }
    shelfA.reset();
    shelfB.reset();

    const int tapSize = (int) std::ceil (tapLineSeconds * sampleRate) + tapLineMargin;
    tapLine.setMaximumDelayInSamples (tapSize);
    tapLine.setDelay ((float) juce::jmin (juce::jmax (1, (int) std::lround (tapSeconds * sampleRate)), tapSize - 2));

    auto ramp = [this] (Smoother& s, double seconds) { s.reset ((int) std::floor (seconds * sampleRate)); };
    ramp (rate, chorusRateSeconds);
    ramp (depth, chorusDepthSeconds);
    ramp (centre, chorusCentreSeconds);
    ramp (feedback, chorusFeedbackSeconds);
    ramp (stereo, colourStereoSeconds);
    ramp (colourTone, colourToneSeconds);
    ramp (drive, colourDriveSeconds);
    ramp (tapBlend, colourTapBlendSeconds);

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

    appliedRateA = appliedDepthA = appliedCentreA = notAppliedSetting;
    appliedRateB = appliedDepthB = appliedCentreB = notAppliedSetting;
    appliedFeedbackA = appliedFeedbackB = notAppliedFeedback;
    appliedTone = notAppliedTone;
    mixSet = false;

    updateShelf();
    retune (startRate, startDepth, startCentre, startFeedback);
}

int ColourStage::clearSome (int budget) noexcept
{
    auto cleared = chorusA.clearSome (budget);
    cleared += chorusB.clearSome (budget - cleared);
    return cleared + tapLine.clearSome (budget - cleared);
}

void ColourStage::setTargets (float react, float rateHz, bool isStereo) noexcept
{
    const float d = juce::jlimit (0.0f, 1.0f, react);
    const float m = DspMath::smoothstep ((d - stageMStart) / stageMSpan);
    const float l = DspMath::smoothstep ((d - stageLStart) * stageLRate);
    stereoFlag = isStereo;

    rate.setTargetValue (juce::jlimit (chorusLowestRateHz, chorusHighestRateHz, juce::jlimit (chorusLowestRateHz, chorusHighestRateHz, rateHz) * colourRateShare
                                                                        + colourRateBase + colourRatePerM * m + colourRatePerL * l));
    depth.setTargetValue (juce::jlimit (0.0f, 1.0f, colourDepthBase + colourDepthPerReact * d));
    centre.setTargetValue (colourCentreBase - colourCentrePerM * m + colourCentrePerL * l);
    feedback.setTargetValue (juce::jlimit (colourLowestFeedback, colourHighestFeedback, colourFeedbackBase + colourFeedbackPerM * m + colourFeedbackPerL * l));
    stereo.setTargetValue (isStereo ? 1.0f : 0.0f);
    colourTone.setTargetValue (colourToneBase - colourTonePerL * l);
    drive.setTargetValue (juce::jlimit (0.0f, 1.0f, colourDriveBase + colourDrivePerM * m + colourDrivePerL * l));
    tapBlend.setTargetValue (isStereo ? colourTapBlendBase + colourTapBlendPerM * m : 0.0f);
}

void ColourStage::retune (float newRate, float newDepth, float newCentre, float newFeedback) noexcept
{
    const float rateA = juce::jlimit (chorusLowestRateHz, chorusHighestRateHz, rateScaleA * newRate);
    const float rateB = juce::jlimit (chorusLowestRateHz, chorusHighestRateHz, rateScaleB * rateA + rateLiftB);
    const float depthA = juce::jlimit (0.0f, 1.0f, depthScaleA * newDepth);
    const float depthB = juce::jlimit (0.0f, 1.0f, depthScaleB * depthA);
    const float centreA = juce::jlimit (chorusShortestCentreMs, chorusLongestCentreMs, newCentre);
    const float centreB = juce::jlimit (chorusShortestCentreMs, chorusLongestCentreMs, newCentre + centreLiftB);
    const float feedbackA = juce::jlimit (-chorusFeedbackLimit, chorusFeedbackLimit, newFeedback);
    const float feedbackB = juce::jlimit (-chorusFeedbackLimit, chorusFeedbackLimit, feedbackScaleB * newFeedback);

    if (movedBy (rateA, appliedRateA, chorusRateStep)) { chorusA.setRate (rateA); appliedRateA = rateA; }
    if (movedBy (rateB, appliedRateB, chorusRateStep)) { chorusB.setRate (rateB); appliedRateB = rateB; }
    if (movedBy (depthA, appliedDepthA, chorusDepthStep)) { chorusA.setDepth (depthA); appliedDepthA = depthA; }
    if (movedBy (depthB, appliedDepthB, chorusDepthStep)) { chorusB.setDepth (depthB); appliedDepthB = depthB; }
    if (movedBy (centreA, appliedCentreA, chorusCentreStep)) { chorusA.setCentreDelay (centreA); appliedCentreA = centreA; }
    if (movedBy (centreB, appliedCentreB, chorusCentreStep)) { chorusB.setCentreDelay (centreB); appliedCentreB = centreB; }
    if (movedBy (feedbackA, appliedFeedbackA, chorusFeedbackStep)) { chorusA.setFeedback (feedbackA); appliedFeedbackA = feedbackA; }
    if (movedBy (feedbackB, appliedFeedbackB, chorusFeedbackStep)) { chorusB.setFeedback (feedbackB); appliedFeedbackB = feedbackB; }

    if (! mixSet)
    {
        chorusA.setMix (1.0f);
        chorusB.setMix (1.0f);
        mixSet = true;
    }
}

void ColourStage::updateShelf() noexcept
{
    const float db = appliedTone > notAppliedTone - 1.0f ? untunedColourShelfDb : appliedTone;
    const auto c = FilterDesigns::highShelf (sampleRate, shelfFrequency (sampleRate), colourShelfQ, DspMath::decibelsToGain (db));
    shelfA.setCoefficients (c);
    shelfB.setCoefficients (c);
}

void ColourStage::runChorus (ChorusUnit& chorus, juce::AudioBuffer<float>& buffer, int length) noexcept
{
    chorus.process (buffer.getWritePointer (0), nullptr, length);
}

namespace
{
/** The two sides widened by stereo and driven, sample by sample independent of the others, so
    the loop runs in lanes. The drive is worked out in every lane and kept where it is on: the
    lanes that keep it compute exactly what a sample-by-sample pass computes. */
ORVANEL_LANES_INLINE void widenAndDriveInLanes (const float* __restrict near, const float* __restrict far,
                                                 const float* __restrict stereo, const float* __restrict drive,
                                                 float* __restrict outL, float* __restrict outR, int length) noexcept
{
    for (int j = 0; j < length; ++j)
    {
        const float n = near[j], o = far[j];
        const float side = (n - o) / 2.0f * stereo[j];
        const float m2 = (n + o) / 2.0f;
        const float left = sanitise (m2 + side);
        const float right = sanitise (m2 - side);

        const float dr = drive[j];
        const float a = 1.0f + colourDriveGain * dr;
        const float drivenLeft = sanitise (left + colourDriveBlend * dr * (DspMath::padeTanh (a * left) / a - left), 0.0f);
        const float drivenRight = sanitise (right + colourDriveBlend * dr * (DspMath::padeTanh (a * right) / a - right), 0.0f);
        const bool driven = dr > colourDriveFloor;
        outL[j] = driven ? drivenLeft : left;
        outR[j] = driven ? drivenRight : right;
    }
}

#if ORVANEL_AVX2
ORVANEL_AVX2_FUNCTION void widenAndDriveWide (const float* near, const float* far, const float* stereo, const float* drive,
                                              float* outL, float* outR, int length) noexcept
{
    widenAndDriveInLanes (near, far, stereo, drive, outL, outR, length);
}
#endif

void widenAndDrive (const float* near, const float* far, const float* stereo, const float* drive, float* outL,
                    float* outR, int length) noexcept
{
   #if ORVANEL_AVX2
    if (SimdDispatch::useWideLanes())
    {
        widenAndDriveWide (near, far, stereo, drive, outL, outR, length);
        return;
    }
   #endif
    widenAndDriveInLanes (near, far, stereo, drive, outL, outR, length);
}
} // namespace

void ColourStage::finishSegment (float* outL, float* outR, int length) noexcept
{
    if (length <= 0)
        return;

    // The choruses only change their settings between segments, so running them over the
    // whole segment gives what running them sample by sample gives.
    runChorus (chorusA, bufferA, length);
    runChorus (chorusB, bufferB, length);
    auto* near = bufferA.getWritePointer (0);
    auto* far = bufferB.getWritePointer (0);

    // The shelves and the tap carry state from sample to sample; what follows them does not.
    for (int j = 0; j < length; ++j)
    {
        const float n = shelfA.processSample (sanitise (near[j]));
        float o = shelfB.processSample (sanitise (far[j], n));

        tapLine.pushSample (o);
        const float t = sanitise (tapLine.popSample(), o);
        const float x = juce::jlimit (0.0f, 1.0f, segmentTapBlend[(size_t) j]);
        near[j] = n;
        far[j] = (1.0f - x) * o + x * t;
    }

    widenAndDrive (near, far, segmentStereo.data(), segmentDrive.data(), outL, outR, length);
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

        const float toneDb = juce::jlimit (lowestToneDb, highestToneDb, toneDbPerUnit * (tone - toneCentre) + untunedColourShelfDb);

        if (--retuneCountdown <= 0)
        {
            finishSegment (outL + segmentStart, outR + segmentStart, i - segmentStart);
            segmentStart = i;
            retuneCountdown = retunePeriod;
            retune (r, d, c, f);

            if (std::abs (toneDb - appliedTone) > colourToneStepDb)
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
        const bool useMid = st <= colourStereoFloor || ! stereoFlag;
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
