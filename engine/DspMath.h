#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/simd/ExpKernel.h"

/** Small shaping functions shared by the signal engine (and the interface's animations). */
namespace DspMath
{
    constexpr float pi = 3.14159265358979323846f;
    constexpr float msPerSecond = 1000.0f;
    constexpr float twoPi = 2.0f * pi;
    constexpr float halfPi = 0.5f * pi;

    /** Smoothstep 3c^2 - 2c^3 of c = clamp (t, 0, 1): an S-shaped 0..1 ease. */
    inline float smoothstep (float t) noexcept
    {
        const auto c = std::clamp (t, 0.0f, 1.0f);
        return c * c * (3.0f - 2.0f * c);
    }

    /** A cheap tanh stand-in (Pade 3/2); input clamped to +-3, output within about +-1. */
    inline float padeTanh (float x) noexcept
    {
        const auto c = std::clamp (x, -3.0f, 3.0f);
        const auto c2 = c * c;
        return c * (c2 + 27.0f) / (9.0f * c2 + 27.0f + 0.000001f);
    }

    /** Decibels to gain: 10^(dB / 20). */
    inline float decibelsToGain (float dB) noexcept
    {
        constexpr float decibelsPerDecade = 20.0f;
        return ExpKernel::pow10 (dB / decibelsPerDecade);
    }

    /** Decibels to gain, with everything at or below -100 dB silent. */
    inline float decibelsToGainFloored (float dB) noexcept
    {
        constexpr float silenceDb = -100.0f;
        return dB > silenceDb ? decibelsToGain (dB) : 0.0f;
    }

    /** Replaces every NaN or infinite sample with 0 (silence), in place. A non-finite sample
        that reached a filter or a feedback line would keep its output non-finite for good. The
        scan reads the exponent bits, so it vectorises and costs next to nothing on clean audio. */
    inline void silenceNonFinite (float* samples, int numSamples) noexcept
    {
        constexpr std::uint32_t exponentBits = 0x7f800000u;
        std::uint32_t anyNonFinite = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            anyNonFinite |= (bits & exponentBits) == exponentBits ? 1u : 0u;
        }

        if (anyNonFinite != 0)
            for (int i = 0; i < numSamples; ++i)
                if (! std::isfinite (samples[i]))
                    samples[i] = 0.0f;
    }

    /** Clamp in which a NaN lands on the low end (std::clamp would pass it through). */
    inline float clampOrLow (float x, float low, float high) noexcept
    {
        return std::max (low, std::min (x, high));
    }

    /** x - floor (x): wraps a phase in cycles into [0, 1). */
    inline double wrapPhase (double x) noexcept
    {
        const auto w = x - std::floor (x);
        return w < 1.0 ? w : 0.0;
    }

    inline float wrapPhase (float x) noexcept
    {
        const auto w = x - std::floor (x);
        return w < 1.0f ? w : 0.0f;
    }

    /** The four overlapping ranges of the swirl control; each weight eases from 0 to 1 over
        its own stretch (0..0.55, 0.46..0.70, 0.68..0.88, 0.86..1.0). */
    constexpr size_t numSwirlWeights = 4;

    struct SwirlWeights
    {
        float w0 = 0.0f, w1 = 0.0f, w2 = 0.0f, w3 = 0.0f;
    };

    inline SwirlWeights swirlWeights (float swirl) noexcept
    {
        const auto a = std::clamp (swirl, 0.0f, 1.0f);
        return { smoothstep (a / 0.55f),
                 smoothstep ((a - 0.46f) / 0.24f),
                 smoothstep ((a - 0.68f) / 0.2f),
                 smoothstep ((a - 0.86f) / 0.14f) };
    }

    /** The weights of the last swirl value asked for: swirl rarely moves, so most samples reuse them. */
    class SwirlWeightsCache
    {
    public:
        const SwirlWeights& get (float swirl) noexcept
        {
            if (! (swirl == lastSwirl))
            {
                lastSwirl = swirl;
                weights = swirlWeights (swirl);
            }

            return weights;
        }

    private:
        float lastSwirl = -1.0f;
        SwirlWeights weights = swirlWeights (-1.0f);
    };
}
