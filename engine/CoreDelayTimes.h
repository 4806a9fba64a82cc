#pragma once

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

/** Everything the core's delay-time law reads for one sample. Times in samples unless the
    name says ms. */
struct CoreDelayInputs
{
    float samplesPerMs = 44.1f;
    float minSamples = 4.41f;        // 0.1 ms
    float maxSamples = 1.0f;         // line length - 1
    float depthSamples = 0.0f;       // modulation depth of the taps
    float spaceSamples = 0.0f;       // the space control: the shortest base delay it asks for
    float detuneCurve = 0.0f;        // 0..1
    float y0 = 0.0f, y1 = 0.0f, y2 = 0.0f, y3 = 0.0f;   // the four LFO voices
    float modLeft = 0.0f, modRight = 0.0f;               // panned voice sums, -1.35..1.35
    float offsetLeftMs = 0.0f, offsetRightMs = 0.0f;     // panned voice tap offsets
    float sineOffset = 0.0f;                             // slow detune drift of the taps
};

struct CoreDelayTimes
{
    float left = 0.0f, right = 0.0f;
};

/** Left and right read times of the core delay for one swirl setting, each within
    0.1 ms .. line length - 1. Higher swirl widens the modulation and spreads the taps apart. */
CoreDelayTimes computeCoreDelayTimes (const CoreDelayInputs& in, float swirl) noexcept;

/** The parts of the law that only move with the controls (depth, space, detune, swirl, the
    voices' panned offsets), not with the voices' values: while the controls rest they are worked
    out once per block and every sample evaluates only the rest. */
struct CoreDelayLaw
{
    float amount = 0.0f, base = 0.0f, wms = 0.0f, t = 0.0f, d26 = 0.0f, d16 = 0.0f, halfU = 0.0f;
    float minSamples = 0.0f, maxSamples = 1.0f;
};

inline CoreDelayLaw prepareCoreDelayLaw (const CoreDelayInputs& in, const DspMath::SwirlWeights& w) noexcept
{
    const auto ms = in.samplesPerMs;
    const auto a = in.depthSamples;
    CoreDelayLaw k;
    k.d26 = 2.6f * ms * in.detuneCurve;
    k.d16 = 1.6f * ms * in.detuneCurve;
    const auto d7 = 7.0f * ms * in.detuneCurve;

    const auto u = (0.08f + 0.04f * w.w0 + 0.08f * w.w1 + 0.16f * in.detuneCurve)
                   * (in.offsetLeftMs - in.offsetRightMs) * ms;
    k.halfU = u * 0.5f;
    k.amount = (1.0f + 0.35f * w.w1 + 0.35f * w.w2 + 0.55f * w.w3) * a;
    k.wms = (6.0f * w.w1 + 5.0f * w.w2 + 9.0f * w.w3) * ms;
    k.t = (0.35f * w.w1 + 0.25f * w.w2 + 0.3f * w.w3) * ms;

    k.base = std::max (std::abs (u) * 0.5f + 0.25f * ms + in.minSamples + 1.35f * k.amount
                           + k.wms + k.t + k.d26 + k.d16 + d7,
                       in.spaceSamples);
    k.minSamples = in.minSamples;
    k.maxSamples = in.maxSamples;
    return k;
}

/** The per-sample part of the law: the voices, their panned sums and the detune drift. */
inline CoreDelayTimes evaluateCoreDelayLaw (const CoreDelayLaw& k, const CoreDelayInputs& in) noexcept
{
    const auto left = k.amount * in.modLeft + k.base + (0.2f * in.y0 + 0.65f * in.y2 + 0.15f * in.y3) * k.wms
                      - k.t + (in.y2 - in.y3) * k.d26 - k.d16 + in.sineOffset + k.halfU;
    const auto right = k.amount * in.modRight + k.base + (0.2f * in.y1 + 0.65f * in.y3 + 0.15f * in.y2) * k.wms
                       + k.t + (in.y3 - in.y2) * k.d26 + k.d16 - in.sineOffset - k.halfU;

    return { DspMath::clampOrLow (left, k.minSamples, k.maxSamples),
             DspMath::clampOrLow (right, k.minSamples, k.maxSamples) };
}

/** The same law with the swirl's weights already worked out (inline: it runs for every sample). */
inline CoreDelayTimes computeCoreDelayTimes (const CoreDelayInputs& in, const DspMath::SwirlWeights& w) noexcept
{
    return evaluateCoreDelayLaw (prepareCoreDelayLaw (in, w), in);
}
