#pragma once

#include "ui/BarButton.h"
#include "ui/InteractiveSlider.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The looks the window's sliders, captions and panel buttons share, whichever engine or section
    they belong to: one place for their fonts, colours and value displays. */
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

    /** The colours of the mode buttons in the info and advanced panels. */
    namespace ModeColours
    {
        inline const juce::Colour offFill { 0xFF2D2D2D };
        inline const juce::Colour offHover { 0xFF4C4C4C };
        inline const juce::Colour tealFill { 0xFF64C6B1 };
        inline const juce::Colour tealHover { 0xFF81D4C3 };
        inline const juce::Colour aggroHover { 0xFFA7E3D7 };
        inline const juce::Colour pinkFill { 0xFFEA7993 };
        inline const juce::Colour pinkHover { 0xFFE88AA1 };
        inline const juce::Colour pinkText { 0xFF2D2D2D };
        inline const juce::Colour engineOffText { 0xFF6D6E71 };
        inline const juce::Colour engineOffHover { 0x262D2D2D };
    }

    /** A button of a raised panel: no border, rounded corners, filled. */
    void stylePanelButton (BarButton& button);

    /** Where a panel button stands in its panel: 128 x 32 with its top-left at (x, y). */
    juce::Rectangle<int> panelButtonBounds (int x, int y);

    /** A bar button's own colours: fill and text, a fill under the mouse, no hover outline. */
    void setBarButtonColours (BarButton& button, juce::Colour fill, juce::Colour text, juce::Colour hoverFill);
}
