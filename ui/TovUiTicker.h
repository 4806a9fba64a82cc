#pragma once

#include <juce_events/juce_events.h>

/** The one 16 ms animation clock that the interface's small animations share.

    Widgets with something to animate register a Client; the ticker calls every registered
    client on the message thread and runs no timer at all while nobody is registered.
    The ticker never owns its clients. Message thread only.
*/
class TovUiTicker final : private juce::Timer
{
public:
    struct Client
    {
        /** Unregisters the client, so a client destroyed while registered is never ticked
            again, even when its own destructor forgot to remove it. */
        virtual ~Client();
        virtual void tick() = 0;
    };

    static constexpr int tickIntervalMs = 16;

    static TovUiTicker& getInstance();

    /** Appends the client unless it is already registered; starts the timer if needed. */
    void addClient (Client* client);

    /** Removes the client if registered; stops the timer once nobody is left. */
    void removeClient (Client* client);

    /** One pass over the clients; the 16 ms timer calls it, tests may call it directly. */
    void timerCallback() override;

    bool isRegistered (const Client* client) const    { return clients.contains (const_cast<Client*> (client)); }
    int getNumClients() const noexcept                 { return clients.size(); }
    bool isRunning() const noexcept                    { return isTimerRunning(); }
    int getIntervalMs() const noexcept                 { return getTimerInterval(); }

    ~TovUiTicker() override;

private:
    TovUiTicker();

    juce::Array<Client*> clients;

    JUCE_DECLARE_NON_COPYABLE (TovUiTicker)
};
