#pragma once

#include "engine/LinearRamp.h"

#include <array>

/** One of the four LFO voices of a chorus engine. The voices run at slightly different rates
    and start phases; their panned sums drive the core delay. */
struct LfoVoice
{
    /** Cycles in [0, 1). Double, so that 0.01 Hz still advances exactly at 192 kHz. */
    double phase = 0.0;
    float rateMultiplier = 1.0f;
    float gain = 1.0f;
    float offsetMs = 0.0f;
    float pan = 0.0f;
    /** The Random waveform's current value, -1..1, drawn anew on every phase wrap. */
    float heldRandom = 0.0f;
    /** 25 ms linear glide towards the shape's value (keeps steps of square and random soft). */
    LinearRamp ramp;
    /** The one-pole smoothed value the voice hands out. */
    float output = 0.0f;
};

/** The fixed character of each voice: rate spread, gain, tap offset and pan position. */
struct LfoVoiceConstants
{
    float rateMultiplier, gain, offsetMs, pan;
};

constexpr std::array<LfoVoiceConstants, 4> lfoVoiceConstants { {
    { 1.0f,   1.0f,  0.0f, -0.75f },
    { 1.037f, 0.92f, 1.7f,  0.75f },
    { 0.961f, 0.78f, 3.1f, -0.35f },
    { 1.071f, 0.65f, 4.6f,  0.35f },
} };
