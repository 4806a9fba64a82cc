/*
 * Checks the process-wide ticker that calls tick() on registered clients. Each test registers
 * RecordingClient or ForgetfulClient objects, runs one pass by calling timerCallback() directly
 * instead of waiting for the timer, and reads tick counts, call order and whether the ticker is
 * running. All tests share one ticker instance, so each test must end with no client registered;
 * SetUp refuses to start otherwise and TearDown checks it again. The cases cover duplicate adds,
 * registration order, clients added, removed or destroyed during a pass, and the timer stopping at
 * zero clients and restarting at 16 ms.
 */
#include "ui/TovUiTicker.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{
// Counts its ticks, can append itself to a shared log so a test can read call order, and runs
// onTick inside the pass so a test can add, remove or destroy clients while the pass is under way.
struct RecordingClient : TovUiTicker::Client
{
    explicit RecordingClient (std::vector<RecordingClient*>* logIn = nullptr) : log (logIn) {}
    // Unregisters on destruction, so a stack client going out of scope leaves the ticker empty for
    // TearDown.
    ~RecordingClient() override { TovUiTicker::getInstance().removeClient (this); }

    void tick() override
    {
        ++ticks;

        if (log != nullptr)
            log->push_back (this);

        // onTick runs after the count and the log entry, so a client that removes itself in onTick
        // still records its own tick.
        if (onTick)
            onTick();
    }

    int ticks = 0;
    // Not owned; null means no logging.
    std::vector<RecordingClient*>* log;
    std::function<void()> onTick;
};

// A client whose destructor forgets to unregister: the ticker must still never call it again.
struct ForgetfulClient : TovUiTicker::Client
{
    // The counter lives in the test, outside the client, so it can still be read after the client
    // is destroyed.
    explicit ForgetfulClient (int* counter) : ticks (counter) {}
    void tick() override { ++*ticks; }
    int* ticks;
};

class TovUiTickerTest : public ::testing::Test
{
protected:
    // All tests share this instance's client list, hence the empty checks around every test.
    TovUiTicker& ticker = TovUiTicker::getInstance();

    // ASSERT in SetUp stops the test before its body, so a client leaked by an earlier test fails
    // here instead of skewing this test's counts.
    void SetUp() override { ASSERT_EQ (ticker.getNumClients(), 0) << "a previous test left a client registered"; }
    void TearDown() override { EXPECT_EQ (ticker.getNumClients(), 0); }
};
} // namespace

TEST_F (TovUiTickerTest, SingleInstanceStartsIdle)
{
    EXPECT_EQ (&TovUiTicker::getInstance(), &ticker);
    EXPECT_FALSE (ticker.isRunning());
}

TEST_F (TovUiTickerTest, DoubleAddKeepsOneEntryAndOneRemoveStopsTheTimer)
{
    RecordingClient a;
    ticker.addClient (&a);
    ticker.addClient (&a);

    EXPECT_EQ (ticker.getNumClients(), 1);
    EXPECT_TRUE (ticker.isRunning());
    EXPECT_EQ (ticker.getIntervalMs(), 16);

    // Runs one pass synchronously; the 16 ms interval is only checked, never waited for.
    ticker.timerCallback();
    EXPECT_EQ (a.ticks, 1) << "a client registered twice is ticked once per pass";

    ticker.removeClient (&a);
    EXPECT_EQ (ticker.getNumClients(), 0);
    EXPECT_FALSE (ticker.isRunning());
}

TEST_F (TovUiTickerTest, ClientsAreTickedInRegistrationOrder)
{
    std::vector<RecordingClient*> log;
    RecordingClient a (&log), b (&log), c (&log);
    ticker.addClient (&b);
    ticker.addClient (&a);
    ticker.addClient (&c);
    // Re-adding b does not move it to the end: order follows first registration, so the log reads
    // b, a, c.
    ticker.addClient (&b);

    ticker.timerCallback();
    EXPECT_EQ (log, (std::vector<RecordingClient*> { &b, &a, &c }));
}

TEST_F (TovUiTickerTest, ClientRemovedDuringAPassIsSkippedButLaterOnesStillTick)
{
    RecordingClient a, b, c;
    // a is ticked first and removes b before b's turn, so b gets no tick in this pass while c,
    // after it, still does.
    a.onTick = [&] { ticker.removeClient (&b); };

    for (auto* client : { &a, &b, &c })
        ticker.addClient (client);

    ticker.timerCallback();
    EXPECT_EQ (a.ticks, 1);
    EXPECT_EQ (b.ticks, 0);
    EXPECT_EQ (c.ticks, 1);
    EXPECT_FALSE (ticker.isRegistered (&b));
}

TEST_F (TovUiTickerTest, ClientAddedDuringAPassFirstTicksInTheNextPass)
{
    RecordingClient a, d;
    // d is registered during the pass but that pass does not reach it; the second pass ticks both,
    // leaving a at 2 and d at 1.
    a.onTick = [&] { ticker.addClient (&d); };
    ticker.addClient (&a);

    ticker.timerCallback();
    EXPECT_EQ (d.ticks, 0);
    EXPECT_TRUE (ticker.isRegistered (&d));

    ticker.timerCallback();
    EXPECT_EQ (d.ticks, 1);
    EXPECT_EQ (a.ticks, 2);
}

TEST_F (TovUiTickerTest, LastClientRemovingItselfStopsTheTimerAndALaterAddRestartsIt)
{
    RecordingClient a, later;
    // Removing the last client from inside its own tick stops the timer straight away, and a later
    // add starts it again at 16 ms.
    a.onTick = [&] { ticker.removeClient (&a); };
    ticker.addClient (&a);

    ticker.timerCallback();
    EXPECT_EQ (a.ticks, 1);
    EXPECT_FALSE (ticker.isRunning());

    ticker.addClient (&later);
    EXPECT_TRUE (ticker.isRunning());
    EXPECT_EQ (ticker.getIntervalMs(), 16);
    ticker.removeClient (&later);
}

TEST_F (TovUiTickerTest, RemovingAnUnknownClientIsHarmless)
{
    RecordingClient a, stranger;
    ticker.addClient (&a);
    // Removing a client that was never added, or nullptr, leaves a's entry and the timer
    // untouched; removing the stranger again once the list is empty must be harmless as well.
    ticker.removeClient (&stranger);
    ticker.removeClient (nullptr);

    EXPECT_EQ (ticker.getNumClients(), 1);
    EXPECT_TRUE (ticker.isRunning());

    ticker.removeClient (&a);
    ticker.removeClient (&stranger);
    EXPECT_FALSE (ticker.isRunning());
}

TEST_F (TovUiTickerTest, DestroyedClientsAreNeverTickedAgain)
{
    RecordingClient survivor;
    int forgetfulTicks = 0;

    // polite unregisters itself when destroyed and forgetful does not, yet after both resets the
    // count must be 1 and forgetfulTicks must stay at 1.
    auto polite = std::make_unique<RecordingClient>();
    auto forgetful = std::make_unique<ForgetfulClient> (&forgetfulTicks);

    ticker.addClient (polite.get());
    ticker.addClient (forgetful.get());
    ticker.addClient (&survivor);
    ticker.timerCallback();
    EXPECT_EQ (forgetfulTicks, 1);

    polite.reset();
    forgetful.reset();

    EXPECT_EQ (ticker.getNumClients(), 1);
    ticker.timerCallback();
    EXPECT_EQ (forgetfulTicks, 1);
    EXPECT_EQ (survivor.ticks, 2);

    ticker.removeClient (&survivor);
}

TEST_F (TovUiTickerTest, ClientDestroyedByAnEarlierClientDuringAPassIsSkipped)
{
    int victimTicks = 0;
    RecordingClient killer, after;
    auto victim = std::make_unique<ForgetfulClient> (&victimTicks);

    // killer is ticked before victim and destroys it mid-pass; the pass must skip victim, leaving
    // 0 ticks, and still reach after.
    killer.onTick = [&] { victim.reset(); };
    ticker.addClient (&killer);
    ticker.addClient (victim.get());
    ticker.addClient (&after);

    ticker.timerCallback();
    EXPECT_EQ (victimTicks, 0);
    EXPECT_EQ (after.ticks, 1);

    ticker.removeClient (&killer);
    ticker.removeClient (&after);
}
