#pragma once

#include <algorithm>
#include <cmath>

/** Lengths of the engines' delay lines, written once. */
namespace LineLengths
{
    /** Every core delay line (and the weave's longest) holds this much audio. */
    inline constexpr double coreDelaySeconds = 0.55;

    /** Samples of a core delay line at a sample rate in Hz: ceil (0.55 s), at least 1. */
    inline int coreDelaySamples (double sampleRate) noexcept
    {
        return std::max (1, (int) std::ceil (coreDelaySeconds * sampleRate));
    }
}
