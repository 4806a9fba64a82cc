#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The randomise button: new values for most parameters of both engines and several global
    ones, drawn in a fixed order from the given source so that equal seeds give equal sounds.
    Every value is set through a host-visible change gesture. Message thread only.

    Never changed: bypassOn, safeLimiterMode, the global level, and each engine's power and
    weave. */
namespace Randomiser
{
    struct Options
    {
        /** The lock is on: the global mix, depth and tilt keep their values and draw nothing. */
        bool controlsLocked = false;
        /** More than one output channel: only then is the width drawn. */
        bool stereoOutput = true;
    };

    void randomiseParameters (juce::AudioProcessorValueTreeState& parameters, juce::Random& rng, Options options);

    /** A draw by the parameter's kind: a choice index, a switch, or a float anywhere on its
        normalised range. */
    void randomiseParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId, juce::Random& rng);

    /** Sets a real value through a change gesture (snapped to the parameter's legal values). */
    void setParameterWithGesture (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterId, float realValue);
}
