#include "editor/ControlStyle.h"

#include "ui/Typefaces.h"

namespace
{
    constexpr float linearValueFontHeight = 18.0f;
    constexpr float knobValueFontHeight = 14.0f;
    constexpr float captionFontHeight = 19.0f;
}

namespace ControlStyle
{
    void styleLinearValue (InteractiveSlider& slider)
    {
        slider.valueFontHeight = linearValueFontHeight;
        slider.setSliderSnapsToMousePosition (false);
        slider.drawValueInside = false;
        slider.setShortValueFades();
    }

    void styleKnob (InteractiveSlider& knob, juce::LookAndFeel& knobLook)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.setLookAndFeel (&knobLook);
        knob.valueFontName = getMontserratFamilyName();
        knob.valueFontStyle = juce::Font::plain;
        knob.valueFontHeight = knobValueFontHeight;
    }

    void stylePercent (InteractiveSlider& slider)
    {
        slider.percentByDefault = true;
        slider.setNumDecimalPlacesToDisplay (0);
    }

    void styleCaption (juce::Label& caption, const juce::String& text, juce::Justification justification)
    {
        caption.setFont (montserratMediumFontStrict (captionFontHeight));
        caption.setText (text, juce::dontSendNotification);
        caption.setColour (juce::Label::textColourId, captionColour);
        caption.setJustificationType (justification);
        caption.setInterceptsMouseClicks (false, false);
    }
}
