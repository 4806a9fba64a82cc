#pragma once

#include "engine/simd/LagrangeKernel.h"

#include <algorithm>
#include <cmath>
#include <vector>

/** One channel of fractional delay with third-order Lagrange interpolation.

    Reads exactly what juce::dsp::DelayLine<float, Lagrange3rd> reads - the same ring of
    maximum + 1 samples, the same read-before-write order, the same interpolation arithmetic -
    without its per-sample integer divisions and channel bookkeeping, which dominate its cost on
    a per-sample modulated path. The ring is stored once, followed by copies of its first three
    slots, so a read of four neighbours that starts inside the ring never wraps.
    The line counts how much of the ring was written since it was last cleared, so reset()
    clears only that: a line that was barely used clears in a moment.
    setMaximumDelayInSamples() allocates; the rest never does. */
class LagrangeDelayLine
{
public:
    /** Slots after the ring that mirror its first slots: a read spans four samples. */
    static constexpr int guardSamples = 3;

    /** Sizes and clears the line. Allocates (unless the size is the one it has). */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        const auto newSize = std::max (4, maxDelayInSamples + 1);
        if (newSize != totalSize || data.size() != (size_t) (newSize + guardSamples))
        {
            totalSize = newSize;
            data.assign ((size_t) (totalSize + guardSamples), 0.0f);
            written = 0;
        }
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return totalSize - 1; }

    void reset() noexcept
    {
        // The slots written since the last clear are the `written` ones after writePos.
        const auto first = writePos + 1 < totalSize ? writePos + 1 : 0;
        const auto toEnd = std::min (written, totalSize - first);
        std::fill_n (data.data() + first, toEnd, 0.0f);
        std::fill_n (data.data(), written - toEnd, 0.0f);
        if (written > 0)
            std::fill_n (data.data() + totalSize, guardSamples, 0.0f);

        written = 0;
        writePos = readPos = 0;
    }

    /** Clears up to budget of the slots written since the last clear, oldest first, so a line
        at rest can be cleared over many blocks instead of all at once in reset(). Returns how
        many it cleared; reads see the cleared slots as silence. */
    int clearSome (int budget) noexcept
    {
        int cleared = 0;
        while (written > 0 && cleared < budget)
        {
            auto oldest = writePos + written;
            oldest -= oldest >= totalSize ? totalSize : 0;
            const auto count = std::min ({ budget - cleared, written, oldest + 1 });
            const auto lowest = oldest - count + 1;
            std::fill_n (data.data() + lowest, count, 0.0f);
            for (int j = lowest; j < std::min (guardSamples, oldest + 1); ++j)
                data[(size_t) (totalSize + j)] = 0.0f;
            written -= count;
            cleared += count;
        }
        return cleared;
    }

    /** True when every slot reads as silence. */
    bool isClear() const noexcept { return written == 0; }

    void pushSample (float sample) noexcept
    {
        data[(size_t) writePos] = sample;
        if (writePos < guardSamples)
            data[(size_t) (writePos + totalSize)] = sample;

        written += written < totalSize ? 1 : 0;
        writePos = writePos > 0 ? writePos - 1 : totalSize - 1;
    }

    /** Reads the line delayInSamples (0 .. maximum) behind the read pointer; advances the read
        pointer unless this is an extra tap of the same sample. A negative delay keeps the last. */
    float popSample (float delayInSamples, bool updateReadPointer = true) noexcept
    {
        if (delayInSamples >= 0.0f)
            setDelay (delayInSamples);

        const auto result = LagrangeKernel::interpolateOne (firstOfRead(), delayFrac);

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
        return { firstOfRead(), delayFrac };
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
    /** The first of the four samples the current read interpolates. */
    const float* firstOfRead() const noexcept
    {
        // readPos < size and delayInt <= size - 2: one wrap brings the start inside the ring,
        // and the guard slots hold the three samples after its end.
        auto start = readPos + delayInt;
        start -= start >= totalSize ? totalSize : 0;
        return data.data() + start;
    }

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

    std::vector<float> data = std::vector<float> (4 + guardSamples, 0.0f);
    int totalSize = 4;
    int writePos = 0, readPos = 0;
    /** Ring slots written since the last clear (at most the ring's size). */
    int written = 0;
    int delayInt = 0;
    float delayFrac = 0.0f;
};
