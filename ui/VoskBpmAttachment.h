#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class InteractiveSlider;

/** Binds a rate knob to a note-division parameter (value k/18 selects division k). The knob
    gets 19 detents ordered from the shortest note to the longest (see divisionOrder), and
    Alt-click returns it to the parameter's default division. A drag is one change gesture from
    mouse down to mouse up; any other change (a wheel step, a typed value) is a gesture of its
    own. Exists only while the knob is in division mode; destroying it unbinds the knob. */
class VoskBpmAttachment : public juce::Slider::Listener
{
public:
    VoskBpmAttachment (juce::RangedAudioParameter& divisionParameter, InteractiveSlider& slider);
    ~VoskBpmAttachment() override;

    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override;
    void sliderDragEnded (juce::Slider*) override;

private:
    /** Puts the knob at the position of a parameter value, without notifying anyone. */
    void setKnobFromParameter (float value);

    InteractiveSlider& slider;
    juce::ParameterAttachment attachment;
    bool gestureActive = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoskBpmAttachment)
};

std::unique_ptr<VoskBpmAttachment> makeVoskBpmAttachment (juce::RangedAudioParameter& divisionParameter,
                                                          InteractiveSlider& slider);
