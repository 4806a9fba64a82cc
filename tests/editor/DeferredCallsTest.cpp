#include <gtest/gtest.h>

#include "editor/DeferredCalls.h"
#include "tests/editor/HostGestureLog.h"

#include <memory>
#include <vector>

namespace
{
/** Runs the message loop until `done` holds or two seconds pass (a loaded machine is slow). */
template <typename Done>
void runUntil (Done done)
{
    for (int waited = 0; waited < 2000 && ! done(); waited += 10)
        runMessageLoop (10);
}
}

TEST (DeferredCalls, RunInTheOrderTheyFallDueAndQueuedFromACallToo)
{
    DeferredCalls calls;
    std::vector<int> order;

    calls.callAfter (40, [&] { order.push_back (2); });
    calls.callAfter (1, [&]
    {
        order.push_back (1);
        calls.callAfter (1, [&] { order.push_back (3); });
    });

    EXPECT_TRUE (order.empty()) << "nothing runs before the message loop does";
    runUntil ([&] { return order.size() == 3; });

    EXPECT_EQ (order, (std::vector<int> { 1, 3, 2 }));
    EXPECT_FALSE (calls.hasPending());
}

TEST (DeferredCalls, NothingRunsOnceTheOwnerIsGoneOrHasCancelled)
{
    int ran = 0;
    auto owned = std::make_unique<DeferredCalls>();
    owned->callAfter (1, [&] { ++ran; });
    owned.reset();

    DeferredCalls cancelled;
    cancelled.callAfter (1, [&] { ++ran; });
    cancelled.cancelAll();

    // A witness proves the loop ran long enough for the 1 ms calls to have fallen due.
    DeferredCalls witness;
    bool witnessRan = false;
    witness.callAfter (5, [&] { witnessRan = true; });
    runUntil ([&] { return witnessRan; });

    ASSERT_TRUE (witnessRan);
    EXPECT_EQ (ran, 0);
    EXPECT_FALSE (cancelled.hasPending());
}
