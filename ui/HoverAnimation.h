#pragma once

#include "ui/TovUiTicker.h"

/** The 250 ms smoothstep hover fade that bar buttons and similar widgets run on the shared
    ticker. The owner forwards its tick to advance() and repaints when it returns true.
    Message thread only.
*/
class HoverAnimation
{
public:
    static constexpr double durationMs = 250.0;

    /** Fades from the current value to target; restarts from the current value when a fade
        is running. Registers client with the ticker if it is not registered yet. */
    void start (float target, TovUiTicker::Client& client);

    /** One ticker step: returns false when no fade runs (nothing to repaint). Unregisters the
        client when the fade is complete. */
    bool advance (TovUiTicker::Client& client);

    /** Unregisters the client; owners call it from their destructor. */
    void stop (TovUiTicker::Client& client);

    /** Drops to 0 at once, without a fade, and unregisters the client. */
    void reset (TovUiTicker::Client& client);

    float getValue() const noexcept        { return hover; }
    float getTarget() const noexcept       { return hoverTarget; }
    bool isRunning() const noexcept        { return tickerRegistered; }

private:
    float hover = 0.0f;
    float hoverFrom = 0.0f;
    float hoverTarget = 0.0f;
    juce::uint32 hoverStartMs = 0;
    bool tickerRegistered = false;
};

/** Smoothstep S(t) = 3c^2 - 2c^3 with c = clamp(t, 0, 1). */
float smoothstep01 (float t) noexcept;

/** A button whose hover highlight fades; look-and-feels draw its current amount. */
struct AnimatedHoverButton
{
    virtual ~AnimatedHoverButton() = default;
    virtual float getAnimatedHover() const noexcept = 0;
};
