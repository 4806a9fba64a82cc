/*
 * Renders one sub-block. It sets the tone stages' targets and fills both engine contexts. It then
 * clears the wet buffer, has each engine render its core and write its output into that buffer
 * from the same input, and hands the wet signal to the tone stages, which process it and mix it
 * into the host view. The transport-start countdown shrinks by the sub-block length each time a
 * sub-block renders.
 */
#include "engine/SignalChain.h"

#include <algorithm>

// The render of one sub-block: both engines into the wet buffer, then the global stages on it
// and the dry/wet mix into the host buffer.

namespace
{
    /** Start phases of the vintage wow stay below a whole cycle. */
    constexpr float largestVintagePhase = 0.9999999f;
}

void SignalChain::renderBlock (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    // An empty or channel-less sub-block leaves the counters and the view untouched.
    if (n <= 0 || count <= 0)
        return;

    // These counters are updated before the wet-buffer size check, so a sub-block rejected there
    // still counts.
    ++renderedSubBlocks;
    lastSubBlockLength = n;

    // The tone stage targets are set before the engine contexts are filled, and the contexts read
    // vintageAmountForEngines.
    setGlobalBlockTargets();
    beginEngineBlocks (count);

    const auto wetChannels = count > 1 ? 2 : 1;

    // With a wet buffer too small for the sub-block, the view stays as routed and the countdown is
    // not decremented.
    if (wetBuffer.getNumChannels() < wetChannels || wetBuffer.getNumSamples() < n)
        return;

    for (int ch = 0; ch < wetChannels; ++ch)
        wetBuffer.clear (ch, 0, n);

    const auto* inL = view.getChannelPointer (0);
    // A mono sub-block gives both engine inputs the same channel.
    const auto* inR = count > 1 ? view.getChannelPointer (1) : inL;
    auto* wetL = wetBuffer.getWritePointer (0);
    auto* wetR = wetChannels > 1 ? wetBuffer.getWritePointer (1) : nullptr;

    // Engine one renders its core and output completely before engine two starts, and both write
    // into the same wet buffer.
    engineOne.renderCore (engineContexts[0], inL, inR, n);
    engineOne.renderOutput (n, wetL, wetR);
    engineTwo.renderCore (engineContexts[1], inL, inR, n);
    engineTwo.renderOutput (n, wetL, wetR);

    // Decremented by the sub-block length and floored at 0. For example, 300 left minus 256 gives
    // 44, and the next sub-block brings it to 0.
    transportStartCountdown = std::max (0, transportStartCountdown - n);

    renderGlobalStagesAndMix (view, count, n);
}

void SignalChain::beginEngineBlocks (int count) noexcept
{
    // Captured before this sub-block's decrement, so engines see the countdown as it stood when
    // the sub-block began.
    const auto transportStarting = transportStartCountdown > 0;

    // The exchange clears the request flag as it reads it, so each request triggers
    // applyLfoRateSync once.
    if (lfoRateSyncRequested.exchange (false, std::memory_order_acquire))
        applyLfoRateSync();

    for (size_t e = 0; e < engineContexts.size(); ++e)
    {
        auto& context = engineContexts[e];
        context.numChannels = count;
        context.monoLayout = monoLayout.load (std::memory_order_relaxed);
        // A mono layout forces width to 0; otherwise the width parameter is clamped to 0..1.
        context.clampedWidth = context.monoLayout ? 0.0f : std::clamp (global.width.get(), 0.0f, 1.0f);
        context.vintageAmount = vintageAmountForEngines();
        context.transportStarting = transportStarting;
        context.hostBpm = hostBpm;
        // The engines get pointers to their own gesture flags, so they read those flags through
        // the pointer.
        context.spaceHeld = &spaceGestureActive[e];
        context.swirlHeld = &swirlGestureActive[e];
        context.own = ownSettingsOf ((int) e);
    }

    engineOne.beginBlock (engineContexts[0]);
    engineTwo.beginBlock (engineContexts[1]);
}

//==============================================================================
ToneParameters SignalChain::currentToneParameters() const noexcept
{
    ToneParameters p;
    p.depth = global.depth.get();
    p.tilt = global.tilt.get();
    p.sat = global.sat.get();
    p.width = global.width.get();
    p.hpf = global.hpf.get();
    p.lpf = global.lpf.get();
    p.vintage = global.vintage.raw();
    p.mix = global.mix.get();
    return p;
}

float SignalChain::nextVintagePhase() noexcept
{
    // The random value is capped just below 1, so the start phase stays in [0, 1).
    return std::min (random.nextFloat(), largestVintagePhase);
}

void SignalChain::setGlobalBlockTargets() noexcept
{
    toneStages.setBlockTargets (currentToneParameters(), monoLayout.load (std::memory_order_relaxed));
}

float SignalChain::vintageAmountForEngines() const noexcept
{
    return toneStages.getVintageAmount();
}

void SignalChain::renderGlobalStagesAndMix (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    const auto wetChannels = count > 1 ? 2 : 1;
    auto* wetL = wetBuffer.getWritePointer (0);
    auto* wetR = wetChannels > 1 ? wetBuffer.getWritePointer (1) : nullptr;

    // The vintage stage is fed the larger vosk amount of the two engines and the sum of their
    // depths.
    const auto largestVosk = std::max (engineOne.getVoskAmount(), engineTwo.getVoskAmount());
    const auto depthSum = engineOne.getDepth() + engineTwo.getDepth();
    toneStages.process (wetL, wetR, n, largestVosk, depthSum);

    float* out[2] = { view.getChannelPointer (0), count > 1 ? view.getChannelPointer (1) : nullptr };
    const float* wet[2] = { wetL, wetR };
    // wetChannels equals the output count here, so each output channel reads its own wet channel.
    toneStages.mixInto (out, count, wet, wetChannels, n);
}
