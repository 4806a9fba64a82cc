/*
 * Holds the stages that run after the render in each sub-block, in this order: applyOutputLevel,
 * applyOutputLimiter, then crossfadeAndMeasure, which blends the dry copy back in and gathers
 * peaks into the Frame. The bypass gain target is 0 when bypassed and 1 otherwise.
 * settleOutputFades jumps the bypass gain and the limiter straight to their current settings with
 * no ramp.
 */
#include "engine/SignalChain.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

// Behind the render: the output level, the output limiter, and the bypass crossfade against
// the untouched input with the output peaks; and how the fades among them settle while the
// host's own bypass keeps the chain from running.

void SignalChain::applyOutputLevel (juce::dsp::AudioBlock<float>& view, const Frame& frame, int n) noexcept
{
    const auto count = frame.count;
    const auto levelRamping = frame.levelRamping;
    const auto blockGain = frame.blockGain;

    for (int i = 0; i < n; ++i)
    {
        // While ramping, the dB value advances and is converted once per sample. Every channel of
        // that sample shares the same gain.
        const auto gain = levelRamping ? DspMath::decibelsToGainFloored (outputLevelDb.getNextValue()) : blockGain;

        for (int ch = 0; ch < count; ++ch)
            view.getChannelPointer ((size_t) ch)[i] *= gain;
    }
}

int SignalChain::currentLimiterMode() const noexcept
{
    // The mode is re-read from the raw parameter on every call, so a change takes effect at the
    // next sub-block.
    return OutputLimiter::modeFromRaw (global.safeLimiterMode.raw());
}

float SignalChain::bypassGainTarget() const noexcept
{
    return global.bypassOn.get() ? 0.0f : 1.0f;
}

void SignalChain::settleOutputFades() noexcept
{
    // No ramp: the gain jumps straight to 0 or 1.
    bypassGain.setCurrentAndTargetValue (bypassGainTarget());
    outputLimiter.settle (currentLimiterMode());
}

float SignalChain::applyOutputLimiter (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    // A mono sub-block passes nullptr as the second channel. The limiter sees at most two channels
    // and returns a gain that the caller keeps the minimum of.
    float* channels[2] = { view.getChannelPointer (0), count > 1 ? view.getChannelPointer (1) : nullptr };
    return outputLimiter.process (channels, std::min (count, 2), n, currentLimiterMode());
}

void SignalChain::crossfadeAndMeasure (juce::dsp::AudioBlock<float>& view, Frame& frame, int n) noexcept
{
    const auto bypassActive = frame.bypassActive;
    const auto dryChannels = frame.dryChannels;
    const auto count = frame.count;
    float peaks[2] = { frame.peaks[0], frame.peaks[1] };

    for (int i = 0; i < n; ++i)
    {
        // The bypass smoother advances once per sample, and only while active, so all channels
        // share one fade position.
        const auto g = bypassActive ? bypassGain.getNextValue() : 1.0f;

        for (int ch = 0; ch < count; ++ch)
        {
            auto& out = view.getChannelPointer ((size_t) ch)[i];

            if (bypassActive && dryChannels > 0)
            {
                // The dry channel index is clamped, so a one-channel dry copy feeds both outputs.
                // For example, with g 0.25, dry 0.8 and processed 0.4 the result is 0.8 + (0.4 -
                // 0.8) x 0.25 = 0.7; g 1 leaves the processed sample and g 0 gives the dry one.
                const auto dry = bypassDryCopy.getSample (std::min (ch, dryChannels - 1), i);
                out = dry + (out - dry) * g;
            }

            // Peaks are measured after the crossfade as absolute values, continuing the running
            // max from earlier sub-blocks.
            peaks[ch] = std::max (peaks[ch], std::abs (out));
        }
    }

    frame.peaks[0] = peaks[0];
    frame.peaks[1] = peaks[1];
}
