#pragma once

#include "engine/LinearDelayLine.h"

/** A chorus unit's line: a LinearDelayLine that can also run a stretch of samples with all its
    reads first and all its writes after, where no read reaches a slot the stretch writes - the
    unit's short chunks at its long delays - so the reads run side by side instead of one sample
    at a time between the writes. */
class ChorusUnitLine : public LinearDelayLine
{
public:
    /** The most samples one read-ahead stretch takes. */
    static constexpr int maxReadAhead = 64;

    /** True when n samples of pushSample, setDelay (delay) and popSample() - each sample
        writing before it reads - may do all their reads first, for delays from shortest to
        longest: no read reaches the slot its own sample or an earlier one of the stretch writes,
        before or after the ring wraps. */
    bool allowsReadingAhead (float shortestDelay, float longestDelay, int n) const noexcept
    {
        return n <= maxReadAhead && split (shortestDelay).whole >= n && split (longestDelay).whole + 2 <= totalSize;
    }

    /** out[i] = what popSample() reads at delays[i], i samples from now, for n samples that
        allowsReadingAhead accepted. The read pointer does not move: finishReadingAhead() moves it. */
    void readAhead (const float* delays, float* out, int n) const noexcept
    {
        int starts[maxReadAhead];
        float fractions[maxReadAhead];

        // split and slotBehindRead, written so that the loop runs in lanes.
        const auto size = totalSize, read = readPos;
        const auto upper = (float) (size - 1);
        for (int i = 0; i < n; ++i)
        {
            const auto d = delays[i];
            const auto delay = d < 0.0f ? 0.0f : (upper < d ? upper : d);
            const auto whole = (int) delay;
            fractions[i] = delay - (float) whole;
            auto position = read - i;
            position += position < 0 ? size : 0;
            auto start = position + whole;
            start -= start >= size ? size : 0;
            starts[i] = start;
        }

        const auto* samples = data.data();
        for (int i = 0; i < n; ++i)
        {
            const auto value1 = samples[starts[i]];
            out[i] = value1 + fractions[i] * (samples[starts[i] + 1] - value1);
        }
    }

    /** The writes of the stretch readAhead() read: pushes the n samples, moves the read pointer
        past them and keeps the last delay, as the sample-by-sample steps leave the line. */
    void finishReadingAhead (const float* delays, const float* writes, int n) noexcept
    {
        pushSamples (writes, n);
        advanceReadPointer (n);
        setDelay (delays[n - 1]);
    }
};
