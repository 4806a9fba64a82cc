#include "core/OrvanelAudioProcessor.h"

void OrvanelAudioProcessor::prepareToPlay (double, int) {}

void OrvanelAudioProcessor::releaseResources() {}

void OrvanelAudioProcessor::reset() {}

bool OrvanelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    return (in == mono && (out == mono || out == stereo)) || (in == stereo && out == stereo);
}

void OrvanelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // A mono input spread to stereo: the second output channel gets the input as well.
    const auto inputs = getTotalNumInputChannels();
    for (auto ch = inputs; ch < getTotalNumOutputChannels(); ++ch)
        if (inputs > 0)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
        else
            buffer.clear (ch, 0, buffer.getNumSamples());
}
