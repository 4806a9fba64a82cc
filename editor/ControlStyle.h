#pragma once

#include "ui/InteractiveSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The looks the window's sliders and captions share, whichever engine or section they belong
    to: one place for their fonts, colours and value displays. */
namespace ControlStyle
{
    /** The pale blue of the engine captions and the slider values shown in them. */
    inline const juce::Colour captionColour { 0xFFA3C1E2 };

    /** What every slider of the window shares: no text box (values show in captions or inside
        knobs), dark value text, no keyboard focus, a dragging hand, and half the usual drag
        travel per pixel. */
    void styleSlider (InteractiveSlider& slider);

    /** A linear slider that shows its value in its caption, with short fades, and moves
        relative to where a drag starts. */
    void styleLinearValue (InteractiveSlider& slider);

    /** A rotary knob drawn by knobLook, its value in a small Montserrat. */
    void styleKnob (InteractiveSlider& knob, juce::LookAndFeel& knobLook);

    /** Value texts as whole percentages of the parameter. */
    void stylePercent (InteractiveSlider& slider);

    /** A caption in the engines' font and colour that lets clicks through to the window. */
    void styleCaption (juce::Label& caption, const juce::String& text, juce::Justification justification);
}
