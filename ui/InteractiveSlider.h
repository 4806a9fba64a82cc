#pragma once

#include "ui/FocusReturn.h"
#include "ui/InlineInputCapsule.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one slider class of the window (rotary knobs and linear sliders alike). On top of
    juce::Slider it
    - shows the value while it is dragged or turned with the wheel: either in a linked caption
      label (the name fades out, the value fades in, and the name returns 2.5 s after release)
      or drawn over the slider (fading out 2.5 s after release);
    - opens inline value entry on a double click (never a reset): a floating field over the
      caption, or an edit label inside the slider;
    - knows the filter "OFF" zones, percentages and a number of decimals in its default texts,
      and takes the editor's own text functions;
    - reports the start and end of each drag, and drags finer with Shift.

    Component properties read: "filterParam" ("hpf"/"inputHpf" mark a high-pass cut-off,
    "lpf"/"inputLpf" a low-pass one) and "percentDisplay" (bool). Message thread only. */
class InteractiveSlider : public juce::Slider,
                          public juce::Timer
{
public:
    class InlineEditLabel;

    InteractiveSlider();
    ~InteractiveSlider() override;

    //==============================================================================
    /** Links the label that shows the value while dragging (not owned; it may be deleted
        first). While no caption text has been set, the label's current text becomes it. */
    void setCaptionLabel (juce::Label* label);
    juce::Label* getCaptionLabel() const noexcept          { return captionLabel.getComponent(); }
    const juce::String& getCaptionText() const noexcept    { return captionText; }

    /** Default texts become rounded whole numbers. */
    void setWholeNumberDisplay();

    /** Replace the default value text and parsing (also installed as juce::Slider's own). */
    void setTextFromValueFunction (std::function<juce::String (double)> function);
    void setValueFromTextFunction (std::function<double (const juce::String&)> function);

    /** The caption's fade-out and the value's fade-in take 50 ms each instead of 100/50. */
    void setShortValueFades();

    /** Called at every mouse down and mouse up (kept apart from juce::Slider's own). */
    void setOnDragStart (std::function<void()> handler);
    void setOnDragEnd (std::function<void()> handler);

    /** Closes an open capsule or edit label at once, without running any of its callbacks,
        clears the value display and gives the keyboard focus back as the field's own closers
        do (the window closes a field this way when the control under it changes). */
    void closeInlineEditor();

    /** The same for a window that is closing: the focus is left where it is. */
    void closeInlineEditorWithWindow();

    //==============================================================================
    // Appearance and behaviour the editor sets directly.
    int dragExtentPx = 500;         // pixels for a full-range drag
    int fineDragExtentPx = 4000;    // the same with Shift held
    float dragScale = 1.0f;         // multiplies both extents
    int decimals = 2;               // decimals of the default text
    bool wholeNumberDisplay = false;
    bool percentByDefault = false;  // percent texts without the "percentDisplay" property
    bool drawValueInside = true;    // draw the value over the slider
    float valueFontHeight = 26.0f;
    juce::String valueFontName { "Jost" };
    int valueFontStyle = juce::Font::bold;

    // Value display timings in milliseconds.
    int captionFadeOutMs = 100, valueFadeInMs = 50, valueHoldMs = 2500, valueFadeOutMs = 100, captionFadeInMs = 50;
    static constexpr int insideHoldMs = 2500;
    static constexpr int insideFadeMs = 500;
    static constexpr int insideFadeStepMs = 33;
    static constexpr int captionStepMs = 16;
    /** How far a knob's value moves off its centre, away from the pointer, in font heights. */
    static constexpr float knobValueOffset = 0.65f;

    //==============================================================================
    // State, for the editor and tests.
    bool isEditing() const noexcept                    { return editing; }
    bool isDragging() const noexcept                   { return dragging; }
    float getValueAlpha() const noexcept               { return valueAlpha; }
    int getDisplayState() const noexcept               { return displayState; }
    InlineInputCapsule* getCapsule() const noexcept    { return capsule.getComponent(); }
    InlineEditLabel* getEditLabel() const noexcept;

    /** The font the value is drawn in and the area it is drawn into. */
    juce::Font getValueFont() const;
    /** Jost names give Jost Black, Montserrat names Montserrat Bold or Medium (by the bold
        flag), any other name that font. */
    static juce::Font makeValueFont (const juce::String& name, float height, int style);
    /** The full width, one line high, centred; on a knob moved into the half its pointer does
        not point into (not const: juce::Slider's proportion of a value is not). */
    juce::Rectangle<int> getValueTextArea();

    /** The percentage factor of a range: 100 for 0..1 and -1..1, else 1. */
    double getPercentFactor() const;
    bool isPercentMode() const;
    bool isHighPassFilter() const;
    bool isLowPassFilter() const;

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    /** Turns the value like juce::Slider and shows it as a click does: held 2.5 s after the
        last step. */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;
    /** A typed number limited to the range, the installed function's reading of it, or "off"
        on a filter slider; filter sliders also take "Hz", "kHz" or "k" after the number. An
        infinity goes to the nearer end; text that names no value returns the current one. */
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;

    /** The caption display step (16 ms), or the inside fade (2.5 s hold, then 33 ms steps). */
    void timerCallback() override;

    //==============================================================================
    /** The edit label used when there is no caption: an invisible label whose editor is
        the only visible part. Return commits through the slider; Escape, Tab and a loss of
        focus return the value to where it was when the field opened, or to where the host or a
        restored project has put it since: only what the user did meanwhile is undone. */
    class InlineEditLabel : public juce::Label
    {
    public:
        InlineEditLabel (InteractiveSlider& owner, juce::Colour textColour, float fontHeight,
                         const juce::String& fontName, int fontStyle);

        juce::Font getEditorFont() const;

        /** Return commits the typed value (JUCE hides a label's editor before a text editor's
            own onReturnKey would run, so the commit happens here). */
        void textEditorReturnKeyPressed (juce::TextEditor&) override;

        /** Tab, which the text editor leaves alone, leaves the field as a loss of focus does. */
        bool keyPressed (const juce::KeyPress&) override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        friend class InteractiveSlider;

        juce::Component::SafePointer<InteractiveSlider> owner;
        juce::Colour textColour;
        float fontHeight;
        juce::String fontName;
        int fontStyle;
    };

private:
    int dragSensitivityFor (bool fine) const;
    void startValueDisplay();
    void showValueAfterWheel();
    void showValueInside();
    void clearValueDisplay();
    void setDisplayState (int newState);
    void setCaptionAlpha (float alpha);
    void setCaptionText (const juce::String& text);
    void captionTimerStep();
    /** The caption display's states, 1 to 6 in the order they follow each other. */
    void fadeCaptionNameOut (juce::uint32 elapsedMs);
    void fadeCaptionValueIn (juce::uint32 elapsedMs);
    void holdCaptionValueWhilePressed();
    void holdCaptionValueAfterRelease (juce::uint32 elapsedMs);
    void fadeCaptionValueOut (juce::uint32 elapsedMs);
    void fadeCaptionNameIn (juce::uint32 elapsedMs);
    void followValueInCaption();
    void insideTimerStep();

    void openCapsule();
    void openEditLabel();
    void commitCapsuleText (const juce::String& text);
    void cancelCapsule();
    void commitEditLabel();
    void editLabelHidden();
    static void removeEditLabel (juce::Component::SafePointer<InteractiveSlider> slider,
                                 juce::Component::SafePointer<juce::Label> label);
    void applyTypedValue (double newValue);
    void closeFieldAtOnce (bool giveFocusBack);

    juce::Component::SafePointer<juce::Label> captionLabel;
    juce::String captionText;
    std::function<juce::String (double)> textFromValue;
    std::function<double (const juce::String&)> valueFromText;
    std::function<void()> dragStartHandler, dragEndHandler;

    float valueAlpha = 0.0f;
    bool editing = false;
    double editStartValue = 0.0;    // what an uncommitted edit label returns to
    bool editCommitted = false;
    bool changingByHand = false;    // inside the user's own mouse move or typed value
    bool dragging = false;
    int displayState = 0;
    juce::uint32 displayStateStartMs = 0;
    bool released = false;
    bool insideFadeStarted = false;
    juce::uint32 insideFadeStartMs = 0;

    juce::Component::SafePointer<juce::Label> editLabel;
    juce::Component::SafePointer<InlineInputCapsule> capsule;
    FocusReturn editLabelFocusReturn;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
