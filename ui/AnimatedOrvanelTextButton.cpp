/*
 * Fades a toggle button's fill and text toward the pair its toggle and hover state call for. On
 * each tick, updateTargetColours first checks whether that pair changed. If it did, a new fade
 * starts from the colours now showing. The fade then blends from start to target over 250 ms and
 * repaints.
 */
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/HoverAnimation.h"
#include "ui/UiClock.h"

AnimatedOrvanelTextButton::AnimatedOrvanelTextButton (const juce::String& name)
    : juce::TextButton (name)
{
    const auto pair = wantedColours();
    currentFill = targetFill = startFill = pair.fill;
    currentText = targetText = startText = pair.text;

    // Paired with removeClient in the destructor, so the button is on the ticker for exactly its
    // lifetime.
    TovUiTicker::getInstance().addClient (this);
}

AnimatedOrvanelTextButton::~AnimatedOrvanelTextButton()
{
    TovUiTicker::getInstance().removeClient (this);
}

AnimatedOrvanelTextButton::ColourPair AnimatedOrvanelTextButton::wantedColours() const
{
    // A held-down button counts as hovered, so it keeps its hover pair while pressed even if the
    // pointer is dragged off.
    const auto hovered = isMouseOver (true) || getState() == buttonDown;
    const auto on = getToggleState();

    if (hovered)
        return on ? hoverOnColours : hoverOffColours;

    return on ? onColours : offColours;
}

void AnimatedOrvanelTextButton::setColours (juce::Colour onText, juce::Colour onFill,
                                            juce::Colour offText, juce::Colour offFill)
{
    onColours = { onText, onFill };
    offColours = { offText, offFill };

    // Only the normal pair is taken here, with no hover check; if the pointer is over the button,
    // the next tick finds the hover pair differs from this target and fades into it.
    const auto pair = getToggleState() ? onColours : offColours;
    currentFill = targetFill = startFill = pair.fill;
    currentText = targetText = startText = pair.text;
    fading = false;
    repaint();
}

void AnimatedOrvanelTextButton::setHoverColours (juce::Colour hoverOnText, juce::Colour hoverOnFill,
                                                 juce::Colour hoverOffText, juce::Colour hoverOffFill)
{
    hoverOnColours = { hoverOnText, hoverOnFill };
    hoverOffColours = { hoverOffText, hoverOffFill };
    updateTargetColours();
    repaint();
}

void AnimatedOrvanelTextButton::setFontHeight (float height)
{
    fontHeight = height;
    repaint();
}

void AnimatedOrvanelTextButton::updateTargetColours()
{
    const auto pair = wantedColours();

    // A fade restarts only when the target changes, and it starts from the colours on screen, so
    // leaving a button halfway through its fade reverses smoothly instead of jumping.
    if (pair.fill != targetFill || pair.text != targetText)
    {
        startFill = currentFill;
        startText = currentText;
        targetFill = pair.fill;
        targetText = pair.text;
        fadeStartMs = tovrin::ui::UiClock::millisecondCounter();
        fading = true;
    }
}

void AnimatedOrvanelTextButton::tick()
{
    updateTargetColours();

    if (! fading)
        return;

    // Casting the difference to uint32 keeps elapsed small across a counter wrap; at 125 ms t is
    // 0.5, and at 300 ms it clamps to 1 and the fade ends on the exact target.
    const auto elapsed = (double) (juce::uint32) (tovrin::ui::UiClock::millisecondCounter() - fadeStartMs);
    const auto t = (float) juce::jlimit (0.0, 1.0, elapsed / 250.0);

    if (t >= 1.0f)
    {
        currentFill = targetFill;
        currentText = targetText;
        fading = false;
    }
    else
    {
        const auto s = smoothstep01 (t);
        currentFill = startFill.interpolatedWith (targetFill, s);
        currentText = startText.interpolatedWith (targetText, s);
    }

    repaint();
}

void AnimatedOrvanelTextButton::mouseDown (const juce::MouseEvent& e)
{
    // A right press calls onRightClick and skips the base handler, so it never clicks or toggles
    // the button; mouseDrag and mouseUp ask the same filter before passing events on.
    if (rightPress.startPress (e))
    {
        if (onRightClick)
            onRightClick (e);

        return;
    }

    juce::Button::mouseDown (e);
}

void AnimatedOrvanelTextButton::mouseDrag (const juce::MouseEvent& e)
{
    if (rightPress.ignoresDrag())
        return;

    juce::Button::mouseDrag (e);
}

void AnimatedOrvanelTextButton::mouseUp (const juce::MouseEvent& e)
{
    if (rightPress.endPress (*this))
        return;

    juce::Button::mouseUp (e);
}
