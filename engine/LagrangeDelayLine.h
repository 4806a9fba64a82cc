#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <vector>

/** A one-channel delay line with third-order Lagrange interpolation.

    Reads give exactly what juce::dsp::DelayLine<float, Lagrange3rd> gives for the same
    history and delay (the same interpolation arithmetic), for delays up to the maximum
    set here. The ring is a power of two, so reads and writes wrap with a mask instead of a
    division, and everything on the audio path is inline.

    Like JUCE's line, a read (pop) and a write (push) each move their own position back by
    one sample; a voice that reads before it writes, once per sample, hears the sample
    written `delay` samples ago.
*/
class LagrangeDelayLine
{
public:
    /** Longest delay in samples that reads may ask for (>= 1). Allocates. */
    void setMaximumDelayInSamples (int maxDelay)
    {
        maximumDelay = juce::jmax (1, maxDelay);
        const int size = juce::nextPowerOfTwo (maximumDelay + 4);
        buffer.assign ((size_t) size, 0.0f);
        mask = size - 1;
        reset();
    }

    int getMaximumDelayInSamples() const noexcept { return maximumDelay; }

    /** Clears the history and the positions. */
    void reset() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        readPos = writePos = 0;
    }

    /** Reads at delay samples (limited to 0 .. maximum); advance moves the read position on. */
    float popSample (float delayInSamples, bool advance) noexcept
    {
        const float delay = juce::jlimit (0.0f, (float) maximumDelay, delayInSamples);
        int delayInt = (int) std::floor (delay);
        float delayFrac = delay - (float) delayInt;

        if (delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }

        const int index1 = (readPos + delayInt) & mask;
        const float value1 = buffer[(size_t) index1];
        const float value2 = buffer[(size_t) ((index1 + 1) & mask)];
        const float value3 = buffer[(size_t) ((index1 + 2) & mask)];
        const float value4 = buffer[(size_t) ((index1 + 3) & mask)];

        const float d1 = delayFrac - 1.f;
        const float d2 = delayFrac - 2.f;
        const float d3 = delayFrac - 3.f;

        const float c1 = -d1 * d2 * d3 / 6.f;
        const float c2 = d2 * d3 * 0.5f;
        const float c3 = -d1 * d3 * 0.5f;
        const float c4 = d1 * d2 / 6.f;

        if (advance)
            readPos = (readPos - 1) & mask;

        return value1 * c1 + delayFrac * (value2 * c2 + value3 * c3 + value4 * c4);
    }

    void pushSample (float x) noexcept
    {
        buffer[(size_t) writePos] = x;
        writePos = (writePos - 1) & mask;
    }

private:
    std::vector<float> buffer = std::vector<float> (8, 0.0f);
    int mask = 7, maximumDelay = 1, readPos = 0, writePos = 0;
};
