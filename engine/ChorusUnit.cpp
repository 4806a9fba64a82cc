#include "engine/ChorusUnit.h"

#include "engine/simd/SineKernel.h"

#include <cmath>

namespace
{
    // The fixed ranges of the design: a 1..100 ms centre swung by up to 20 ms x depth x 0.5.
    constexpr float maxDepth = 1.0f;
    constexpr float maxCentreDelayMs = 100.0f;
    constexpr float oscVolumeMultiplier = 0.5f;
    constexpr float maximumDelayModulation = 20.0f;
}

void ChorusUnit::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    oscSampleRate = (float) newSampleRate;

    const auto maxPossibleDelay = std::ceil ((maximumDelayModulation * maxDepth * oscVolumeMultiplier + maxCentreDelayMs)
                                             * sampleRate / 1000.0);
    delayLeft.setMaximumDelayInSamples ((int) maxPossibleDelay);
    delayRight.setMaximumDelayInSamples ((int) maxPossibleDelay);
    delayTimes.assign ((size_t) juce::jmax (1, maxBlockSize), 0.0f);

    update();
    reset();
}

void ChorusUnit::reset() noexcept
{
    lastOutputLeft = lastOutputRight = 0.0f;
    delayLeft.reset();
    delayRight.reset();

    oscPhase = 0.0f;
    oscFrequency.reset (oscSampleRate, 0.05);
    dryVolume.reset (sampleRate, 0.05);
    wetVolume.reset (sampleRate, 0.05);
    oscVolume.reset (sampleRate, 0.05);
    feedbackLeft.reset (sampleRate, 0.05);
    feedbackRight.reset (sampleRate, 0.05);
}

void ChorusUnit::setRate (float newRateHz) noexcept
{
    rate = newRateHz;
    update();
}

void ChorusUnit::setDepth (float newDepth) noexcept
{
    depth = newDepth;
    update();
}

void ChorusUnit::setCentreDelay (float newDelayMs) noexcept
{
    centreDelay = juce::jlimit (1.0f, maxCentreDelayMs, newDelayMs);
}

void ChorusUnit::setFeedback (float newFeedback) noexcept
{
    feedback = newFeedback;
    update();
}

void ChorusUnit::setMix (float newMix) noexcept
{
    mix = newMix;
    update();
}

void ChorusUnit::update() noexcept
{
    oscFrequency.setTargetValue (rate);
    oscVolume.setTargetValue (depth * oscVolumeMultiplier);

    // Linear dry/wet rule.
    const auto wetProportion = juce::jlimit (0.0f, 1.0f, mix);
    dryVolume.setTargetValue (1.0f - wetProportion);
    wetVolume.setTargetValue (wetProportion);

    feedbackLeft.setTargetValue (feedback);
    feedbackRight.setTargetValue (feedback);
}

void ChorusUnit::process (float* left, float* right, int n) noexcept
{
    n = juce::jmin (n, (int) delayTimes.size());

    if (n <= 0)
        return;

    computeDelayTimes (n);

    // Both channels share the delay times but nothing else: one pass runs them side by side.
    if (right == nullptr)
        processMono (left, n);
    else
        processStereo (left, right, n);
}

void ChorusUnit::computeDelayTimes (int n) noexcept
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const auto baseIncrement = twoPi / oscSampleRate;
    auto* times = delayTimes.data();
    // A multiply per sample instead of a division: the double product differs from the
    // quotient by a unit of its last place at most, which the float delay time cannot show.
    const auto samplesPerMs = sampleRate / 1000.0;

    // The LFO: a block-constant rate step unless the rate glides, as the oscillator does.
    const auto oscGliding = oscFrequency.isSmoothing();
    const auto blockIncrement = oscGliding ? 0.0f : baseIncrement * oscFrequency.getNextValue();
    const auto volumeGliding = oscVolume.isSmoothing();
    const auto blockVolume = oscVolume.getTargetValue();

    // The phases step sample by sample; their sines run over the block in lanes.
    for (int i = 0; i < n; ++i)
    {
        const auto increment = oscGliding ? baseIncrement * oscFrequency.getNextValue() : blockIncrement;
        const auto phase = oscPhase;
        auto next = phase + increment;

        while (next >= twoPi)
            next -= twoPi;

        oscPhase = next;
        times[i] = phase - pi;
    }
    SineKernel::sine (times, times, n);

    for (int i = 0; i < n; ++i)
    {
        // The oscillator adds its sine onto a cleared buffer.
        auto modulation = 0.0f + times[i];
        modulation *= volumeGliding ? oscVolume.getNextValue() : blockVolume;

        const auto lfo = juce::jmax (1.0f, maximumDelayModulation * modulation + centreDelay);
        times[i] = (float) (lfo * samplesPerMs);
    }
}

void ChorusUnit::processMono (float* left, int n) noexcept
{
    const auto* times = delayTimes.data();
    const auto wetGliding = wetVolume.isSmoothing();
    const auto dryGliding = dryVolume.isSmoothing();
    const auto blockWet = wetVolume.getTargetValue();
    const auto blockDry = dryVolume.getTargetValue();

    for (int i = 0; i < n; ++i)
    {
        const auto dryLeft = left[i];
        delayLeft.pushSample (dryLeft - lastOutputLeft);
        delayLeft.setDelay (times[i]);
        const auto outLeft = delayLeft.popSample();
        lastOutputLeft = outLeft * feedbackLeft.getNextValue();

        const auto wet = wetGliding ? wetVolume.getNextValue() : blockWet;
        const auto dry = dryGliding ? dryVolume.getNextValue() : blockDry;
        left[i] = outLeft * wet + dryLeft * dry;
    }
}

void ChorusUnit::processStereo (float* left, float* right, int n) noexcept
{
    const auto* times = delayTimes.data();
    const auto wetGliding = wetVolume.isSmoothing();
    const auto dryGliding = dryVolume.isSmoothing();
    const auto blockWet = wetVolume.getTargetValue();
    const auto blockDry = dryVolume.getTargetValue();

    for (int i = 0; i < n; ++i)
    {
        const auto dryLeft = left[i];
        const auto dryRight = right[i];

        delayLeft.pushSample (dryLeft - lastOutputLeft);
        delayRight.pushSample (dryRight - lastOutputRight);
        delayLeft.setDelay (times[i]);
        delayRight.setDelay (times[i]);
        const auto outLeft = delayLeft.popSample();
        const auto outRight = delayRight.popSample();

        lastOutputLeft = outLeft * feedbackLeft.getNextValue();
        lastOutputRight = outRight * feedbackRight.getNextValue();

        const auto wet = wetGliding ? wetVolume.getNextValue() : blockWet;
        const auto dry = dryGliding ? dryVolume.getNextValue() : blockDry;
        left[i] = outLeft * wet + dryLeft * dry;
        right[i] = outRight * wet + dryRight * dry;
    }
}

float ChorusUnit::delayTimeAt (float phase, float volume) const noexcept
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    auto modulation = 0.0f + SineKernel::sine (phase - pi);
    modulation *= volume;
    const auto lfo = juce::jmax (1.0f, maximumDelayModulation * modulation + centreDelay);
    return (float) (lfo * (sampleRate / 1000.0));
}

void ChorusUnit::computeRestingDelayTimes (int n) noexcept
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const auto baseIncrement = twoPi / oscSampleRate;
    const auto startTime = delayTimeAt (oscPhase, oscVolume.getCurrentValue());

    // The phase steps exactly as process() steps it: its rounding is what keeps the two in time.
    const auto oscGliding = oscFrequency.isSmoothing();
    const auto blockIncrement = oscGliding ? 0.0f : baseIncrement * oscFrequency.getNextValue();

    for (int i = 0; i < n; ++i)
    {
        auto next = oscPhase + (oscGliding ? baseIncrement * oscFrequency.getNextValue() : blockIncrement);

        while (next >= twoPi)
            next -= twoPi;

        oscPhase = next;
    }

    oscVolume.skip (n);
    const auto endTime = delayTimeAt (oscPhase, oscVolume.getCurrentValue());
    const auto step = (endTime - startTime) / (float) n;
    auto* times = delayTimes.data();

    for (int i = 0; i < n; ++i)
        times[i] = startTime + step * (float) i;
}

void ChorusUnit::keepWarm (const float* left, const float* right, int n) noexcept
{
    n = juce::jmin (n, (int) delayTimes.size());

    if (n <= 0)
        return;

    computeRestingDelayTimes (n);
    const auto* times = delayTimes.data();

    // With the feedback settled the loops run in the lines' own pass.
    if (! feedbackLeft.isSmoothing() && ! feedbackRight.isSmoothing())
    {
        lastOutputLeft = delayLeft.pushAndReadWithFeedback (left, times, feedbackLeft.getTargetValue(), lastOutputLeft, n);
        if (right != nullptr)
            lastOutputRight = delayRight.pushAndReadWithFeedback (right, times, feedbackRight.getTargetValue(), lastOutputRight, n);

        wetVolume.skip (n);
        dryVolume.skip (n);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        delayLeft.pushSample (left[i] - lastOutputLeft);
        delayLeft.setDelay (times[i]);
        lastOutputLeft = delayLeft.popSample() * feedbackLeft.getNextValue();
    }

    if (right != nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            delayRight.pushSample (right[i] - lastOutputRight);
            delayRight.setDelay (times[i]);
            lastOutputRight = delayRight.popSample() * feedbackRight.getNextValue();
        }
    }

    wetVolume.skip (n);
    dryVolume.skip (n);
}
