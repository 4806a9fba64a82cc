#include <gtest/gtest.h>

#include "PluginHost.h"

#include <cmath>

TEST (HostAudio, ProcessesFiniteAudioFromTheDefaultState)
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;
    auto instance = host::createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int block = 0; block < 40; ++block)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            const auto s = (float) (0.5 * std::sin (phase));
            phase += juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;
            buffer.setSample (0, i, s);
            buffer.setSample (1, i, s);
        }

        juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
                // Until the signal engine runs, the plug-in passes audio through unchanged.
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
            }
    }

    instance->releaseResources();
}
