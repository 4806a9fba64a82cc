/*
 * Tests for the engines' waveform menus in an open editor. openMenu right-clicks a waveform button
 * and looks among the editor's visible CallOutBox children for a WaveformMenu. GestureLog listens
 * to the processor and records begin, perform and end for one parameter index, so a test can check
 * that a pick reaches the host as a single gesture. iconOf reads the waveformIndex property that
 * the button's icon is drawn from.
 */
#include "tests/editor/EditorTestSupport.h"
#include "engine/SignalChain.h"
#include <gtest/gtest.h>
#include "tests/ui/MouseEvents.h"

#include "editor/WaveformMenu.h"
#include "parameters/ParameterTable.h"

// The waveform menus in an open window: a right click on an engine's waveform button lists the
// five waveforms with the current one marked, and a pick is one host gesture.

namespace
{
/** Everything the host hears about one parameter, in order. */
struct GestureLog : juce::AudioProcessorListener
{
    // Only events for this parameter index are logged; the others are ignored.
    explicit GestureLog (int index) : parameterIndex (index) {}

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // The value is printed with two decimals so it compares equal to performed().
        if (index == parameterIndex)
            events.push_back ("perform " + juce::String (value, 2).toStdString());
    }
    // This is required by the listener interface and is not needed by these tests.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ("begin");
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        if (index == parameterIndex)
            events.push_back ("end");
    }

    int parameterIndex;
    std::vector<std::string> events;
};

using namespace ParameterTable;

/** The normalised value a host hears for waveform index i, as the gesture log prints it. */
std::string performed (int index)
{
    // This is index / (numWaveforms - 1). For instance, if numWaveforms were 5, index 2 would give
    // 2/4 = "perform 0.50".
    return "perform " + juce::String ((float) index / (float) (numWaveforms - 1), 2).toStdString();
}

struct WaveformWindow : ::testing::Test
{
    /** Right-clicks engine e's waveform button; the menu that opened in a call-out, or null. */
    TovDialog::WaveformMenu* openMenu (int engine)
    {
        auto& button = EditorInspector::waveformButton (*editor, engine);
        button.mouseDown (testmouse::at (button, testmouse::rightButton()));
        button.mouseUp (testmouse::at (button, testmouse::rightButton()));

        // The waveform menu is found among the editor's own children, not through the callouts
        // accessor the A/B menu uses.
        for (auto* child : editor->getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
                for (auto* content : box->getChildren())
                    if (auto* menu = dynamic_cast<TovDialog::WaveformMenu*> (content))
                        return menu;
        return nullptr;
    }

    int iconOf (int engine)
    {
        // This is -1 when the property was never set.
        return (int) EditorInspector::waveformButton (*editor, engine).getProperties().getWithDefault ("waveformIndex", -1);
    }

    OrvanelAudioProcessor processor;
    OpenEditor editor { processor };
};
}

TEST_F (WaveformWindow, OpensWithTheCurrentWaveformMarked)
{
    // Each engine gets a different waveform, so each menu must mark its own engine's value.
    setParameter (processor, "waveformOne", (float) sawWave);
    setParameter (processor, "waveformTwo", (float) randomWave);

    const std::vector<std::pair<int, int>> engineAndMarked { { 0, sawWave }, { 1, randomWave } };
    for (auto [engine, marked] : engineAndMarked)
    {
        auto* menu = openMenu (engine);
        ASSERT_NE (menu, nullptr) << engine;
        for (int i = 0; i < numWaveforms; ++i)
            EXPECT_EQ (menu->getEntry (i).isSelected(), i == marked) << engine << " " << i;
        EXPECT_EQ (menu->getEntry (marked).getButtonText(), marked == sawWave ? "Saw" : "Random");
        // The A/B menu's call-out slot stays empty while a waveform menu is open.
        EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), nullptr) << "the waveform menu is not the A/B menu";

        // Picking the marked entry closes this menu before the next engine's menu opens.
        testmouse::press (menu->getEntry (marked), testmouse::leftButton(), false);
        pump (40);
    }
}

TEST_F (WaveformWindow, APickIsOneGestureAndTheIconFollows)
{
    auto* parameter = processor.getParameterState().getParameter ("waveformTwo");
    GestureLog log (parameter->getParameterIndex());
    processor.addListener (&log);
    // waveformOne is captured to show that a pick on engine two leaves engine one alone.
    const auto oneBefore = processor.getParameterState().getRawParameterValue ("waveformOne")->load();

    auto* menu = openMenu (1);
    ASSERT_NE (menu, nullptr);
    // The SafePointer becomes null once the call-out is deleted.
    juce::Component::SafePointer<juce::Component> box (menu->getParentComponent());
    testmouse::press (menu->getEntry (squareWave), testmouse::leftButton(), false);

    // A single pick gives exactly one begin, one perform and one end.
    EXPECT_EQ (log.events, (std::vector<std::string> { "begin", performed (squareWave), "end" }));
    EXPECT_EQ (processor.getParameterState().getRawParameterValue ("waveformTwo")->load(), (float) squareWave);
    EXPECT_EQ (processor.getParameterState().getRawParameterValue ("waveformOne")->load(), oneBefore);
    EXPECT_EQ (processor.getSignalChain().getEngine (1).getSelectedWaveform(), squareWave);

    // The loop pumps at most 250 times, stopping once the call-out is gone and the icon shows the
    // pick.
    for (int i = 0; i < 250 && (box != nullptr || iconOf (1) != squareWave); ++i)
        pump();
    EXPECT_EQ (box, nullptr) << "a pick closes the menu";
    EXPECT_EQ (iconOf (1), squareWave);

    // The marked entry is a pick as well: one more gesture, the same value.
    log.events.clear();
    menu = openMenu (1);
    ASSERT_NE (menu, nullptr);
    // Reopening marks the entry picked a moment ago.
    EXPECT_TRUE (menu->getEntry (squareWave).isSelected());
    testmouse::press (menu->getEntry (squareWave), testmouse::leftButton(), false);
    EXPECT_EQ (log.events, (std::vector<std::string> { "begin", performed (squareWave), "end" }));

    processor.removeListener (&log);
}

TEST_F (WaveformWindow, IconsShowTheRoundedClampedIndex)
{
    auto& button = EditorInspector::waveformButton (*editor, 0);
    // Rounded to the nearest index, then held to the first and the last waveform.
    constexpr auto last = numWaveforms - 1;
    // The values trace as follows: -1 clamps to 0, 0.4 rounds to 0, 2.5 rounds to 3, last - 0.4
    // rounds up to last, last + 0.6 rounds past last and is held there, and 99 is held at last.
    const std::vector<std::pair<float, int>> cases { { -1.0f, 0 }, { 0.4f, 0 }, { 2.5f, 3 }, { (float) last - 0.4f, last },
                                                     { (float) last + 0.6f, last }, { 99.0f, last } };
    for (auto [value, index] : cases)
    {
        EngineControls::setWaveformIcon (button, value);
        EXPECT_EQ (iconOf (0), index) << value;
        // The button shows only the icon, never text.
        EXPECT_TRUE (button.getButtonText().isEmpty());
    }

    setParameter (processor, "waveformOne", 1.0f);
    for (int engine = 0; engine < 2; ++engine)
        EditorInspector::engine (*editor, engine).showWaveform();
    EXPECT_EQ (iconOf (0), 1);
}

TEST_F (WaveformWindow, AnUnknownParameterOpensNothingAndWritesNothing)
{
    const auto childrenBefore = editor->getNumChildComponents();
    // getParameter gives null for an ID the state does not hold.
    auto* unknown = processor.getParameterState().getParameter ("waveformThree");
    EngineControls::openWaveformMenu (EditorInspector::waveformButton (*editor, 0), unknown, EditorInspector::menuLauncher (*editor));
    // No call-out was added to the editor.
    EXPECT_EQ (editor->getNumChildComponents(), childrenBefore);
    EngineControls::setWaveformParameter (unknown, 2);  // must not crash
}
