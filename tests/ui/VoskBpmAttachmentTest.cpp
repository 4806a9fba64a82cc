/*
 * Tests the attachment that binds a rotary InteractiveSlider to the rateBpmOne parameter. The knob
 * runs from 0 to 1 in 19 steps of 1/18, and position() turns its value back into a step from 0 to
 * 18. The parameter keeps its own index, and divisionOrder maps one order to the other. Tests
 * drive the knob by value, drag, Alt-click, wheel and typed text, and use GestureRecorder to check
 * that each change sits inside exactly one begin/end gesture. They also check automation arriving
 * from another thread and what happens after the attachment is destroyed.
 */
#include <gtest/gtest.h>

#include "DivisionNames.h"
#include "MouseEvents.h"
#include "ParameterHost.h"
#include "parameters/ValueTexts.h"
#include "ui/InteractiveSlider.h"
#include "ui/KnobTexts.h"
#include "ui/UiClock.h"
#include "ui/VoskBpmAttachment.h"

#include <thread>

namespace
{
    using divisiontext::namesByPosition;

    // Adds Alt to the given buttons; with the slider's double-click return enabled, an Alt-click
    // sets it to the return value.
    juce::ModifierKeys withAlt (juce::ModifierKeys mods)
    {
        return mods.withFlags (juce::ModifierKeys::altModifier);
    }
}

class VoskBpmAttachmentTest : public ::testing::Test
{
protected:
    VoskBpmAttachmentTest()
    {
        slider.setSize (80, 80);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        // Both directions use the rate text functions with the flag true, so the edit label
        // accepts and shows division names such as 1/4T.
        slider.setTextFromValueFunction ([] (double v) { return rateValueToText (v, true); });
        slider.setValueFromTextFunction ([] (const juce::String& t) { return rateTextToValue (t, true); });
    }

    // The knob's step: value times 18, rounded, so 0.5 gives 9.
    int position() const  { return juce::roundToInt (slider.getValue() * 18.0); }
    // Reads the index from the parameter's own value, independent of the knob.
    int parameterIndex()  { return rateBpmIndexFromNormalised (host.realValue ("rateBpmOne")); }

    // x = 40 is the middle of the 80 px knob; only y varies between events.
    juce::MouseEvent at (float y, juce::ModifierKeys mods = testmouse::leftButton(), bool dragged = false)
    {
        return testmouse::event (slider, { 40.0f, y }, mods, dragged);
    }

    tovrin::ui::UiClock::ManualClock clock;
    testparams::ParameterHost host;
    juce::RangedAudioParameter& division = host.parameter ("rateBpmOne");
    InteractiveSlider slider;
    // Declared last so it is built after the parameter and slider it binds, and destroyed before
    // them.
    std::unique_ptr<VoskBpmAttachment> attachment = makeVoskBpmAttachment (division, slider);
};

TEST_F (VoskBpmAttachmentTest, KnobRunsInNineteenDetentsFromTheParameter)
{
    EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
    EXPECT_DOUBLE_EQ (slider.getMaximum(), 1.0);
    // The interval holds the knob to the 19 values 0, 1/18, ..., 1.
    EXPECT_DOUBLE_EQ (slider.getInterval(), 1.0 / 18.0);

    // The default "1/4" (index 12) sits at position 12, and Alt-click returns there.
    EXPECT_EQ (position(), 12);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 12.0 / 18.0);

    // Parameter to knob, for every division; 0.5 ("1/8") puts the knob at 9.
    for (int index = 0; index < 19; ++index)
    {
        // Index i is set as i/18. The expected knob position is divisionOrder[i], and the next
        // test uses the same table from position to index, so the table must be its own inverse.
        host.setRealValue ("rateBpmOne", (float) index / 18.0f);
        EXPECT_EQ (position(), divisionOrder[(size_t) index]) << index;
    }

    host.setRealValue ("rateBpmOne", 0.5f);
    EXPECT_EQ (position(), 9);
}

TEST_F (VoskBpmAttachmentTest, EveryPositionRoundTripsThroughTheParameter)
{
    testparams::GestureRecorder gestures { &division };
    const auto names = getRateBpmDivisionNames();

    // Turning from position 0 upward: 0, 2/18, 1/18, 3/18, 5/18, 4/18, ...
    for (int s = 0; s < 19; ++s)
    {
        SCOPED_TRACE (s);
        // Synchronous notification makes the attachment write the parameter before the following
        // lines read it.
        slider.setValue (s / 18.0, juce::sendNotificationSync);
        EXPECT_NEAR (host.realValue ("rateBpmOne"), divisionOrder[(size_t) s] / 18.0f, 1.0e-4f);
        EXPECT_EQ (names[parameterIndex()], namesByPosition[s]);
        EXPECT_EQ (slider.getTextFromValue (slider.getValue()), namesByPosition[s]);
        EXPECT_EQ (division.getCurrentValueAsText(), namesByPosition[s]); // the host reads the same
        EXPECT_EQ (position(), s);                                       // and the knob stays put
    }

    // Each change outside a drag is a complete gesture of its own.
    EXPECT_EQ (gestures.of (division).begins, 19);
    EXPECT_EQ (gestures.of (division).ends, 19);
    EXPECT_EQ (gestures.of (division).changesOutsideGesture, 0);
}

TEST_F (VoskBpmAttachmentTest, ADragIsOneGesture)
{
    // Index 0 sits at position 0, so the drag starts from the bottom of the range.
    host.setRealValue ("rateBpmOne", 0.0f);
    testparams::GestureRecorder gestures { &division };

    // Down at y 70, then 12 drag steps of 5 px up to y 10, then one mouse-up: a single gesture
    // however many value changes the steps cause.
    slider.mouseDown (at (70.0f));
    for (float y = 65.0f; y >= 10.0f; y -= 5.0f)
        slider.mouseDrag (at (y, testmouse::leftButton(), true));
    slider.mouseUp (at (10.0f));

    // 60 px of 500 is 0.12 of the travel: position 2 ("1/64D", index 1).
    EXPECT_EQ (position(), 2);
    EXPECT_EQ (parameterIndex(), 1);
    EXPECT_EQ (gestures.of (division).begins, 1);
    EXPECT_EQ (gestures.of (division).ends, 1);
    // At least two of the drag's changes land inside that one gesture, and none outside it.
    EXPECT_GE (gestures.of (division).changes, 2);
    EXPECT_EQ (gestures.of (division).changesOutsideGesture, 0);
}

TEST_F (VoskBpmAttachmentTest, AltClickAndWheelAreGesturesOfTheirOwn)
{
    host.setRealValue ("rateBpmOne", 3.0f / 18.0f);
    testparams::GestureRecorder gestures { &division };

    // Starting from index 3, the Alt-click puts the knob at its return value, position 12, which
    // holds index 12; the press and release together make one gesture.
    slider.mouseDown (at (40.0f, withAlt (testmouse::leftButton())));
    slider.mouseUp (at (40.0f, withAlt (testmouse::leftButton())));
    EXPECT_EQ (parameterIndex(), 12);
    EXPECT_EQ (gestures.of (division).begins, 1);
    EXPECT_EQ (gestures.of (division).ends, 1);
    EXPECT_EQ (gestures.of (division).changesOutsideGesture, 0);

    gestures.clear();
    // A deltaY of 0.1 moves the knob one step up from 12 to 13, and the parameter takes the index
    // that divisionOrder gives for 13.
    juce::MouseWheelDetails wheel { 0.0f, 0.1f, false, false, false };
    slider.mouseWheelMove (at (40.0f, testmouse::noButton()), wheel);
    EXPECT_EQ (position(), 13);
    EXPECT_EQ (parameterIndex(), divisionOrder[13]);
    EXPECT_EQ (gestures.of (division).begins, 1);
    EXPECT_EQ (gestures.of (division).ends, 1);
    EXPECT_EQ (gestures.of (division).changesOutsideGesture, 0);
}

TEST_F (VoskBpmAttachmentTest, TypedDivisionIsOneGesture)
{
    testparams::GestureRecorder gestures { &division };

    // Opens the slider's edit label; setting the editor's text and pressing Return stands in for
    // typing.
    testmouse::doubleClickOffScreen (slider, at (40.0f));
    auto* label = slider.getEditLabel();
    ASSERT_NE (label, nullptr);
    label->getCurrentTextEditor()->setText ("1/4t", false);
    label->textEditorReturnKeyPressed (*label->getCurrentTextEditor());

    // Lower-case 1/4t is parsed to position 10, shown back as 1/4T and written as parameter index
    // 11, all inside one gesture.
    EXPECT_EQ (position(), 10);
    EXPECT_EQ (rateValueToText (slider.getValue(), true), "1/4T");
    EXPECT_EQ (parameterIndex(), 11);
    EXPECT_EQ (gestures.of (division).begins, 1);
    EXPECT_EQ (gestures.of (division).ends, 1);
    EXPECT_EQ (gestures.of (division).changesOutsideGesture, 0);
    // Delivers the messages still queued from the closed editor before the fixture is destroyed.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST_F (VoskBpmAttachmentTest, AutomationFromAnotherThreadArrivesOnTheMessageThread)
{
    // The thread is joined before the loop, so the knob can only catch up through messages handled
    // on this thread.
    std::thread automation ([this] { host.setRealValue ("rateBpmOne", 17.0f / 18.0f); });
    automation.join();

    // Pumps in 10 ms rounds, at most 500, until the knob reaches position 17.
    for (int i = 0; i < 500 && position() != 17; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    EXPECT_EQ (position(), 17);
}

TEST_F (VoskBpmAttachmentTest, DestroyingUnbindsTheKnobAndClosesAnOpenGesture)
{
    testparams::GestureRecorder gestures { &division };
    slider.mouseDown (at (70.0f));
    slider.mouseDrag (at (20.0f, testmouse::leftButton(), true));
    ASSERT_EQ (gestures.of (division).begins, 1);

    attachment.reset(); // the editor switches to hertz in the middle of a drag
    // Destruction ends the gesture that the drag began.
    EXPECT_EQ (gestures.of (division).ends, 1);

    const auto before = host.realValue ("rateBpmOne");
    // With the attachment gone, a further drag, mouse-up and setValue must leave the parameter
    // unchanged and open no new gesture.
    slider.mouseDrag (at (0.0f, testmouse::leftButton(), true));
    slider.mouseUp (at (0.0f));
    slider.setValue (0.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (host.realValue ("rateBpmOne"), before);
    EXPECT_EQ (gestures.of (division).begins, 1);
}

TEST (VoskBpmAttachmentRange, ValuesWithoutAPositionFallBackToTheQuarter)
{
    // A parameter whose values can leave 0..1: a rounded index outside 0..18 has no position.
    juce::AudioParameterFloat wide { "wide", "Wide", { 0.0f, 2.0f }, 0.0f };
    InteractiveSlider slider;
    // Built directly on a parameter whose real range is 0 to 2, so its value can leave the 0 to 1
    // span.
    VoskBpmAttachment attachment (wide, slider);

    // The expected positions match the real value times 18: 1.5 gives 27, which has no position,
    // so the knob falls back to 12; 0.5 gives 9, position 9.
    wide.setValueNotifyingHost (wide.convertTo0to1 (1.5f));
    EXPECT_EQ (juce::roundToInt (slider.getValue() * 18.0), 12);
    wide.setValueNotifyingHost (wide.convertTo0to1 (0.5f));
    EXPECT_EQ (juce::roundToInt (slider.getValue() * 18.0), 9);
}
