/*
 * Runs one hover fade per owner. start() records the starting value and time and registers the
 * owner once with the shared ticker, and advance() eases towards the target on each tick. The
 * owner is unregistered when the fade ends, or on stop() or reset().
 */
#include "ui/HoverAnimation.h"
#include "ui/UiClock.h"

float smoothstep01 (float t) noexcept
{
    const auto c = juce::jlimit (0.0f, 1.0f, t);
    return c * c * (3.0f - 2.0f * c);
}

void HoverAnimation::start (float target, TovUiTicker::Client& client)
{
    hoverFrom = hover;
    hoverTarget = target;
    hoverStartMs = tovrin::ui::UiClock::millisecondCounter();

    if (! tickerRegistered)
    {
        tickerRegistered = true;
        TovUiTicker::getInstance().addClient (&client);
    }
}

bool HoverAnimation::advance (TovUiTicker::Client& client)
{
    if (! tickerRegistered)
        return false;

    // Elapsed time over 250 ms gives t; for example, 125 ms gives t = 0.5, smoothstep 0.5 is also
    // 0.5, so the value is halfway.
    const auto elapsed = (double) (juce::uint32) (tovrin::ui::UiClock::millisecondCounter() - hoverStartMs);
    const auto t = (float) juce::jlimit (0.0, 1.0, elapsed / durationMs);
    hover = hoverFrom + (hoverTarget - hoverFrom) * smoothstep01 (t);

    if (t >= 1.0f)
    {
        hover = hoverTarget;
        stop (client);
    }

    return true;
}

void HoverAnimation::stop (TovUiTicker::Client& client)
{
    tickerRegistered = false;
    TovUiTicker::getInstance().removeClient (&client);
}

void HoverAnimation::reset (TovUiTicker::Client& client)
{
    hover = hoverFrom = hoverTarget = 0.0f;
    stop (client);
}
