/*
 * Checks that a UiClock::ManualClock takes over the millisecond counter, high-resolution time and
 * wall clock together while it lives. advance moves all three, a nested clock takes over, and
 * ending the nested clock hands back to the outer one.
 */
#include "ui/UiClock.h"

#include <gtest/gtest.h>

using tovrin::ui::UiClock;

TEST (UiClock, ManualClocksReplaceAllThreeClocksAndNest)
{
    {
        UiClock::ManualClock outer (500);
        EXPECT_EQ (UiClock::millisecondCounter(), 500u);
        EXPECT_DOUBLE_EQ (UiClock::highResolutionMs(), 500.0);
        EXPECT_EQ (UiClock::wallClockMs(), 500);

        outer.advance (16.5);
        // The integer counter drops the fraction, so 516.5 ms reads as 516.
        EXPECT_EQ (UiClock::millisecondCounter(), 516u);
        EXPECT_DOUBLE_EQ (UiClock::highResolutionMs(), 516.5);

        {
            UiClock::ManualClock inner (7);
            EXPECT_EQ (UiClock::millisecondCounter(), 7u);
        }

        EXPECT_EQ (UiClock::millisecondCounter(), 516u) << "the outer clock is back";
    }

    // Real clocks again: the wall clock is well past 2020.
    EXPECT_GT (UiClock::wallClockMs(), (juce::int64) 1577836800000);
}
