#pragma once

#include "engine/simd/LagrangeKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

/** One channel of fractional delay with third-order Lagrange interpolation.

    Reads exactly what juce::dsp::DelayLine<float, Lagrange3rd> reads - the same ring of
    maximum + 1 samples, the same read-before-write order, the same interpolation arithmetic -
    without its per-sample integer divisions and channel bookkeeping, which dominate its cost on
    a per-sample modulated path. The ring is stored twice in a row (plus one sample), so a read
    of four neighbours never wraps: each push writes both copies instead.
    setMaximumDelayInSamples() allocates; the rest never does. */
class LagrangeDelayLine
{
public:
    /** Sizes and clears the line. Allocates. */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        totalSize = std::max (4, maxDelayInSamples + 1);
        data.assign ((size_t) (2 * totalSize + 1), 0.0f);
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset() noexcept
    {
        std::fill (data.begin(), data.end(), 0.0f);
        writePos = readPos = 0;
    }

    void pushSample (float sample) noexcept
    {
        // Slot j of the ring lives at j, j + size and (for slot 0) 2 x size.
        data[(size_t) writePos] = sample;
        data[(size_t) (writePos + totalSize)] = sample;

        if (writePos == 0)
            data[(size_t) (2 * totalSize)] = sample;

        writePos = writePos > 0 ? writePos - 1 : totalSize - 1;
    }

    /** Reads the line delayInSamples (0 .. maximum) behind the read pointer; advances the read
        pointer unless this is an extra tap of the same sample. A negative delay keeps the last. */
    float popSample (float delayInSamples, bool updateReadPointer = true) noexcept
    {
        if (delayInSamples >= 0.0f)
            setDelay (delayInSamples);

        // readPos < size and delayInt <= size - 2: the four reads end at 2 x size at most.
        const auto result = LagrangeKernel::interpolateOne (data.data() + readPos + delayInt, delayFrac);

        if (updateReadPointer)
            readPos = readPos > 0 ? readPos - 1 : totalSize - 1;

        return result;
    }

    using Tap = LagrangeKernel::Tap;

    /** The read popSample (delayInSamples, false) would make, located but not yet
        interpolated: many taps can then be worked out side by side with interpolate(). */
    Tap locate (float delayInSamples) noexcept
    {
        setDelay (delayInSamples);
        return { data.data() + readPos + delayInt, delayFrac };
    }

    /** What popSample (..., true) does after its read. */
    void advanceReadPointer() noexcept
    {
        readPos = readPos > 0 ? readPos - 1 : totalSize - 1;
    }

    /** out[i] = the value popSample would have read at taps[i], for n taps. */
    static void interpolate (const Tap* taps, float* out, int n) noexcept
    {
        LagrangeKernel::interpolate (taps, out, n);
    }

private:
    void setDelay (float newDelay) noexcept
    {
        const auto upper = (float) (totalSize - 1);
        const auto delay = newDelay < 0.0f ? 0.0f : (upper < newDelay ? upper : newDelay);
        delayInt = (int) delay;   // the delay is never negative here: truncation is the floor
        delayFrac = delay - (float) delayInt;

        // Lagrange reads one sample either side: keep the fractional part in [1, 2).
        if (delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }
    }

    std::vector<float> data = std::vector<float> (9, 0.0f);
    int totalSize = 4;
    int writePos = 0, readPos = 0;
    int delayInt = 0;
    float delayFrac = 0.0f;
};
