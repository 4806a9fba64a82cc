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

    /** The read popSample (delayInSamples, false) will make `ahead` samples from now (after
        that many advancing reads), located but not interpolated. */
    Tap locateAhead (float delayInSamples, int ahead) const noexcept
    {
        const auto s = lagrangeSplit (delayInSamples);
        return { slotBehindRead (s.whole, ahead), s.fraction };
    }

    /** The reads popSample (delays[i], false) will make i samples from now, for i < n (up to
        the maximum), as first samples (samples() + starts[i]) and fractions. */
    void locateAhead (const float* delays, int n, int* starts, float* fractions) const noexcept
    {
       #if ORVANEL_AVX2
        if (SimdDispatch::useWideLanes())
        {
            locateAheadWide (totalSize, readPos, delays, n, starts, fractions);
            return;
        }
       #endif
        locateInLanes (totalSize, readPos, delays, n, starts, fractions);
    }

    /** out[i] = what popSample (delays[i], false) will read i samples from now, for i < n;
        starts and fractions are n long scratch. */
    void readAhead (const float* delays, int n, int* starts, float* fractions, float* out) const noexcept
    {
       #if ORVANEL_AVX2
        if (SimdDispatch::useWideLanes())
        {
            readAheadWide (totalSize, readPos, data.data(), delays, n, starts, fractions, out);
            return;
        }
       #endif
        locateInLanes (totalSize, readPos, delays, n, starts, fractions);
        LagrangeKernel::interpolateNarrow (data.data(), starts, fractions, out, n);
    }

    /** The ring's storage, which the starts of locateAhead count from. */
    const float* samples() const noexcept { return data.data(); }

    /** out[i] = the value popSample would have read at taps[i], for n taps. */
    static void interpolate (const Tap* taps, float* out, int n) noexcept
    {
        LagrangeKernel::interpolate (taps, out, n);
    }

    //==============================================================================
    // Each sample of a line reads before it writes. A stretch of n samples may do all its writes
    // first, or all its reads first, and read the same values, as long as no read reaches a
    // slot the stretch writes out of order: the checks below take the shortest and the longest
    // delay read in the stretch.

    /** True when the n samples' writes may all come before their reads. */
    bool allowsWritingAhead (float shortestDelay, float longestDelay, int n) const noexcept
    {
        // Not the slot about to be written, nor those the stretch's later samples overwrite.
        return lagrangeSplit (shortestDelay).whole >= 1 && lagrangeSplit (longestDelay).whole + 3 <= totalSize - n;
    }

    /** True when the n samples' reads may all come before their writes. */
    bool allowsReadingAhead (float shortestDelay, float longestDelay, int n) const noexcept
    {
        // Nothing the stretch itself writes, before or after the ring wraps.
        return lagrangeSplit (shortestDelay).whole >= n && lagrangeSplit (longestDelay).whole + 3 <= totalSize;
    }

private:
    /** locateAhead's loop: lagrangeSplit and slotBehindRead written so that it runs in lanes (the
        ring's size and read pointer held apart from the starts being written). Every step is exact
        or one IEEE operation, so any lane width gives the same starts and fractions. */
    ORVANEL_LANES_INLINE static void locateInLanes (int size, int read, const float* delays, int n, int* starts,
                                                       float* fractions, int first = 0) noexcept
    {
        const auto upper = (float) (size - 1);
        for (int i = first; i < n; ++i)
        {
            auto delay = delays[i];
            delay = delay < 0.0f ? 0.0f : delay;
            delay = upper < delay ? upper : delay;
            const auto whole = (int) delay;
            const auto fraction = delay - (float) whole;
            const auto shift = whole >= 1;
            const auto shifted = fraction + 1.0f;
            fractions[i] = shift ? shifted : fraction;
            auto position = read - i;
            position += position < 0 ? size : 0;
            auto start = position + whole - (shift ? 1 : 0);
            start -= start >= size ? size : 0;
            starts[i] = start;
        }
    }

   #if ORVANEL_AVX2
    // The same loop eight reads a step, each lane doing the scalar steps: the comparisons and
    // blends keep a NaN where the scalar keeps one, the conversion truncates as the cast does.
    ORVANEL_AVX2_FUNCTION static void locateAheadWide (int size, int read, const float* delays, int n, int* starts,
                                                       float* fractions) noexcept
    {
        const auto zero = _mm256_setzero_ps(), one = _mm256_set1_ps (1.0f);
        const auto upper = _mm256_set1_ps ((float) (size - 1));
        const auto sizes = _mm256_set1_epi32 (size), lastSlot = _mm256_set1_epi32 (size - 1);
        const auto noInts = _mm256_setzero_si256();
        auto position = _mm256_sub_epi32 (_mm256_set1_epi32 (read), _mm256_setr_epi32 (0, 1, 2, 3, 4, 5, 6, 7));
        const auto eight = _mm256_set1_epi32 (8);
        int i = 0;
        for (; i + 8 <= n; i += 8)
        {
            auto delay = _mm256_loadu_ps (delays + i);
            delay = _mm256_blendv_ps (delay, zero, _mm256_cmp_ps (delay, zero, _CMP_LT_OQ));
            delay = _mm256_blendv_ps (delay, upper, _mm256_cmp_ps (upper, delay, _CMP_LT_OQ));
            const auto whole = _mm256_cvttps_epi32 (delay);
            const auto fraction = _mm256_sub_ps (delay, _mm256_cvtepi32_ps (whole));
            const auto shift = _mm256_cmpgt_epi32 (whole, noInts);   // all ones where whole >= 1
            _mm256_storeu_ps (fractions + i, _mm256_blendv_ps (fraction, _mm256_add_ps (fraction, one),
                                                               _mm256_castsi256_ps (shift)));
            const auto wrapped = _mm256_add_epi32 (position, _mm256_and_si256 (_mm256_cmpgt_epi32 (noInts, position), sizes));
            auto start = _mm256_add_epi32 (_mm256_add_epi32 (wrapped, whole), shift);
            start = _mm256_sub_epi32 (start, _mm256_and_si256 (_mm256_cmpgt_epi32 (start, lastSlot), sizes));
            _mm256_storeu_si256 (reinterpret_cast<__m256i*> (starts + i), start);
            position = _mm256_sub_epi32 (position, eight);
        }
        locateInLanes (size, read, delays, n, starts, fractions, i);
    }

    ORVANEL_AVX2_FUNCTION static void readAheadWide (int size, int read, const float* samples, const float* delays, int n,
                                                     int* starts, float* fractions, float* out) noexcept
    {
        locateAheadWide (size, read, delays, n, starts, fractions);
        LagrangeKernel::interpolateWide (samples, starts, fractions, out, n);
    }
   #endif

    /** The first of the four samples a read interpolates and the fraction from it: Lagrange
        reads one sample either side, so the fraction stays in [1, 2) from one sample on. */
    Split lagrangeSplit (float delayInSamples) const noexcept
    {
        auto s = split (delayInSamples);
        if (s.whole >= 1)
        {
            s.fraction++;
            s.whole--;
        }
        return s;
    }

    void setDelay (float newDelay) noexcept
    {
        const auto s = lagrangeSplit (newDelay);
        delayInt = s.whole;
        delayFrac = s.fraction;
    }

    int delayInt = 0;
    float delayFrac = 0.0f;
};
