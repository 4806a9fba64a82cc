#include "engine/VoskUnits.h"

#include "engine/WorkBuffer.h"

#include <cmath>

namespace
{
struct VoskTargets
{
    float rateA, rateB, depthA, depthB, centreA, centreB, feedbackA, feedbackB;
};

VoskTargets targetsFor (const std::array<float, 4>& w) noexcept
{
    VoskTargets t;
    t.rateA = 0.14f * (1.0f + 0.22f * w[0] + 0.9f * w[1] + 0.9f * w[2] + 1.25f * w[3]);
    t.rateB = 0.22f * (1.0f - 0.05f * w[0] + 0.78f * w[1] + 0.82f * w[2] + 1.05f * w[3]);
    t.depthA = juce::jlimit (0.0f, 1.0f, 0.84f + 0.06f * w[0] + 0.15f * w[1] + 0.08f * w[2] + 0.07f * w[3]);
    t.depthB = juce::jlimit (0.0f, 1.0f, 0.94f + 0.04f * w[0] + 0.08f * w[1] + 0.05f * w[2] + 0.04f * w[3]);
    t.centreA = 14.5f + 1.4f * w[0] + 6.5f * w[1] + 4.2f * w[2] + 5.2f * w[3];
    t.centreB = 23.0f + 2.0f * w[0] + 8.0f * w[1] + 5.2f * w[2] + 6.2f * w[3];
    t.feedbackA = juce::jlimit (0.2f, 0.35f, 0.22f + 0.05f * w[1] + 0.04f * w[2] + 0.03f * w[3]);
    t.feedbackB = juce::jlimit (0.2f, 0.35f, 0.31f + 0.03f * w[1] + 0.02f * w[2] + 0.01f * w[3]);
    return t;
}

float centreMs (float ms) noexcept
{
    return juce::jlimit (1.0f, 100.0f, ms);
}

void setupUnit (ChorusUnit& unit, float rate, float depth, float centre, float feedback)
{
    unit.setRate (rate);
    unit.setDepth (depth);
    unit.setCentreDelay (centre);
    unit.setFeedback (feedback);
    unit.setMix (1.0f);
}
} // namespace

void VoskUnits::prepare (double sampleRate, int maxBlockSize, const std::array<float, 4>& swirlWeights)
{
    const int block = juce::jmax (1, maxBlockSize);
    voskChorusA.prepare (sampleRate, block);
    voskChorusB.prepare (sampleRate, block);
    prepareWorkBuffer (voskInputA, 2, block);
    prepareWorkBuffer (voskInputB, 2, block);

    const int ramp = (int) std::floor (0.08 * sampleRate);
    for (auto* s : { &rateA, &rateB, &depthA, &depthB, &centreA, &centreB, &feedbackA, &feedbackB })
        s->reset (ramp);

    reset (swirlWeights);
}

void VoskUnits::reset (const std::array<float, 4>& swirlWeights) noexcept
{
    setupUnit (voskChorusA, 0.14f, 0.84f, 14.5f, 0.22f);
    setupUnit (voskChorusB, 0.22f, 0.94f, 23.0f, 0.31f);
    voskChorusA.reset();
    voskChorusB.reset();
    voskInputA.clear();
    voskInputB.clear();
    settleAll (swirlWeights);
}

void VoskUnits::settleAll (const std::array<float, 4>& w) noexcept
{
    const auto t = targetsFor (w);
    rateA.setCurrentAndTargetValue (t.rateA);
    rateB.setCurrentAndTargetValue (t.rateB);
    depthA.setCurrentAndTargetValue (t.depthA);
    depthB.setCurrentAndTargetValue (t.depthB);
    centreA.setCurrentAndTargetValue (t.centreA);
    centreB.setCurrentAndTargetValue (t.centreB);
    feedbackA.setCurrentAndTargetValue (t.feedbackA);
    feedbackB.setCurrentAndTargetValue (t.feedbackB);
}

void VoskUnits::setTargets (const std::array<float, 4>& w) noexcept
{
    const auto t = targetsFor (w);
    rateA.setTargetValue (t.rateA);
    rateB.setTargetValue (t.rateB);
    depthA.setTargetValue (t.depthA);
    depthB.setTargetValue (t.depthB);
    centreA.setTargetValue (t.centreA);
    centreB.setTargetValue (t.centreB);
    feedbackA.setTargetValue (t.feedbackA);
    feedbackB.setTargetValue (t.feedbackB);
}

void VoskUnits::process (const float* coreLeft, const float* coreRight, int n) noexcept
{
    n = juce::jmin (n, voskInputA.getNumSamples());
    if (n <= 0)
        return;

    for (auto* buffer : { &voskInputA, &voskInputB })
    {
        buffer->copyFrom (0, 0, coreLeft, n);
        buffer->copyFrom (1, 0, coreRight, n);
    }

    auto* aL = voskInputA.getWritePointer (0);
    auto* aR = voskInputA.getWritePointer (1);
    auto* bL = voskInputB.getWritePointer (0);
    auto* bR = voskInputB.getWritePointer (1);

    for (int start = 0; start < n; start += chunkSize)
    {
        const int len = juce::jmin (chunkSize, n - start);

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
    voskChorusA.setCentreDelay (centreMs (centreA.skip (len)));
    voskChorusB.setCentreDelay (centreMs (centreB.skip (len)));
}

void VoskUnits::keepWarm (const float* coreLeft, const float* coreRight, int n) noexcept
{
    n = juce::jmin (n, voskInputA.getNumSamples());

    // Chunk by chunk as process() goes, so the units see the same settings at the same samples.
    for (int start = 0; start < n; start += chunkSize)
    {
        const int len = juce::jmin (chunkSize, n - start);
        advanceSettings (len);
        voskChorusA.keepWarm (coreLeft + start, coreRight + start, len);
        voskChorusB.keepWarm (coreLeft + start, coreRight + start, len);
    }
}
