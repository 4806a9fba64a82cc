#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Maps every font without a typeface of its own to the embedded typefaces; the window's
    default look-and-feel and the base of its widget look-and-feels. */
class OrvanelLookAndFeel : public juce::LookAndFeel_V4
{
public:
    OrvanelLookAndFeel() = default;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** JUCE's pop-ups from the window's components (a text field's right-click menu) take
        their look-and-feel, so they draw in an embedded face too. */
    juce::Font getPopupMenuFont() override;
};

/** The same font mapping for components that do not use the window's look-and-feel family. */
class TovGlobalLNF : public juce::LookAndFeel_V4
{
public:
    TovGlobalLNF() = default;
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;
    juce::Font getPopupMenuFont() override;
};

/** Call-out boxes that show only their content: no arrow, no frame, no margin. */
class TransparentCalloutLaf_Global : public TovGlobalLNF
{
public:
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
    int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
};

/** Invisible buttons that show only a dark hover shade (animated for AnimatedHoverButton). */
class TovrinHitboxLNF : public juce::LookAndFeel_V4
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) override {}
};
