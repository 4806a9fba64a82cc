#include <gtest/gtest.h>

#include "PluginHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
    constexpr double sampleRate = 44100.0;
    constexpr int blockSize = 512;

    /** A 1 kHz sine at -6 dBFS on both channels, continuous across blocks. */
    struct SineSource
    {
        double phase = 0.0;

        void fill (juce::AudioBuffer<float>& buffer)
        {
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto s = (float) (0.5 * std::sin (phase));
                phase += juce::MathConstants<double>::twoPi * 1000.0 / sampleRate;

                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, s);
            }
        }
    };

    void setParameter (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
    {
        auto* p = host::findParameter (instance, name);
        ASSERT_NE (p, nullptr) << name;
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }
}

TEST (HostAudio, DefaultStateAudiblyModulatesASine)
{
    auto instance = host::createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    SineSource source;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> left;
    double differenceEnergy = 0.0, inputEnergy = 0.0;

    for (int block = 0; block < (int) (4.0 * sampleRate) / blockSize; ++block)
    {
        source.fill (buffer);
        const juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto out = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (out));
                const auto diff = (double) out - (double) input.getSample (ch, i);
                differenceEnergy += diff * diff;
                inputEnergy += (double) input.getSample (ch, i) * input.getSample (ch, i);
            }

        for (int i = 0; i < blockSize; ++i)
            left.push_back (buffer.getSample (0, i));
    }

    // Fully wet by default: the output is the delayed, modulated copy, not the input.
    EXPECT_GT (differenceEnergy, 0.1 * inputEnergy);

    // The moving delay taps beat against each other: the level of the 1 kHz tone swings.
    // Windows of 20 ms after the first half second.
    const auto window = (size_t) (0.02 * sampleRate);
    double lowest = 1.0e9, highest = 0.0;
    for (auto start = (size_t) (0.5 * sampleRate); start + window <= left.size(); start += window)
    {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i)
            energy += (double) left[i] * left[i];

        const auto rms = std::sqrt (energy / (double) window);
        lowest = std::min (lowest, rms);
        highest = std::max (highest, rms);
    }

    ASSERT_GT (lowest, 0.0);
    const auto swingDb = 20.0 * std::log10 (highest / lowest);
    EXPECT_GT (swingDb, 3.0) << "level swing of the modulated sine";

    instance->releaseResources();
}

TEST (HostAudio, BypassGivesTheInputBack)
{
    auto instance = host::createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    SineSource source;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 20; ++block)
    {
        source.fill (buffer);
        instance->processBlock (buffer, midi);
    }

    setParameter (*instance, "Bypass", 1.0f);

    // The crossfade to the dry signal takes 20 ms; the block after it is the input itself.
    for (int block = 0; block < 4; ++block)
    {
        source.fill (buffer);
        const juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        if (block < 2)
            continue;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }

    instance->releaseResources();
}
