#pragma once

#include "engine/Biquad.h"
#include "engine/PreciseBiquad.h"

#include <array>

/** The fixed filters at the end of the chain: rumble below 25 Hz and the edge of the audio band
    never leave. A second-order high-pass at 25 Hz on each channel, then a second-order low-pass
    at 19.5 kHz where it fits below 0.45 x the sample rate (elsewhere it is neither set up nor run).

    Above preciseHighPassRate the high-pass runs in double precision: 25 Hz is then so small a
    fraction of the rate that a float section loses its poles (at 480 kHz and up one lands on
    the unit circle and the output rings on for seconds). At the usual rates it keeps its float
    section, whose sound is the one the plug-in has always had. */
class OutputFilters
{
public:
    static constexpr float highPassHz = 25.0f;
    static constexpr float lowPassHz = 19500.0f;
    static constexpr float q = 0.7071f;
    /** The low-pass runs only when its cut-off lies below this fraction of the sample rate. */
    static constexpr float lowPassLimit = 0.45f;
    /** Sample rates above this (Hz) run the high-pass in double precision. */
    static constexpr float preciseHighPassRate = 100000.0f;

    /** Sample rate in Hz (>= 1). Designs the coefficients and clears the state. */
    void prepare (float sampleRate);

    void reset() noexcept;

    /** Filters n samples of channel 0 (left) or 1 (right) in place. */
    void process (int channel, float* samples, int n) noexcept;

    /** Both channels in one pass: what process (0, left, n) and process (1, right, n) do. */
    void processStereo (float* left, float* right, int n) noexcept;

    bool isLowPassEnabled() const noexcept { return lowPassEnabled; }

private:
    template <typename HighPass>
    void processWith (HighPass& hp, Biquad& lp, float* samples, int n) const noexcept;

    template <typename HighPass>
    void processStereoWith (std::array<HighPass, 2>& hp, float* left, float* right, int n) noexcept;

    std::array<Biquad, 2> highPass, lowPass;
    std::array<PreciseBiquad, 2> preciseHighPass;
    bool lowPassEnabled = false, highPassPrecise = false;
};
