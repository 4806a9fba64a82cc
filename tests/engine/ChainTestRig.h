#pragma once

// What the engine's tests share: a signal chain with the plug-in's parameters (ChainHost),
// a play head they steer, seeded noise and block-wise processing.

#include "tests/support/ChainHost.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

/** A play head whose tempo and transport a test sets. */
struct TestPlayHead : juce::AudioPlayHead
{
    std::optional<double> bpm;
    bool playing = false;
    bool hasPosition = true;

    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! hasPosition)
            return {};

        PositionInfo info;
        if (bpm.has_value())
            info.setBpm (*bpm);
        info.setIsPlaying (playing);
        return info;
    }
};

using testsupport::ChainHost;

/** Sets a parameter to a value in its own units, as a host or the editor would. */
template <typename Host>
void setParameter (Host& processor, const juce::String& id, float value)
{
    auto* parameter = processor.getParameterState().getParameter (id);
    jassert (parameter != nullptr);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Stereo white noise, reproducible from its seed. */
inline juce::AudioBuffer<float> makeNoise (int numChannels, int numSamples, juce::int64 seed, float gain = 0.5f)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (numChannels, numSamples);
    for (int ch = 0; ch < numChannels; ++ch)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * gain);
    return buffer;
}

/** Processes a long signal through the processor in host blocks of the given sizes (cycled). */
inline juce::AudioBuffer<float> processInBlocks (juce::AudioProcessor& processor, const juce::AudioBuffer<float>& input,
                                                 const std::vector<int>& blockSizes)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    int pos = 0;

    for (size_t b = 0; pos < output.getNumSamples(); ++b)
    {
        const auto n = std::min (blockSizes[b % blockSizes.size()], output.getNumSamples() - pos);
        juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), output.getNumChannels(), pos, n);
        processor.processBlock (view, midi);
        pos += n;
    }

    return output;
}

inline void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from = 0)
{
    ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = from; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channel " << ch << " sample " << i;
}
