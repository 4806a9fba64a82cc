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
    // The filters run as locals: the stores to the samples would otherwise send their state
    // through memory at every sample.
    auto hp = highPass[(size_t) channel];
    auto lp = lowPass[(size_t) channel];

    for (int i = 0; i < n; ++i)
    {
        auto x = hp.processSample (samples[i]);

        if (lowPassEnabled)
            x = lp.processSample (x);

        samples[i] = x;
    }

    highPass[(size_t) channel] = hp;
    lowPass[(size_t) channel] = lp;
}

void OutputFilters::processStereo (float* left, float* right, int n) noexcept
{
    // The two channels' recurrences side by side: each waits less on its own last sample.
    auto highLeft = highPass[0], highRight = highPass[1];
    auto lowLeft = lowPass[0], lowRight = lowPass[1];
    const auto withLowPass = lowPassEnabled;

    for (int i = 0; i < n; ++i)
    {
        auto l = highLeft.processSample (left[i]);
        auto r = highRight.processSample (right[i]);

        if (withLowPass)
        {
            l = lowLeft.processSample (l);
            r = lowRight.processSample (r);
        }

        left[i] = l;
        right[i] = r;
    }

    highPass = { highLeft, highRight };
    lowPass = { lowLeft, lowRight };
}
