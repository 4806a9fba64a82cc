/*
 * Keeps a list of due times and calls, with one juce::Timer set for the soonest of them. Each tick
 * takes out what is due, sets the timer again, then runs the calls. Destruction or cancelAll stops
 * the timer and drops the list.
 */
#include "DeferredCalls.h"

#include <algorithm>
#include <limits>

namespace
{
    // Wrap-safe: the millisecond counter rolls over after about 49 days.
    bool isDue (juce::uint32 dueMs, juce::uint32 nowMs) noexcept
    {
        // The signed difference stays right across rollover: due 0xFFFFFFF0 and now 0x00000010
        // give 32, so the call is due.
        return static_cast<juce::int32> (nowMs - dueMs) >= 0;
    }
}

DeferredCalls::~DeferredCalls()
{
    cancelAll();
}

void DeferredCalls::callAfter (int delayMs, std::function<void()> call)
{
    // A negative delay counts as 0, and the sum may wrap, which isDue allows for.
    const auto due = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (juce::jmax (0, delayMs));
    pending.push_back ({ due, std::move (call) });
    scheduleNext();
}

void DeferredCalls::cancelAll()
{
    stopTimer();
    pending.clear();
}

void DeferredCalls::timerCallback()
{
    const auto now = juce::Time::getMillisecondCounter();
    std::vector<Pending> due;

    // Taken out before running: a call may queue another one.
    for (auto it = pending.begin(); it != pending.end();)
    {
        if (isDue (it->dueMs, now))
        {
            due.push_back (std::move (*it));
            it = pending.erase (it);
        }
        else
        {
            ++it;
        }
    }

    // The timer is set again before the calls run; a call that queues another sets it once more
    // through callAfter.
    scheduleNext();

    for (auto& entry : due)
        if (entry.call != nullptr)
            entry.call();
}

void DeferredCalls::scheduleNext()
{
    if (pending.empty())
    {
        stopTimer();
        return;
    }

    const auto now = juce::Time::getMillisecondCounter();
    auto soonest = std::numeric_limits<juce::int32>::max();

    for (const auto& entry : pending)
        soonest = std::min (soonest, static_cast<juce::int32> (entry.dueMs - now));

    // An overdue entry gives a negative gap, so the interval is raised to 1 ms and the entry runs
    // on the next tick.
    startTimer (juce::jmax (1, static_cast<int> (soonest)));
}
