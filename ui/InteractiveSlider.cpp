/*
 * Extends a JUCE slider with typed-value parsing and formatting, and with a timed value readout.
 * Text passes through getTextFromValue and getValueFromText, which handle filter cutoffs (OFF
 * outside 10 Hz to 20 kHz), percent ranges and custom converters. A press or a wheel step starts
 * the readout. With a caption label it walks displayState 1 to 6 on one timer; without one,
 * paint() draws the value, which fades after a hold. changingByHand marks changes made by the
 * user's own mouse handling.
 */
#include "ui/InteractiveSlider.h"

#include "ui/KnobTexts.h"
#include "ui/Typefaces.h"
#include "ui/UiClock.h"
#include "parameters/NumberText.h"
#include "parameters/ParameterIds.h"

#include <cmath>

namespace
{
    // The OFF values are 0 Hz for the high-pass and 20001 Hz, just above the 20 kHz top, for the
    // low-pass, so getTextFromValue turns either into OFF.
    constexpr double hpfOffValue = 0.0;
    constexpr double lpfOffValue = 20001.0;
    constexpr double sliderFilterLowestHz = 10.0;
    constexpr double sliderFilterHighestHz = 20000.0;

    juce::uint32 sliderNowMs()
    {
        return tovrin::ui::UiClock::millisecondCounter();
    }

    // Gives a fade's progress from 0 to 1; a zero or negative duration counts as 1 ms to avoid
    // dividing by zero. For example, 25 ms of 50 gives 0.5.
    float fraction (juce::uint32 elapsedMs, int durationMs) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, (float) elapsedMs / (float) std::max (1, durationMs));
    }
}

//==============================================================================
InteractiveSlider::InteractiveSlider()
    : juce::Slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
}

InteractiveSlider::~InteractiveSlider()
{
    closeInlineEditorWithWindow();
    stopTimer();
}

void InteractiveSlider::setCaptionLabel (juce::Label* label)
{
    captionLabel = label;

    // Takes the label's current text as the name shown between readouts only when no name was set
    // before, so a name set earlier wins.
    if (label != nullptr && captionText.isEmpty())
        captionText = label->getText();
}

void InteractiveSlider::setWholeNumberDisplay()
{
    wholeNumberDisplay = true;
    decimals = 0;
}

void InteractiveSlider::setTextFromValueFunction (std::function<juce::String (double)> function)
{
    textFromValue = function;
    textFromValueFunction = std::move (function);
}

void InteractiveSlider::setValueFromTextFunction (std::function<double (const juce::String&)> function)
{
    valueFromText = function;
    valueFromTextFunction = std::move (function);
}

void InteractiveSlider::setShortValueFades()
{
    captionFadeOutMs = 50;
    valueFadeInMs = 50;
}

void InteractiveSlider::setOnDragStart (std::function<void()> handler)
{
    dragStartHandler = std::move (handler);
}

void InteractiveSlider::setOnDragEnd (std::function<void()> handler)
{
    dragEndHandler = std::move (handler);
}

InteractiveSlider::InlineEditLabel* InteractiveSlider::getEditLabel() const noexcept
{
    return dynamic_cast<InlineEditLabel*> (editLabel.getComponent());
}

//==============================================================================
juce::Font InteractiveSlider::makeValueFont (const juce::String& name, float height, int style)
{
    const auto lower = name.toLowerCase();

    // Matched case-insensitively by substring, so "Jost Black" and "jost" both take the Jost Black
    // face, which ignores style.
    if (lower.contains ("jost"))
        return jostBlackFont (height);

    if (lower.contains ("montserrat"))
        return (style & juce::Font::bold) != 0 ? montserratBoldFontStrict (height)
                                               : montserratMediumFontStrict (height);

    // Any other family still draws in an embedded face, never a system one.
    return withEmbeddedTypeface (juce::Font (name, height, style));
}

juce::Font InteractiveSlider::getValueFont() const
{
    return makeValueFont (valueFontName, valueFontHeight, valueFontStyle);
}

juce::Rectangle<int> InteractiveSlider::getValueTextArea()
{
    const auto fontHeight = getValueFont().getHeight();
    // The row is the font height plus 6 px, centred vertically: for example, a 14 px font in a 40
    // px high slider gives a 20 px row at y = 10.
    const auto a = juce::roundToInt (fontHeight + 6.0f);
    const juce::Rectangle<int> centred { 0, (getHeight() - a) / 2, getWidth(), a };

    if (! isRotary())
        return centred;

    // A knob's pointer turns about its centre and would run through centred text (a minus sign
    // vanishes under a pointer at nine o'clock): the value sits in the half the pointer does not
    // point into.
    const auto rotary = getRotaryParameters();
    const auto raw = getMaximum() > getMinimum() ? valueToProportionOfLength (getValue()) : 0.0;
    const auto proportion = std::isfinite (raw) ? juce::jlimit (0.0, 1.0, raw) : 0.0;
    const auto angle = rotary.startAngleRadians
                     + (float) proportion * (rotary.endAngleRadians - rotary.startAngleRadians);
    // JUCE measures rotary angles clockwise from twelve o'clock, so cos >= 0 means the pointer is
    // in the upper half; the text then shifts by +offset, otherwise by -offset.
    const auto pointerUp = std::cos (angle) >= 0.0f;
    const auto offset = juce::roundToInt (fontHeight * knobValueOffset);
    return centred.translated (0, pointerUp ? offset : -offset);
}

bool InteractiveSlider::isHighPassFilter() const
{
    const auto param = getProperties()["filterParam"].toString();
    return param == ID::hpf || param == "inputHpf";
}

bool InteractiveSlider::isLowPassFilter() const
{
    const auto param = getProperties()["filterParam"].toString();
    return param == ID::lpf || param == "inputLpf";
}

bool InteractiveSlider::isPercentMode() const
{
    return percentByDefault || (bool) getProperties()["percentDisplay"];
}

double InteractiveSlider::getPercentFactor() const
{
    const auto lo = getMinimum();
    const auto hi = std::max (lo, getMaximum());
    // Ranges within 0..1 or -1..1, with a small tolerance for rounding, are scaled by 100, so 0.25
    // shows as 25%; any other range shows its own number.
    const bool withinUnit = lo >= -1.0e-9 && hi <= 1.000000001;
    const bool withinBipolar = lo < 0.0 && lo >= -1.000000001 && hi <= 1.000000001;
    return withinUnit || withinBipolar ? 100.0 : 1.0;
}

juce::String InteractiveSlider::getTextFromValue (double value)
{
    // OFF wins over any custom formatter. For example, 9.6 Hz rounds to 10 and still shows, while
    // 9.4 rounds to 9 and shows OFF.
    if ((isHighPassFilter() && std::round (value) < sliderFilterLowestHz)
        || (isLowPassFilter() && std::round (value) > sliderFilterHighestHz))
        return "OFF";

    if (textFromValue != nullptr)
        return textFromValue (value);

    if (isPercentMode())
    {
        const auto lo = getMinimum();
        const auto hi = std::max (lo, getMaximum());
        // A non-finite value reads as the minimum, and others are clamped to the range before
        // scaling and rounding; for example, 0.374 in 0..1 shows as 37%.
        const auto clamped = std::isfinite (value) ? juce::jlimit (lo, hi, value) : lo;
        return formatKnobNumber (std::round (getPercentFactor() * clamped), 0) + "%";
    }

    return formatKnobNumber (value, wholeNumberDisplay ? 0 : decimals);
}

double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const auto current = getValue();
    auto t = text.trim();

    if (t.isEmpty())
        return current;

    // A trailing % is dropped only in percent mode; elsewhere it is left for the parser.
    if (isPercentMode() && t.endsWithChar ('%'))
        t = t.dropLastCharacters (1).trim();

    if (t.equalsIgnoreCase ("off"))
    {
        if (isHighPassFilter())
            return hpfOffValue;
        if (isLowPassFilter())
            return lpfOffValue;
    }

    // Not a number means no value; an infinity goes to the nearer end of the range.
    if (valueFromText != nullptr)
    {
        const auto v = valueFromText (t);
        return std::isnan (v) ? current : juce::jlimit (getMinimum(), getMaximum(), v);
    }

    const auto isFilter = isHighPassFilter() || isLowPassFilter();
    // Filters parse with frequency units and other sliders as plain numbers; text that does not
    // parse keeps the current value.
    const auto parsed = NumberText::readTyped (t, isFilter ? NumberText::frequency : NumberText::noUnit);
    if (! parsed.has_value())
        return current;

    const auto x = *parsed;

    if (isHighPassFilter())
        return x < sliderFilterLowestHz ? hpfOffValue : juce::jlimit (sliderFilterLowestHz, sliderFilterHighestHz, std::round (x));

    if (isLowPassFilter())
        return x > sliderFilterHighestHz ? lpfOffValue : juce::jlimit (sliderFilterLowestHz, sliderFilterHighestHz, std::round (x));

    if (isPercentMode())
        return juce::jlimit (getMinimum(), getMaximum(), std::round (x) / getPercentFactor());

    // Rounds to the shown number of places so that the value matches its text: 1.237 with 2 places
    // gives 1.24. If scaling overflows, the unrounded value is used.
    const auto places = wholeNumberDisplay ? 0 : std::max (0, decimals);
    const auto scale = std::pow (10.0, places);
    auto rounded = std::round (x * scale) / scale;
    if (! std::isfinite (rounded))
        rounded = x;

    return juce::jlimit (getMinimum(), getMaximum(), rounded);
}

//==============================================================================
int InteractiveSlider::dragSensitivityFor (bool fine) const
{
    // Shift selects the fine extent; both extents scale by dragScale and never drop below 1 px.
    const auto extent = (float) (fine ? fineDragExtentPx : dragExtentPx) * dragScale;
    return std::max (1, juce::roundToInt (extent));
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    if (dragStartHandler != nullptr)
        dragStartHandler();

    dragging = true;
    // Set on every press and drag, so pressing or releasing Shift mid-drag switches between fine
    // and coarse at once.
    setMouseDragSensitivity (dragSensitivityFor (e.mods.isShiftDown()));
    {
        // changingByHand is true only while the base class handles the event, so valueChanged can
        // tell the user's moves from outside changes.
        const juce::ScopedValueSetter<bool> byHand (changingByHand, true);
        juce::Slider::mouseDown (e);
    }
    stopTimer();
    insideFadeStarted = false;

    if (captionLabel != nullptr)
        startValueDisplay();
    else
        showValueInside();
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    setMouseDragSensitivity (dragSensitivityFor (e.mods.isShiftDown()));

    if (isEnabled())
    {
        const juce::ScopedValueSetter<bool> byHand (changingByHand, true);
        juce::Slider::mouseDrag (e);
    }
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    {
        const juce::ScopedValueSetter<bool> byHand (changingByHand, true);
        juce::Slider::mouseUp (e);
    }

    dragging = false;

    if (dragEndHandler != nullptr)
        dragEndHandler();

    if (captionLabel != nullptr)
    {
        // A release with no readout running starts one, so a click always shows the value.
        // released lets state 2 go straight to 4, and a readout held in state 3 moves to 4 now.
        if (displayState == 0)
            startValueDisplay();

        released = true;

        if (displayState == 3)
            setDisplayState (4);

        startTimer (captionStepMs);
    }
    else
    {
        showValueInside();
        startTimer (insideHoldMs);
    }
}

void InteractiveSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    {
        const juce::ScopedValueSetter<bool> byHand (changingByHand, true);
        juce::Slider::mouseWheelMove (e, wheel);
    }

    // A press in progress shows the value already; a disabled slider or one that ignores the
    // wheel has nothing to show.
    if (editing || dragging || ! isEnabled() || ! isScrollWheelEnabled())
        return;

    showValueAfterWheel();
}

void InteractiveSlider::showValueAfterWheel()
{
    // The readout of a click released at once: shown, held 2.5 s after the last wheel step,
    // then the name (or nothing) again.
    if (captionLabel == nullptr)
    {
        showValueInside();
        startTimer (insideHoldMs);
        return;
    }

    // Starts a readout when none runs or one is past the press stage (states 4 to 6); during
    // states 1 to 3 the running readout simply continues.
    if (displayState == 0 || displayState >= 4)
        startValueDisplay();    // in the hold this only restarts it

    released = true;

    if (displayState == 3)
        setDisplayState (4);

    startTimer (captionStepMs);
}

void InteractiveSlider::valueChanged()
{
    repaint();

    // A value from outside the window while the edit label is open (automation, a restored
    // project) stays when the entry closes without a typed value: it becomes what the entry
    // returns to. Only the user's own moves meanwhile are undone.
    if (editLabel != nullptr && ! changingByHand)
        editStartValue = getValue();

    if (! editing && captionLabel != nullptr && valueAlpha > 0.0f)
        setCaptionText (getTextFromValue (getValue()));
}

//==============================================================================
void InteractiveSlider::setDisplayState (int newState)
{
    displayState = newState;
    displayStateStartMs = sliderNowMs();
}

void InteractiveSlider::setCaptionAlpha (float alpha)
{
    if (captionLabel != nullptr)
        captionLabel->setAlpha (alpha);
}

void InteractiveSlider::setCaptionText (const juce::String& text)
{
    if (captionLabel != nullptr)
        captionLabel->setText (text, juce::dontSendNotification);
}

void InteractiveSlider::startValueDisplay()
{
    if (captionLabel == nullptr)
        return;

    // Restarts only the hold, and only when the value already shows fully; in any other state the
    // sequence starts over from the name fade.
    if (displayState == 4 && captionLabel->getAlpha() >= 0.99f && valueAlpha >= 0.99f)
    {
        // Pressed again during the hold: the value stays, and the hold keeps restarting while
        // the press lasts, so the timer keeps running.
        displayStateStartMs = sliderNowMs();
        startTimer (captionStepMs);
        return;
    }

    if (captionText.isNotEmpty())
        setCaptionText (captionText);

    setCaptionAlpha (1.0f);
    // Starting over: the name shows fully, the value is hidden, and released stays cleared until
    // mouseUp or a wheel step sets it.
    valueAlpha = 0.0f;
    released = false;
    setDisplayState (1);
    startTimer (captionStepMs);
}

void InteractiveSlider::showValueInside()
{
    stopTimer();
    insideFadeStarted = false;
    // Skips the fades: the value shows at once at full alpha, in the caption when there is one and
    // otherwise drawn by paint().
    valueAlpha = 1.0f;

    if (captionLabel != nullptr)
    {
        setCaptionText (getTextFromValue (getValue()));
        captionLabel->setVisible (true);
        setCaptionAlpha (1.0f);
    }

    repaint();
}

void InteractiveSlider::clearValueDisplay()
{
    valueAlpha = 0.0f;

    if (captionLabel != nullptr)
    {
        if (captionText.isNotEmpty())
            setCaptionText (captionText);

        setCaptionAlpha (1.0f);
        captionLabel->setVisible (true);
    }

    repaint();
}

void InteractiveSlider::timerCallback()
{
    // An open text entry halts any readout; the next press or wheel step starts it again.
    if (editing)
    {
        stopTimer();
        return;
    }

    if (captionLabel != nullptr)
        captionTimerStep();
    else
        insideTimerStep();
}

void InteractiveSlider::captionTimerStep()
{
    if (displayState == 0)
    {
        stopTimer();
        return;
    }

    const auto elapsed = sliderNowMs() - displayStateStartMs;

    // States are: 1 name fading out, 2 value fading in, 3 value held while pressed, 4 held after
    // release, 5 value fading out, 6 name fading in; 0 means idle.
    switch (displayState)
    {
        case 1:  fadeCaptionNameOut (elapsed); break;
        case 2:  fadeCaptionValueIn (elapsed); break;
        case 3:  holdCaptionValueWhilePressed(); break;
        case 4:  holdCaptionValueAfterRelease (elapsed); break;
        case 5:  fadeCaptionValueOut (elapsed); break;
        case 6:  fadeCaptionNameIn (elapsed); break;
        default: displayState = 0; stopTimer(); break;
    }

    followValueInCaption();
    repaint();
}

void InteractiveSlider::fadeCaptionNameOut (juce::uint32 elapsed)
{
    setCaptionAlpha (1.0f - fraction (elapsed, captionFadeOutMs));
    valueAlpha = 0.0f;

    if ((int) elapsed >= captionFadeOutMs)
    {
        // The text switches to the value only once the name is fully transparent, so the swap
        // cannot be seen.
        setCaptionText (getTextFromValue (getValue()));
        setCaptionAlpha (0.0f);
        setDisplayState (2);
    }
}

void InteractiveSlider::fadeCaptionValueIn (juce::uint32 elapsed)
{
    const auto a = fraction (elapsed, valueFadeInMs);
    setCaptionAlpha (a);
    valueAlpha = a;

    // When the fade-in ends, a release that already happened goes straight to the after-release
    // hold; otherwise the value holds while pressed.
    if ((int) elapsed >= valueFadeInMs)
        setDisplayState (released ? 4 : 3);
}

void InteractiveSlider::holdCaptionValueWhilePressed()
{
    setCaptionAlpha (1.0f);
    valueAlpha = 1.0f;

    if (released)
        setDisplayState (4);
}

void InteractiveSlider::holdCaptionValueAfterRelease (juce::uint32 elapsed)
{
    setCaptionAlpha (1.0f);
    valueAlpha = 1.0f;

    // A new drag restarts the hold.
    if (dragging)
        displayStateStartMs = sliderNowMs();
    else if ((int) elapsed >= valueHoldMs)
        setDisplayState (5);
}

void InteractiveSlider::fadeCaptionValueOut (juce::uint32 elapsed)
{
    const auto a = 1.0f - fraction (elapsed, valueFadeOutMs);
    setCaptionAlpha (a);
    valueAlpha = a;

    if ((int) elapsed >= valueFadeOutMs)
    {
        if (captionText.isNotEmpty())
            setCaptionText (captionText);

        setCaptionAlpha (0.0f);
        valueAlpha = 0.0f;
        setDisplayState (6);
    }
}

void InteractiveSlider::fadeCaptionNameIn (juce::uint32 elapsed)
{
    setCaptionAlpha (fraction (elapsed, captionFadeInMs));

    if ((int) elapsed >= captionFadeInMs)
    {
        displayState = 0;
        stopTimer();
    }
}

void InteractiveSlider::followValueInCaption()
{
    // Attachments move the slider without notification; the shown value follows them too.
    if (valueAlpha > 0.0f && captionLabel != nullptr)
    {
        const auto text = getTextFromValue (getValue());
        if (captionLabel->getText() != text)
            setCaptionText (text);
    }
}

void InteractiveSlider::insideTimerStep()
{
    // On the first step after the hold, the hold timer is replaced by the faster fade timer and
    // the fade clock starts; nothing changes on screen yet.
    if (! insideFadeStarted)
    {
        insideFadeStarted = true;
        insideFadeStartMs = sliderNowMs();
        startTimer (insideFadeStepMs);
        return;
    }

    const auto elapsed = sliderNowMs() - insideFadeStartMs;
    valueAlpha = 1.0f - fraction (elapsed, insideFadeMs);
    repaint();

    if ((int) elapsed >= insideFadeMs)
    {
        stopTimer();
        clearValueDisplay();
    }
}

//==============================================================================
void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    // Drawn only when drawValueInside is set, not while text is being typed, and while some of the
    // readout remains.
    if (! drawValueInside || editing || valueAlpha <= 0.0f)
        return;

    auto text = getTextFromValue (getValue());
    // A value that rounds to zero from below would show a minus sign; this removes it only for the
    // exact text -0.00.
    if (text == "-0.00")
        text = "0.00";

    const auto colour = findColour (juce::Slider::textBoxTextColourId);
    g.setColour (colour.withMultipliedAlpha (valueAlpha));
    g.setFont (getValueFont());
    // Fitted to one line in the area away from a rotary pointer (see getValueTextArea), squeezed
    // to fit rather than wrapped.
    g.drawFittedText (text, getValueTextArea(), juce::Justification::centred, 1);
}
