#pragma once

#include <algorithm>
#include <vector>

/** The ring under each of the engine's fractional delay lines: the same ring as
    juce::dsp::DelayLine keeps - maximum + 1 slots, written backwards, read before written - with
    its bookkeeping done once instead of with an integer division per sample.

    The ring is stored once, followed by copies of its first `guard` slots, so a read of
    guard + 1 neighbours that starts inside the ring never wraps. The ring counts how much of it
    was written since it was last cleared, so reset() clears only that: a line that was barely
    used clears in a moment. setMaximumDelayInSamples() allocates; the rest never does.

    The interpolating lines (LinearDelayLine, LagrangeDelayLine) build on it. */
template <int guard>
class DelayRing
{
public:
    /** Slots after the ring that mirror its first slots. */
    static constexpr int guardSamples = guard;

    /** Sizes and clears the ring. Allocates (unless the size is the one it has). */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        const auto newSize = std::max (minimumSize, maxDelayInSamples + 1);
        if (newSize != totalSize || data.size() != (size_t) (newSize + guard))
        {
            totalSize = newSize;
            data.assign ((size_t) (totalSize + guard), 0.0f);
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
            std::fill_n (data.data() + totalSize, guard, 0.0f);

        written = 0;
        writePos = readPos = startSlot < totalSize ? startSlot : startSlot % totalSize;
    }

    /** Where reset() starts writing and reading: any slot reads the same, and lines that run side
        by side start apart, so their writes do not all land on the same cache sets. */
    void setStartSlot (int slot) noexcept { startSlot = std::max (0, slot); }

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
            for (int j = lowest; j < std::min (guard, oldest + 1); ++j)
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
        if (writePos < guard)
            data[(size_t) (writePos + totalSize)] = sample;

        written += written < totalSize ? 1 : 0;
        writePos = writePos > 0 ? writePos - 1 : totalSize - 1;
    }

    /** n pushSample calls, one pass. */
    void pushSamples (const float* samples, int n) noexcept
    {
        while (n > 0)
        {
            // The stretch down to the start of the ring, written backwards.
            const auto count = std::min (n, writePos + 1);
            auto* slot = data.data() + writePos;
            for (int i = 0; i < count; ++i)
                slot[-i] = samples[i];
            for (int j = std::max (0, writePos - count + 1); j < std::min (guard, writePos + 1); ++j)
                data[(size_t) (totalSize + j)] = data[(size_t) j];

            written = std::min (totalSize, written + count);
            writePos -= count;
            writePos += writePos < 0 ? totalSize : 0;
            samples += count;
            n -= count;
        }
    }

    /** Moves the read pointer on by one sample, as every advancing read does. */
    void advanceReadPointer() noexcept
    {
        readPos = readPos > 0 ? readPos - 1 : totalSize - 1;
    }

    /** Moves the read pointer on by n (0 .. maximum) samples. */
    void advanceReadPointer (int n) noexcept
    {
        readPos -= n;
        readPos += readPos < 0 ? totalSize : 0;
    }

protected:
    /** A delay limited to 0 .. maximum, split into its whole samples and the fraction. */
    struct Split
    {
        int whole;
        float fraction;
    };

    Split split (float delayInSamples) const noexcept
    {
        const auto upper = (float) (totalSize - 1);
        const auto delay = delayInSamples < 0.0f ? 0.0f : (upper < delayInSamples ? upper : delayInSamples);
        const auto whole = (int) delay;   // never negative here: truncation is the floor
        return { whole, delay - (float) whole };
    }

    /** The slot `offset` (0 .. maximum) behind where the read pointer will be `ahead`
        (0 .. maximum) samples from now; the guard + 1 slots from there on lie inside the storage. */
    const float* slotBehindRead (int offset, int ahead = 0) const noexcept
    {
        auto position = readPos - ahead;
        position += position < 0 ? totalSize : 0;
        auto start = position + offset;
        start -= start >= totalSize ? totalSize : 0;
        return data.data() + start;
    }

    /** The smallest ring: a read of guard + 1 neighbours must fit. */
    static constexpr int minimumSize = 4;

    std::vector<float> data = std::vector<float> ((size_t) (minimumSize + guard), 0.0f);
    int totalSize = minimumSize;
    int writePos = 0, readPos = 0;
    /** Ring slots written since the last clear (at most the ring's size). */
    int written = 0;
    int startSlot = 0;
};
