#pragma once

#include "engine/DspMath.h"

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

/** The same law with the swirl's weights already worked out. */
CoreDelayTimes computeCoreDelayTimes (const CoreDelayInputs& in, const DspMath::SwirlWeights& weights) noexcept;
