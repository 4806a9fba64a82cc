/*
 * Designs the output high-pass and the optional low-pass for a sample rate, then runs them in
 * place over one channel or a stereo pair. prepare picks the float or the double-precision
 * high-pass and designs only that one. process and processStereo branch on the same flag, so the
 * set not chosen is never run. The low-pass is designed and run only when enabled.
 */
#include "engine/OutputFilters.h"

#include "engine/FilterDesigns.h"

void OutputFilters::prepare (float rate)
{
    // 0.45 × 44100 = 19845, which is above 19500, so the low-pass is on. At 40 kHz, 18000 falls
    // below it and the low-pass stays off.
    lowPassEnabled = lowPassLimit * rate > lowPassHz;
    // At 96 kHz the high-pass stays float; at 192 kHz it switches to double.
    highPassPrecise = rate > preciseHighPassRate;

    if (highPassPrecise)
    {
        const auto design = FilterDesigns::preciseHighPass ((double) rate, highPassHz, q);

        for (auto& filter : preciseHighPass)
            filter.setCoefficients (design);
    }
    else
    {
        const auto design = FilterDesigns::highPass ((double) rate, highPassHz, q);

        for (auto& filter : highPass)
            filter.setCoefficients (design);
    }

    if (lowPassEnabled)
    {
        const auto lowPassDesign = FilterDesigns::lowPass ((double) rate, lowPassHz, q);

        for (auto& filter : lowPass)
            filter.setCoefficients (lowPassDesign);
    }

    // Clears every set, including those just left undesigned, so a later switch back starts from
    // rest.
    reset();
}

void OutputFilters::reset() noexcept
{
    for (auto& filter : highPass)
        filter.reset();

    for (auto& filter : preciseHighPass)
        filter.reset();

    for (auto& filter : lowPass)
        filter.reset();
}

template <typename HighPass>
void OutputFilters::processWith (HighPass& highPassSection, Biquad& lowPassSection, float* samples, int n) const noexcept
{
    // The filters run as locals: the stores to the samples would otherwise send their state
    // through memory at every sample.
    auto hp = highPassSection;
    // The low-pass is copied and written back even when it is disabled; in that case its state is
    // simply unchanged.
    auto lp = lowPassSection;

    for (int i = 0; i < n; ++i)
    {
        // The cast narrows whatever type the high-pass section returns to the float the low-pass
        // and the buffer take.
        auto x = static_cast<float> (hp.processSample (samples[i]));

        if (lowPassEnabled)
            x = lp.processSample (x);

        samples[i] = x;
    }

    // Writing the copies back lets the next block continue each recurrence where this one stopped.
    highPassSection = hp;
    lowPassSection = lp;
}

void OutputFilters::process (int channel, float* samples, int n) noexcept
{
    const auto c = (size_t) channel;

    if (highPassPrecise)
        processWith (preciseHighPass[c], lowPass[c], samples, n);
    else
        processWith (highPass[c], lowPass[c], samples, n);
}

template <typename HighPass>
void OutputFilters::processStereoWith (std::array<HighPass, 2>& highPassPair, float* left, float* right, int n) noexcept
{
    // The two channels' recurrences side by side: each waits less on its own last sample.
    auto highLeft = highPassPair[0], highRight = highPassPair[1];
    auto lowLeft = lowPass[0], lowRight = lowPass[1];
    const auto withLowPass = lowPassEnabled;

    for (int i = 0; i < n; ++i)
    {
        auto l = static_cast<float> (highLeft.processSample (left[i]));
        auto r = static_cast<float> (highRight.processSample (right[i]));

        if (withLowPass)
        {
            l = lowLeft.processSample (l);
            r = lowRight.processSample (r);
        }

        left[i] = l;
        right[i] = r;
    }

    // Both pairs are written back, so the next call continues every channel's state, just as two
    // process calls would.
    highPassPair = { highLeft, highRight };
    lowPass = { lowLeft, lowRight };
}

void OutputFilters::processStereo (float* left, float* right, int n) noexcept
{
    if (highPassPrecise)
        processStereoWith (preciseHighPass, left, right, n);
    else
        processStereoWith (highPass, left, right, n);
}
