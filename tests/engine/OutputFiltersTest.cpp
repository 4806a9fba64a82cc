// The fixed output filters keep the response they have at 48 kHz at every rate a host offers,
// measured with sines through the running filters. Where a single-precision high-pass loses its
// poles (a cut-off of 25 Hz in hundreds of kilohertz) its response leaves the 48 kHz one by
// more than a decibel below the cut-off; the usual rates keep their float section, within
// 0.2 dB of it.

#include <gtest/gtest.h>

#include "engine/OutputFilters.h"

#include <cmath>
#include <vector>

namespace
{
    /** Gain in dB of a sine at hz through the output filters of channel 0, measured over whole
        periods once the filters have settled. */
    double measuredGainDb (double rate, double hz)
    {
        OutputFilters filters;
        filters.prepare ((float) rate);

        const auto settle = (int) (0.25 * rate);
        const auto period = rate / hz;
        const auto measured = (int) std::round (4.0 * period);
        std::vector<float> x ((size_t) (settle + measured));
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = (float) (0.5 * std::sin (2.0 * 3.14159265358979323846 * (double) i / period));

        auto y = x;
        filters.process (0, y.data(), (int) y.size());

        double in = 0.0, out = 0.0;
        for (auto i = (size_t) settle; i < y.size(); ++i)
        {
            in += (double) x[i] * x[i];
            out += (double) y[i] * y[i];
        }
        return 10.0 * std::log10 (out / in);
    }

    class OutputFiltersAtRate : public ::testing::TestWithParam<double> {};

    TEST_P (OutputFiltersAtRate, HighPassRespondsAsAt48kHz)
    {
        const auto rate = GetParam();

        // An octave below the cut-off, at it, and where the passband begins.
        for (const double hz : { 12.5, 25.0, 200.0 })
            EXPECT_NEAR (measuredGainDb (rate, hz), measuredGainDb (48000.0, hz), 0.25) << hz << " Hz at " << rate << " Hz";
    }

    INSTANTIATE_TEST_SUITE_P (HostRates, OutputFiltersAtRate,
                              ::testing::Values (8000.0, 44100.0, 96000.0, 192000.0, 384000.0, 480000.0, 576000.0, 640000.0,
                                                 705600.0, 768000.0),
                              [] (const auto& testCase) { return std::to_string ((int) testCase.param) + "Hz"; });
}
