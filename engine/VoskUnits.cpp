/*
 * Runs two stereo chorus units over a copy of the core output. Each unit's rate, depth, centre
 * delay and feedback come from its fixed tuning and the four swirl weights. prepare sizes the
 * units, buffers and smoothers, then calls reset, which loads the base tunings and snaps every
 * smoother to the weights' targets. setTargets then starts 80 ms glides. process and keepWarm step
 * through the block in chunks, moving the smoothers on before the units run, so both paths give
 * the units the same settings at the same samples.
 */
#include "engine/VoskUnits.h"

#include "engine/DspMath.h"
#include "engine/WorkBuffer.h"

#include <cmath>

namespace
{
//==============================================================================
// The units' tuning: each setting a base plus a share of each swirl weight (w0..w3); the rates
// in Hz (their base times 1 plus the shares), the centres in ms.

struct VoskUnitTuning
{
    float rateHz;
    std::array<float, DspMath::numSwirlWeights> rateShares;
    float depth;
    std::array<float, DspMath::numSwirlWeights> depthShares;
    float centreMs;
    std::array<float, DspMath::numSwirlWeights> centreShares;
    float feedback;
    std::array<float, DspMath::numSwirlWeights> feedbackShares;
};

// Worked rate for unit A: with every weight at 0 it is 0.14 x 1 = 0.14 Hz; with only w3 at 1 it is
// 0.14 x (1 + 1.25) = 0.315 Hz.
constexpr VoskUnitTuning voskUnitA { 0.14f, { 0.22f, 0.9f, 0.9f, 1.25f }, 0.84f, { 0.06f, 0.15f, 0.08f, 0.07f },
                             14.5f, { 1.4f, 6.5f, 4.2f, 5.2f }, 0.22f, { 0.0f, 0.05f, 0.04f, 0.03f } };
constexpr VoskUnitTuning voskUnitB { 0.22f, { -0.05f, 0.78f, 0.82f, 1.05f }, 0.94f, { 0.04f, 0.08f, 0.05f, 0.04f },
                             23.0f, { 2.0f, 8.0f, 5.2f, 6.2f }, 0.31f, { 0.0f, 0.03f, 0.02f, 0.01f } };

// Unit B's feedback with every weight at 1 is 0.31 + 0.06 = 0.37, which targetsFor clamps to 0.35.
constexpr float voskLowestFeedback = 0.2f, voskHighestFeedback = 0.35f;
constexpr float voskShortestCentreMs = 1.0f, voskLongestCentreMs = 100.0f;
/** The settings glide over 80 ms. */
constexpr double voskSettingSeconds = 0.08;

using VoskWeights = std::array<float, DspMath::numSwirlWeights>;

/** base + shares[0] w0 + shares[1] w1 + ..., summed in that order. */
float voskWeighted (float base, const VoskWeights& shares, const VoskWeights& w) noexcept
{
    auto sum = base;
    for (size_t i = 0; i < w.size(); ++i)
        sum = sum + shares[i] * w[i];
    return sum;
}

struct VoskUnitTargets
{
    float rate, depth, centre, feedback;
};

VoskUnitTargets targetsFor (const VoskUnitTuning& t, const VoskWeights& w) noexcept
{
    // Depth and feedback are clamped here, rate is not, and the centre is clamped only later in
    // advanceSettings, so the centre smoothers can hold values outside 1..100 ms.
    return { t.rateHz * voskWeighted (1.0f, t.rateShares, w), juce::jlimit (0.0f, 1.0f, voskWeighted (t.depth, t.depthShares, w)),
             voskWeighted (t.centreMs, t.centreShares, w),
             juce::jlimit (voskLowestFeedback, voskHighestFeedback, voskWeighted (t.feedback, t.feedbackShares, w)) };
}

float centreMs (float ms) noexcept
{
    return juce::jlimit (voskShortestCentreMs, voskLongestCentreMs, ms);
}

void setupUnit (ChorusUnit& unit, const VoskUnitTuning& t)
{
    unit.setRate (t.rateHz);
    unit.setDepth (t.depth);
    unit.setCentreDelay (t.centreMs);
    unit.setFeedback (t.feedback);
    unit.setMix (1.0f);
}
} // namespace

void VoskUnits::prepare (double sampleRate, int maxBlockSize, const std::array<float, DspMath::numSwirlWeights>& swirlWeights)
{
    // A zero or negative block size still yields one-sample buffers, so process never sees a
    // zero-length buffer after prepare.
    const int block = juce::jmax (1, maxBlockSize);
    voskChorusA.prepare (sampleRate, block);
    voskChorusB.prepare (sampleRate, block);
    prepareWorkBuffer (voskInputA, 2, block);
    prepareWorkBuffer (voskInputB, 2, block);

    // At 48 kHz this gives floor(0.08 x 48000) = 3840 samples of glide.
    const int ramp = (int) std::floor (voskSettingSeconds * sampleRate);
    for (auto* s : { &rateA, &rateB, &depthA, &depthB, &centreA, &centreB, &feedbackA, &feedbackB })
        s->reset (ramp);

    // Runs after the smoothers get their ramp lengths, so settleAll's snap holds under the new
    // sample rate.
    reset (swirlWeights);
}

void VoskUnits::reset (const std::array<float, DspMath::numSwirlWeights>& swirlWeights) noexcept
{
    // The units get the unweighted base tuning here; the weighted smoother values reach them only
    // at the first chunk of process or keepWarm.
    setupUnit (voskChorusA, voskUnitA);
    setupUnit (voskChorusB, voskUnitB);
    voskChorusA.reset();
    voskChorusB.reset();
    voskInputA.clear();
    voskInputB.clear();
    settleAll (swirlWeights);
}

template <typename Apply>
void VoskUnits::applyTargets (const std::array<float, DspMath::numSwirlWeights>& w, Apply apply) noexcept
{
    const auto a = targetsFor (voskUnitA, w), b = targetsFor (voskUnitB, w);
    apply (rateA, a.rate);
    apply (rateB, b.rate);
    apply (depthA, a.depth);
    apply (depthB, b.depth);
    apply (centreA, a.centre);
    apply (centreB, b.centre);
    apply (feedbackA, a.feedback);
    apply (feedbackB, b.feedback);
}

void VoskUnits::settleAll (const std::array<float, DspMath::numSwirlWeights>& w) noexcept
{
    applyTargets (w, [] (Smoother& s, float value) { s.setCurrentAndTargetValue (value); });
}

void VoskUnits::setTargets (const std::array<float, DspMath::numSwirlWeights>& w) noexcept
{
    applyTargets (w, [] (Smoother& s, float value) { s.setTargetValue (value); });
}

void VoskUnits::process (const float* coreLeft, const float* coreRight, int n) noexcept
{
    // The count is clipped to the prepared buffer size, and a zero or negative count leaves the
    // buffers and units untouched.
    n = juce::jmin (n, voskInputA.getNumSamples());
    if (n <= 0)
        return;

    // Both buffers receive the same input and are processed in place, so afterwards they hold the
    // units' outputs.
    for (auto* buffer : { &voskInputA, &voskInputB })
    {
        buffer->copyFrom (0, 0, coreLeft, n);
        buffer->copyFrom (1, 0, coreRight, n);
    }

    auto* aL = voskInputA.getWritePointer (0);
    auto* aR = voskInputA.getWritePointer (1);
    auto* bL = voskInputB.getWritePointer (0);
    auto* bR = voskInputB.getWritePointer (1);

    // For example, n = 100 runs chunks of 32, 32, 32 and 4 samples.
    for (int start = 0; start < n; start += chunkSize)
    {
        const int len = juce::jmin (chunkSize, n - start);

        // skip returns the value reached after len steps, so each chunk runs at its end-of-chunk
        // settings.
        advanceSettings (len);
        voskChorusA.process (aL + start, aR + start, len);
        voskChorusB.process (bL + start, bR + start, len);
    }
}

void VoskUnits::advanceSettings (int len) noexcept
{
    voskChorusA.setRate (rateA.skip (len));
    voskChorusB.setRate (rateB.skip (len));
    voskChorusA.setDepth (depthA.skip (len));
    voskChorusB.setDepth (depthB.skip (len));
    voskChorusA.setFeedback (feedbackA.skip (len));
    voskChorusB.setFeedback (feedbackB.skip (len));
    // The centre is clamped to 1..100 ms only at this point.
    voskChorusA.setCentreDelay (centreMs (centreA.skip (len)));
    voskChorusB.setCentreDelay (centreMs (centreB.skip (len)));
}

void VoskUnits::keepWarm (const float* coreLeft, const float* coreRight, int n) noexcept
{
    // With no early return, a zero or negative count simply skips the loop.
    n = juce::jmin (n, voskInputA.getNumSamples());

    // Chunk by chunk as process() goes, so the units see the same settings at the same samples.
    for (int start = 0; start < n; start += chunkSize)
    {
        const int len = juce::jmin (chunkSize, n - start);
        advanceSettings (len);
        // The units take the core samples directly; voskInputA and voskInputB are not written.
        voskChorusA.keepWarm (coreLeft + start, coreRight + start, len);
        voskChorusB.keepWarm (coreLeft + start, coreRight + start, len);
    }
}
