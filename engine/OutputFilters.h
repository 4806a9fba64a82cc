#pragma once

#include "engine/Biquad.h"

#include <array>

/** The fixed filters at the end of the chain: rumble below 25 Hz and the edge of the audio band
    never leave. A second-order high-pass at 25 Hz on each channel, then a second-order low-pass
    at 19.5 kHz where it fits below 0.45 x the sample rate (elsewhere it is neither set up nor run). */
class OutputFilters
{
public:
    static constexpr float highPassHz = 25.0f;
    static constexpr float lowPassHz = 19500.0f;
    static constexpr float q = 0.7071f;
    /** The low-pass runs only when its cut-off lies below this fraction of the sample rate. */
    static constexpr float lowPassLimit = 0.45f;

    /** Sample rate in Hz (>= 1). Designs the coefficients and clears the state. */
    void prepare (float sampleRate);

    void reset() noexcept;

    /** Filters n samples of channel 0 (left) or 1 (right) in place. */
    void process (int channel, float* samples, int n) noexcept;

    /** Both channels in one pass: what process (0, left, n) and process (1, right, n) do. */
    void processStereo (float* left, float* right, int n) noexcept;

    bool isLowPassEnabled() const noexcept { return lowPassEnabled; }

private:
    std::array<Biquad, 2> highPass, lowPass;
    bool lowPassEnabled = false;
};
