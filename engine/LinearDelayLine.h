#pragma once

#include "engine/DelayRing.h"

#include <algorithm>

/** One channel of fractional delay with linear interpolation.

    Reads exactly what one channel of juce::dsp::DelayLine<float, Linear> reads - the same ring,
    the same read-before-write order, the same interpolation arithmetic - without its
    per-sample integer divisions and channel bookkeeping. A read spans two samples: the ring
    keeps one guard slot. */
class LinearDelayLine : public DelayRing<1>
{
public:
    /** Delay in samples, 0 .. maximum (limited to that range). */
    void setDelay (float newDelay) noexcept
    {
        const auto s = split (newDelay);
        delayInt = s.whole;
        delayFrac = s.fraction;
    }

    /** Reads the line delayInSamples behind the read pointer (a negative delay keeps the last
        one); advances the read pointer unless this is an extra tap of the same sample. */
    float popSample (float delayInSamples = -1.0f, bool updateReadPointer = true) noexcept
    {
        if (delayInSamples >= 0.0f)
            setDelay (delayInSamples);

        const auto result = interpolate (slotBehindRead (delayInt), delayFrac);

        if (updateReadPointer)
            advanceReadPointer();

        return result;
    }

    /** What a sample of pushSample and one advancing popSample does to the line, without the
        read: keeps an idle line filled so its taps are ready when they are read again. */
    void pushSampleWithoutReading (float sample) noexcept
    {
        advanceReadPointer();
        pushSample (sample);
    }

    /** n steps of a feedback loop through the line, each what pushSample (in[i] - last),
        setDelay (delays[i]) and popSample() do, with last = the read x gain; returns the last
        one. For a loop whose output is not heard: one pass with the bookkeeping hoisted out. */
    float pushAndReadWithFeedback (const float* in, const float* delays, float gain, float last, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            pushSample (in[i] - last);
            const auto s = split (delays[i]);
            last = interpolate (slotBehindRead (s.whole), s.fraction) * gain;
            advanceReadPointer();
        }

        if (n > 0)
            setDelay (delays[n - 1]);

        return last;
    }

private:
    static float interpolate (const float* samples, float fraction) noexcept
    {
        const auto value1 = samples[0];
        return value1 + fraction * (samples[1] - value1);
    }

    int delayInt = 0;
    float delayFrac = 0.0f;
};
