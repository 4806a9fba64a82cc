#pragma once

#include "ui/HoverAnimation.h"
#include "ui/RightPressFilter.h"
#include "ui/RoundedCorners.h"
#include "ui/TovUiTicker.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A flat rounded bar with a text label and a 250 ms hover fade, drawn in one of three styles:
    plain, filled or ghost. A right press never clicks it; it calls onRightClick instead.
*/
class BarButton : public juce::Button,
                  public TovUiTicker::Client
{
public:
    BarButton (const juce::String& buttonText, const juce::Font& font);
    ~BarButton() override;

    /** Called on a right-button press (the press does not click or toggle the button). */
    std::function<void (const juce::MouseEvent&)> onRightClick;

    void setBrightText (bool shouldBeBright);
    void setFont (const juce::Font& newFont);
    void setTextJustification (int justificationFlags);
    void setGhostStyle();
    void setFilledStyle();
    void setBorderVisible (bool shouldShowBorder);
    void setDangerHover (bool shouldHoverRed);
    void setCornerStyle (float radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);
    void setCornerRadius (float radius);
    void setSelected (bool shouldBeSelected);
    void setCustomColours (juce::Colour fill, juce::Colour textColour);
    void setCustomHoverColour (juce::Colour hoverFill);
    void setHoverOutline (bool shouldDrawOutline);
    void setTextInset (int insetPx);

    /** Fades the hover amount to target (clamped to 0..1) over 250 ms. */
    void animateHoverTo (float target);
    /** Fades the hover amount to 0 over 250 ms. */
    void fadeOutHover();

    float getHover() const noexcept                { return hover.getValue(); }
    float getHoverTarget() const noexcept          { return hover.getTarget(); }
    bool isHoverAnimating() const noexcept         { return hover.isRunning(); }
    bool isSelected() const noexcept               { return selected; }
    const CornerStyle& getCornerStyle() const noexcept { return corners; }
    const juce::Font& getFont() const noexcept     { return font; }

    /** The fill and text colours paintButton uses in the current state. */
    juce::Colour getCurrentFillColour() const;
    juce::Colour getCurrentTextColour() const;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void tick() override;

private:
    bool isEnabledWithParents() const;

    juce::Font font;
    bool selected = false;
    bool borderVisible = false;
    bool brightText = false;
    CornerStyle corners;
    bool filledStyle = false;
    bool ghostStyle = false;
    bool dangerHover = false;
    bool hasCustomHover = false;
    juce::Colour customHover { 0x00000000 };
    bool hasCustomColours = false;
    juce::Colour customFill { 0xFF2D2D2D };
    juce::Colour customText { 0xFFFFFFFF };
    bool hoverOutline = true;
    HoverAnimation hover;
    int textJustification = juce::Justification::centred;
    int textInset = 0;

    // Set by a right press: the drag and release that follow belong to it and are ignored, so
    // JUCE's button never sees a press it could turn into a click.
    RightPressFilter rightPress;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarButton)
};

/** Colours a bar button that behaves as a toggle: base fill, text and hover fill. */
struct BarButtonColours
{
    juce::Colour fill;
    juce::Colour text;
    juce::Colour hover;
};

BarButtonColours pinkToggleColours (bool on);
BarButtonColours tealToggleColours (bool on);
/** 1 and 2 are the two active states; every other value is off. */
BarButtonColours threeStateColours (int state);
