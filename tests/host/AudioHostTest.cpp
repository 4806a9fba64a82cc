/*
 * Runs the plug-in as a hosted instance at 44.1 kHz in blocks of 512 and checks what comes out.
 * Each test creates an instance through host::createInstance, prepares it, processes blocks and
 * releases it. Parameters are set by name inside a change gesture. The checks cover the default
 * state modulating a sine, bypass returning the input exactly, the Safe limiter's ceiling
 * (including across the host's own bypass), unity gain at a dry mix, and identical channels at
 * zero width.
 */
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
        // The phase persists across fill calls, so consecutive blocks continue the sine without a
        // jump. The step is 2π × 1000 / 44100 ≈ 0.1425 rad per sample, and the amplitude of 0.5 is
        // about -6 dBFS.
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

    // If the name is not found, ASSERT_NE leaves only this helper; the calling test carries on
    // with the failure recorded.
    void setParameter (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
    {
        auto* p = host::findParameter (instance, name);
        ASSERT_NE (p, nullptr) << name;
        // The begin and end gesture calls wrap the change the way a host's automation write does.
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

    // (int)(4 × 44100) / 512 = 344 blocks, or 176128 samples.
    for (int block = 0; block < (int) (4.0 * sampleRate) / blockSize; ++block)
    {
        source.fill (buffer);
        // A copy is kept because processBlock overwrites the buffer in place.
        const juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto out = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (out));
                // The energy of the difference must exceed 10% of the input's energy, about -10
                // dB, so a near-copy of the input fails.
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
    // Windows are 882 samples each, starting at sample 22050.
    for (auto start = (size_t) (0.5 * sampleRate); start + window <= left.size(); start += window)
    {
        double energy = 0.0;
        for (size_t i = start; i < start + window; ++i)
            energy += (double) left[i] * left[i];

        const auto rms = std::sqrt (energy / (double) window);
        lowest = std::min (lowest, rms);
        highest = std::max (highest, rms);
    }

    // A positive lowest level keeps the ratio and its logarithm finite.
    ASSERT_GT (lowest, 0.0);
    // A swing above 3 dB means the loudest window's RMS is more than about 1.41 times the
    // quietest's.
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

    // 20 blocks (about 232 ms) of sine before bypass is switched on.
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

        // Two skipped blocks are 1024 samples, about 23 ms, which covers the 20 ms (882-sample)
        // crossfade. From the third block on, every sample must equal the input exactly.
        if (block < 2)
            continue;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i)) << "channel " << ch << " sample " << i;
    }

    instance->releaseResources();
}

namespace
{
    /** Stereo noise with different left and right, full scale unless told. */
    struct NoiseSource
    {
        // A fixed seed, so each test's noise is the same on every run.
        juce::Random random { 5 };

        // Channels are filled one after the other from one generator, so left and right get
        // different samples.
        void fill (juce::AudioBuffer<float>& buffer, float gain = 1.0f)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                    buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * gain);
        }
    };

    /** Processes blocks of silence so that parameter changes arrive and settle. */
    void settle (juce::AudioPluginInstance& instance, int blocks)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            // Cleared each time because processBlock leaves output in the buffer.
            buffer.clear();
            instance.processBlock (buffer, midi);
        }
    }
}

TEST (HostAudio, SafeLimiterHoldsFullScaleNoiseAt24dBUnderTheClipLevel)
{
    // 0.5 and 0.0 are the normalised values for the Safe and Off modes, and each mode gets a fresh
    // instance.
    for (const float mode : { 0.5f, 0.0f }) // Safe, then Off
    {
        auto instance = host::createInstance (sampleRate, blockSize);
        ASSERT_NE (instance, nullptr);
        instance->prepareToPlay (sampleRate, blockSize);
        setParameter (*instance, "Level", 1.0f); // +24 dB
        setParameter (*instance, "Limiter Mode", mode);

        NoiseSource noise;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        float largest = 0.0f;

        // 86 blocks, about one second.
        for (int block = 0; block < (int) sampleRate / blockSize; ++block)
        {
            noise.fill (buffer);
            instance->processBlock (buffer, midi);
            largest = std::max ({ largest, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
        }

        // Off must exceed 1.0, which shows +24 dB really drives the noise past full scale. That
        // makes the Safe bound a real limit rather than one the signal never reaches.
        if (mode > 0.0f)
            EXPECT_LE (largest, 0.99966f) << "Safe";
        else
            EXPECT_GT (largest, 1.0f) << "Off";

        instance->releaseResources();
    }
}

// The host's own bypass (the parameter JUCE's VST 3 client adds) takes the plug-in out for a
// while, and meanwhile the limiter is switched on and the plug-in's own bypass off. From the
// block in which the host lets the plug-in run again, the limiter holds its ceiling.
TEST (HostAudio, SafeLimiterHoldsItsCeilingFromTheReleaseOfTheHostsOwnBypass)
{
    auto instance = host::createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    auto* hostBypass = instance->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);

    NoiseSource noise;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Plays full-scale noise; returns the largest output sample.
    const auto play = [&] (int blocks)
    {
        float largest = 0.0f;
        for (int block = 0; block < blocks; ++block)
        {
            noise.fill (buffer);
            instance->processBlock (buffer, midi);
            largest = std::max ({ largest, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
        }
        return largest;
    };

    setParameter (*instance, "Level", 1.0f); // +24 dB
    setParameter (*instance, "Limiter Mode", 0.0f);
    // Before the host bypass, the limiter is off and the plug-in's own bypass is on, for 10
    // blocks.
    setParameter (*instance, "Bypass", 1.0f);
    play (10);

    hostBypass->setValueNotifyingHost (1.0f);
    // While the host bypass is on, the limiter switches to Safe and the plug-in's bypass turns
    // off. One more bypassed block passes before the host lets go.
    play (2);
    setParameter (*instance, "Limiter Mode", 0.5f); // Safe
    setParameter (*instance, "Bypass", 0.0f);
    play (1);
    hostBypass->setValueNotifyingHost (0.0f);

    // The very first block after release counts toward the peak, so the ceiling must hold at once.
    EXPECT_LE (play (10), 0.99966f);
    instance->releaseResources();
}

TEST (HostAudio, DryMixWithTheLimiterOffPasses1kHzUnchanged)
{
    auto instance = host::createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);
    setParameter (*instance, "Mix", 0.0f);
    setParameter (*instance, "Limiter Mode", 0.0f);
    // Ten silent blocks let the mix and limiter changes settle before the sine arrives.
    settle (*instance, 10);

    SineSource source;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double inputEnergy = 0.0, outputEnergy[2] = {};

    for (int block = 0; block < 40; ++block)
    {
        source.fill (buffer);
        const juce::AudioBuffer<float> input (buffer);
        instance->processBlock (buffer, midi);

        // The first 10 sine blocks are left out of the energy sums.
        if (block < 10)
            continue;

        for (int i = 0; i < blockSize; ++i)
        {
            // Only channel 0 of the input is summed, since the sine is the same on both channels.
            inputEnergy += (double) input.getSample (0, i) * input.getSample (0, i);
            for (int ch = 0; ch < 2; ++ch)
                outputEnergy[ch] += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        }
    }

    for (int ch = 0; ch < 2; ++ch)
        EXPECT_NEAR (10.0 * std::log10 (outputEnergy[ch] / inputEnergy), 0.0, 0.1) << "channel " << ch;

    instance->releaseResources();
}

TEST (HostAudio, WidthZeroWithShallowEnginesGivesIdenticalChannels)
{
    auto instance = host::createInstance (sampleRate, blockSize);
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);
    setParameter (*instance, "Width", 0.0f);
    setParameter (*instance, "One Depth", 0.4f);
    setParameter (*instance, "Two Depth", 0.25f);
    // 20 silent blocks, about 232 ms.
    settle (*instance, 20); // silence while width and depths settle: nothing differs yet

    NoiseSource noise;
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    for (int block = 0; block < 40; ++block)
    {
        // Left and right noise differ at half scale, yet every output sample must match exactly
        // across the two channels.
        noise.fill (buffer, 0.5f);
        instance->processBlock (buffer, midi);

        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i)) << "block " << block << " sample " << i;
    }

    instance->releaseResources();
}
