/*
 * Checks the position law and text format of the filter range, then OrvanelWidthRangeSlider bound
 * to the hpf and lpf parameters of a ParameterHost. The fixture sizes the slider so its track runs
 * 400 px from x = 24, sends mouse events straight to the slider, and calls handleUpdateNowIfNeeded
 * after writing parameters, so changes reach the slider at once. The caption display is advanced
 * by calling clock.advance and then timerCallback by hand. GestureRecorder verifies that every
 * drag or reset reaches the host as balanced gestures.
 */
#include <gtest/gtest.h>

#include "MouseEvents.h"
#include "ParameterHost.h"
#include "ui/OrvanelWidthRangeSlider.h"
#include "ui/UiClock.h"

#include <cmath>
#include <limits>
#include <thread>

using tovrin::ui::UiClock;

// The law puts 10 Hz at 0, 2000 Hz at 0.5 and 20000 Hz at 1, logarithmic in each half: a ratio of
// 200 over the first half and 10 over the second. So 0.25 is 10·√200 ≈ 141.4 Hz and 0.75 is
// 2000·√10 ≈ 6325 Hz.
TEST (RangeLaw, PositionAndHertz)
{
    struct Case { double hz, position; };
    for (auto c : { Case { 10.0, 0.0 }, Case { 2000.0, 0.5 }, Case { 20000.0, 1.0 },
                    Case { 10.0 * std::sqrt (200.0), 0.25 }, Case { 2000.0 * std::sqrt (10.0), 0.75 } })
    {
        EXPECT_NEAR (rangeHzToPosition (c.hz), c.position, 1.0e-12) << c.hz;
        EXPECT_NEAR (rangePositionToHz (c.position), c.hz, c.hz * 1.0e-12) << c.position;
    }

    // Out of range and non-finite inputs land on the ends.
    EXPECT_EQ (rangeHzToPosition (5.0), 0.0);
    // Values outside the range clamp to its ends. A NaN frequency maps to position 0, and an
    // infinite position maps to 10 Hz, the bottom end, not the top.
    EXPECT_EQ (rangeHzToPosition (1.0e6), 1.0);
    EXPECT_EQ (rangeHzToPosition (std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ (rangePositionToHz (-0.5), 10.0);
    EXPECT_NEAR (rangePositionToHz (1.5), 20000.0, 1.0e-9);
    EXPECT_EQ (rangePositionToHz (std::numeric_limits<double>::infinity()), 10.0);

    // Converting a position to hertz and back must return the same position at every hundredth
    // step.
    for (int i = 0; i <= 100; ++i)
        EXPECT_NEAR (rangeHzToPosition (rangePositionToHz (i / 100.0)), i / 100.0, 1.0e-12);
}

TEST (RangeLaw, HertzTexts)
{
    struct Case { double hz; const char* text; };
    // At 1000 Hz and above the text is in kHz with at most two decimals and no trailing zeros, so
    // 1234.5 gives 1.23kHz and 12340 gives 12.34kHz. Below that it is whole hertz, so 999.4 gives
    // 999Hz.
    for (auto c : { Case { 4500.0, "4.5kHz" }, Case { 10000.0, "10kHz" }, Case { 1234.5, "1.23kHz" },
                    Case { 250.0, "250Hz" }, Case { 1000.0, "1kHz" }, Case { 999.4, "999Hz" },
                    Case { 20000.0, "20kHz" }, Case { 10.0, "10Hz" }, Case { 9500.0, "9.5kHz" },
                    Case { 12340.0, "12.34kHz" } })
        EXPECT_EQ (formatRangeHz (c.hz), c.text) << c.hz;
}

class RangeSliderTest : public ::testing::Test
{
protected:
    RangeSliderTest()
    {
        slider.setSize (448, 60); // the track runs from x = 24 over 400 px
        caption.setText ("FILTERS", juce::dontSendNotification);
        slider.setCaptionLabel (&caption);
    }

    // The slider picks up parameter changes through an async update, so flushing it here makes the
    // new values visible before the next check.
    void setFilters (float hpfHz, float lpfHz)
    {
        host.setRealValue ("hpf", hpfHz);
        host.setRealValue ("lpf", lpfHz);
        slider.handleUpdateNowIfNeeded();
    }

    // y = 30 is the middle of the track, which spans y 28 to 32.
    juce::MouseEvent at (float x, juce::ModifierKeys mods = testmouse::leftButton())
    {
        return testmouse::event (slider, { x, 30.0f }, mods);
    }

    // Two drag events, at the midpoint and then at the end, so the slider sees movement in steps
    // and not a single jump.
    void drag (float fromX, float toX, juce::ModifierKeys mods = testmouse::leftButton())
    {
        slider.mouseDown (at (fromX, mods));
        slider.mouseDrag (testmouse::event (slider, { (fromX + toX) / 2.0f, 30.0f }, mods, true));
        slider.mouseDrag (testmouse::event (slider, { toX, 30.0f }, mods, true));
        slider.mouseUp (at (toX, mods));
    }

    UiClock::ManualClock clock;
    testparams::ParameterHost host;
    juce::Label caption;
    // Members are built in declaration order, so host.state exists before the slider takes it, and
    // the parameter references below come from that same host.
    OrvanelWidthRangeSlider slider { host.state, "hpf", "lpf" };
    juce::RangedAudioParameter& hpf = host.parameter ("hpf");
    juce::RangedAudioParameter& lpf = host.parameter ("lpf");
};

TEST_F (RangeSliderTest, ShownRangeKeepsTheMinimumDistance)
{
    struct Case { float hpf, lpf, low, high; };
    // The shown range keeps lpf at least max(20 Hz, 10% of hpf) above hpf: 10 and 15 show 10 to
    // 30, 8000 and 8500 show 8000 to 8800, and 5000 over 3000 shows 5000 to 5500. The Off values 0
    // and 20001 show as the ends, 10 and 20000.
    for (auto c : { Case { 10.0f, 15.0f, 10.0f, 30.0f }, Case { 8000.0f, 8500.0f, 8000.0f, 8800.0f },
                    Case { 0.0f, 20001.0f, 10.0f, 20000.0f }, Case { 5000.0f, 3000.0f, 5000.0f, 5500.0f },
                    Case { 4500.0f, 9500.0f, 4500.0f, 9500.0f }, Case { 19000.0f, 20000.0f, 19000.0f, 20000.0f } })
    {
        setFilters (c.hpf, c.lpf);
        EXPECT_FLOAT_EQ (slider.getLowHz(), c.low) << c.hpf;
        EXPECT_FLOAT_EQ (slider.getHighHz(), c.high) << c.lpf;
    }

    setFilters (10.0f, 15.0f);
    EXPECT_EQ (slider.getRangeText(), "10Hz to 30Hz");
    // Showing is not writing: the parameters keep their own values.
    EXPECT_FLOAT_EQ (host.realValue ("lpf"), 15.0f);
}

TEST_F (RangeSliderTest, TrackAndHandles)
{
    // Positions 0, 0.5 and 1 map to x 24, 224 and 424 on the 400 px track.
    EXPECT_EQ (slider.getTrackBounds(), juce::Rectangle<int> (24, 28, 400, 4));
    EXPECT_FLOAT_EQ (slider.getHandleX (10.0f), 24.0f);
    EXPECT_FLOAT_EQ (slider.getHandleX (2000.0f), 224.0f);
    EXPECT_FLOAT_EQ (slider.getHandleX (20000.0f), 424.0f);
    EXPECT_FLOAT_EQ (slider.getHandleY(), 30.0f);

    // Handle pictures set the track ends by their half widths.
    slider.setHandleImages (juce::Image (juce::Image::ARGB, 20, 20, true), juce::Image (juce::Image::ARGB, 40, 20, true));
    // Half widths of 10 and 20 move the track to run from x = 10 to 448 − 20 = 428, which is 418
    // px.
    EXPECT_EQ (slider.getTrackBounds(), juce::Rectangle<int> (10, 28, 418, 4));
}

TEST_F (RangeSliderTest, MouseDownChoosesTheDragMode)
{
    setFilters (200.0f, 8000.0f);
    const auto lowX = slider.getHandleX (200.0f);
    const auto highX = slider.getHandleX (8000.0f);
    ASSERT_GT (highX - lowX, 100.0f);

    struct Case { float x; int mode; };
    // Mode 1 takes the low handle, 2 the high one and 3 both. A press within 18 px of a handle
    // picks that handle, a press 19 px or more inside the gap picks both, and a press outside the
    // pair picks the nearer side's handle.
    for (auto c : { Case { lowX, 1 }, Case { lowX + 18.0f, 1 }, Case { lowX - 18.0f, 1 },
                    Case { highX - 18.0f, 2 }, Case { highX + 18.0f, 2 }, Case { highX, 2 },
                    Case { lowX + 19.0f, 3 }, Case { (lowX + highX) / 2.0f, 3 }, Case { highX - 19.0f, 3 },
                    Case { lowX - 19.0f, 1 }, Case { 0.0f, 1 }, Case { highX + 19.0f, 2 }, Case { 447.0f, 2 } })
    {
        SCOPED_TRACE (c.x);
        slider.mouseDown (at (c.x));
        EXPECT_EQ (slider.getDragMode(), c.mode);
        EXPECT_TRUE (slider.isDragging());
        slider.mouseUp (at (c.x));
        EXPECT_EQ (slider.getDragMode(), 0);
        EXPECT_FALSE (slider.isDragging());
    }
}

TEST_F (RangeSliderTest, LowHandleStopsBelowTheHighFrequency)
{
    setFilters (200.0f, 8000.0f);
    testparams::GestureRecorder gestures { &hpf, &lpf };

    // However far the mouse overshoots, the low frequency stops where f + 0.1 f = 8000
    // (whole hertz), and the high one stays.
    for (float overshoot : { 1000.0f, 2000.0f, 20000.0f })
    {
        setFilters (200.0f, 8000.0f);
        drag (slider.getHandleX (200.0f), overshoot);
        // 8000 / 1.1 ≈ 7272.7, and the 0.5 tolerance allows for the stop landing on whole hertz.
        EXPECT_NEAR (host.realValue ("hpf"), 8000.0f / 1.1f, 0.5f) << overshoot;
        EXPECT_FLOAT_EQ (host.realValue ("lpf"), 8000.0f);
    }

    // Below 220 Hz the 20 Hz floor of the distance rules.
    setFilters (50.0f, 150.0f);
    drag (slider.getHandleX (50.0f), 2000.0f);
    // 10% of 130 is 13, less than 20, so the 20 Hz floor sets the stop at 150 − 20.
    EXPECT_FLOAT_EQ (host.realValue ("hpf"), 130.0f);

    // One gesture per drag, every change inside it; the high parameter only moved by setFilters.
    EXPECT_EQ (gestures.of (hpf).begins, 4);
    EXPECT_EQ (gestures.of (hpf).ends, 4);
    // Those four changes come from the four setFilters calls made after the recorder was created;
    // every change from a drag falls inside its gesture.
    EXPECT_EQ (gestures.of (hpf).changesOutsideGesture, 4);
    EXPECT_GT (gestures.of (hpf).changes, 8);
    EXPECT_EQ (gestures.of (lpf).begins, 0);
}

TEST_F (RangeSliderTest, LowHandleStopsAtTheBottom)
{
    setFilters (200.0f, 8000.0f);
    drag (slider.getHandleX (200.0f), -2000.0f);
    EXPECT_FLOAT_EQ (host.realValue ("hpf"), 10.0f); // never into the Off zone
}

TEST_F (RangeSliderTest, HighHandleStopsAboveTheLowFrequency)
{
    setFilters (1000.0f, 8000.0f);
    testparams::GestureRecorder gestures { &hpf, &lpf };

    drag (slider.getHandleX (8000.0f), 0.0f);
    // Dragging the high handle to x = 0 stops it at 1000 + 10% = 1100 Hz.
    EXPECT_FLOAT_EQ (host.realValue ("lpf"), 1100.0f);
    EXPECT_FLOAT_EQ (host.realValue ("hpf"), 1000.0f);
    EXPECT_EQ (gestures.of (lpf).begins, 1);
    EXPECT_EQ (gestures.of (lpf).ends, 1);
    EXPECT_EQ (gestures.of (hpf).begins, 0);

    // ...and never beyond 20 kHz into the Off zone. The handles now nearly touch; a press
    // more than 18 px right of the low handle takes the high one.
    const auto highX = slider.getHandleX (1000.0f) + 19.0f;
    ASSERT_LE (std::abs (highX - slider.getHandleX (1100.0f)), 18.0f);
    drag (highX, 4000.0f);
    EXPECT_FLOAT_EQ (host.realValue ("lpf"), 20000.0f);
}

TEST_F (RangeSliderTest, DraggingBetweenTheHandlesMovesBothAndKeepsTheirDistance)
{
    setFilters (200.0f, 2000.0f);
    testparams::GestureRecorder gestures { &hpf, &lpf };
    // The handles' distance in position, which a drag of both keeps unchanged.
    const auto span = rangeHzToPosition (2000.0) - rangeHzToPosition (200.0);

    // A full track width moves half the range: 100 px to the right is 0.125 in position.
    const auto middle = (slider.getHandleX (200.0f) + slider.getHandleX (2000.0f)) / 2.0f;
    drag (middle, middle + 100.0f);
    EXPECT_NEAR (host.realValue ("hpf"), rangePositionToHz (rangeHzToPosition (200.0) + 0.125), 0.5);
    EXPECT_NEAR (host.realValue ("lpf"), rangePositionToHz (rangeHzToPosition (2000.0) + 0.125), 0.5);

    // Far past the left end: the low handle stops at 10 Hz, the distance in position stays.
    setFilters (200.0f, 2000.0f);
    drag (middle, middle - 3000.0f);
    EXPECT_FLOAT_EQ (host.realValue ("hpf"), 10.0f);
    // With the low handle at position 0, the high handle ends at position span.
    EXPECT_NEAR (host.realValue ("lpf"), rangePositionToHz (span), 0.5);

    // Past the right end: the high handle stops at 20 kHz.
    setFilters (200.0f, 2000.0f);
    drag (middle, middle + 3000.0f);
    EXPECT_FLOAT_EQ (host.realValue ("lpf"), 20000.0f);
    EXPECT_NEAR (host.realValue ("hpf"), rangePositionToHz (1.0 - span), 0.5);

    // Each of the three drags opens and closes one gesture on each parameter.
    EXPECT_EQ (gestures.of (hpf).begins, 3);
    EXPECT_EQ (gestures.of (hpf).ends, 3);
    EXPECT_EQ (gestures.of (lpf).begins, 3);
    EXPECT_EQ (gestures.of (lpf).ends, 3);
}

TEST_F (RangeSliderTest, AltClickResetsBothWithOneGestureEach)
{
    setFilters (500.0f, 5000.0f);
    testparams::GestureRecorder gestures { &hpf, &lpf };
    // Alt held with the left button makes the press a reset, not a drag.
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);

    drag (slider.getHandleX (500.0f), 300.0f, alt);

    EXPECT_FLOAT_EQ (host.realValue ("hpf"), 0.0f);     // Off
    EXPECT_FLOAT_EQ (host.realValue ("lpf"), 20001.0f); // Off
    for (auto* p : { &hpf, &lpf })
    {
        EXPECT_EQ (gestures.of (*p).begins, 1);
        EXPECT_EQ (gestures.of (*p).ends, 1);
        // However far the mouse moves, each parameter gets exactly one change, inside its own
        // gesture.
        EXPECT_EQ (gestures.of (*p).changes, 1);
        EXPECT_EQ (gestures.of (*p).changesOutsideGesture, 0);
    }
    EXPECT_FALSE (slider.isDragging());
    EXPECT_EQ (slider.getDragMode(), 0);
}

TEST_F (RangeSliderTest, CaptionShowsTheRangeAndReturns)
{
    setFilters (4500.0f, 9500.0f);
    const auto x = slider.getHandleX (4500.0f);

    slider.mouseDown (at (x));
    EXPECT_EQ (caption.getText(), "4.5kHz to 9.5kHz");
    EXPECT_EQ (slider.getDisplayState(), 1);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 0.0f);
    EXPECT_TRUE (caption.isVisible());

    clock.advance (25);
    slider.timerCallback();
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.01f);

    clock.advance (25);
    slider.timerCallback();
    EXPECT_EQ (slider.getDisplayState(), 2); // still pressed

    slider.mouseDrag (testmouse::event (slider, { x + 40.0f, 30.0f }, testmouse::leftButton(), true));
    EXPECT_EQ (slider.getDisplayState(), 2); // dragging does not restart the display
    EXPECT_TRUE (caption.getText().endsWith ("to 9.5kHz"));
    EXPECT_FALSE (caption.getText().startsWith ("4.5kHz"));

    slider.mouseUp (at (x + 40.0f));
    // Release jumps to the hold state at full alpha even though the fade-in might not have
    // finished.
    EXPECT_EQ (slider.getDisplayState(), 3);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);

    clock.advance (2499);
    slider.timerCallback();
    EXPECT_EQ (slider.getDisplayState(), 3);
    clock.advance (1);
    slider.timerCallback();
    EXPECT_EQ (slider.getDisplayState(), 4);

    clock.advance (50);
    slider.timerCallback();
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.01f);

    clock.advance (50);
    slider.timerCallback();
    EXPECT_EQ (slider.getDisplayState(), 0);
    EXPECT_EQ (caption.getText(), "FILTERS");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isRangeShown());
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (RangeSliderTest, AutomationFromAnotherThreadReachesTheCaption)
{
    setFilters (4500.0f, 9500.0f);
    slider.mouseDown (at (slider.getHandleX (4500.0f)));
    slider.mouseUp (at (slider.getHandleX (4500.0f)));
    ASSERT_TRUE (slider.isRangeShown());

    // The write happens on another thread and is joined before any check, so the slider can only
    // have seen it through its update mechanism.
    std::thread automation ([this] { host.setRealValue ("hpf", 250.0f); });
    automation.join();

    // Nothing changes on the other thread; the message thread picks it up.
    EXPECT_FLOAT_EQ (slider.getLowHz(), 4500.0f);
    slider.handleUpdateNowIfNeeded();
    EXPECT_FLOAT_EQ (slider.getLowHz(), 250.0f);
    EXPECT_EQ (caption.getText(), "250Hz to 9.5kHz");
}

TEST_F (RangeSliderTest, WithoutCaptionNothingAnimatesAndAGoneCaptionIsForgotten)
{
    // The label is deleted after being set as the caption; the slider must then neither animate it
    // nor start its timer.
    juce::Label* gone = new juce::Label ({}, "TEMP");
    OrvanelWidthRangeSlider other { host.state, "hpf", "lpf" };
    other.setSize (448, 60);
    other.setCaptionLabel (gone);
    delete gone;

    other.mouseDown (testmouse::event (other, { 100.0f, 30.0f }, testmouse::leftButton()));
    other.mouseUp (testmouse::event (other, { 100.0f, 30.0f }, testmouse::leftButton()));
    EXPECT_FALSE (other.isTimerRunning());
    other.timerCallback();
    EXPECT_FALSE (other.isTimerRunning());
}
