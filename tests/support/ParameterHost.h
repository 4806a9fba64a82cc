#pragma once

// A bare processor holding the product's real parameter layout, for tests that need the
// parameter state (presets, attachments, the range control) without the whole plug-in.

#include "parameters/ParameterLayout.h"

#include "tests/support/PlainProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace testsupport
{
class ParameterHost : public PlainProcessor
{
public:
    ParameterHost() : state (*this, nullptr, "OrvanelParams", createParameterLayout()) {}

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** The parameter's real value (its range's units), as the audio thread reads it. */
    float realValue (const juce::String& id) const
    {
        return state.getRawParameterValue (id)->load();
    }

    void setRealValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    const juce::String getName() const override                         { return "ParameterHost"; }
    void prepareToPlay (double, int) override                           {}
    void releaseResources() override                                    {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}

    juce::AudioProcessorValueTreeState state;
};
}
