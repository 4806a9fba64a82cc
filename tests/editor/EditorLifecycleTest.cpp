// Opening and closing the window: nothing is left behind, whatever was going on.

#include "EditorTestSupport.h"
#include "engine/SignalChain.h"
#include "parameters/ParameterLayout.h"
#include "ui/DialogLaunchers.h"
#include "../ui/MouseEvents.h"

#include <gtest/gtest.h>

#include <thread>

// The built window is 848 by 640, wants keyboard focus, and is registered as the processor's
// active editor.
TEST (EditorLifecycle, CreateEditorBuildsTheFixedSizeWindow)
{
    OrvanelAudioProcessor processor;
    ASSERT_TRUE (processor.hasEditor());
    OpenEditor editor (processor);
    ASSERT_NE (editor.editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 848);
    EXPECT_EQ (editor->getHeight(), 640);
    EXPECT_TRUE (editor->getWantsKeyboardFocus());
    EXPECT_EQ (EditorInspector::processorOf (*editor).getActiveEditor(), editor.editor.get());
}

namespace
{
/** Counts the change gestures the host hears of. */
struct GestureEar : juce::AudioProcessorListener
{
    // begins and ends are counted across all parameters, with no regard to which one.
    int begins = 0, ends = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
};
}

TEST (EditorLifecycle, ClosingDuringADragEndsItsGestureClearsEveryKnobHeldFlagAndLeavesNothingToRun)
{
    OrvanelAudioProcessor processor;
    GestureEar ear;
    processor.addListener (&ear);
    // The SafePointer turns null when the slider is deleted, which shows the slider went away with
    // the window.
    juce::Component::SafePointer<juce::Component> slider;

    {
        OpenEditor editor (processor);
        auto& space = EditorInspector::spaceOneSlider (*editor);
        slider = &space;
        // The press and a 20-pixel drag to the right are expected to make exactly one gesture.
        space.mouseDown (testmouse::at (space, testmouse::leftButton()));
        space.mouseDrag (testmouse::event (space, space.getLocalBounds().getCentre().toFloat() + juce::Point<float> (20.0f, 0.0f),
                                           testmouse::leftButton(), true));

        // Whatever the drag actions set, the window's closing clears all four flags.
        for (int engine = 0; engine < 2; ++engine)
        {
            // All four flags are forced on here, so the check after closing does not depend on
            // what the drag itself set.
            processor.setSpaceGestureActive (engine, true);
            processor.setSwirlGestureActive (engine, true);
        }
    }

    // The scope above ended, so the window is gone and the slider with it.
    EXPECT_EQ (slider.getComponent(), nullptr);
    EXPECT_EQ (ear.begins, 1) << "the drag was one gesture";
    EXPECT_EQ (ear.ends, 1) << "closing the window ended it: the host is not left writing automation";
    processor.removeListener (&ear);

    for (int engine = 0; engine < 2; ++engine)
    {
        EXPECT_FALSE (processor.getSignalChain().isSpaceGestureActive (engine)) << engine;
        EXPECT_FALSE (processor.getSignalChain().isSwirlGestureActive (engine)) << engine;
    }

    // The slider's value display and any posted call run on nothing: this pumps them.
    pump (200);
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}

TEST (EditorLifecycle, ClosingWithADialogOpenDeletesItWithoutAnAnswer)
{
    OrvanelAudioProcessor processor;
    int answers = 0;
    // A SafePointer to the dialog host shows whether closing the window deleted it.
    juce::Component::SafePointer<juce::Component> host;

    {
        OpenEditor editor (processor);
        TovDialog::showConfirmDialog (editor.editor.get(), "Delete Preset", "Sure?", "Delete", "Cancel",
                                      [&answers] (int) { ++answers; });
        ASSERT_EQ (EditorInspector::dialogCount (*editor), 1);
        host = editor->getTopModalDialog();
        ASSERT_NE (host.getComponent(), nullptr);
        pump (50);
    }

    EXPECT_EQ (host.getComponent(), nullptr);
    // The long pump gives any deferred call time to run. The answer callback must still never
    // fire.
    pump (400);
    EXPECT_EQ (answers, 0);
}

TEST (EditorLifecycle, FiftyOpenCloseCyclesWhileAnotherThreadAutomatesEveryParameter)
{
    OrvanelAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    std::atomic<bool> stop { false };
    std::atomic<int> automated { 0 };

    std::thread automation ([&]
    {
        // The fixed seed makes the automated values repeat from run to run.
        juce::Random rng (7);
        auto params = processor.getParameters();

        while (! stop.load())
        {
            for (auto* p : params)
                p->setValueNotifyingHost (rng.nextFloat());

            // automated counts single parameter writes, one full sweep per loop pass. The 1 ms
            // sleep leaves the message thread time to run.
            automated += params.size();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;

    for (int cycle = 0; cycle < 50; ++cycle)
    {
        // Each cycle opens the window, processes one block, pumps messages, and closes the window
        // at the end of the loop body, all while the thread keeps writing.
        OpenEditor editor (processor);
        buffer.clear();
        processor.processBlock (buffer, midi);
        pump (4);
        EXPECT_EQ (editor->getWidth(), 848) << cycle;
    }

    stop = true;
    // The automation thread is stopped and joined before the final pump, so no write races the
    // last checks.
    automation.join();
    pump (50);

    const auto numParameters = processor.getParameters().size();
    EXPECT_EQ (numParameters, ParameterTable::numParameters);
    // The count must exceed 50 full sweeps. With 40 parameters, for example, that means more than
    // 2000 writes, so at least 51 sweeps.
    EXPECT_GT (automated.load(), numParameters * 50) << "the automation ran alongside the cycles";
    EXPECT_EQ (processor.getActiveEditor(), nullptr);
}
