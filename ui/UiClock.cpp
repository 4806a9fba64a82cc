/*
 * Routes all three UI clocks through the installed ManualClock, if any. Manual clocks nest as a
 * stack: each restores the one it replaced when destroyed, so they must be destroyed in reverse
 * order of creation.
 */
#include "ui/UiClock.h"

namespace tovrin::ui
{
namespace
{
    UiClock::ManualClock* installedClock = nullptr;
}

UiClock::ManualClock::ManualClock (juce::uint32 startMs)
    : nowMs ((double) startMs), previous (installedClock)
{
    installedClock = this;
}

UiClock::ManualClock::~ManualClock()
{
    installedClock = previous;
}

juce::uint32 UiClock::millisecondCounter()
{
    if (installedClock != nullptr)
        return (juce::uint32) (juce::int64) installedClock->nowMs;

    return juce::Time::getMillisecondCounter();
}

double UiClock::highResolutionMs()
{
    if (installedClock != nullptr)
        return installedClock->nowMs;

    return juce::Time::getMillisecondCounterHiRes();
}
juce::int64 UiClock::wallClockMs()
{
    if (installedClock != nullptr)
        return (juce::int64) installedClock->nowMs;

    return juce::Time::currentTimeMillis();
}
} // namespace tovrin::ui
