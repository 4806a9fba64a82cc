#pragma once

#include "engine/LinearDelayLine.h"
#include "engine/simd/RangeKernel.h"

#include <algorithm>

/** A LinearDelayLine that can also run a stretch of samples with all its reads first and all
    its writes after, where no read reaches a slot the stretch writes - short chunks at long
    delays - so the reads run side by side instead of one sample at a time between the writes.
    It holds whether each sample writes before it reads (a chorus unit's loop) or reads before
    it writes (a tap that hears the line): the check below excludes both. */
class ReadAheadLine : public LinearDelayLine
{
public:
    /** The most samples one read-ahead stretch takes. */
    static constexpr int maxReadAhead = 64;

    /** The shortest and the longest of a stretch's delays (which must not be NaN). */
    struct DelayRange
    {
        float shortest, longest;
    };

    static DelayRange rangeOf (const float* delays, int n) noexcept
    {
        DelayRange range { delays[0], delays[0] };
        RangeKernel::widen (delays, n, range.shortest, range.longest);
        return range;
    }

    /** True when n samples at delays within range may do all their reads first: no read reaches
        the slot its own sample or an earlier one of the stretch writes, before or after the
        ring wraps. */
    bool allowsReadingAhead (DelayRange range, int n) const noexcept
    {
        return n <= maxReadAhead && split (range.shortest).whole >= n && split (range.longest).whole + 2 <= totalSize;
    }

    /** out[i] = what popSample() reads at delays[i], i samples from now, for n samples that
        allowsReadingAhead accepted (n >= 1). The read pointer does not move: finishReadingAhead() moves it. */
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
