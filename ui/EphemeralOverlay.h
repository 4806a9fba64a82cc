#pragma once

#include "ui/RoundedCorners.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A click-through rounded veil that fades in and out on its own 16 ms timer: held veils over
    a state (bypass, a dimmed control) and short flashes that confirm an action.

    Time advances a fixed 1/60 s per tick rather than by measured time, so a fade always takes
    the same number of frames even when the message thread is busy. Message thread only.
*/
class EphemeralOverlay : public juce::Component,
                         public juce::Timer
{
public:
    enum FadeMode { flashMode = 0, holdMode = 1, fadeOutMode = 2 };

    static constexpr int timerIntervalMs = 16;
    static constexpr float secondsPerTick = 1.0f / 60.0f;

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    void setFillColour (juce::Colour colour);
    /** Paints as a raised panel from now on (when all four corners are rounded). */
    void setRaisedPanelStyle();
    /** Same radius on all corners; square corners when radius <= 0. */
    void setCornerRadius (float radius);
    void setCornerStyle (float radius, bool topLeft, bool topRight, bool bottomLeft, bool bottomRight);

    /** Fades in to target (clamped to 0..1) over 250 ms and stays; a repeated call with the
        same target while visible is ignored. */
    void fadeIn (float target);
    /** Fades out over 250 ms and hides; hides at once when already (nearly) invisible. */
    void fadeOut();
    /** count pulses (at least one): fade in to target, fade out, from alpha 0. The caller
        positions the overlay first. */
    void flash (float target, int fadeInMs, int fadeOutMs, int count);

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    int getFadeMode() const noexcept            { return fadeMode; }
    float getTargetAlpha() const noexcept       { return targetAlpha; }
    bool isFadingOut() const noexcept           { return fadingOut; }
    int getFlashesLeft() const noexcept         { return flashesLeft; }
    const CornerStyle& getCornerStyle() const noexcept { return corners; }
    bool usesRaisedPanel() const noexcept       { return useRaisedPanel; }

private:
    void setOverlayAlpha (float alpha);

    int fadeMode = flashMode;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float targetAlpha = 0.2f;
    float startAlpha = 0.0f;
    float elapsedSeconds = 0.0f;
    bool fadingOut = false;
    int flashesLeft = 0;
    CornerStyle corners;
    bool useRaisedPanel = false;
    juce::Colour fillColour { 0x33FFFFFF };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
