// The window on a real display, driven by a real pointer and real keyboard focus.

#include "../EditorTestSupport.h"
#include "../HostGestureLog.h"
#include "engine/SignalChain.h"
#include "RealPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

namespace
{
using I = EditorInspector;

/** The editor in a window of its own on the display, as a host shows it. */
struct EditorOnScreen : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (xReady);
        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
        ASSERT_TRUE (pumpUntilHolds ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }));
        pump (100);

        // JUCE answers a window's first X focus-in by focusing the window itself, taking the
        // focus from any child that holds it by then; without a window manager that focus-in
        // comes whenever the X focus first lands. Give the window the X focus now, with a child
        // holding the JUCE focus, and wait until the window has taken it (or took it before).
        juce::Component parking;
        parking.setWantsKeyboardFocus (true);
        editor->addAndMakeVisible (parking);
        parking.grabKeyboardFocus();
        real_pointer::focusWindow (editor->getPeer()->getNativeHandle());
        pumpUntilHolds ([this] { return editor->hasKeyboardFocus (false); }, 50);
        editor->removeChildComponent (&parking);
        editor->grabKeyboardFocus();
    }

    void TearDown() override
    {
        real_pointer::leftButton (false);
        pump (50);
    }

    /** Presses on the slider's centre with the real pointer, moves in steps towards the middle
        of its range (right when below it, left above) and holds. */
    void pressAndDrag (InteractiveSlider& target)
    {
        const auto direction = target.valueToProportionOfLength (target.getValue()) < 0.5 ? 1 : -1;
        const auto start = target.getScreenBounds().getCentre();
        real_pointer::moveTo (start + juce::Point<int> (0, 1));
        pump (30);
        real_pointer::moveTo (start);
        pumpUntilHolds ([&] { return target.isMouseOver (true); });
        real_pointer::leftButton (true);
        pumpUntilHolds ([&] { return target.isMouseButtonDown (true); });

        auto p = start;
        for (int step = 0; step < 5; ++step)
        {
            p += juce::Point<int> (8 * direction, 0);
            real_pointer::moveTo (p);
            pump (20);
        }
    }

    void release()
    {
        real_pointer::leftButton (false);
        pumpUntilHolds ([] { return ! juce::Desktop::getInstance().getMainMouseSource().isDragging(); });
        pump (50);
    }

    OrvanelAudioProcessor processor;
    OpenEditor editor { processor };
    HostGestureLog host { processor };
};
} // namespace

TEST_F (EditorOnScreen, DraggingASliderIsOneGestureForTheHost)
{
    ASSERT_TRUE (real_pointer::available()) << "the X test extension is needed for a real pointer";

    struct Case { const char* slider; const char* parameter; };
    for (auto c : { Case { "depthOne", "depthOne" }, Case { "rateTwo", "rateTwo" }, Case { "mix", "mix" } })
    {
        SCOPED_TRACE (c.slider);
        host.clear();
        auto& slider = I::slider (*editor, c.slider);
        const auto before = slider.getValue();

        pressAndDrag (slider);
        release();

        const auto events = host.eventsOf (c.parameter);
        ASSERT_GE (events.size(), 3u) << "the drag did not reach the slider";
        EXPECT_EQ (events.front(), "begin");
        EXPECT_EQ (events.back(), "end");
        EXPECT_EQ (std::count (events.begin(), events.end(), juce::String ("begin")), 1);
        EXPECT_EQ (std::count (events.begin(), events.end(), juce::String ("end")), 1);
        EXPECT_NE (slider.getValue(), before);
        EXPECT_EQ (host.touchedIds(), juce::StringArray (c.parameter));
    }
}

TEST_F (EditorOnScreen, HoldingASpaceOrSwirlKnobSetsOnlyItsEnginesFlag)
{
    ASSERT_TRUE (real_pointer::available()) << "the X test extension is needed for a real pointer";

    struct Case { const char* slider; int engine; bool space; };
    for (auto c : { Case { "spaceOne", 0, true }, Case { "spaceTwo", 1, true },
                    Case { "swirlOne", 0, false }, Case { "swirlTwo", 1, false } })
    {
        SCOPED_TRACE (c.slider);
        pressAndDrag (I::slider (*editor, c.slider));

        for (int e = 0; e < 2; ++e)
        {
            EXPECT_EQ (processor.getSignalChain().isSpaceGestureActive (e), c.space && e == c.engine) << "space " << e;
            EXPECT_EQ (processor.getSignalChain().isSwirlGestureActive (e), ! c.space && e == c.engine) << "swirl " << e;
        }

        release();
        for (int e = 0; e < 2; ++e)
        {
            EXPECT_FALSE (processor.getSignalChain().isSpaceGestureActive (e));
            EXPECT_FALSE (processor.getSignalChain().isSwirlGestureActive (e));
        }
    }
}

TEST_F (EditorOnScreen, KeysGoToAFocusedTextFieldNotToTheShortcuts)
{
    auto& slider = I::slider (*editor, "depthOne");
    InlineInputCapsule* capsule = nullptr;

    // Opens the value entry and lets the window system settle; a late first focus-in of the
    // window can still take the focus (and so close the entry): then it is opened again.
    for (int attempt = 0; attempt < 3 && capsule == nullptr; ++attempt)
    {
        const juce::Point<float> inside { 10.0f, 10.0f };
        const auto now = juce::Time::getCurrentTime();
        slider.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), inside,
                                                   juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider,
                                                   now, inside, now, 2, false));
        ASSERT_TRUE (slider.isEditing());
        pumpUntilHolds ([&] { return slider.getCapsule() != nullptr && slider.getCapsule()->getTextEditor().hasKeyboardFocus (false); });
        pump (300);

        if (slider.isEditing() && slider.getCapsule() != nullptr && slider.getCapsule()->getTextEditor().hasKeyboardFocus (false))
            capsule = slider.getCapsule();
        else
            slider.closeInlineEditor();
    }

    ASSERT_NE (capsule, nullptr) << "the value entry never kept the keyboard focus";

    // As the window's peer routes a key: to the focused field, then up its parents.
    for (auto c : { 'b', 'a', 'g', 'i' })
        editor->getPeer()->handleKeyPress (juce::KeyPress ((int) c, juce::ModifierKeys(), (juce::juce_wchar) c));

    EXPECT_EQ (capsule->getTextEditor().getText(), "bagi");
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('b', juce::ModifierKeys(), 'b')));
    EXPECT_FLOAT_EQ (processor.getParameterState().getRawParameterValue ("bypassOn")->load(), 0.0f);
    EXPECT_EQ (processor.getActiveSlot(), 0);
    EXPECT_FALSE (I::advancedPanel (*editor).isVisible());
    EXPECT_FALSE (I::infoPanel (*editor).isVisible());
    EXPECT_TRUE (host.eventsOf ("bypassOn").empty());
    slider.closeInlineEditor();
}

TEST_F (EditorOnScreen, BypassFromTheHostLeavesAnOpenDialogItsFocus)
{
    auto dialogHost = std::make_unique<juce::Component>();
    dialogHost->setWantsKeyboardFocus (true);
    auto* dialog = editor->pushModalDialog (std::move (dialogHost));

    // A late first focus-in of the window can take the focus from the dialog: settle first.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        dialog->grabKeyboardFocus();
        pump (300);
        if (dialog->hasKeyboardFocus (true))
            break;
    }
    ASSERT_TRUE (dialog->hasKeyboardFocus (true));

    std::thread automation ([this] { setParameter (processor, "bypassOn", 1.0f); });
    automation.join();
    ASSERT_TRUE (pumpUntilHolds ([this] { return EditorInspector::isBypassShown (*editor); }));

    EXPECT_FALSE (I::bypassOverlay (*editor).isVisible());
    EXPECT_TRUE (dialog->hasKeyboardFocus (true));
    EXPECT_EQ (editor->getIndexOfChildComponent (dialog), editor->getNumChildComponents() - 1);
}
