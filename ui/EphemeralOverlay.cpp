/*
 * Draws a tinted or raised-panel rectangle and animates its alpha from a timer. fadeIn ramps to a
 * target and holds there, fadeOut ramps to zero and hides, and flash repeats a rise and fall. All
 * three reset the start alpha, elapsed time and fadingOut flag that timerCallback advances each
 * tick. It never takes mouse clicks.
 */
#include "ui/EphemeralOverlay.h"
#include "ui/SoftPanel.h"

EphemeralOverlay::EphemeralOverlay()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::setFillColour (juce::Colour colour)
{
    fillColour = colour;
    repaint();
}

void EphemeralOverlay::setRaisedPanelStyle()
{
    useRaisedPanel = true;
    repaint();
}

void EphemeralOverlay::setCornerRadius (float radius)
{
    corners = CornerStyle::uniform (radius);
    repaint();
}

void EphemeralOverlay::setCornerStyle (float radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight)
{
    corners = { radius, topLeft, topRight, bottomLeft, bottomRight };
    repaint();
}

void EphemeralOverlay::setOverlayAlpha (float alpha)
{
    // Component::setAlpha stores a byte and notifies only when the byte changes.
    setAlpha (juce::jlimit (0.0f, 1.0f, alpha));
}

void EphemeralOverlay::fadeIn (float target)
{
    // A repeated fadeIn to the same target while the overlay is visible and holding is ignored, so
    // repeated calls do not restart the ramp.
    if (isVisible() && fadeMode == holdMode && target == targetAlpha)
        return;

    fadeMode = holdMode;
    fadeInMs = 250;
    targetAlpha = juce::jlimit (0.0f, 1.0f, target);
    // The ramp starts from the current alpha, so a fade-in begun during a fade-out continues from
    // where it is without a jump.
    startAlpha = getAlpha();
    elapsedSeconds = 0.0f;
    fadingOut = false;

    setVisible (true);
    toFront (false);
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::fadeOut()
{
    fadeOutMs = 250;
    startAlpha = getAlpha();

    // An overlay that is hidden or nearly transparent is hidden at once instead of timing a fade
    // from almost zero.
    if (! isVisible() || startAlpha <= 0.001f)
    {
        stopTimer();
        setOverlayAlpha (0.0f);
        setVisible (false);
        return;
    }

    fadeMode = fadeOutMode;
    elapsedSeconds = 0.0f;
    fadingOut = true;
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::flash (float target, int inMs, int outMs, int count)
{
    fadeMode = flashMode;
    fadeInMs = inMs;
    fadeOutMs = outMs;
    targetAlpha = target;
    startAlpha = 0.0f;
    elapsedSeconds = 0.0f;
    fadingOut = false;
    flashesLeft = count;

    setOverlayAlpha (0.0f);
    setVisible (true);
    toFront (false);
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::timerCallback()
{
    elapsedSeconds += secondsPerTick;

    if (! fadingOut)
    {
        // t is elapsed time over the ramp length, with a floor of 1 ms that avoids dividing by
        // zero. For fadeIn it reaches 1 after 0.25 s.
        const auto t = juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (fadeInMs, 1) / 1000.0f));
        setOverlayAlpha (startAlpha + (targetAlpha - startAlpha) * t);

        if (t >= 1.0f)
        {
            if (fadeMode == flashMode)
            {
                startAlpha = targetAlpha;
                fadingOut = true;
                elapsedSeconds = 0.0f;
            }
            else
            {
                stopTimer();
            }
        }
    }
    else
    {
        const auto t = juce::jlimit (0.0f, 1.0f, elapsedSeconds / ((float) juce::jmax (fadeOutMs, 1) / 1000.0f));
        setOverlayAlpha ((1.0f - t) * startAlpha);

        if (t >= 1.0f)
        {
            // The count is checked after the decrement. flash with count 3 runs three cycles, and
            // a count of 0 or less still runs one.
            --flashesLeft;

            if (fadeMode == flashMode && flashesLeft > 0)
            {
                elapsedSeconds = 0.0f;
                fadingOut = false;
                startAlpha = 0.0f;
                setOverlayAlpha (0.0f);
                setVisible (true);
            }
            else
            {
                stopTimer();
                setVisible (false);
            }
        }
    }

    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();

    // The raised panel is used only when every corner is rounded with a positive radius; otherwise
    // the flat fill honours the chosen corners.
    if (useRaisedPanel && corners.radius > 0.0f && corners.allRounded())
    {
        auto style = PanelStyle::defaultStyle();
        style.cornerRadius = corners.radius;
        drawRaisedPanel (g, bounds, style);
        return;
    }

    g.setColour (fillColour);
    fillCornerRect (g, bounds, corners);
}
