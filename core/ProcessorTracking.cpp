#include "core/OrvanelAudioProcessor.h"

#include "engine/SignalChain.h"

// How the processor carries the slots' change notifications to the editor: as change messages
// on the message thread. Slot changes arrive on whichever thread made them, the audio thread
// included under host automation, so nothing on that path allocates or locks.

//==============================================================================
void OrvanelAudioProcessor::slotStateApplied()
{
    chain->syncLfoRates();
    setLatencySamples (0);
}

void OrvanelAudioProcessor::slotsChanged() noexcept
{
    // Off the message thread the poller delivers it: posting a message allocates and locks.
    // (JUCE's own message-thread test takes a mutex, hence the thread id kept here.)
    bool expected = false;
    if (uiUpdatePending.compare_exchange_strong (expected, true)
        && juce::Thread::getCurrentThreadId() == messageThreadId.load())
        triggerAsyncUpdate();
}

void OrvanelAudioProcessor::noteMessageThread() noexcept
{
    messageThreadId = juce::Thread::getCurrentThreadId();
}

void OrvanelAudioProcessor::handleAsyncUpdate()
{
    noteMessageThread();
    setLatencySamples (0);

    if (uiUpdatePending.exchange (false))
        sendChangeMessage();
}

void OrvanelAudioProcessor::NotificationPoller::timerCallback()
{
    owner.noteMessageThread();
    if (owner.uiUpdatePending.load())
        owner.triggerAsyncUpdate();

    // The host changes the buses between releasing and preparing again, on a thread of its
    // own; the chain's flag follows at prepare (and at every block), and the window hears of
    // it here, from the message thread.
    const auto mono = owner.isMonoLayout();
    if (mono != monoLayoutTold)
    {
        monoLayoutTold = mono;
        owner.sendChangeMessage();
    }

    // Swirl reaches the tail from any thread (automation included); the host hears of a new
    // tail here, on the message thread. JUCE's VST 3 client reports it as a latency change
    // (cmake/patches), after which hosts read the tail again.
    if (owner.hostTail.takeChange())
        owner.updateHostDisplay (ChangeDetails().withLatencyChanged (true));
}
