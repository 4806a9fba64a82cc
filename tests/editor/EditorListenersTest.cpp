// The processor's state reaching the window: bypass changes from any thread, and the rate knobs
// following their time switches.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"
#include "core/PresetStore.h"
#include "parameters/ValueTexts.h"
#include "../ui/MouseEvents.h"

#include <thread>

namespace
{
    using I = EditorInspector;

    /** Counts how often a component is shown or hidden. */
    struct VisibilityCounter : juce::ComponentListener
    {
        // The counter registers itself in its constructor and unregisters in its destructor, so it
        // must not outlive the component it watches.
        explicit VisibilityCounter (juce::Component& c) : component (c) { component.addComponentListener (this); }
        ~VisibilityCounter() override { component.removeComponentListener (this); }
        void componentVisibilityChanged (juce::Component&) override { ++changes; }
        juce::Component& component;
        int changes = 0;
    };

    juce::Button& buttonNamed (OrvanelAudioProcessorEditor& e, const char* name)
    {
        // The result of the dynamic_cast is dereferenced, so the named child must exist and must
        // be a Button.
        return *dynamic_cast<juce::Button*> (I::child (e, name));
    }

    bool isDivisionName (const juce::String& text)
    {
        return getRateBpmDivisionNames().contains (text);
    }
}

TEST (EditorListeners, QuickBypassChangesFromAnotherThreadGiveOneOverlayChange)
{
    struct Case { const char* name; std::vector<float> values; int visibilityChanges; bool shown; };

    // Each case sends all its bypass values from another thread, and that thread is joined before
    // the message loop runs. The window only sees where the values end up. "on off on" gives one
    // change, from hidden to shown. "on off" ends where it began, so the veil never appears.
    for (const auto& c : { Case { "on off on", { 1.0f, 0.0f, 1.0f }, 1, true },
                           Case { "on off", { 1.0f, 0.0f }, 0, false } })
    {
        SCOPED_TRACE (c.name);
        OrvanelAudioProcessor processor;
        OpenEditor editor (processor);
        auto& veil = I::bypassOverlay (*editor);
        ASSERT_FALSE (veil.isVisible());
        VisibilityCounter counter (veil);

        // setParameter is called off the message thread. The window is updated only when
        // runMessageLoop delivers the queued change.
        std::thread automation ([&] { for (auto v : c.values) setParameter (processor, "bypassOn", v); });
        automation.join();
        runMessageLoop (60);
        finishFades ({ &veil });

        EXPECT_EQ (counter.changes, c.visibilityChanges);
        EXPECT_EQ (EditorInspector::isBypassShown (*editor), c.shown);
        EXPECT_EQ (veil.isVisible(), c.shown);
        if (c.shown)
        {
            EXPECT_NEAR (veil.getAlpha(), 0.8f, 0.01f);
        }
    }
}

TEST (EditorListeners, BypassWhileADialogIsOpenKeepsTheVeilHidden)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& veil = I::bypassOverlay (*editor);
    // The dialog is already open when bypass turns on.
    auto* dialog = editor->pushModalDialog (std::make_unique<juce::Component>());

    std::thread automation ([&] { setParameter (processor, "bypassOn", 1.0f); });
    automation.join();
    runMessageLoop (60);
    finishFades ({ &veil });

    // The bypass state is recorded as shown, but the open dialog keeps the veil hidden, with the
    // dialog still the last child.
    EXPECT_TRUE (EditorInspector::isBypassShown (*editor));
    EXPECT_FALSE (veil.isVisible());
    EXPECT_EQ (editor->getIndexOfChildComponent (dialog), editor->getNumChildComponents() - 1);

    // When the dialog goes the veil follows the parameter again.
    editor->popModalDialog (dialog);
    finishFades ({ &veil });
    EXPECT_TRUE (veil.isVisible());
    EXPECT_NEAR (veil.getAlpha(), 0.8f, 0.01f);
}

TEST (EditorListeners, WindowFollowsTheButtonsItShows)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);

    // The test sets four parameters and checks each on its own control. waveformOne's value is
    // stored as the component property waveformIndex. A limiter mode of 2 reads AGGRO.
    setParameter (processor, "waveformOne", 3.0f);
    setParameter (processor, "vintage", 1.0f);
    setParameter (processor, "safeLimiterMode", 2.0f);
    setParameter (processor, "timeTwo", 1.0f);
    runMessageLoop (60);

    EXPECT_EQ ((int) I::child (*editor, "waveformOne")->getProperties()["waveformIndex"], 3);
    EXPECT_TRUE (I::vintageButton (*editor).getToggleState());
    EXPECT_EQ (I::limiterModeButton (*editor).getButtonText(), "AGGRO");
    EXPECT_EQ (buttonNamed (*editor, "timeTwo").getButtonText(), "BPM");
    // timeOne was never set, so it must still read Hz. This shows the time switches work per
    // engine.
    EXPECT_EQ (buttonNamed (*editor, "timeOne").getButtonText(), "Hz");
}

TEST (EditorListeners, HostRestoreRefreshesTheLockAndShortcutSwitches)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);

    struct Case { bool shortcuts, locked; };
    // Each flag is seen changing across the four rounds in this order. shortcuts flips every
    // round, and the lock turns on at the third round.
    for (const auto& c : { Case { false, false }, Case { true, false }, Case { false, true }, Case { true, true } })
    {
        SCOPED_TRACE (juce::String ("shortcuts ") + (c.shortcuts ? "on" : "off") + ", lock " + (c.locked ? "on" : "off"));
        // A separate processor writes a state chunk with the wanted shortcut and lock settings.
        // Restoring that chunk into the open window's processor plays the part of a host restore.
        OrvanelAudioProcessor saved;
        saved.setUiShortcutsEnabled (c.shortcuts);
        saved.getPresetStore().controlsLocked = c.locked;
        juce::MemoryBlock chunk;
        saved.getStateInformation (chunk);

        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        runMessageLoop (60);

        EXPECT_EQ (buttonNamed (*editor, "shortcuts").getToggleState(), c.shortcuts);
        EXPECT_EQ (buttonNamed (*editor, "lock").getButtonText(), c.locked ? "LOCK ON" : "LOCK OFF");
    }
}

//==============================================================================
TEST (EditorRateKnobs, FollowTheTimeSwitchFromTheHost)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);

    for (int engine = 0; engine < 2; ++engine)
    {
        SCOPED_TRACE (engine);
        const juce::String suffix (engine == 0 ? "One" : "Two");
        // The same slider serves both the hertz and the division parameter of an engine.
        // attachedRateId shows which parameter it is bound to at the moment.
        auto& slider = I::slider (*editor, "rate" + suffix);
        auto* caption = slider.getCaptionLabel();
        ASSERT_NE (caption, nullptr);
        EXPECT_EQ (I::attachedRateId (*editor, engine), "rate" + suffix);
        EXPECT_TRUE (slider.getTextFromValue (slider.getValue()).endsWith (" Hz"));

        // A press shows the value in the caption; the switch arrives while it shows.
        slider.mouseDown (testmouse::at (slider, testmouse::leftButton()));
        slider.mouseUp (testmouse::at (slider, testmouse::leftButton()));
        ASSERT_TRUE (pumpUntilHolds ([&] { return slider.getValueAlpha() > 0.0f; }));

        std::thread automation ([&] { setParameter (processor, "time" + suffix, 1.0f); });
        automation.join();
        // The wait lasts until the reattachment arrives. The extra message loop then delivers
        // whatever follows it.
        pumpUntilHolds ([&] { return I::attachedRateId (*editor, engine) == "rateBpm" + suffix; });
        runMessageLoop (60);

        EXPECT_EQ (I::attachedRateId (*editor, engine), "rateBpm" + suffix);
        EXPECT_DOUBLE_EQ (slider.getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (slider.getMaximum(), 1.0);
        // In division mode the knob runs from 0 to 1 in steps of 1/18, which gives 19 positions.
        EXPECT_NEAR (slider.getInterval(), 1.0 / 18.0, 1.0e-12);
        EXPECT_TRUE (isDivisionName (caption->getText())) << caption->getText();
        EXPECT_TRUE (isDivisionName (slider.getTextFromValue (slider.getValue())));
        EXPECT_EQ (buttonNamed (*editor, ("time" + suffix).toRawUTF8()).getButtonText(), "BPM");

        // Typing a division name into the knob sets that division.
        slider.setValue (slider.getValueFromText ("1/8"), juce::sendNotificationSync);
        EXPECT_EQ (processor.getParameterState().getParameter ("rateBpm" + suffix)->getCurrentValueAsText(), "1/8");

        // Switching back to Hz must reattach the slider to the hertz parameter and restore the
        // hertz text.
        setParameter (processor, "time" + suffix, 0.0f);
        pumpUntilHolds ([&] { return I::attachedRateId (*editor, engine) == "rate" + suffix; });
        runMessageLoop (60);
        EXPECT_EQ (I::attachedRateId (*editor, engine), "rate" + suffix);
        EXPECT_TRUE (slider.getTextFromValue (slider.getValue()).endsWith (" Hz"));
        EXPECT_EQ (buttonNamed (*editor, ("time" + suffix).toRawUTF8()).getButtonText(), "Hz");
    }
}

TEST (EditorRateKnobs, RebuildWithoutAChangeKeepsTheAttachment)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);

    // Both time modes are checked. In each, two rebuilds with no switch must leave the same
    // attachment object in place.
    for (float time : { 0.0f, 1.0f })
    {
        setParameter (processor, "timeOne", time);
        runMessageLoop (40);
        const auto* attachment = I::rateAttachment (*editor, 0);
        ASSERT_NE (attachment, nullptr);

        I::engine (*editor, 0).rebuildRateAttachment();
        I::engine (*editor, 0).rebuildRateAttachment();
        EXPECT_EQ (I::rateAttachment (*editor, 0), attachment);
    }
}

TEST (EditorRateKnobs, SwitchClosesTheInlineEditor)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    auto& slider = I::slider (*editor, "rateOne");

    // A double click opens the slider's inline text editor.
    slider.mouseDoubleClick (testmouse::at (slider, testmouse::leftButton()));
    ASSERT_TRUE (slider.isEditing());

    // Still the same parameter: the editor stays open.
    I::engine (*editor, 0).rebuildRateAttachment();
    EXPECT_TRUE (slider.isEditing());

    // Only a real change of parameter closes the editor.
    setParameter (processor, "timeOne", 1.0f);
    runMessageLoop (40);
    EXPECT_FALSE (slider.isEditing());
    EXPECT_EQ (I::attachedRateId (*editor, 0), "rateBpmOne");
}

TEST (EditorRateKnobs, TimeButtonClickSwitchesTheKnob)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    // HostGestureLog records the begin, change and end events the host receives for each
    // parameter.
    HostGestureLog host (processor);
    auto& time = buttonNamed (*editor, "timeTwo");

    time.triggerClick();
    runMessageLoop (60);
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue ("timeTwo")->load(), 1.0f);
    // oneGesture is the event list of a single complete gesture. The click must produce exactly
    // that.
    EXPECT_EQ (host.eventsOf ("timeTwo"), oneGesture);
    EXPECT_EQ (time.getButtonText(), "BPM");
    EXPECT_EQ (I::attachedRateId (*editor, 1), "rateBpmTwo");
    // Only engine two switches. Engine one stays on its hertz parameter.
    EXPECT_EQ (I::attachedRateId (*editor, 0), "rateOne");
}

TEST (EditorRateKnobs, SwitchInTheMiddleOfADragEndsItsGesture)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    HostGestureLog host (processor);
    auto& slider = I::slider (*editor, "rateOne");
    const auto centre = slider.getLocalBounds().getCentre().toFloat();

    slider.mouseDown (testmouse::event (slider, centre, testmouse::leftButton()));
    slider.mouseDrag (testmouse::event (slider, centre + juce::Point<float> (20.0f, 0.0f), testmouse::leftButton(), true));
    EXPECT_EQ (host.eventsOf ("rateOne").front(), "begin");

    // The switch arrives while the press on rateOne is still held.
    setParameter (processor, "timeOne", 1.0f);
    runMessageLoop (40);
    ASSERT_EQ (I::attachedRateId (*editor, 0), "rateBpmOne");

    // The rest of the press: more movement and the real release.
    slider.mouseDrag (testmouse::event (slider, centre + juce::Point<float> (60.0f, 0.0f), testmouse::leftButton(), true));
    slider.mouseUp (testmouse::event (slider, centre + juce::Point<float> (60.0f, 0.0f), testmouse::leftButton(), true));

    // rateOne's gesture must end even though the knob now drives rateBpmOne, and every begin must
    // have a matching end.
    EXPECT_EQ (host.eventsOf ("rateOne").back(), "end");
    EXPECT_TRUE (host.gesturesBalanced());
}

TEST (EditorKnobTexts, EveryKnobShowsAndTakesTheWindowsUnits)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);

    struct Case { const char* slider; double value; const char* shown; const char* typed; double taken; };
    // Each case shows a value and reads back a typed text. Typed values are clamped: "150" on
    // depthOne gives 1.0, "-4" on mix gives 0.0, "250" on width gives 2.0, and "-300" on panOne
    // gives -1.0. Units and spaces are accepted, as in "30 %", "40ms" and "4 dB". Tilt shows one
    // decimal and level shows two.
    const Case cases[] = {
        { "depthOne", 0.426, "42.6%", "150", 1.0 },   { "detuneTwo", 0.5, "50.0%", "50", 0.5 },
        { "weaveOne", 0.25, "25.0%", "33", 0.33 },     { "swirlTwo", 1.0, "100.0%", "12.3456%", 0.123 },
        { "sat", 0.3, "30.0%", "30 %", 0.3 },         { "mix", 1.0, "100.0%", "-4", 0.0 },
        { "width", 1.8, "180.0%", "250", 2.0 },       { "panOne", -0.25, "-25.0%", "-300", -1.0 },
        { "spaceOne", 12.5, "12.5 ms", "40ms", 40.0 }, { "depth", -3.0, "-3.0", "4 dB", 4.0 },
        { "tilt", 2.26, "2.3", "-1.5", -1.5 },        { "level", -6.0, "-6.00", "-6.25", -6.25 },
        { "levelTwo", 0.0, "0.00", "-0", 0.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.slider);
        auto& slider = I::slider (*editor, c.slider);
        EXPECT_EQ (slider.getTextFromValue (c.value), c.shown);
        EXPECT_NEAR (slider.getValueFromText (c.typed), c.taken, 1.0e-9);
    }
}
