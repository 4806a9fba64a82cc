#include "engine/CoreDelayTimes.h"

#include <algorithm>
#include <cmath>

CoreDelayTimes computeCoreDelayTimes (const CoreDelayInputs& in, float swirl) noexcept
{
    return computeCoreDelayTimes (in, DspMath::swirlWeights (swirl));
}

CoreDelayTimes computeCoreDelayTimes (const CoreDelayInputs& in, const DspMath::SwirlWeights& w) noexcept
{
    const auto ms = in.samplesPerMs;
    const auto a = in.depthSamples;
    const auto d26 = 2.6f * ms * in.detuneCurve;
    const auto d16 = 1.6f * ms * in.detuneCurve;
    const auto d7 = 7.0f * ms * in.detuneCurve;

    const auto u = (0.08f + 0.04f * w.w0 + 0.08f * w.w1 + 0.16f * in.detuneCurve)
                   * (in.offsetLeftMs - in.offsetRightMs) * ms;
    const auto amount = (1.0f + 0.35f * w.w1 + 0.35f * w.w2 + 0.55f * w.w3) * a;
    const auto wms = (6.0f * w.w1 + 5.0f * w.w2 + 9.0f * w.w3) * ms;
    const auto t = (0.35f * w.w1 + 0.25f * w.w2 + 0.3f * w.w3) * ms;

    const auto base = std::max (std::abs (u) * 0.5f + 0.25f * ms + in.minSamples + 1.35f * amount
                                    + wms + t + d26 + d16 + d7,
                                in.spaceSamples);

    const auto left = amount * in.modLeft + base + (0.2f * in.y0 + 0.65f * in.y2 + 0.15f * in.y3) * wms
                      - t + (in.y2 - in.y3) * d26 - d16 + in.sineOffset + u * 0.5f;
    const auto right = amount * in.modRight + base + (0.2f * in.y1 + 0.65f * in.y3 + 0.15f * in.y2) * wms
                       + t + (in.y3 - in.y2) * d26 + d16 - in.sineOffset - u * 0.5f;

    return { DspMath::clampOrLow (left, in.minSamples, in.maxSamples),
             DspMath::clampOrLow (right, in.minSamples, in.maxSamples) };
}
