#pragma once

#include <juce_core/juce_core.h>

namespace tovrin::ui
{
/** The clock that every interface animation reads.

    Animations ask this clock instead of juce::Time directly so that tests can drive them
    through exact timelines: a ManualClock installed on the message thread replaces the real
    counters until it goes out of scope. Message thread only.
*/
struct UiClock
{
    /** JUCE's millisecond counter (wraps after ~49 days, like juce::Time's). */
    static juce::uint32 millisecondCounter();

    /** High-resolution milliseconds, for fades that want sub-millisecond steps. */
    static double highResolutionMs();

    /** Wall-clock milliseconds since 1970 (juce::Time::currentTimeMillis), for holds and
        fades timed against the calendar clock. */
    static juce::int64 wallClockMs();

    /** While alive, all three clocks report the time this clock was set or advanced to. */
    class ManualClock
    {
    public:
        explicit ManualClock (juce::uint32 startMs = 1000);
        ~ManualClock();

        void advance (double ms) noexcept     { nowMs += ms; }
        void set (double ms) noexcept         { nowMs = ms; }
        double now() const noexcept           { return nowMs; }

    private:
        double nowMs;
        ManualClock* previous;

        friend struct UiClock;
        JUCE_DECLARE_NON_COPYABLE (ManualClock)
    };
};
} // namespace tovrin::ui
