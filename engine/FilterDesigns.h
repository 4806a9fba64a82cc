#pragma once

#include "engine/DspMath.h"
#include "engine/simd/SineKernel.h"

#include <algorithm>
#include <array>
#include <cmath>

/** Second-order pass, shelf and peak designs as the six raw coefficients b0, b1, b2, a0, a1, a2:
    the arithmetic of juce::dsp::IIR::ArrayCoefficients<float> term for term, with the engine's
    own sine, cosine and tangent in place of the C library's, so the engine's filters are tuned
    alike on every system. */
namespace FilterDesigns
{
    constexpr double piDouble = 3.14159265358979323846;

    /** Angular frequency of a cut-off in radians per sample; below 2 Hz counts as 2 Hz. */
    inline float omega (double sampleRate, float frequency) noexcept
    {
        return (2.0f * DspMath::pi * std::max (frequency, 2.0f)) / (float) sampleRate;
    }

    /** Butterworth-style high-pass and low-pass at a cut-off in Hz with quality q. */
    inline std::array<float, 6> highPass (double sampleRate, float frequency, float q) noexcept
    {
        const auto n = SineKernel::tangent (DspMath::pi * frequency / (float) sampleRate);
        const auto nSquared = n * n;
        const auto invQ = 1.0f / q;
        const auto c1 = 1.0f / (1.0f + invQ * n + nSquared);

        return { { c1, c1 * -2.0f, c1, 1.0f, c1 * 2.0f * (nSquared - 1.0f), c1 * (1.0f - invQ * n + nSquared) } };
    }

    inline std::array<float, 6> lowPass (double sampleRate, float frequency, float q) noexcept
    {
        const auto n = 1.0f / SineKernel::tangent (DspMath::pi * frequency / (float) sampleRate);
        const auto nSquared = n * n;
        const auto invQ = 1.0f / q;
        const auto c1 = 1.0f / (1.0f + invQ * n + nSquared);

        return { { c1, c1 * 2.0f, c1, 1.0f, c1 * 2.0f * (1.0f - nSquared), c1 * (1.0f - invQ * n + nSquared) } };
    }

    /** highPass worked out in double precision, for a cut-off so small a fraction of the sample
        rate (25 Hz in hundreds of kilohertz) that a float cannot tell its two poles apart: the
        arithmetic of juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass. */
    inline std::array<double, 6> preciseHighPass (double sampleRate, double frequency, double q) noexcept
    {
        const auto n = SineKernel::tangentOfDouble (piDouble * frequency / sampleRate);
        const auto nSquared = n * n;
        const auto invQ = 1.0 / q;
        const auto c1 = 1.0 / (1.0 + invQ * n + nSquared);

        return { { c1, c1 * -2.0, c1, 1.0, c1 * 2.0 * (nSquared - 1.0), c1 * (1.0 - invQ * n + nSquared) } };
    }

    /** The terms both shelves are made of. */
    struct ShelfTerms
    {
        float a, aMinus1, aPlus1, cosW, beta, aMinus1TimesCos;

        ShelfTerms (double sampleRate, float cutOff, float q, float gainFactor) noexcept
            : a (std::max (0.0f, std::sqrt (gainFactor))),
              aMinus1 (a - 1.0f),
              aPlus1 (a + 1.0f),
              cosW (SineKernel::cosine (omega (sampleRate, cutOff))),
              beta (SineKernel::sine (omega (sampleRate, cutOff)) * std::sqrt (a) / q),
              aMinus1TimesCos (aMinus1 * cosW)
        {
        }
    };

    inline std::array<float, 6> lowShelf (double sampleRate, float cutOff, float q, float gainFactor) noexcept
    {
        const ShelfTerms t (sampleRate, cutOff, q, gainFactor);

        return { { t.a * (t.aPlus1 - t.aMinus1TimesCos + t.beta),
                   t.a * 2.0f * (t.aMinus1 - t.aPlus1 * t.cosW),
                   t.a * (t.aPlus1 - t.aMinus1TimesCos - t.beta),
                   t.aPlus1 + t.aMinus1TimesCos + t.beta,
                   -2.0f * (t.aMinus1 + t.aPlus1 * t.cosW),
                   t.aPlus1 + t.aMinus1TimesCos - t.beta } };
    }

    inline std::array<float, 6> highShelf (double sampleRate, float cutOff, float q, float gainFactor) noexcept
    {
        const ShelfTerms t (sampleRate, cutOff, q, gainFactor);

        return { { t.a * (t.aPlus1 + t.aMinus1TimesCos + t.beta),
                   t.a * -2.0f * (t.aMinus1 + t.aPlus1 * t.cosW),
                   t.a * (t.aPlus1 + t.aMinus1TimesCos - t.beta),
                   t.aPlus1 - t.aMinus1TimesCos + t.beta,
                   2.0f * (t.aMinus1 - t.aPlus1 * t.cosW),
                   t.aPlus1 - t.aMinus1TimesCos - t.beta } };
    }

    inline std::array<float, 6> peak (double sampleRate, float centre, float q, float gainFactor) noexcept
    {
        const auto a = std::max (0.0f, std::sqrt (gainFactor));
        const auto w = omega (sampleRate, centre);
        const auto alpha = SineKernel::sine (w) / (q * 2.0f);
        const auto c2 = -2.0f * SineKernel::cosine (w);
        const auto alphaTimesA = alpha * a;
        const auto alphaOverA = alpha / a;

        return { { 1.0f + alphaTimesA, c2, 1.0f - alphaTimesA, 1.0f + alphaOverA, c2, 1.0f - alphaOverA } };
    }
}
