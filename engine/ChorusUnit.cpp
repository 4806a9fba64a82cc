/*
 * Runs a mono or stereo chorus in place: a sine LFO swings one delay time shared by both channels
 * around a centre of 1..100 ms. Two delay lines are read at that time with negative feedback,
 * since each input has the last output times the feedback subtracted. A linear dry/wet mix writes
 * the result back into the buffers. process fills a block of delay times, then takes a read-ahead
 * stereo path, a sample-by-sample stereo path or a mono path. keepWarm moves the same lines, phase
 * and smoothers forward without writing output, using times drawn in a straight line across the
 * block.
 */
#include "engine/ChorusUnit.h"

#include "engine/simd/SineKernel.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The fixed ranges of the design: a 1..100 ms centre swung by up to 20 ms x depth x 0.5.
    constexpr float maxDepth = 1.0f;
    constexpr float maxCentreDelayMs = 100.0f;
    // Depth 0..1 becomes an LFO amplitude of 0..0.5, so at full depth the 20 ms swing moves the
    // delay by up to ±10 ms around the centre.
    constexpr float oscVolumeMultiplier = 0.5f;
    constexpr float maximumDelayModulation = 20.0f;
}

void ChorusUnit::prepare (double newSampleRate, int maxBlockSize)
{
    sampleRate = newSampleRate;
    oscSampleRate = (float) newSampleRate;

    // The longest delay any block can ask for is 20 x 1 x 0.5 + 100 = 110 ms; at 44.1 kHz that is
    // ceil(110 x 44.1) = 4851 samples.
    const auto maxPossibleDelay = std::ceil ((maximumDelayModulation * maxDepth * oscVolumeMultiplier + maxCentreDelayMs)
                                             * sampleRate / 1000.0);
    delayLeft.setMaximumDelayInSamples ((int) maxPossibleDelay);
    delayRight.setMaximumDelayInSamples ((int) maxPossibleDelay);
    // One time per sample of the largest block. process and keepWarm clip n to this size, so
    // before prepare they return at once.
    delayTimes.assign ((size_t) juce::jmax (1, maxBlockSize), 0.0f);

    // update() runs first so the smoothers already hold the current targets when reset() restarts
    // them.
    update();
    reset();
}

void ChorusUnit::reset() noexcept
{
    // Clears the feedback memory, so the first write after a reset subtracts nothing.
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
    // The centre is not smoothed. computeDelayTimes copies it once per block, so a change lands as
    // a step at the next block; this is also why it needs no update().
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
    // The rate in Hz glides; computeDelayTimes turns it into a phase step of 2π x rate /
    // sampleRate.
    oscFrequency.setTargetValue (rate);
    oscVolume.setTargetValue (depth * oscVolumeMultiplier);

    // Linear dry/wet rule.
    const auto wetProportion = juce::jlimit (0.0f, 1.0f, mix);
    // With mix 0.3, dry is 0.7 and wet is 0.3; a mix outside 0..1 is clipped first.
    dryVolume.setTargetValue (1.0f - wetProportion);
    wetVolume.setTargetValue (wetProportion);

    // Both channels take the same feedback. It is subtracted from the input, so a positive value
    // makes a negative loop.
    feedbackLeft.setTargetValue (feedback);
    feedbackRight.setTargetValue (feedback);
}

void ChorusUnit::process (float* left, float* right, int n) noexcept
{
    n = juce::jmin (n, (int) delayTimes.size());

    if (n <= 0)
        return;

    // The times are filled before either channel runs, and both channels read the same time at
    // each sample.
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
    // At rest, one getNextValue serves the whole block. While gliding, each sample takes its own
    // step, so the rate smoother advances once per sample only then.
    const auto blockIncrement = oscGliding ? 0.0f : baseIncrement * oscFrequency.getNextValue();
    const auto volumeGliding = oscVolume.isSmoothing();
    const auto blockVolume = oscVolume.getTargetValue();

    // The phases step sample by sample; their sines run over the block in lanes. (The phase and
    // the centre are held in locals: the stores to the times would otherwise send them through
    // memory at every sample.)
    auto phase = oscPhase;
    for (int i = 0; i < n; ++i)
    {
        const auto increment = oscGliding ? baseIncrement * oscFrequency.getNextValue() : blockIncrement;
        auto next = phase + increment;

        // Keeps the phase in 0..2π. A while loop rather than an if also covers a step of more than
        // 2π.
        while (next >= twoPi)
            next -= twoPi;

        // Stores the phase minus π, so the sine runs over -π..π and the LFO value is the negative
        // of sin(phase).
        times[i] = phase - pi;
        phase = next;
    }
    oscPhase = phase;
    // Turns the stored phases into their sines in place, with one call for the whole block.
    SineKernel::sine (times, times, n);

    const auto centre = centreDelay;
    for (int i = 0; i < n; ++i)
    {
        // The oscillator adds its sine onto a cleared buffer.
        auto modulation = 0.0f + times[i];
        modulation *= volumeGliding ? oscVolume.getNextValue() : blockVolume;

        // With centre 10 ms and depth 1, a sine of -1 gives 20 x -0.5 + 10 = 0 ms, which is raised
        // to 1 ms (44.1 samples at 44.1 kHz). A sine of +1 gives 20 ms, or 882 samples.
        const auto lfo = juce::jmax (1.0f, maximumDelayModulation * modulation + centre);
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
        // The last output, already scaled by the feedback, is subtracted before the sample enters
        // the line. Push, set delay and pop follow the same order as processStereo's channels.
        delayLeft.pushSample (dryLeft - lastOutputLeft);
        delayLeft.setDelay (times[i]);
        const auto outLeft = delayLeft.popSample();
        lastOutputLeft = outLeft * feedbackLeft.getNextValue();

        const auto wet = wetGliding ? wetVolume.getNextValue() : blockWet;
        const auto dry = dryGliding ? dryVolume.getNextValue() : blockDry;
        left[i] = outLeft * wet + dryLeft * dry;
    }
}

bool ChorusUnit::linesReadAhead (int n, bool stereo) const noexcept
{
    // Longer stretches take the sample-by-sample path.
    if (n > ReadAheadLine::maxReadAhead)
        return false;

    // (The times are never NaN: the LFO's time is at least 1 ms.)
    const auto range = ReadAheadLine::rangeOf (delayTimes.data(), n);
    // The channels share their times, so one range serves both lines; mono checks only the left.
    return delayLeft.allowsReadingAhead (range, n) && (! stereo || delayRight.allowsReadingAhead (range, n));
}

void ChorusUnit::processStereoReadingAhead (float* left, float* right, int n) noexcept
{
    // No read of the stretch reaches what it writes: every read first, then each sample's
    // feedback and output (which hear only its own reads), then every write.
    const auto* times = delayTimes.data();
    auto* readLeft = scratch.readLeft;
    auto* readRight = scratch.readRight;
    auto* writeLeft = scratch.writeLeft;
    auto* writeRight = scratch.writeRight;
    // Every read of the stretch happens before any write, which linesReadAhead has allowed.
    delayLeft.readAhead (times, readLeft, n);
    delayRight.readAhead (times, readRight, n);

    if (wetVolume.isSmoothing() || dryVolume.isSmoothing() || feedbackLeft.isSmoothing() || feedbackRight.isSmoothing())
    {
        auto lastLeft = lastOutputLeft, lastRight = lastOutputRight;
        for (int i = 0; i < n; ++i)
        {
            const auto dryLeft = left[i];
            const auto dryRight = right[i];
            // Each write subtracts the feedback from the previous sample; the next feedback comes
            // from this sample's read.
            writeLeft[i] = dryLeft - lastLeft;
            writeRight[i] = dryRight - lastRight;

            lastLeft = readLeft[i] * feedbackLeft.getNextValue();
            lastRight = readRight[i] * feedbackRight.getNextValue();

            const auto wet = wetVolume.getNextValue();
            const auto dry = dryVolume.getNextValue();
            left[i] = readLeft[i] * wet + dryLeft * dry;
            right[i] = readRight[i] * wet + dryRight * dry;
        }
        lastOutputLeft = lastLeft;
        lastOutputRight = lastRight;
    }
    else
    {
        // Every gain at rest: each write hears the previous sample's read times the feedback.
        const auto gainLeft = feedbackLeft.getTargetValue(), gainRight = feedbackRight.getTargetValue();
        const auto wet = wetVolume.getTargetValue(), dry = dryVolume.getTargetValue();
        // The same loop, written against the stored reads: write i subtracts read i-1 times the
        // gain, and the first write uses the feedback carried over from the last block.
        writeLeft[0] = left[0] - lastOutputLeft;
        writeRight[0] = right[0] - lastOutputRight;
        for (int i = 1; i < n; ++i)
        {
            writeLeft[i] = left[i] - readLeft[i - 1] * gainLeft;
            writeRight[i] = right[i] - readRight[i - 1] * gainRight;
        }
        lastOutputLeft = readLeft[n - 1] * gainLeft;
        lastOutputRight = readRight[n - 1] * gainRight;

        // The mix comes last because it overwrites left and right, which the writes above read as
        // the dry input.
        for (int i = 0; i < n; ++i)
        {
            left[i] = readLeft[i] * wet + left[i] * dry;
            right[i] = readRight[i] * wet + right[i] * dry;
        }
    }

    // The writes go into the lines only now, after every read of the stretch.
    delayLeft.finishReadingAhead (times, writeLeft, n);
    delayRight.finishReadingAhead (times, writeRight, n);
}

void ChorusUnit::processStereo (float* left, float* right, int n) noexcept
{
    if (linesReadAhead (n, true))
    {
        processStereoReadingAhead (left, right, n);
        return;
    }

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
    // The scalar form of computeDelayTimes' formula, for one phase and one LFO amplitude.
    auto modulation = 0.0f + SineKernel::sine (phase - pi);
    modulation *= volume;
    const auto lfo = juce::jmax (1.0f, maximumDelayModulation * modulation + centreDelay);
    return (float) (lfo * (sampleRate / 1000.0));
}

void ChorusUnit::computeRestingDelayTimes (int n) noexcept
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const auto baseIncrement = twoPi / oscSampleRate;
    // The time at the block's start, taken before the phase and amplitude move.
    const auto startTime = delayTimeAt (oscPhase, oscVolume.getCurrentValue());

    // The phase steps exactly as process() steps it: its rounding is what keeps the two in time.
    const auto oscGliding = oscFrequency.isSmoothing();
    // Advances oscFrequency by as many steps as computeDelayTimes would, so process can take over
    // later with the phase in time.
    const auto blockIncrement = oscGliding ? 0.0f : baseIncrement * oscFrequency.getNextValue();

    auto phase = oscPhase;
    for (int i = 0; i < n; ++i)
    {
        auto next = phase + (oscGliding ? baseIncrement * oscFrequency.getNextValue() : blockIncrement);

        while (next >= twoPi)
            next -= twoPi;

        phase = next;
    }
    oscPhase = phase;

    // The amplitude moves n steps at once; only its end value is used.
    oscVolume.skip (n);
    const auto endTime = delayTimeAt (oscPhase, oscVolume.getCurrentValue());
    // The times run in a straight line towards the end time without reaching it. With n = 4, start
    // 100 and end 108 samples, the times are 100, 102, 104 and 106, and the next block starts at
    // 108.
    const auto step = (endTime - startTime) / (float) n;
    auto* times = delayTimes.data();

    for (int i = 0; i < n; ++i)
        times[i] = startTime + step * (float) i;
}

// Feeds the lines and their feedback as process would but leaves the buffers untouched, so a later
// process carries on from the current line contents. The wet and dry smoothers skip n steps so
// their ramps stay in step.
void ChorusUnit::keepWarm (const float* left, const float* right, int n) noexcept
{
    n = juce::jmin (n, (int) delayTimes.size());

    if (n <= 0)
        return;

    computeRestingDelayTimes (n);
    const auto* times = delayTimes.data();

    if (linesReadAhead (n, right != nullptr))
    {
        keepWarmReadingAhead (left, right, n);
        wetVolume.skip (n);
        dryVolume.skip (n);
        return;
    }

    // With the feedback settled the loops run in the lines' own pass.
    if (! feedbackLeft.isSmoothing() && ! feedbackRight.isSmoothing())
    {
        // pushAndReadWithFeedback returns the last output times the feedback, which is the state
        // the next block subtracts.
        lastOutputLeft = delayLeft.pushAndReadWithFeedback (left, times, feedbackLeft.getTargetValue(), lastOutputLeft, n);
        if (right != nullptr)
            lastOutputRight = delayRight.pushAndReadWithFeedback (right, times, feedbackRight.getTargetValue(), lastOutputRight, n);

        wetVolume.skip (n);
        dryVolume.skip (n);
        return;
    }

    // With the feedback gliding, the channels run one after the other; nothing couples them but
    // the shared times.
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

void ChorusUnit::keepWarmReadingAhead (const float* left, const float* right, int n) noexcept
{
    // keepWarm's loops with every read of the stretch first and every write after.
    const auto* times = delayTimes.data();
    // Both channels share the left scratch buffers. This works because each run finishes its
    // writes before the right channel reads.
    auto* reads = scratch.readLeft;
    auto* writes = scratch.writeLeft;
    const auto run = [&] (ReadAheadLine& line, const float* in, Smoother& feedbackGain, float last)
    {
        line.readAhead (times, reads, n);

        if (feedbackGain.isSmoothing())
        {
            for (int i = 0; i < n; ++i)
            {
                writes[i] = in[i] - last;
                last = reads[i] * feedbackGain.getNextValue();
            }
        }
        else
        {
            // Each write hears the previous sample's read times the resting feedback.
            const auto gain = feedbackGain.getTargetValue();
            // As in processStereoReadingAhead, write i subtracts read i-1 times the gain, and the
            // first write uses the carried feedback.
            writes[0] = in[0] - last;
            for (int i = 1; i < n; ++i)
                writes[i] = in[i] - reads[i - 1] * gain;
            last = reads[n - 1] * gain;
        }

        line.finishReadingAhead (times, writes, n);
        return last;
    };

    lastOutputLeft = run (delayLeft, left, feedbackLeft, lastOutputLeft);
    if (right != nullptr)
        lastOutputRight = run (delayRight, right, feedbackRight, lastOutputRight);
}
