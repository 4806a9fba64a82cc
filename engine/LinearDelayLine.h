#pragma once

#include <algorithm>
#include <vector>

/** One channel of fractional delay with linear interpolation.

    Reads exactly what one channel of juce::dsp::DelayLine<float, Linear> reads - the same ring
    of maximum + 1 samples, the same read-before-write order, the same interpolation arithmetic -
    without its per-sample integer divisions and channel bookkeeping.
    The line counts how much of the ring was written since it was last cleared, so reset()
    clears only that. setMaximumDelayInSamples() allocates; the rest never does. */
class LinearDelayLine
{
public:
    /** Sizes and clears the line. Allocates (unless the size is the one it has). */
    void setMaximumDelayInSamples (int maxDelayInSamples)
    {
        const auto newSize = std::max (4, maxDelayInSamples + 1);
        if (newSize != totalSize || data.size() != (size_t) newSize)
        {
            totalSize = newSize;
            data.assign ((size_t) totalSize, 0.0f);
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
        written = 0;
        writePos = readPos = 0;
    }

    void pushSample (float sample) noexcept
    {
        data[(size_t) writePos] = sample;
        written += written < totalSize ? 1 : 0;
        writePos = writePos > 0 ? writePos - 1 : totalSize - 1;
    }

    /** Delay in samples, 0 .. maximum (limited to that range). */
    void setDelay (float newDelay) noexcept
    {
        const auto upper = (float) (totalSize - 1);
        const auto delay = newDelay < 0.0f ? 0.0f : (upper < newDelay ? upper : newDelay);
        delayInt = (int) delay;   // never negative here: truncation is the floor
        delayFrac = delay - (float) delayInt;
    }

    /** Reads the line delayInSamples behind the read pointer (a negative delay keeps the last
        one); advances the read pointer unless this is an extra tap of the same sample. */
    float popSample (float delayInSamples = -1.0f, bool updateReadPointer = true) noexcept
    {
        if (delayInSamples >= 0.0f)
            setDelay (delayInSamples);

        auto index1 = readPos + delayInt;
        auto index2 = index1 + 1;

        // readPos and delayInt are each below totalSize: one subtraction wraps either index.
        if (index2 >= totalSize)
        {
            index1 = index1 >= totalSize ? index1 - totalSize : index1;
            index2 -= totalSize;
        }

        const auto value1 = data[(size_t) index1];
        const auto value2 = data[(size_t) index2];
        const auto result = value1 + delayFrac * (value2 - value1);

        if (updateReadPointer)
            readPos = readPos > 0 ? readPos - 1 : totalSize - 1;

        return result;
    }

    /** What a sample of pushSample and one advancing popSample does to the line, without the
        read: keeps an idle line filled so its taps are ready when they are read again. */
    void pushSampleWithoutReading (float sample) noexcept
    {
        readPos = readPos > 0 ? readPos - 1 : totalSize - 1;
        pushSample (sample);
    }

    /** n steps of a feedback loop through the line, each what pushSample (in[i] - last),
        setDelay (delays[i]) and popSample() do, with last = the read x gain; returns the last
        one. For a loop whose output is not heard: one pass with the bookkeeping hoisted out. */
    float pushAndReadWithFeedback (const float* in, const float* delays, float gain, float last, int n) noexcept
    {
        const auto upper = (float) (totalSize - 1);
        auto* d = data.data();
        auto w = writePos, r = readPos;

        for (int i = 0; i < n; ++i)
        {
            d[w] = in[i] - last;
            w = w > 0 ? w - 1 : totalSize - 1;

            const auto delay = delays[i] < 0.0f ? 0.0f : (upper < delays[i] ? upper : delays[i]);
            const auto whole = (int) delay;
            const auto frac = delay - (float) whole;
            auto index1 = r + whole;
            index1 = index1 >= totalSize ? index1 - totalSize : index1;
            const auto index2 = index1 + 1 >= totalSize ? index1 + 1 - totalSize : index1 + 1;
            const auto value1 = d[index1];
            last = (value1 + frac * (d[index2] - value1)) * gain;
            r = r > 0 ? r - 1 : totalSize - 1;
        }

        if (n > 0)
            setDelay (delays[n - 1]);

        writePos = w;
        readPos = r;
        written = std::min (totalSize, written + std::max (0, n));
        return last;
    }

private:
    std::vector<float> data = std::vector<float> (4, 0.0f);
    int totalSize = 4;
    int writePos = 0, readPos = 0;
    /** Ring slots written since the last clear (at most the ring's size). */
    int written = 0;
    int delayInt = 0;
    float delayFrac = 0.0f;
};
