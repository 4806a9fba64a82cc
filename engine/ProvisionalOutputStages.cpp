#include "core/OrvanelAudioProcessor.h"

#include <algorithm>

// Stand-ins for the stages behind the engines until the global tone stages, the output
// limiter and the meters are built: the wet signal goes straight to the dry/wet mix, nothing is
// limited and no meter values are published. This file goes away as a whole when they land.

float OrvanelAudioProcessor::vintageAmountForEngines() const noexcept
{
    return 0.0f;
}

void OrvanelAudioProcessor::renderGlobalStagesAndMix (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    const auto mix = std::clamp (rawGlobalValues[mixValue]->load (std::memory_order_relaxed), 0.0f, 1.0f);
    const auto wetChannels = count > 1 ? 2 : 1;

    for (int ch = 0; ch < count; ++ch)
    {
        auto* out = view.getChannelPointer ((size_t) ch);
        const auto* wet = wetBuffer.getReadPointer (std::min (ch, wetChannels - 1));

        for (int i = 0; i < n; ++i)
            out[i] = mix * wet[i] + (1.0f - mix) * out[i];
    }
}

float OrvanelAudioProcessor::applyOutputLimiter (juce::dsp::AudioBlock<float>&, int, int) noexcept
{
    return 1.0f;
}

void OrvanelAudioProcessor::publishMeterValues (float, float, float) noexcept
{
}
