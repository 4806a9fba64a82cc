#pragma once

// Parameter helpers for toolkit tests: the bare parameter host and a gesture recorder.

#include "tests/support/ParameterHost.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace testparams
{
using ParameterHost = testsupport::ParameterHost;

/** Counts the change gestures and value changes of the parameters it watches, as a host sees
    them. A gesture is balanced when every begin has its end. */
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    explicit GestureRecorder (std::initializer_list<juce::AudioProcessorParameter*> watched)
        : parameters (watched)
    {
        for (auto* p : parameters)
            p->addListener (this);
    }

    ~GestureRecorder() override
    {
        for (auto* p : parameters)
            p->removeListener (this);
    }

    struct Counts
    {
        int begins = 0, ends = 0, changes = 0, changesOutsideGesture = 0;
        bool open = false;
    };

    const Counts& of (juce::AudioProcessorParameter& p)  { return counts[p.getParameterIndex()]; }

    void clear()  { counts.clear(); }

private:
    void parameterValueChanged (int index, float) override
    {
        auto& c = counts[index];
        ++c.changes;
        if (! c.open)
            ++c.changesOutsideGesture;
    }

    void parameterGestureChanged (int index, bool starting) override
    {
        auto& c = counts[index];
        if (starting)
            ++c.begins;
        else
            ++c.ends;
        c.open = starting;
    }

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::map<int, Counts> counts;
};
} // namespace testparams
