/*
 * Runs the processor's stages behind the engines. It gathers the global parameters into
 * ToneParameters for the tone stages and mixes the engines' wet buffer into the block. It also
 * applies the output limiter in the mode its parameter selects and publishes the meter values in
 * dB. setGlobalBlockTargets must run before the engines begin a sub-block, because
 * vintageAmountForEngines reads the tone stages' amount. renderGlobalStagesAndMix runs only after
 * both engines have rendered into wetBuffer.
 */
#include "core/OrvanelAudioProcessor.h"

#include <algorithm>
#include <cmath>

// The processor's stages behind the engines: the global tone stages and the dry/wet mix,
// the output limiter and the meter values.

namespace
{
    float load (const std::atomic<float>* raw) noexcept
    {
        return raw->load (std::memory_order_relaxed);
    }
}

ToneParameters OrvanelAudioProcessor::currentToneParameters() const noexcept
{
    ToneParameters p;
    p.depth = load (rawGlobalValues[depthValue]);
    p.tilt = load (rawGlobalValues[tiltValue]);
    p.sat = load (rawGlobalValues[satValue]);
    p.width = load (rawGlobalValues[widthValue]);
    p.hpf = load (rawGlobalValues[hpfValue]);
    p.lpf = load (rawGlobalValues[lpfValue]);
    p.vintage = load (rawGlobalValues[vintageValue]);
    p.mix = load (rawGlobalValues[mixValue]);
    return p;
}

float OrvanelAudioProcessor::nextVintagePhase() noexcept
{
    // Capped just below 1, so the phase stays within [0, 1).
    return std::min (random.nextFloat(), 0.9999999f);
}

void OrvanelAudioProcessor::prepareToneStages (float rate, int preparedBlockSize)
{
    const auto phase = nextVintagePhase();
    toneStages.prepare (rate, preparedBlockSize, currentToneParameters(), monoLayout.load (std::memory_order_relaxed), phase);
}

void OrvanelAudioProcessor::resetToneStages() noexcept
{
    toneStages.reset (nextVintagePhase());
}

void OrvanelAudioProcessor::setGlobalBlockTargets() noexcept
{
    toneStages.setBlockTargets (currentToneParameters(), monoLayout.load (std::memory_order_relaxed));
}

float OrvanelAudioProcessor::vintageAmountForEngines() const noexcept
{
    return toneStages.getVintageAmount();
}

void OrvanelAudioProcessor::renderGlobalStagesAndMix (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    const auto wetChannels = count > 1 ? 2 : 1;
    auto* wetL = wetBuffer.getWritePointer (0);
    auto* wetR = wetChannels > 1 ? wetBuffer.getWritePointer (1) : nullptr;

    // The tone stages get the larger of the two engines' current values of voskSmoother and the
    // sum of their current depths.
    const auto largestVosk = std::max (engineOne.voskSmoother.getCurrentValue(), engineTwo.voskSmoother.getCurrentValue());
    const auto depthSum = engineOne.depthSmoother.getCurrentValue() + engineTwo.depthSmoother.getCurrentValue();
    toneStages.process (wetL, wetR, n, largestVosk, depthSum);

    float* out[2] = { view.getChannelPointer (0), count > 1 ? view.getChannelPointer (1) : nullptr };
    const float* wet[2] = { wetL, wetR };
    toneStages.mixInto (out, count, wet, wetChannels, n);
}

int OrvanelAudioProcessor::currentLimiterMode() const noexcept
{
    return OutputLimiter::modeFromRaw (load (rawGlobalValues[safeLimiterModeValue]));
}

float OrvanelAudioProcessor::applyOutputLimiter (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    // For a mono block the second pointer is null, and the channel count passed on is at most 2.
    float* channels[2] = { view.getChannelPointer (0), count > 1 ? view.getChannelPointer (1) : nullptr };
    return outputLimiter.process (channels, std::min (count, 2), n, currentLimiterMode());
}

void OrvanelAudioProcessor::publishMeterValues (float peakLeft, float peakRight, float smallestLimiterGain) noexcept
{
    // The clamp to 1e-6 keeps log10 finite, giving a -120 dB floor; a gain of 0.5 reads as about
    // -6.02 dB.
    const auto g = std::clamp (smallestLimiterGain, 0.000001f, 1.0f);
    const auto reduction = std::max (20.0f * std::log10 (g), -120.0f);
    limiterReductionDb[0].store (reduction, std::memory_order_relaxed);
    limiterReductionDb[1].store (reduction, std::memory_order_relaxed);

    // Silence, or any peak below -100 dB, shows as -100 dB.
    const auto toDb = [] (float peak) { return peak > 0.0f ? std::max (20.0f * std::log10 (peak), -100.0f) : -100.0f; };
    outputPeakDb[0].store (toDb (peakLeft), std::memory_order_relaxed);
    outputPeakDb[1].store (toDb (peakRight), std::memory_order_relaxed);

    // Release: a meter that sees the new counter also sees this block's values.
    meterBlockCounter.fetch_add (1, std::memory_order_release);
}
