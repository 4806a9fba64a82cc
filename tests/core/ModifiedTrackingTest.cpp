/*
 * Checks how the processor marks a slot's parameters as modified against a baseline, when it tells
 * listeners, and how timed windows hold marks back. Tests move parameters with set, read one bit
 * per parameter through getModifiedMask, and count notifications through getStateChangeCounter,
 * relative to the value taken at construction. useFakeClock lets the tests place fakeNow freely,
 * including across the 32-bit wrap. Change messages are delivered by hand through
 * deliverPendingUpdate, or by running the message loop when a change comes from another thread.
 */
#include "SlotTestSupport.h"
#include "engine/SignalChain.h"

#include <thread>

using namespace slottest;

namespace
{
    struct ChangeCounter : juce::ChangeListener
    {
        int messages = 0;
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++messages; }
    };

    /** Runs what the message loop would run for the processor's pending update. */
    void deliverPendingUpdate (OrvanelAudioProcessor& p)
    {
        // Runs the pending async update at once, then delivers any queued change-broadcaster
        // messages.
        p.handleUpdateNowIfNeeded();
        p.dispatchPendingMessages();
    }
}

class ModifiedTracking : public ::testing::Test
{
protected:
    void SetUp() override { useFakeClock (p); }

    int notifications() const { return p.getStateChangeCounter() - counterAtStart; }

    OrvanelAudioProcessor p;
    // This member is declared after p, so it captures the counter once construction has finished.
    int counterAtStart = p.getStateChangeCounter();
};

TEST_F (ModifiedTracking, MarksFollowTheKnobs)
{
    set (p, "bypassOn", 1.0f);  // belongs to no slot
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    EXPECT_EQ (notifications(), 0);

    set (p, "mix", 0.5f);
    // The bit numbers are positions among the slot ids that follow bypassOn: levelOne is 13 and
    // mix is 29. A notification fires only when the mask turns from zero to nonzero or back. That
    // gives 1 after mix and 2 once levelOne returns to 0, with nothing for marks added or removed
    // in between.
    EXPECT_EQ (p.getModifiedMask (0), std::uint64_t (1) << 29);
    EXPECT_EQ (notifications(), 1);

    set (p, "levelOne", 3.0f);
    EXPECT_EQ (p.getModifiedMask (0), (std::uint64_t (1) << 29) | (std::uint64_t (1) << 13));
    EXPECT_EQ (notifications(), 1);

    set (p, "mix", 1.0f);
    EXPECT_EQ (notifications(), 1);
    set (p, "levelOne", 0.0f);
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    EXPECT_EQ (notifications(), 2);
    EXPECT_EQ (p.getModifiedMask (1), 0u);
}

TEST_F (ModifiedTracking, MovesBelowDisplayResolutionMarkNothing)
{
    set (p, "levelOne", 0.001f);  // on the 0.01 dB interval this stays 0.00
    set (p, "hpf", 9.0f);         // both "Off"
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    EXPECT_EQ (notifications(), 0);

    // 10 is the first value that no longer displays as "Off", so it marks.
    set (p, "hpf", 10.0f);
    EXPECT_NE (p.getModifiedMask (0), 0u);
}

TEST_F (ModifiedTracking, SuppressionWindows)
{
    // A later request can lengthen the window but never pull its deadline earlier. At +200 ms the
    // 250 ms window still runs, and at +251 it is over.
    p.suppressModifiedTracking (250);
    p.suppressModifiedTracking (80);   // never shortens the running window
    fakeNow += 200;
    EXPECT_TRUE (p.getSlots().isModifiedTrackingSuppressed());

    // The engine still follows the change; only the mark is held back.
    set (p, "waveformTwo", 3.0f);
    EXPECT_EQ (p.getSignalChain().getEngine (1).getSelectedWaveform(), 3);
    EXPECT_EQ (p.getModifiedMask (0), 0u);

    fakeNow += 51;
    EXPECT_FALSE (p.getSlots().isModifiedTrackingSuppressed());
    set (p, "waveformTwo", 4.0f);
    EXPECT_EQ (p.getSignalChain().getEngine (1).getSelectedWaveform(), 4);
    EXPECT_EQ (p.getModifiedMask (0), std::uint64_t (1) << 17);

    p.suppressModifiedTracking (0);
    EXPECT_FALSE (p.getSlots().isModifiedTrackingSuppressed());
}

TEST_F (ModifiedTracking, WindowsAcrossTheCounterWrap)
{
    struct Case { juce::uint32 start; int window; juce::uint32 later; bool suppressed; };
    const Case cases[] {
        { 0xFFFFFFF0u, 250, 0xFFFFFFF0u + 100, true },   // the deadline lies past the wrap
        { 0xFFFFFFF0u, 250, 0x00000010u, true },
        { 0xFFFFFFF0u, 250, 0x000000F0u, false },
        { 0xFFFFFF00u, 50,  0x00000100u, false },        // the counter wrapped past the deadline
        { 0xFFFFFFFFu, 1,   0x00000000u, true },
        { 1000u, 250, 1000u + 0x80000000u, false },      // a window taken weeks ago stays over
    };

    for (const auto& c : cases)
    {
        OrvanelAudioProcessor q;
        useFakeClock (q);
        fakeNow = c.start;
        q.suppressModifiedTracking (c.window);
        fakeNow = c.later;
        EXPECT_EQ (q.getSlots().isModifiedTrackingSuppressed(), c.suppressed) << c.start << " +" << c.window << " at " << c.later;

        // A mark appears exactly when no window holds it back.
        set (q, "mix", 0.5f);
        EXPECT_EQ (q.getModifiedMask (0) != 0, ! c.suppressed);
    }
}

TEST_F (ModifiedTracking, AnExpiredWindowIsRetired)
{
    fakeNow = 1000;
    p.suppressModifiedTracking (250);
    fakeNow = 2000;
    // 1000 + 0xFFFFFF00 wraps to 744, which is before the old deadline of 1250. A kept deadline
    // would therefore read as a running window here.
    set (p, "mix", 0.5f);  // the first change after the window retires its deadline
    EXPECT_EQ (p.getSlots().getTrackingDeadlineMs(), 0u);

    fakeNow = 1000u + 0xFFFFFF00u;  // the counter comes round to just before the old deadline
    EXPECT_FALSE (p.getSlots().isModifiedTrackingSuppressed());
}

TEST_F (ModifiedTracking, NoBaselineNoMarks)
{
    // Without a baseline, neither a change nor a refresh marks anything or bumps the counter,
    // until ensureSlotBaseline supplies one.
    p.setSlotInfo (0, "x/y", 0, false, {});
    const auto counter = p.getStateChangeCounter();
    set (p, "mix", 0.2f);
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    p.getSlots().refreshModifiedMask (0);
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    EXPECT_EQ (p.getStateChangeCounter(), counter);

    p.getSlots().ensureSlotBaseline (0);
    EXPECT_TRUE (p.hasSlotBaseline (0));
    set (p, "mix", 0.3f);
    EXPECT_NE (p.getModifiedMask (0), 0u);
}

TEST_F (ModifiedTracking, RefreshAndPresetLoads)
{
    p.suppressModifiedTracking (250);
    set (p, "sat", 0.4f);
    EXPECT_EQ (p.getModifiedMask (0), 0u);

    // A refresh compares the slot with its baseline afresh and finds the sat change (bit 32) that
    // the window had held back.
    p.getSlots().refreshModifiedMask (0);
    EXPECT_EQ (p.getModifiedMask (0), std::uint64_t (1) << 32);

    // The path is trimmed, and a preset load clears every mark. presetFileExists refuses a path
    // that climbs out with "..".
    p.notePresetLoaded (0, " Bass/Deep ");
    EXPECT_EQ (p.getSlotPresetPath (0), "Bass/Deep");
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    EXPECT_TRUE (p.getSlots().presetFileExists ("Factory/Default"));
    EXPECT_FALSE (p.getSlots().presetFileExists ("Factory/No Such Preset"));
    EXPECT_FALSE (p.getSlots().presetFileExists ("../escape"));
}

TEST_F (ModifiedTracking, EmptyPathTakesTheFirstListedPreset)
{
    const auto defaultFile = p.getPresetStore().resolvePresetFile ("Factory/Default");
    juce::MemoryBlock saved;
    ASSERT_TRUE (defaultFile.loadFileAsData (saved));
    // The default preset is removed for this test and its bytes written back at the end.
    ASSERT_TRUE (defaultFile.deleteFile());

    p.setSlotInfo (1, "x/y", 0, false, {});
    // A blank path trims to empty; building the baseline then falls back to the first preset that
    // listPresets returns.
    p.getSlots().setSlotPresetPath (1, "  ");
    EXPECT_EQ (p.getSlotPresetPath (1), "");
    p.getSlots().ensureSlotBaseline (1);
    EXPECT_EQ (p.getSlotPresetPath (1), p.getPresetStore().listPresets()[0]);
    EXPECT_TRUE (p.hasSlotBaseline (1));

    ASSERT_TRUE (defaultFile.replaceWithData (saved.getData(), saved.getSize()));
}

TEST_F (ModifiedTracking, NotificationsCoalesce)
{
    ChangeCounter listener;
    p.addChangeListener (&listener);
    deliverPendingUpdate (p);
    listener.messages = 0;

    const auto counter = p.getStateChangeCounter();
    // Each call bumps the counter, but delivery coalesces them into one message, and a second
    // delivery finds nothing to send.
    for (int i = 0; i < 10; ++i)
        p.getSlots().notifyStateChanged();
    EXPECT_EQ (p.getStateChangeCounter(), counter + 10);

    deliverPendingUpdate (p);
    EXPECT_EQ (listener.messages, 1);

    deliverPendingUpdate (p);
    EXPECT_EQ (listener.messages, 1);
    p.removeChangeListener (&listener);
}

TEST_F (ModifiedTracking, ChangesOffTheMessageThreadReachTheEditorLater)
{
    ChangeCounter listener;
    p.addChangeListener (&listener);
    deliverPendingUpdate (p);
    listener.messages = 0;

    // Host automation: the change arrives on another thread, which must not post messages.
    std::thread automation ([this] { set (p, "detuneTwo", 0.9f); });
    automation.join();
    EXPECT_NE (p.getModifiedMask (0), 0u);
    // The change is marked, but no update is pending, so the editor hears of it only through the
    // processor's own polling on the message thread. The loop waits for that for up to 500 × 10
    // ms.
    EXPECT_FALSE (p.isUpdatePending());

    // The processor's poller picks it up on the message thread.
    for (int i = 0; i < 500 && listener.messages == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (listener.messages, 1);
    p.removeChangeListener (&listener);
}
