#pragma once

#include "ui/RightPressFilter.h"
#include "ui/TovUiTicker.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A toggle button whose fill and text colours cross-fade in 250 ms between four pairs: on,
    off, hovered on and hovered off. It stays on the shared ticker for its whole life and
    notices hover and toggle changes there. OrvanelButtonLAF draws it with its current colours.
    A right press never clicks it; it calls onRightClick instead.
*/
class AnimatedOrvanelTextButton : public juce::TextButton,
                                  public TovUiTicker::Client
{
public:
    struct ColourPair
    {
        juce::Colour text;
        juce::Colour fill;
    };

    explicit AnimatedOrvanelTextButton (const juce::String& name);
    ~AnimatedOrvanelTextButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;

    /** Sets the normal pairs and shows the present state's colours at once (no fade). */
    void setColours (juce::Colour onText, juce::Colour onFill, juce::Colour offText, juce::Colour offFill);
    /** Sets the hovered pairs; a visible change fades in. */
    void setHoverColours (juce::Colour hoverOnText, juce::Colour hoverOnFill,
                          juce::Colour hoverOffText, juce::Colour hoverOffFill);
    void setFontHeight (float height);

    juce::Colour getCurrentFillColour() const noexcept  { return currentFill; }
    juce::Colour getCurrentTextColour() const noexcept  { return currentText; }
    float getFontHeight() const noexcept                { return fontHeight; }
    bool isFading() const noexcept                      { return fading; }

    /** The pair the button fades toward in its present state. */
    ColourPair wantedColours() const;
    void updateTargetColours();

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void tick() override;

private:
    ColourPair onColours       { juce::Colours::white, juce::Colour (0xFF64C6B1) };
    ColourPair offColours      { juce::Colour (0xFF717376), juce::Colour (0xFF414042) };
    ColourPair hoverOnColours  { juce::Colour (0xFF64C6B1), juce::Colours::white };
    ColourPair hoverOffColours { juce::Colour (0xFF1C1C1C), juce::Colours::white };

    juce::Colour currentFill, currentText;
    juce::Colour startFill, startText;
    juce::Colour targetFill, targetText;
    juce::uint32 fadeStartMs = 0;
    bool fading = false;
    float fontHeight = 18.0f;

    RightPressFilter rightPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AnimatedOrvanelTextButton)
};
