#pragma once

#include "engine/DelayRing.h"
#include "engine/simd/LagrangeKernel.h"

/** One channel of fractional delay with third-order Lagrange interpolation.

    Reads exactly what juce::dsp::DelayLine<float, Lagrange3rd> reads - the same ring, the same
    read-before-write order, the same interpolation arithmetic - without its per-sample integer
    divisions and channel bookkeeping, which dominate its cost on a per-sample modulated path.
    A read spans four samples: the ring keeps three guard slots. */
class LagrangeDelayLine : public DelayRing<3>
{
public:
    /** Reads the line delayInSamples (0 .. maximum) behind the read pointer; advances the read
        pointer unless this is an extra tap of the same sample. A negative delay keeps the last. */
    float popSample (float delayInSamples, bool updateReadPointer = true) noexcept
    {
        if (delayInSamples >= 0.0f)
            setDelay (delayInSamples);

        const auto result = LagrangeKernel::interpolateOne (slotBehindRead (delayInt), delayFrac);

        if (updateReadPointer)
            advanceReadPointer();

        return result;
    }

    using Tap = LagrangeKernel::Tap;

    /** The read popSample (delayInSamples, false) would make, located but not yet
        interpolated: many taps can then be worked out side by side with interpolate(). */
    Tap locate (float delayInSamples) noexcept
    {
        setDelay (delayInSamples);
        return { slotBehindRead (delayInt), delayFrac };
    }

    /** out[i] = the value popSample would have read at taps[i], for n taps. */
    static void interpolate (const Tap* taps, float* out, int n) noexcept
    {
        LagrangeKernel::interpolate (taps, out, n);
    }

private:
    void setDelay (float newDelay) noexcept
    {
        const auto s = split (newDelay);
        delayInt = s.whole;
        delayFrac = s.fraction;

        // Lagrange reads one sample either side: keep the fractional part in [1, 2).
        if (delayInt >= 1)
        {
            delayFrac++;
            delayInt--;
        }
    }

    int delayInt = 0;
    float delayFrac = 0.0f;
};
