/*
 * Tests InteractiveSlider in three groups: text conversion on bare sliders built from SliderSetup
 * presets, pointer and timing behaviour through the InteractiveSliderTest fixture, and lifetime
 * checks that destroy the slider, its caption or its editor at awkward moments. Time is driven by
 * a UiClock::ManualClock, and each step advances it and calls timerCallback by hand, so fades and
 * holds are checked at exact millisecond points. Mouse input comes from the testmouse helpers, and
 * keys typed into editors need one run of the message loop. Display states are compared as the raw
 * integers the slider reports; the caption timeline test traces them in order, 1 to 6 and back to
 * 0.
 */
#include <gtest/gtest.h>

#include "MouseEvents.h"
#include "ui/InlineInputCapsule.h"
#include "ui/InteractiveSlider.h"
#include "ui/UiClock.h"

#include <cmath>
#include <limits>
#include <memory>

using tovrin::ui::UiClock;

namespace
{
    /** How a slider under test is set up: range, default-text options and properties. */
    struct SliderSetup
    {
        // The presets below use positional aggregate initialisation, so they depend on this field
        // order: lo, hi, filterParam, percent, percentProperty, decimals, whole.
        double lo = 0.0, hi = 1.0;
        const char* filterParam = nullptr;
        bool percent = false;           // percentByDefault
        bool percentProperty = false;   // the "percentDisplay" property instead
        int decimals = 2;
        bool whole = false;
    };

    // Applies a preset to a fresh slider. The interval of 0 means no step snapping, so any
    // rounding the texts show comes from the slider's own display rules. The two properties are
    // only set when asked for, so presets without them leave the property set untouched.
    void configure (InteractiveSlider& s, const SliderSetup& setup)
    {
        s.setRange (setup.lo, setup.hi, 0.0);
        if (setup.filterParam != nullptr)
            s.getProperties().set ("filterParam", setup.filterParam);
        s.percentByDefault = setup.percent;
        if (setup.percentProperty)
            s.getProperties().set ("percentDisplay", true);
        s.decimals = setup.decimals;
        if (setup.whole)
            s.setWholeNumberDisplay();
    }

    // For example, hpf gives a 0 to 20000 range, the "hpf" property, no percent, 0 decimals and
    // whole-number display; the cases below show its low end reading OFF.
    const SliderSetup hpf { 0.0, 20000.0, "hpf", false, false, 0, true };
    const SliderSetup inputHpf { 0.0, 20000.0, "inputHpf", false, false, 0, true };
    // The lpf range starts at 10 and ends one above 20000, and the cases below show that top end
    // reading OFF.
    const SliderSetup lpf { 10.0, 20001.0, "lpf", false, false, 0, true };
    // unitPercent sets percentByDefault, while bipolarPercent reaches percent display through the
    // "percentDisplay" property instead.
    const SliderSetup unitPercent { 0.0, 1.0, nullptr, true };
    const SliderSetup bipolarPercent { -1.0, 1.0, nullptr, false, true };
    const SliderSetup widePercent { 0.0, 100.0, nullptr, true };
    const SliderSetup twoDecimals { -10.0, 10.0 };
    const SliderSetup wholeNumbers { -100.0, 100.0, nullptr, false, false, 2, true };

    void pumpMessages()
    {
        // Runs the dispatch loop for up to 20 ms, long enough to deliver messages posted by a key
        // press or a deferred deletion.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    }

    /** A key typed into a text editor; JUCE delivers Return and Escape through a posted
        message, so the message queue is run once. */
    void typeKey (juce::TextEditor& editor, int keyCode)
    {
        editor.keyPressed (juce::KeyPress (keyCode));
        pumpMessages();
    }

    juce::ModifierKeys withShift (juce::ModifierKeys mods)
    {
        // Adds Shift to the flags already given, so the left button stays held.
        return mods.withFlags (juce::ModifierKeys::shiftModifier);
    }
}

//==============================================================================
TEST (InteractiveSliderTexts, DefaultValueTexts)
{
    struct Case { const SliderSetup* setup; double value; const char* text; };
    // Each case pairs a preset, a value and the expected text. Values that round to an off end
    // show OFF: 9.4 on hpf rounds to 9 and is OFF, while 9.6 rounds to 10. Percent presets show
    // whole percents (0.426 reads "43%"), and small negatives never print a minus sign: -0.004
    // reads "0%" and -0.001 reads "0.00".
    for (auto c : { Case { &hpf, 9.4, "OFF" }, Case { &hpf, 9.6, "10" }, Case { &hpf, 0.0, "OFF" },
                    Case { &hpf, 12000.0, "12000" }, Case { &inputHpf, 5.0, "OFF" },
                    Case { &lpf, 20000.6, "OFF" }, Case { &lpf, 20000.4, "20000" }, Case { &lpf, 440.0, "440" },
                    Case { &unitPercent, 0.426, "43%" }, Case { &unitPercent, -0.004, "0%" },
                    Case { &unitPercent, 1.0, "100%" }, Case { &bipolarPercent, -0.25, "-25%" },
                    Case { &widePercent, 42.0, "42%" },
                    Case { &twoDecimals, -0.001, "0.00" }, Case { &twoDecimals, 1.234, "1.23" },
                    Case { &twoDecimals, -3.5, "-3.50" },
                    Case { &wholeNumbers, 12.5, "13" }, Case { &wholeNumbers, -0.4, "0" } })
    {
        // A new slider for each case keeps one preset's settings from leaking into the next.
        InteractiveSlider s;
        configure (s, *c.setup);
        EXPECT_EQ (s.getTextFromValue (c.value), c.text) << c.value;
    }
}

TEST (InteractiveSliderTexts, DefaultParsing)
{
    // Cases expecting this value stand for "rejected, value unchanged".
    constexpr double current = 0.3;
    struct Case { const SliderSetup* setup; const char* text; double value; };
    // Hpf parses "9.6" to 0 even though the value 9.6 displays as "10", and "10.4" to 10. "off" is
    // read in any case and spacing, and maps to 0 on hpf but to the top, 20001, on lpf. Percent
    // presets take the number with or without "%", so "42.6" is 0.426, rounded to a whole percent
    // as 0.43. twoDecimals rounds "1.23456" to 1.23.
    for (auto c : { Case { &hpf, "9.6", 0.0 }, Case { &hpf, "10.4", 10.0 }, Case { &hpf, "off", 0.0 },
                    Case { &hpf, "OFF", 0.0 }, Case { &hpf, " Off ", 0.0 }, Case { &hpf, "25000", 20000.0 },
                    Case { &inputHpf, "oFf", 0.0 },
                    Case { &lpf, "25000", 20001.0 }, Case { &lpf, "off", 20001.0 }, Case { &lpf, "5", 10.0 },
                    Case { &lpf, "999.5", 1000.0 },
                    Case { &unitPercent, "50%", 0.5 }, Case { &unitPercent, "50", 0.5 },
                    Case { &unitPercent, " 50 % ", 0.5 }, Case { &unitPercent, "150", 1.0 },
                    Case { &unitPercent, "42.6", 0.43 },
                    Case { &bipolarPercent, "-25%", -0.25 }, Case { &widePercent, "42", 42.0 },
                    Case { &twoDecimals, "1.23456", 1.23 }, Case { &twoDecimals, "99", 10.0 },
                    Case { &wholeNumbers, "12.6", 13.0 },
                    // Infinities and numbers beyond the range go to its nearer end.
                    Case { &twoDecimals, "inf", 10.0 }, Case { &twoDecimals, "-inf", -10.0 },
                    Case { &twoDecimals, "1e999", 10.0 }, Case { &twoDecimals, "1e3", 10.0 },
                    Case { &hpf, "-inf", 0.0 }, Case { &hpf, "inf", 20000.0 }, Case { &lpf, "1e39", 20001.0 },
                    // Filter sliders take the units they show.
                    Case { &hpf, "200 Hz", 200.0 }, Case { &hpf, "5 kHz", 5000.0 }, Case { &lpf, "5k", 5000.0 },
                    // Rejected texts leave the value where it is.
                    Case { &twoDecimals, "12abc", current }, Case { &twoDecimals, "", current },
                    Case { &twoDecimals, "   ", current }, Case { &twoDecimals, "off", current },
                    Case { &twoDecimals, "nan", current }, Case { &twoDecimals, "1e", current },
                    Case { &twoDecimals, "5 Hz", current }, Case { &hpf, "5 Hzz", current },
                    Case { &unitPercent, "%", current }, Case { &hpf, "abc", current } })
    {
        InteractiveSlider s;
        configure (s, *c.setup);
        // For lpf the value 0.3 lies below the range start of 10, so the slider clamps it.
        s.setValue (current, juce::dontSendNotification);
        const auto before = s.getValue();
        // Because of that clamping, a rejection is compared against the value actually held (10
        // for lpf), not the literal 0.3.
        const auto expected = c.value == current ? before : c.value;
        EXPECT_DOUBLE_EQ (s.getValueFromText (c.text), expected) << c.text;
    }
}

TEST (InteractiveSliderTexts, InstalledFunctions)
{
    InteractiveSlider s;
    configure (s, hpf);
    s.setValue (500.0, juce::dontSendNotification);
    // User functions sit on top of the built-in texts, and the checks below show which built-in
    // rules still win.
    s.setTextFromValueFunction ([] (double v) { return juce::String (v, 1) + " Hz"; });
    s.setValueFromTextFunction ([] (const juce::String& t) { return t.getDoubleValue() * 1000.0; });

    EXPECT_EQ (s.getTextFromValue (440.0), "440.0 Hz");
    EXPECT_EQ (s.getTextFromValue (3.0), "OFF");         // the Off zone wins over the function
    EXPECT_EQ (s.getValueFromText ("off"), 0.0);         // and so does typing off
    EXPECT_DOUBLE_EQ (s.getValueFromText ("2"), 2000.0);
    // "50" times 1000 is 50000, above the 20000 top, so it lands on 20000.
    EXPECT_DOUBLE_EQ (s.getValueFromText ("50"), 20000.0); // clamped to the range

    // Also installed as juce::Slider's own functions.
    ASSERT_NE (s.textFromValueFunction, nullptr);
    // Calling juce::Slider's member directly shows the function was also installed there, not only
    // kept by InteractiveSlider.
    EXPECT_EQ (s.textFromValueFunction (1.0), "1.0 Hz");

    // Not a number never reaches the value; infinities go to the ends of the range.
    struct Result { double returned, value; };
    // NaN keeps the current 500, and the infinities land on the range ends 20000 and 0.
    for (auto r : { Result { std::numeric_limits<double>::quiet_NaN(), 500.0 },
                    Result { std::numeric_limits<double>::infinity(), 20000.0 },
                    Result { -std::numeric_limits<double>::infinity(), 0.0 } })
    {
        // r is captured by value, so each pass installs a new function returning that case's
        // result.
        s.setValueFromTextFunction ([r] (const juce::String&) { return r.returned; });
        EXPECT_DOUBLE_EQ (s.getValueFromText ("7"), r.value) << r.returned;
    }
}

//==============================================================================
class InteractiveSliderTest : public ::testing::Test
{
protected:
    // The slider sits at (100, 20) in its parent with a 100 px square, so (50, 50) in slider
    // coordinates is its centre. It starts at 0.5, which shows as "50%".
    InteractiveSliderTest()
    {
        parent.setSize (300, 200);
        parent.addAndMakeVisible (slider);
        slider.setBounds (100, 20, 100, 100);
        slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
        slider.setRange (0.0, 1.0, 0.0);
        slider.percentByDefault = true;
        slider.setValue (0.5, juce::dontSendNotification);
    }

    // Puts the caption just below the slider. Its centre in the parent is (150, 142), the point
    // the capsule is later centred on.
    void withCaption()
    {
        caption.setText ("DEPTH", juce::dontSendNotification);
        caption.setBounds (100, 130, 100, 24);
        parent.addAndMakeVisible (caption);
        slider.setCaptionLabel (&caption);
    }

    // Builds an event in slider coordinates. dragged marks it as part of a drag.
    juce::MouseEvent at (juce::Point<float> p, juce::ModifierKeys mods = testmouse::leftButton(), bool dragged = false)
    {
        return testmouse::event (slider, p, mods, dragged);
    }

    void press (juce::ModifierKeys mods = testmouse::leftButton())
    {
        // Presses at the centre of the slider.
        slider.mouseDown (at ({ 50.0f, 50.0f }, mods));
    }

    void release()
    {
        slider.mouseUp (at ({ 50.0f, 50.0f }, testmouse::leftButton()));
    }

    // No real timer runs: time moves only by clock.advance, and the slider reacts only when
    // timerCallback is called here.
    void step (double ms)
    {
        clock.advance (ms);
        slider.timerCallback();
    }

    void doubleClick()
    {
        // Double-clicks at the slider's centre through the testmouse helper.
        testmouse::doubleClickOffScreen (slider, at ({ 50.0f, 50.0f }));
    }

    // Members are destroyed in reverse order, so the slider goes first, before the caption it
    // points to and before the clock.
    UiClock::ManualClock clock;
    juce::Component parent;
    juce::Label caption;
    InteractiveSlider slider;
};

TEST_F (InteractiveSliderTest, DragSensitivityFollowsShiftAndScale)
{
    struct Case { bool shift; float scale; int pixels; };
    // Full-range drag length in pixels: 500 at scale 1, and 4000 with Shift (eight times finer).
    // Scale 2 gives 1000, Shift at scale 0.5 gives 4000 × 0.5 = 2000, and scale 0 gives 1.
    for (auto c : { Case { false, 1.0f, 500 }, Case { true, 1.0f, 4000 }, Case { false, 2.0f, 1000 },
                    Case { true, 0.5f, 2000 }, Case { false, 0.0f, 1 } })
    {
        slider.dragScale = c.scale;
        // Resets the value because each pass presses and releases on the same fixture slider.
        slider.setValue (0.5, juce::dontSendNotification);
        const auto mods = c.shift ? withShift (testmouse::leftButton()) : testmouse::leftButton();
        press (mods);
        EXPECT_EQ (slider.getMouseDragSensitivity(), c.pixels) << c.shift << " " << c.scale;
        release();
    }

    // The full range takes 500 px, 4000 px with Shift; 50 px up moves a tenth, or 1/80.
    slider.dragScale = 1.0f;
    struct Move { bool shift; double change; };
    for (auto m : { Move { false, 0.1 }, Move { true, 50.0 / 4000.0 } })
    {
        slider.setValue (0.5, juce::dontSendNotification);
        const auto mods = m.shift ? withShift (testmouse::leftButton()) : testmouse::leftButton();
        press (mods);
        // Dragging from y 50 to y 0 is 50 px up. Without Shift that is 50 / 500 = 0.1; with Shift
        // it is 50 / 4000 = 0.0125.
        slider.mouseDrag (at ({ 50.0f, 0.0f }, mods, true));
        EXPECT_NEAR (slider.getValue(), 0.5 + m.change, 1.0e-9) << m.shift;
        release();
    }

    // Shift pressed in the middle of a drag takes effect at the next drag event.
    slider.setValue (0.5, juce::dontSendNotification);
    press();
    slider.mouseDrag (at ({ 50.0f, 40.0f }, testmouse::leftButton(), true));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    // The modifier is read from each drag event, so Shift changes the sensitivity partway through
    // without a new press.
    slider.mouseDrag (at ({ 50.0f, 30.0f }, withShift (testmouse::leftButton()), true));
    EXPECT_EQ (slider.getMouseDragSensitivity(), 4000);
    release();
}

TEST_F (InteractiveSliderTest, ReportsDragStartAndEnd)
{
    int starts = 0, ends = 0;
    slider.setOnDragStart ([&] { ++starts; });
    // The end callback also checks that dragging has already been cleared by the time it runs.
    slider.setOnDragEnd ([&] { EXPECT_FALSE (slider.isDragging()); ++ends; });

    press();
    EXPECT_TRUE (slider.isDragging());
    EXPECT_EQ (starts, 1);
    EXPECT_EQ (ends, 0);
    release();
    EXPECT_EQ (ends, 1);
}

TEST_F (InteractiveSliderTest, CaptionTimeline)
{
    withCaption();

    // State 1 starts on the press, with the caption still showing the name.
    press();
    EXPECT_EQ (slider.getDisplayState(), 1);
    EXPECT_EQ (caption.getText(), "DEPTH");

    step (50);
    // 50 ms into a 100 ms fade-out gives alpha 0.5.
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.01f);      // the name fades out over 100 ms
    step (50);
    // After the full 100 ms, state 2 swaps the caption text to the value and starts the value
    // fade-in.
    EXPECT_EQ (slider.getDisplayState(), 2);
    EXPECT_EQ (caption.getText(), "50%");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 0.0f);
    step (25);
    EXPECT_NEAR (slider.getValueAlpha(), 0.5f, 0.01f);  // the value fades in over 50 ms
    step (25);
    EXPECT_EQ (slider.getDisplayState(), 3);            // held while pressed
    EXPECT_FLOAT_EQ (slider.getValueAlpha(), 1.0f);

    // A synchronous notification updates the caption at once.
    slider.setValue (0.25, juce::sendNotificationSync); // the caption follows the value
    EXPECT_EQ (caption.getText(), "25%");
    // With no notification, the caption only catches up at the next timer tick, which the 16 ms
    // step provides.
    slider.setValue (0.3, juce::dontSendNotification);  // also when an attachment moves it
    step (16);
    EXPECT_EQ (caption.getText(), "30%");

    step (5000);
    EXPECT_EQ (slider.getDisplayState(), 3);            // no hold runs out while pressed

    // Release starts state 4, a 2500 ms hold. At 2499 ms it still holds, and at 2500 ms it moves
    // on.
    release();
    EXPECT_EQ (slider.getDisplayState(), 4);
    step (2499);
    EXPECT_EQ (slider.getDisplayState(), 4);
    step (1);
    EXPECT_EQ (slider.getDisplayState(), 5);
    // States 5 and 6 fade the value out over 100 ms, put the name back, and fade it in over 50 ms.
    // At state 0 the timer stops.
    step (50);
    EXPECT_NEAR (caption.getAlpha(), 0.5f, 0.01f);
    step (50);
    EXPECT_EQ (slider.getDisplayState(), 6);
    EXPECT_EQ (caption.getText(), "DEPTH");
    step (50);
    EXPECT_EQ (slider.getDisplayState(), 0);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FLOAT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST_F (InteractiveSliderTest, ClickShowsTheValueAndPressingAgainKeepsIt)
{
    withCaption();
    // Short fades make the name-out and value-in steps 50 ms each, so two 50 ms steps finish them.
    slider.setShortValueFades();

    press();
    release();                                   // a click, no movement
    EXPECT_EQ (slider.getMouseDragSensitivity(), 500);
    step (50);
    step (50);                                   // short fades: 50 + 50 ms
    // The mouse is already up, so the sequence skips state 3 and goes to the hold.
    EXPECT_EQ (slider.getDisplayState(), 4);     // released, so straight to the hold
    EXPECT_EQ (caption.getText(), "50%");

    step (2000);
    // A press 2000 ms into the hold leaves state 4 in place and restarts it rather than starting a
    // new timeline.
    press();                                     // pressing during the hold only restarts it
    EXPECT_EQ (slider.getDisplayState(), 4);
    EXPECT_TRUE (slider.isTimerRunning());
    step (3000);                                 // the hold follows the clock while pressed
    EXPECT_EQ (slider.getDisplayState(), 4);
    // The release restarts the hold again, so 2500 ms from here, not from the press, ends it.
    release();
    step (2499);
    EXPECT_EQ (slider.getDisplayState(), 4);
    step (1);
    EXPECT_EQ (slider.getDisplayState(), 5);
}

TEST_F (InteractiveSliderTest, ValueDrawnInsideHoldsThenFades)
{
    press();
    // Without a caption the value is drawn inside the slider and shows at full alpha on the press
    // itself.
    EXPECT_FLOAT_EQ (slider.getValueAlpha(), 1.0f);
    release();
    EXPECT_TRUE (slider.isTimerRunning());
    // The hold runs as a single 2500 ms timer interval.
    EXPECT_EQ (slider.getTimerInterval(), 2500);

    step (2500);                                 // the hold is over: 33 ms fade steps
    // After the hold, the timer switches to 33 ms ticks for a 500 ms fade, so 250 ms gives alpha
    // 0.5.
    EXPECT_EQ (slider.getTimerInterval(), 33);
    EXPECT_FLOAT_EQ (slider.getValueAlpha(), 1.0f);
    step (250);
    EXPECT_NEAR (slider.getValueAlpha(), 0.5f, 0.01f);
    step (250);
    EXPECT_FLOAT_EQ (slider.getValueAlpha(), 0.0f);
    EXPECT_FALSE (slider.isTimerRunning());

    // Font and area of the value.
    EXPECT_EQ (slider.getValueTextArea().getHeight(), juce::roundToInt (slider.getValueFont().getHeight() + 6.0f));
    // The knob points up at 0.5: its value sits below the centre, clear of the pointer.
    EXPECT_EQ (slider.getValueTextArea().getCentreY(), 50 + juce::roundToInt (slider.getValueFont().getHeight() * InteractiveSlider::knobValueOffset));
}

//==============================================================================
namespace
{
    /** One wheel notch up; each call is a new event (JUCE drops a repeat of the same time). */
    void turnWheel (InteractiveSlider& slider)
    {
        // A static counter, so every call in every test gets a time 100 ms later than the previous
        // one.
        static juce::int64 eventMs = 1000000;
        eventMs += 100;
        const juce::Point<float> p (50.0f, 50.0f);
        const juce::Time t (eventMs);
        // The slider is both the event and originating component, with the event time also used as
        // the press time, zero clicks and no drag.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), p, {},
                                  juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                  juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                  juce::MouseInputSource::defaultTiltY, &slider, &slider, t, p, t, 0, false);
        juce::MouseWheelDetails wheel {};
        // A positive deltaY turns the value up.
        wheel.deltaY = 0.25f;
        slider.mouseWheelMove (e, wheel);
    }
}

TEST_F (InteractiveSliderTest, WheelShowsTheValueAsAClickDoes)
{
    // Both passes share the fixture, so the captioned pass starts from the value the first pass
    // left.
    for (const bool captioned : { false, true })
    {
        SCOPED_TRACE (captioned ? "value in the caption" : "value drawn inside");
        if (captioned)
            withCaption();

        const auto before = slider.getValue();
        turnWheel (slider);
        EXPECT_GT (slider.getValue(), before) << "the wheel still turns the value";
        EXPECT_FALSE (slider.isDragging());

        if (captioned)
        {
            step (100);
            // 100 ms of name fade-out and 50 ms of value fade-in, then straight to the hold
            // because no button is held.
            step (50);                                   // name out, value in
            EXPECT_EQ (slider.getDisplayState(), 4);     // straight to the hold, as a click
            EXPECT_EQ (caption.getText(), slider.getTextFromValue (slider.getValue()));
            EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);

            step (2000);
            // A notch 2000 ms into the hold restarts it. After 16 + 2000 ms it still holds, and at
            // 2516 ms it has ended.
            turnWheel (slider);                          // another notch restarts the hold
            EXPECT_EQ (caption.getText(), slider.getTextFromValue (slider.getValue()));
            step (16);
            step (2000);
            EXPECT_EQ (slider.getDisplayState(), 4);
            step (500);
            EXPECT_EQ (slider.getDisplayState(), 5);     // 2.5 s after the last notch
            step (100);
            step (50);
            EXPECT_EQ (slider.getDisplayState(), 0);
            EXPECT_EQ (caption.getText(), "DEPTH");
        }
        else
        {
            // Without a caption the value shows at full alpha at once, with the same 2500 ms hold
            // followed by a 500 ms fade.
            EXPECT_FLOAT_EQ (slider.getValueAlpha(), 1.0f);
            EXPECT_EQ (slider.getTimerInterval(), 2500);
            step (2500);
            step (500);
            EXPECT_FLOAT_EQ (slider.getValueAlpha(), 0.0f);
        }

        EXPECT_FALSE (slider.isTimerRunning());
    }

    // A disabled slider neither turns nor shows anything.
    slider.setEnabled (false);
    const auto before = slider.getValue();
    turnWheel (slider);
    EXPECT_EQ (slider.getValue(), before);
    EXPECT_FALSE (slider.isTimerRunning());
}

//==============================================================================
TEST_F (InteractiveSliderTest, CapsuleCommitsAndFadesAway)
{
    // With a caption present, the double click opens a capsule in the parent rather than an edit
    // label in the slider.
    withCaption();
    doubleClick();

    auto* capsule = slider.getCapsule();
    ASSERT_NE (capsule, nullptr);
    EXPECT_TRUE (slider.isEditing());
    EXPECT_EQ (capsule->getParentComponent(), &parent);
    // A 64 × 32 capsule centred on (150, 142) starts at (118, 126).
    EXPECT_EQ (capsule->getBounds(), juce::Rectangle<int> (118, 126, 64, 32)); // centred on the caption
    EXPECT_FLOAT_EQ (caption.getAlpha(), 0.0f);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.5); // a double click never resets

    // A second double click while it is open does nothing.
    doubleClick();
    EXPECT_EQ (slider.getCapsule(), capsule);

    // The capsule has its own timer, also driven by the manual clock: a 50 ms fade-in, half done
    // at 25 ms.
    clock.advance (25);
    capsule->timerCallback();
    EXPECT_NEAR (capsule->getAlpha(), 0.5f, 0.01f);
    clock.advance (25);
    capsule->timerCallback();
    EXPECT_EQ (capsule->getState(), InlineInputCapsule::State::shown);

    // The padding spaces are trimmed, and 70 reads as a percent, giving 0.7.
    capsule->getTextEditor().setText (" 70 ", false);
    typeKey (capsule->getTextEditor(), juce::KeyPress::returnKey);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.7);
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (caption.getText(), "70%");
    EXPECT_EQ (slider.getDisplayState(), 2);        // the new value fades in, then holds

    // A SafePointer turns null when the capsule deletes itself, so the check below does not touch
    // freed memory.
    juce::Component::SafePointer<InlineInputCapsule> watch (capsule);
    clock.advance (50);
    capsule->timerCallback();                       // end of the close fade: it deletes itself
    EXPECT_EQ (watch, nullptr);
    EXPECT_EQ (slider.getCapsule(), nullptr);
    // Only the slider and caption remain in the parent.
    EXPECT_EQ (parent.getNumChildComponents(), 2);
}

TEST_F (InteractiveSliderTest, CapsuleWritesInTheCaptionsColour)
{
    // A dark value colour meant for drawing over the slider, a light caption on a dark ground:
    // what the user types must read like the caption it replaces.
    const juce::Colour darkValue (0xFF1C1C1C), lightCaption (0xFFA3C1E2);
    slider.setColour (juce::Slider::textBoxTextColourId, darkValue);
    caption.setColour (juce::Label::textColourId, lightCaption);
    withCaption();
    doubleClick();

    auto* capsule = slider.getCapsule();
    ASSERT_NE (capsule, nullptr);
    auto& field = capsule->getTextEditor();
    // Text, caret and selected text all take the caption's text colour, not the slider's
    // textBoxTextColourId.
    EXPECT_EQ (field.findColour (juce::TextEditor::textColourId), lightCaption);
    EXPECT_EQ (field.findColour (juce::CaretComponent::caretColourId), lightCaption);
    EXPECT_EQ (field.findColour (juce::TextEditor::highlightedTextColourId), lightCaption);
    // Deletes the capsule before the fixture is torn down.
    slider.closeInlineEditor();
}

TEST_F (InteractiveSliderTest, CapsuleClicksOutsideCommitAndEscapeCancels)
{
    withCaption();
    juce::Component elsewhere;
    parent.addAndMakeVisible (elsewhere);
    elsewhere.setBounds (0, 0, 50, 50);

    doubleClick();
    auto* capsule = slider.getCapsule();
    ASSERT_NE (capsule, nullptr);
    capsule->getTextEditor().setText ("20", false);

    // A click inside the capsule is ignored, one anywhere else commits.
    capsule->mouseDown (testmouse::event (*capsule, { 10.0f, 10.0f }, testmouse::leftButton()));
    EXPECT_TRUE (slider.isEditing());
    capsule->mouseDown (testmouse::event (elsewhere, { 10.0f, 10.0f }, testmouse::leftButton()));
    EXPECT_FALSE (slider.isEditing());
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.2);

    // Once closing, nothing commits again.
    capsule->getTextEditor().setText ("90", false);
    // close() on a capsule that is already closing does not commit the new "90".
    capsule->close();
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.2);
    // 60 ms covers the 50 ms close fade, after which the capsule is gone.
    clock.advance (60);
    capsule->timerCallback();
    ASSERT_EQ (slider.getCapsule(), nullptr);

    doubleClick();
    capsule = slider.getCapsule();
    ASSERT_NE (capsule, nullptr);
    capsule->getTextEditor().setText ("90", false);
    typeKey (capsule->getTextEditor(), juce::KeyPress::escapeKey);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.2);
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (caption.getText(), "DEPTH");
    // Escape restores the name and fades it in over 50 ms, back to state 0.
    EXPECT_EQ (slider.getDisplayState(), 6);       // the name fades back in
    step (50);
    EXPECT_EQ (slider.getDisplayState(), 0);
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
}

TEST_F (InteractiveSliderTest, RejectedCapsuleTextKeepsTheValue)
{
    withCaption();
    for (auto* text : { "12abc", "", "nan", "1e" })
    {
        doubleClick();
        auto* capsule = slider.getCapsule();
        ASSERT_NE (capsule, nullptr);
        capsule->getTextEditor().setText (text, false);
        // close() tries to commit, but each text is rejected, so the value and its caption text
        // stay.
        capsule->close();
        EXPECT_DOUBLE_EQ (slider.getValue(), 0.5) << text;
        EXPECT_EQ (caption.getText(), "50%");
        // Deletes the fading capsule so the next pass opens a fresh one.
        slider.closeInlineEditor();
    }
}

TEST_F (InteractiveSliderTest, ClosingDeletesAnOpenCapsuleWithoutCallingBack)
{
    withCaption();
    int valueChanges = 0;
    slider.onValueChange = [&] { ++valueChanges; };

    doubleClick();
    // A SafePointer, because closeInlineEditor deletes the capsule synchronously.
    juce::Component::SafePointer<InlineInputCapsule> capsule (slider.getCapsule());
    ASSERT_NE (capsule, nullptr);
    capsule->getTextEditor().setText ("90", false);

    slider.closeInlineEditor();
    EXPECT_EQ (capsule, nullptr);
    EXPECT_FALSE (slider.isEditing());
    // Closing this way discards the typed "90" without a value change, and restores the caption
    // and idle state at once.
    EXPECT_EQ (valueChanges, 0);
    EXPECT_EQ (caption.getText(), "DEPTH");
    EXPECT_FLOAT_EQ (caption.getAlpha(), 1.0f);
    EXPECT_FALSE (slider.isTimerRunning());
}

TEST (InteractiveSliderLifetime, DestroyedWhileTheCapsuleFades)
{
    UiClock::ManualClock clock;
    juce::Component parent;
    juce::Label caption ({}, "RATE");
    parent.addAndMakeVisible (caption);
    caption.setBounds (0, 100, 80, 20);

    // Open, then destroyed mid-fade-in; open, committed, then destroyed mid-fade-out.
    for (bool commitFirst : { false, true })
    {
        auto slider = std::make_unique<InteractiveSlider>();
        parent.addAndMakeVisible (*slider);
        slider->setCaptionLabel (&caption);
        testmouse::doubleClickOffScreen (*slider, testmouse::event (*slider, {}, testmouse::leftButton()));
        juce::Component::SafePointer<InlineInputCapsule> capsule (slider->getCapsule());
        ASSERT_NE (capsule, nullptr);

        if (commitFirst)
        {
            capsule->getTextEditor().setText ("0.5", false);
            capsule->close();
            clock.advance (20);
            capsule->timerCallback();
        }

        slider.reset();
        EXPECT_EQ (capsule, nullptr) << commitFirst;
        // Only the caption is left: the capsule went with the slider.
        EXPECT_EQ (parent.getNumChildComponents(), 1);
    }
}

TEST (InteractiveSliderLifetime, CaptionLabelDeletedFirst)
{
    UiClock::ManualClock clock;
    InteractiveSlider slider;
    slider.setSize (100, 100);  // JUCE's drag maths divide by the size
    auto caption = std::make_unique<juce::Label> (juce::String(), "MIX");
    slider.setCaptionLabel (caption.get());
    // The caption is deleted while the press is still active.
    slider.mouseDown (testmouse::event (slider, {}, testmouse::leftButton()));
    caption.reset();

    // Release, the end of the hold (3000 > 2500 ms) and a double click all run after the caption
    // has gone.
    slider.mouseUp (testmouse::event (slider, {}, testmouse::leftButton()));
    clock.advance (3000);
    slider.timerCallback();
    testmouse::doubleClickOffScreen (slider, testmouse::event (slider, {}, testmouse::leftButton()));
    // The slider has let go of the deleted caption, and with no caption the double click opens the
    // edit label.
    EXPECT_EQ (slider.getCaptionLabel(), nullptr);
    EXPECT_NE (slider.getEditLabel(), nullptr); // without a caption: the edit label
    slider.closeInlineEditor();
}

//==============================================================================
TEST_F (InteractiveSliderTest, EditLabelReturnCommits)
{
    doubleClick();
    auto* label = slider.getEditLabel();
    ASSERT_NE (label, nullptr);
    EXPECT_TRUE (slider.isEditing());
    // Without a caption, the edit label is a child of the slider and covers the value text area.
    EXPECT_EQ (label->getParentComponent(), &slider);
    EXPECT_EQ (label->getBounds(), slider.getValueTextArea());
    ASSERT_TRUE (label->isBeingEdited());

    auto* editor = label->getCurrentTextEditor();
    EXPECT_TRUE (editor->getText().isEmpty());
    // The top indent centres the editor font in the label's height, and never goes below 0.
    EXPECT_EQ (editor->getTopIndent(), std::max (0, juce::roundToInt ((label->getHeight() - label->getEditorFont().getHeight()) / 2.0f)));
    EXPECT_EQ (editor->getLeftIndent(), 0);

    juce::Component::SafePointer<juce::Label> watch (label);
    editor->setText ("25", false);
    typeKey (*editor, juce::KeyPress::returnKey);

    EXPECT_DOUBLE_EQ (slider.getValue(), 0.25);
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (slider.getEditLabel(), nullptr);
    // The committed 25% shows at full alpha, followed by the usual 2500 ms hold.
    EXPECT_FLOAT_EQ (slider.getValueAlpha(), 1.0f); // the new value shows, then holds and fades
    EXPECT_EQ (slider.getTimerInterval(), 2500);

    // The label is removed through a posted message, so it survives until the queue runs.
    pumpMessages();
    EXPECT_EQ (watch, nullptr);                     // the label is gone afterwards
}

TEST_F (InteractiveSliderTest, EditLabelEscapeAndBadTextKeepTheValue)
{
    // One pass cancels "90" with Escape, the other returns the rejected "12abc". pumpMessages at
    // the end lets the old label go before the next double click.
    for (bool escape : { true, false })
    {
        doubleClick();
        auto* label = slider.getEditLabel();
        ASSERT_NE (label, nullptr);
        auto* editor = label->getCurrentTextEditor();
        editor->setText (escape ? "90" : "12abc", false);
        typeKey (*editor, escape ? juce::KeyPress::escapeKey : juce::KeyPress::returnKey);
        EXPECT_DOUBLE_EQ (slider.getValue(), 0.5) << escape;
        EXPECT_FALSE (slider.isEditing());
        pumpMessages();
    }
}

TEST_F (InteractiveSliderTest, EditLabelMinusZeroBecomesZero)
{
    slider.percentByDefault = false;
    slider.setRange (-1.0, 1.0, 0.0);
    slider.setValue (0.4, juce::dontSendNotification);
    doubleClick();
    auto* editor = slider.getEditLabel()->getCurrentTextEditor();
    editor->setText ("-0", false);
    typeKey (*editor, juce::KeyPress::returnKey);
    // EXPECT_EQ treats -0.0 as equal to 0.0, so only the signbit check shows that a typed "-0" is
    // stored as plain zero.
    EXPECT_EQ (slider.getValue(), 0.0);
    EXPECT_FALSE (std::signbit (slider.getValue()));
    pumpMessages();
}

TEST (InteractiveSliderLifetime, EditLabelOutlivingItsSliderIsDeleted)
{
    auto slider = std::make_unique<InteractiveSlider>();
    slider->setRange (0.0, 1.0, 0.0);
    slider->setSize (80, 80);
    testmouse::doubleClickOffScreen (*slider, testmouse::event (*slider, {}, testmouse::leftButton()));
    juce::Component::SafePointer<juce::Label> label (slider->getEditLabel());
    ASSERT_NE (label, nullptr);

    label->getCurrentTextEditor()->setText ("0.3", false);
    // What Return runs, called directly so that nothing else is dispatched in between.
    auto* editLabel = dynamic_cast<InteractiveSlider::InlineEditLabel*> (label.getComponent());
    // Calling the handler directly commits 0.3 and leaves the label's deletion pending, without
    // anything else being dispatched first.
    editLabel->textEditorReturnKeyPressed (*editLabel->getCurrentTextEditor());
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.3);
    ASSERT_NE (label, nullptr); // removal is still pending...
    // The slider goes while that deletion is still queued. The label must still be deleted once
    // the queue runs.
    slider.reset();             // ...when the slider goes

    pumpMessages();
    EXPECT_EQ (label, nullptr);
}

TEST (InteractiveSliderLifetime, DestroyedWithTheEditLabelOpen)
{
    auto slider = std::make_unique<InteractiveSlider>();
    slider->setSize (80, 80);
    testmouse::doubleClickOffScreen (*slider, testmouse::event (*slider, {}, testmouse::leftButton()));
    juce::Component::SafePointer<juce::Label> label (slider->getEditLabel());
    ASSERT_NE (label, nullptr);
    // Destroying the slider with the label open deletes the label at once; the pump then flushes
    // anything queued.
    slider.reset();
    EXPECT_EQ (label, nullptr);
    pumpMessages();
}
