/*
 * Setters that apply the window's shared slider, knob, caption and panel-button looks from the
 * constants below; none of them keeps state, so calling one again only writes the same values
 * again.
 */
#include "editor/ControlStyle.h"

#include "ui/Typefaces.h"

namespace
{
    constexpr float linearValueFontHeight = 18.0f;
    constexpr float knobValueFontHeight = 14.0f;
    constexpr float captionFontHeight = 19.0f;
    constexpr float sliderDragScale = 0.5f;
    const juce::Colour sliderValueColour { 0xFF1C1C1C };
    constexpr float panelButtonCornerRadius = 12.0f;
    constexpr int panelButtonWidth = 128;
    constexpr int panelButtonHeight = 32;
}

namespace ControlStyle
{
    void styleSlider (InteractiveSlider& slider)
    {
        slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        slider.setColour (juce::Slider::textBoxTextColourId, sliderValueColour);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        // Without keyboard focus, a click on the slider does not move focus onto it.
        slider.setWantsKeyboardFocus (false);
        slider.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        slider.dragScale = sliderDragScale;
    }

    void styleLinearValue (InteractiveSlider& slider)
    {
        slider.valueFontHeight = linearValueFontHeight;
        // With this off, a click does not make the value jump to the pointer, so the value moves
        // only by how far the drag travels from where it started.
        slider.setSliderSnapsToMousePosition (false);
        slider.drawValueInside = false;
        slider.setShortValueFades();
    }

    void styleKnob (InteractiveSlider& knob, juce::LookAndFeel& knobLook)
    {
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        // JUCE keeps only a pointer to knobLook, so knobLook must outlive the knob or be cleared
        // from it first.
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
        // Neither the label nor its children take clicks, so clicks go to whatever lies beneath.
        caption.setInterceptsMouseClicks (false, false);
    }

    void stylePanelButton (BarButton& button)
    {
        button.setBorderVisible (false);
        button.setCornerRadius (panelButtonCornerRadius);
        button.setFilledStyle();
    }

    juce::Rectangle<int> panelButtonBounds (int x, int y)
    {
        // Every panel button has the same size and only its top-left corner changes. For (32, 104)
        // the button covers x 32 to 160 and y 104 to 136. The advanced panel's rows at 24, 64 and
        // 104 leave 8 pixels between buttons.
        return { x, y, panelButtonWidth, panelButtonHeight };
    }

    void setBarButtonColours (BarButton& button, juce::Colour fill, juce::Colour text, juce::Colour hoverFill)
    {
        button.setCustomColours (fill, text);
        button.setCustomHoverColour (hoverFill);
        button.setHoverOutline (false);
        // Repaints so the new colours show at once, even when the button's state has not changed.
        button.repaint();
    }
}
