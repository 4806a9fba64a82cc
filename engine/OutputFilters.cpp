#include "engine/OutputFilters.h"

#include "engine/FilterDesigns.h"

void OutputFilters::prepare (float rate)
{
    lowPassEnabled = lowPassLimit * rate > lowPassHz;

    const auto highPassDesign = FilterDesigns::highPass ((double) rate, highPassHz, q);

    for (auto& filter : highPass)
    {
        filter.setCoefficients (highPassDesign);
        filter.reset();
    }

    if (lowPassEnabled)
    {
        const auto lowPassDesign = FilterDesigns::lowPass ((double) rate, lowPassHz, q);

        for (auto& filter : lowPass)
        {
            filter.setCoefficients (lowPassDesign);
            filter.reset();
        }
    }
}
void OutputFilters::reset() noexcept
{
    for (auto& filter : highPass)
        filter.reset();

    for (auto& filter : lowPass)
        filter.reset();
}

void OutputFilters::process (int channel, float* samples, int n) noexcept
{
    auto& hp = highPass[(size_t) channel];
    auto& lp = lowPass[(size_t) channel];

    for (int i = 0; i < n; ++i)
    {
        auto x = hp.processSample (samples[i]);

        if (lowPassEnabled)
            x = lp.processSample (x);

        samples[i] = x;
    }
}

void OutputFilters::processStereo (float* left, float* right, int n) noexcept
{
    // The two channels' recurrences side by side: each waits less on its own last sample.
    for (int i = 0; i < n; ++i)
    {
        auto l = highPass[0].processSample (left[i]);
        auto r = highPass[1].processSample (right[i]);

        if (lowPassEnabled)
        {
            l = lowPass[0].processSample (l);
            r = lowPass[1].processSample (r);
        }

        left[i] = l;
        right[i] = r;
    }
}
