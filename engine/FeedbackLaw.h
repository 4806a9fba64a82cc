#pragma once

#include "engine/DspMath.h"

#include <algorithm>

/** The core delay's feedback loop: how much of an engine's delayed output goes back into its
    delay lines. Each pass through the loop multiplies a quiet signal by the feedback amount,
    the saturator's drive (its slope at silence, padeTanh having slope 1 there) and the density
    scale; the rotation between the channels keeps the signal's size and the interpolated taps
    pass low frequencies at unity. So the loop rings on for ever after the input stops once that
    product reaches 1. */
namespace FeedbackLaw
{
    inline constexpr float maxFeedback = 0.985f;

    /** Feedback amount for a swirl setting, 0 .. maxFeedback. */
    inline float amount (const DspMath::SwirlWeights& w) noexcept
    {
        return std::clamp (0.68f * w.w0 + 0.18f * w.w1 + 0.06f * w.w2 + 0.025f * w.w3, 0.0f, maxFeedback);
    }

    /** Drive of the saturator in the loop for a swirl setting (>= 1). */
    inline float drive (const DspMath::SwirlWeights& w) noexcept
    {
        return 1.0f + 1.25f * w.w2 + 2.75f * w.w3;
    }

    /** How much denser settings (deeper, vosk, vintage, wider; density 0..1) thin the feedback. */
    inline float densityScale (float density) noexcept
    {
        return 1.0f - 0.12f * density;
    }

    /** Gain of one pass through the loop for a quiet signal; swirl and density 0..1. */
    inline float smallSignalLoopGain (float swirl, float density) noexcept
    {
        const auto w = DspMath::swirlWeights (swirl);
        return amount (w) * densityScale (density) * drive (w);
    }

    /** The lowest swirl (0..1) at which the loop can sustain itself: where the loop gain reaches
        1 at the lightest density, which thins the feedback least. From there up an engine may
        ring indefinitely; just below it, with denser settings, it still decays only slowly.
        Computed on each call (a few microseconds): callers keep the result. */
    float sustainingSwirl() noexcept;
}
