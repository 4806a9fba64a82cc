/*
 * Limits all channels with one shared gain. For each sample, the largest absolute value across
 * channels sets the gain that brings it to the ceiling. The gain drops at once and recovers along
 * a one-pole set by the mode's release coefficient. The limited, clipped signal is blended with
 * the input by an amount that ramps toward 1 or 0 as the mode leaves or enters off. prepare sets
 * 23 ms ramps and settles them. process retargets the ramps every block and takes processResting
 * once both ramps are still. It returns the smallest effective gain for the meters.
 */
#include "engine/OutputLimiter.h"

#include "engine/simd/ExpKernel.h"

#include <algorithm>
#include <cmath>

int OutputLimiter::modeFromRaw (float rawValue) noexcept
{
    if (! std::isfinite (rawValue))
        return safe;

    // Rounds and clamps a raw value, so 1.6 gives 2 and -3 gives 0.
    return juce::jlimit (0, 2, juce::roundToInt (rawValue));
}

float OutputLimiter::releaseCoefficient (int mode, float rate) noexcept
{
    const float seconds = mode == aggro ? 0.01f : 0.5f;
    // At 48 kHz the 0.5 s release gives exp(-1 / 24000), about 0.99996.
    return ExpKernel::expOf (-1.0f / (seconds * rate));
}

void OutputLimiter::prepare (float newSampleRate, int mode)
{
    sampleRate = juce::jmax (1.0f, newSampleRate);
    // At 48 kHz this is 1104 steps.
    const int ramp = (int) std::floor (0.023 * sampleRate);

    limiterRelease.reset (ramp);
    limiterAmount.reset (ramp);
    settle (mode);
    // The first block after prepare starts with no reduction.
    limiterGain = 1.0f;
}

void OutputLimiter::settle (int mode) noexcept
{
    limiterMode = mode;
    limiterSampleRate = sampleRate;
    limiterRelease.setCurrentAndTargetValue (releaseCoefficient (mode, sampleRate));
    limiterAmount.setCurrentAndTargetValue (mode != off ? 1.0f : 0.0f);
}

float OutputLimiter::process (float* const* channels, int numChannels, int numSamples, int mode) noexcept
{
    limiterAmount.setTargetValue (mode != off ? 1.0f : 0.0f);

    // A new mode glides the release coefficient over the ramp instead of jumping.
    if (mode != limiterMode || std::abs (sampleRate - limiterSampleRate) > 0.5f)
    {
        limiterRelease.setTargetValue (releaseCoefficient (mode, sampleRate));
        limiterMode = mode;
        limiterSampleRate = sampleRate;
    }

    // Once fully faded out, the audio is left untouched and 1 (no reduction) is reported.
    if (limiterAmount.getCurrentValue() <= 1.0e-6f && limiterAmount.getTargetValue() <= 1.0e-6f)
    {
        limiterAmount.skip (numSamples);
        limiterRelease.skip (numSamples);
        limiterGain = 1.0f;
        return 1.0f;
    }

    if (! limiterAmount.isSmoothing() && ! limiterRelease.isSmoothing())
        return processResting (channels, numChannels, numSamples);

    float smallest = 1.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const float a = limiterAmount.getNextValue();
        const float r = limiterRelease.getNextValue();

        float e = 0.0f;
        for (int c = 0; c < numChannels; ++c)
            e = juce::jmax (e, std::abs (channels[c][i]));

        // This is the gain that would put this sample's peak exactly at the ceiling.
        const float f = e > ceiling ? ceiling / e : 1.0f;

        // Attack is instant: a lower gain is taken at once, while a higher one is approached with
        // coefficient r.
        if (limiterGain > f)
            limiterGain = f;
        else
            limiterGain = (1.0f - r) * f + r * limiterGain;

        // This is the effective gain after the blend. With a = 0.5 and a gain of 0.6: 1 + (0.6 −
        // 1) × 0.5 = 0.8.
        smallest = juce::jmin (smallest, 1.0f + (limiterGain - 1.0f) * a);

        for (int c = 0; c < numChannels; ++c)
        {
            const float x = channels[c][i];
            // When a = 1 the clipped, limited sample replaces x; when a = 0, x passes through
            // unchanged.
            channels[c][i] = x + (juce::jlimit (-clipLevel, clipLevel, x * limiterGain) - x) * a;
        }
    }

    return smallest;
}

float OutputLimiter::processResting (float* const* channels, int numChannels, int numSamples) noexcept
{
    // process() with the amount and the release at rest, a chunk at a time in three passes: the
    // peaks and the gains that bring them under the ceiling, the gain's recurrence, then the
    // channels. Only the middle one carries from sample to sample; the others run in lanes.
    const float a = limiterAmount.getNextValue();
    // Neither ramp is moving, so one read of each serves the whole block.
    const float r = limiterRelease.getNextValue();
    float smallest = 1.0f;
    float gains[restingChunk];

    for (int start = 0; start < numSamples; start += restingChunk)
    {
        const auto len = std::min (restingChunk, numSamples - start);
        // Starting at 0 lets the max over channels leave each sample's peak here.
        std::fill (gains, gains + len, 0.0f);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < len; ++i)
                gains[i] = juce::jmax (gains[i], std::abs (channels[c][start + i]));

        for (int i = 0; i < len; ++i)
            gains[i] = gains[i] > ceiling ? ceiling / gains[i] : 1.0f;

        for (int i = 0; i < len; ++i)
        {
            const float f = gains[i];

            if (limiterGain > f)
                limiterGain = f;
            else
                limiterGain = (1.0f - r) * f + r * limiterGain;

            smallest = juce::jmin (smallest, 1.0f + (limiterGain - 1.0f) * a);
            // The slot now holds the running gain that the channel pass applies.
            gains[i] = limiterGain;
        }

        for (int c = 0; c < numChannels; ++c)
        {
            auto* x = channels[c] + start;
            for (int i = 0; i < len; ++i)
                x[i] = x[i] + (juce::jlimit (-clipLevel, clipLevel, x[i] * gains[i]) - x[i]) * a;
        }
    }

    return smallest;
}
