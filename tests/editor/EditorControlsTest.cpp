// What the window's buttons do, headless: each click runs through JUCE's own click path
// (triggerClick), and the host's view is the processor's listener.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"
#include "parameters/ParameterTable.h"

#include <thread>

namespace
{
    using I = EditorInspector;

    // Goes through the button's own click path, then runs the message loop for 30 ms so attachment
    // callbacks and asynchronous updates land before the test reads a parameter, label or colour.
    void clickAndSettle (juce::Button& button)
    {
        button.triggerClick();
        runMessageLoop (30);
    }

    // Each test gets a fresh processor, an editor open on it and a gesture log on it. The members
    // are built in declaration order, so both the editor and the log find the processor already
    // constructed.
    struct EditorControls : ::testing::Test
    {
        OrvanelAudioProcessor processor;
        OpenEditor editor { processor };
        HostGestureLog host { processor };

        // Reads the parameter's raw value atomically. The id must name a real parameter, because
        // the returned pointer is dereferenced unchecked.
        float value (const char* id) { return processor.getParameterState().getRawParameterValue (id)->load(); }
    };
}

TEST_F (EditorControls, VintageFollowsAutomationAndAClickTogglesItOnce)
{
    auto& vintage = I::vintageButton (*editor);
    ASSERT_FLOAT_EQ (value ("vintage"), 0.0f);

    // Automation from the host's thread reaches the button through its attachment; the window
    // must not write the parameter back.
    std::thread automation ([this] { setParameter (processor, "vintage", 1.0f); });
    // The join comes before the loop runs, so the button can only learn of the change through the
    // message loop; the 100 ms gives the attachment time to deliver it.
    automation.join();
    runMessageLoop (100);

    EXPECT_FLOAT_EQ (value ("vintage"), 1.0f);
    EXPECT_TRUE (vintage.getToggleState());
    // The single set event is the automation's own. A begin or end here would mean the toggle
    // answered the automation with a gesture of its own.
    EXPECT_EQ (host.eventsOf ("vintage"), std::vector<juce::String> { "set" });

    // Clearing the log here means only the click's events are compared next.
    host.clear();
    clickAndSettle (vintage);
    EXPECT_FLOAT_EQ (value ("vintage"), 0.0f);
    EXPECT_FALSE (vintage.getToggleState());
    // The label stays the same in both states; only the toggle state and the parameter change.
    EXPECT_EQ (vintage.getButtonText(), "VINTAGE");
    EXPECT_EQ (host.eventsOf ("vintage"), oneGesture);
}

TEST_F (EditorControls, LimiterModeCyclesOffSafeAggro)
{
    // One click per case, from mode `from` to mode `to`, with the label and fill expected
    // afterwards. The three cases walk 0 to 1, 1 to 2 and 2 back to 0, so the last case checks the
    // wrap.
    struct Case { int from; int to; const char* text; juce::uint32 fill; };
    auto& button = I::limiterModeButton (*editor);

    for (auto c : { Case { 0, 1, "SAFE", 0xFF64C6B1 }, Case { 1, 2, "AGGRO", 0xFFFFFFFF }, Case { 2, 0, "OFF", 0xFF2D2D2D } })
    {
        SCOPED_TRACE (c.text);
        setParameter (processor, "safeLimiterMode", (float) c.from);
        runMessageLoop (30);
        // The mode is set directly and settled before the log is cleared, so the setup's own
        // events are not counted as the click's gesture.
        host.clear();

        clickAndSettle (button);
        EXPECT_FLOAT_EQ (value ("safeLimiterMode"), (float) c.to);
        EXPECT_EQ (button.getButtonText(), c.text);
        EXPECT_EQ (button.getCurrentFillColour().getARGB(), c.fill);
        EXPECT_EQ (host.eventsOf ("safeLimiterMode"), oneGesture);
    }

    // The loop ends on mode 0. The parameter's own text for that mode is "Off", which differs in
    // case from the button label "OFF".
    EXPECT_EQ (processor.getParameterState().getParameter ("safeLimiterMode")->getCurrentValueAsText(), "Off");
}

TEST_F (EditorControls, WaveformButtonStepsToTheNextShapeAsOneGesture)
{
    // The waveform selector is looked up by component name and cast to a button for clicking; the
    // shape it shows is read back from its waveformIndex property.
    auto& button = *I::child (*editor, "waveformTwo");

    for (int from = 0; from < ParameterTable::numWaveforms; ++from)
    {
        SCOPED_TRACE (from);
        setParameter (processor, "waveformTwo", (float) from);
        runMessageLoop (30);
        host.clear();

        clickAndSettle (static_cast<juce::Button&> (button));
        // The modulo wraps the last shape: with from = numWaveforms - 1, (from + 1) % numWaveforms
        // gives 0.
        const auto expected = (from + 1) % ParameterTable::numWaveforms;
        EXPECT_FLOAT_EQ (value ("waveformTwo"), (float) expected);
        EXPECT_EQ (host.eventsOf ("waveformTwo"), oneGesture);
        EXPECT_EQ ((int) button.getProperties()["waveformIndex"], expected);   // the icon followed
        // A click on engine two's selector must leave engine one's waveform parameter without any
        // host event.
        EXPECT_TRUE (host.eventsOf ("waveformOne").empty());
    }
}

TEST_F (EditorControls, ModeButtonsChangeTheirLookOnly)
{
    auto& one = I::bar (*editor, "engineOneMode");
    auto& two = I::bar (*editor, "engineTwoMode");
    auto& filter = I::bar (*editor, "filterMode");
    EXPECT_EQ (one.getButtonText(), "ONE OFF");

    clickAndSettle (one);
    clickAndSettle (two);
    clickAndSettle (two);
    clickAndSettle (filter);

    EXPECT_EQ (one.getButtonText(), "ONE SOFT");
    EXPECT_EQ (two.getButtonText(), "TWO SOFT");
    EXPECT_EQ (filter.getButtonText(), "SV TPT");
    EXPECT_TRUE (one.getToggleState());
    // These buttons hold their state in the window alone: none of the four clicks touches any
    // parameter the host can see.
    EXPECT_TRUE (host.touchedIds().isEmpty());
}

TEST_F (EditorControls, LockButtonMirrorsTheStoreFlag)
{
    auto& lock = I::bar (*editor, "lock");
    auto& store = processor.getPresetStore();
    // The store starts locked. Each click flips controlsLocked, and the label and fill follow the
    // flag in both directions.
    ASSERT_TRUE (store.controlsLocked);
    EXPECT_EQ (lock.getButtonText(), "LOCK ON");

    clickAndSettle (lock);
    EXPECT_FALSE (store.controlsLocked);
    EXPECT_EQ (lock.getButtonText(), "LOCK OFF");
    EXPECT_EQ (lock.getCurrentFillColour().getARGB(), 0xFF2D2D2Du);

    clickAndSettle (lock);
    EXPECT_TRUE (store.controlsLocked);
    EXPECT_EQ (lock.getButtonText(), "LOCK ON");
}

TEST_F (EditorControls, ClickFlashLandsOverTheClickedButtonInItsParent)
{
    auto& flash = I::clickFlash (*editor);

    for (auto* name : { "lock", "slotB", "engineOneMode", "bypass", "slotA" })
    {
        SCOPED_TRACE (name);
        auto& button = I::bar (*editor, name);
        clickAndSettle (button);

        // For each button the flash must share its parent, bounds, visibility and corner shape, so
        // it covers the button wherever that button sits.
        EXPECT_EQ (flash.getParentComponent(), button.getParentComponent());
        EXPECT_EQ (flash.getBounds(), button.getBounds());
        EXPECT_TRUE (flash.isVisible());
        EXPECT_EQ (flash.getCornerStyle().radius, button.getCornerStyle().radius);
        EXPECT_EQ (flash.getCornerStyle().topLeft, button.getCornerStyle().topLeft);
        EXPECT_EQ (flash.getCornerStyle().bottomRight, button.getCornerStyle().bottomRight);
    }

    // The preset display has its own flash (for a loaded preset); a click on it moves nothing.
    const auto before = flash.getBounds();
    // The preset display is clicked directly. The shared flash must stay where the last button put
    // it.
    I::presetDisplay (*editor).triggerClick();
    runMessageLoop (30);
    EXPECT_EQ (flash.getBounds(), before);
}

TEST_F (EditorControls, SlotButtonsSwitchTheLiveSlot)
{
    clickAndSettle (I::slotB (*editor));
    // Slot indices are zero based, B being 1 and A being 0. The selected look of both buttons is
    // checked after each switch, in both directions.
    EXPECT_EQ (processor.getActiveSlot(), 1);
    EXPECT_TRUE (I::slotB (*editor).isSelected());
    EXPECT_FALSE (I::slotA (*editor).isSelected());

    clickAndSettle (I::slotA (*editor));
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_TRUE (I::slotA (*editor).isSelected());
    EXPECT_FALSE (I::slotB (*editor).isSelected());
}
