#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <vector>

/** Calls made a little later on the message thread, owned by the component that asks for them.

    juce::Timer::callAfterDelay leaves its call pending when the window closes first; the call
    then outlives everything it was for. Calls queued here go with their owner: destroying it
    (or calling cancelAll) drops whatever has not run yet. Message thread only. */
class DeferredCalls : private juce::Timer
{
public:
    DeferredCalls() = default;
    ~DeferredCalls() override;

    /** Runs `call` after at least `delayMs` milliseconds, unless cancelled first. A call may queue
        further calls; it must not destroy this object's owner. */
    void callAfter (int delayMs, std::function<void()> call);

    void cancelAll();
    bool hasPending() const noexcept { return ! pending.empty(); }

private:
    struct Pending
    {
        juce::uint32 dueMs = 0;
        std::function<void()> call;
    };

    void timerCallback() override;
    void scheduleNext();

    std::vector<Pending> pending;

    JUCE_DECLARE_NON_COPYABLE (DeferredCalls)
};
