#include "ui/TovUiTicker.h"

namespace
{
    // Lets a client that dies during static destruction skip an already destroyed ticker.
    TovUiTicker* liveTicker = nullptr;
}

TovUiTicker::Client::~Client()
{
    if (liveTicker != nullptr)
        liveTicker->removeClient (this);
}

TovUiTicker& TovUiTicker::getInstance()
{
    static TovUiTicker instance;
    return instance;
}

TovUiTicker::TovUiTicker()
{
    liveTicker = this;
}

TovUiTicker::~TovUiTicker()
{
    stopTimer();
    liveTicker = nullptr;
}

void TovUiTicker::addClient (Client* client)
{
    if (client == nullptr)
        return;

    clients.addIfNotAlreadyThere (client);

    if (! isTimerRunning())
        startTimer (tickIntervalMs);
}

void TovUiTicker::removeClient (Client* client)
{
    clients.removeFirstMatchingValue (client);

    if (clients.isEmpty())
        stopTimer();
}

void TovUiTicker::timerCallback()
{
    // Clients add and remove themselves (and each other) from inside tick, so walk a
    // snapshot and tick only those still registered when their turn comes.
    const auto snapshot = clients;

    for (auto* client : snapshot)
        if (client != nullptr && clients.contains (client))
            client->tick();
}
