/*
 * Holds the product's parameter layout in a processor with no audio, so tests can read and write
 * parameters in their range units through string ids. GestureRecorder attaches itself as a
 * listener to the parameters passed in, counts per parameter index every value change and every
 * gesture begin and end, and notes whether each change came inside an open gesture. The recorder
 * removes its listeners in its destructor, so the watched parameters, and therefore the host, must
 * outlive it. Tests usually create it after setting up the values they do not want counted.
 */
#pragma once

// A bare processor holding the product's real parameter layout, for toolkit tests that need
// parameters (attachments, the range control) without the whole plug-in around them.

#include "core/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

namespace testparams
{
class ParameterHost : public juce::AudioProcessor
{
public:
    // Building the value tree state attaches every parameter in the layout to this processor; no
    // undo manager is used.
    ParameterHost() : state (*this, nullptr, "OrvanelParams", createParameterLayout()) {}

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        // The id must exist in the layout.
        jassert (p != nullptr);
        return *p;
    }

    /** The parameter's real value (its range's units). */
    float realValue (const juce::String& id)
    {
        auto& p = parameter (id);
        // getValue is normalised 0 to 1, and convertFrom0to1 maps it back into the range's units,
        // such as hertz.
        return p.convertFrom0to1 (p.getValue());
    }

    void setRealValue (const juce::String& id, float value)
    {
        auto& p = parameter (id);
        // setValueNotifyingHost informs the parameter's listeners, so a GestureRecorder counts
        // this as a change, and as one outside a gesture unless a gesture is open.
        p.setValueNotifyingHost (p.convertTo0to1 (value));
    }

    // The remaining overrides only make the processor concrete: it has no audio, no editor, one
    // program and no saved state.
    const juce::String getName() const override                         { return "ParameterHost"; }
    void prepareToPlay (double, int) override                           {}
    void releaseResources() override                                    {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override                        { return 0.0; }
    bool acceptsMidi() const override                                   { return false; }
    bool producesMidi() const override                                  { return false; }
    juce::AudioProcessorEditor* createEditor() override                 { return nullptr; }
    bool hasEditor() const override                                     { return false; }
    int getNumPrograms() override                                       { return 1; }
    int getCurrentProgram() override                                    { return 0; }
    void setCurrentProgram (int) override                               {}
    const juce::String getProgramName (int) override                    { return {}; }
    void changeProgramName (int, const juce::String&) override          {}
    void getStateInformation (juce::MemoryBlock&) override              {}
    void setStateInformation (const void*, int) override                {}

    juce::AudioProcessorValueTreeState state;
};

/** Counts the change gestures and value changes of the parameters it watches, as a host sees
    them. A gesture is balanced when every begin has its end. */
class GestureRecorder : private juce::AudioProcessorParameter::Listener
{
public:
    // Registering on construction means only changes made after this point are counted.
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
        // changesOutsideGesture counts changes that arrive while no gesture is open on that
        // parameter.
        int begins = 0, ends = 0, changes = 0, changesOutsideGesture = 0;
        bool open = false;
    };

    // operator[] adds a zeroed entry for an index never seen, so a parameter that was never
    // touched reads as all zeros. The returned reference stays valid because map entries are not
    // moved.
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
        // open follows only the latest event: a second begin followed by one end leaves it false.
        c.open = starting;
    }

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::map<int, Counts> counts;
};
} // namespace testparams
