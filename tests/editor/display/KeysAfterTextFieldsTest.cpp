// The shortcuts on a real display right after a text field of the window closes: whichever way
// the field closed, by the user or by the window itself, the next key the user types is a
// shortcut again; and what a knob's field leaves of a value that changed while it was open. Keys
// and clicks go through the X server, and the window sits inside a frame that takes no keys, as
// a VST 3 host shows it.

#include "../EditorTestSupport.h"
#include "../HostGestureLog.h"
#include "../../ui/MouseEvents.h"
#include "RealKeyboard.h"
#include "RealPointer.h"
#include "ui/DialogContents.h"
#include "ui/EmbeddedDialogHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

namespace
{
using I = EditorInspector;

/** What the plug-in client puts on the desktop around the window: a frame that takes no keys of
    its own, so a key that reaches it instead of the window is lost to the shortcuts. */
struct HostFrame : juce::Component
{
    HostFrame() { setOpaque (true); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
};

juce::String describeFocus()
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused == nullptr ? juce::String ("nothing") : juce::String (typeid (*focused).name());
}

/** The text fields of the window and the ways the user closes them. */
enum class Field { valueOverCaption, valueInsideKnob, presetName };
enum class Gesture { returnKey, escapeKey, tabKey, clickElsewhere, clickCancel };

struct Case
{
    const char* name;
    Field field;
    Gesture gesture;
    bool keepsTyping;   // the typed "60" becomes the value (or the saved preset's name)
};

struct TextFieldsOnScreen : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (xReady) << "needs an X server (run under xvfb-run)";
        ASSERT_TRUE (real_pointer::available() && real_keyboard::available()) << "the X test extension is needed";

        frame.setBounds (40, 40, editor->getWidth(), editor->getHeight());
        frame.addAndMakeVisible (*editor);
        frame.addToDesktop (0);
        frame.setVisible (true);
        frame.toFront (true);
        ASSERT_TRUE (waitFor ([this] { return frame.getPeer() != nullptr && editor->isShowing(); }));
        pump (100);

        // JUCE answers a window's first X focus-in by focusing the window itself, taking the
        // focus from any child that holds it by then; without a window manager that focus-in
        // comes whenever the X focus first lands. Give the frame the X focus now and wait until
        // it has been answered, as the user's first click into the window does.
        juce::Component parking;
        parking.setWantsKeyboardFocus (true);
        editor->addAndMakeVisible (parking);
        parking.grabKeyboardFocus();
        real_pointer::focusWindow (frame.getPeer()->getNativeHandle());
        waitFor ([] { return juce::Component::getCurrentlyFocusedComponent() == nullptr; });
        editor->removeChildComponent (&parking);
        editor->grabKeyboardFocus();
        ASSERT_TRUE (waitFor ([this] { return editor->hasKeyboardFocus (false); }));
    }

    void TearDown() override
    {
        real_pointer::leftButton (false);
        pump (50);
        frame.removeChildComponent (editor.editor.get());

        for (const auto& f : processor.getPresetStore().getUserFolder().findChildFiles (juce::File::findFiles, false))
            f.deleteFile();
    }

    /** Runs the message loop until the condition holds, as pumpUntilHolds does, and now and then
        wakes the window's X connection: an input event Xlib has already read into JUCE's queue
        would otherwise wait for the next event to arrive, seconds on a quiet server. */
    template <typename Condition>
    bool waitFor (Condition condition, int rounds = 200)
    {
        constexpr int roundsBetweenWakes = 5;

        for (int i = 0; i < rounds && ! condition(); ++i)
        {
            if (i % roundsBetweenWakes == roundsBetweenWakes - 1 && frame.getPeer() != nullptr)
                bare_x_server::wakeWindow ((unsigned long) frame.getPeer()->getNativeHandle());

            pump (10);
        }

        return condition();
    }

    void clickAt (juce::Point<int> screen)
    {
        real_pointer::moveTo (screen);
        pump (30);
        real_pointer::leftButton (true);
        pump (30);
        real_pointer::leftButton (false);
        pump (30);
    }

    void doubleClick (juce::Component& c)
    {
        // Clicks of an earlier case must not count towards this double click.
        pump (juce::MouseEvent::getDoubleClickTimeout() + 50);
        const auto centre = c.getScreenBounds().getCentre();
        real_pointer::moveTo (centre);
        waitFor ([&] { return c.isMouseOver (true); });
        for (int i = 0; i < 2; ++i)
        {
            real_pointer::leftButton (true);
            pump (20);
            real_pointer::leftButton (false);
            pump (20);
        }
    }

    /** A spot of the window's own background, far from the given component. */
    juce::Point<int> blankSpotAwayFrom (juce::Component& c)
    {
        const auto away = editor->getLocalArea (&c, c.getLocalBounds()).expanded (60);
        for (int y = 12; y < editor->getHeight(); y += 16)
            for (int x = 12; x < editor->getWidth(); x += 16)
                if (! away.contains (x, y) && editor->getComponentAt (x, y) == editor.editor.get())
                    return editor->localPointToGlobal (juce::Point<int> (x, y));

        ADD_FAILURE() << "the window has no blank spot";
        return {};
    }

    InteractiveSlider& sliderOf (Field field)
    {
        return I::slider (*editor, field == Field::valueInsideKnob ? "mix" : "depthOne");
    }

    TovDialog::PresetNameContent* nameDialog()
    {
        auto* dialogHost = dynamic_cast<TovDialog::EmbeddedDialogHost*> (editor->getTopModalDialog());
        return dialogHost != nullptr ? dynamic_cast<TovDialog::PresetNameContent*> (dialogHost->getDialogContent()) : nullptr;
    }

    /** Opens the field as the user does and returns it once it holds the keyboard focus. */
    juce::Component::SafePointer<juce::TextEditor> open (Field field)
    {
        if (field == Field::presetName)
        {
            I::presets (*editor).showSavePresetDialog();
            auto* dialog = nameDialog();
            return dialog != nullptr ? &dialog->textEditor : nullptr;
        }

        auto& slider = sliderOf (field);
        doubleClick (slider);
        juce::Component::SafePointer<juce::TextEditor> typing;
        waitFor ([&]
        {
            if (auto* capsule = slider.getCapsule())
                typing = &capsule->getTextEditor();
            else if (auto* label = slider.getEditLabel())
                typing = label->getCurrentTextEditor();

            return typing != nullptr && typing->hasKeyboardFocus (false);
        });
        return typing;
    }

    static bool isClosed (InteractiveSlider& slider)
    {
        return ! slider.isEditing() && slider.getCapsule() == nullptr && slider.getEditLabel() == nullptr;
    }

    bool isClosed (Field field)
    {
        if (field == Field::presetName)
            return editor->getTopModalDialog() == nullptr;

        return isClosed (sliderOf (field));
    }

    /** Gets rid of a field that the gesture left open, so that the next case starts clean. */
    void forceClosed (Field field)
    {
        if (field == Field::presetName)
            editor->popModalDialog (editor->getTopModalDialog());
        else
            sliderOf (field).closeInlineEditor();

        pump (50);
        editor->grabKeyboardFocus();
    }

    void close (Gesture gesture, juce::TextEditor& typing)
    {
        switch (gesture)
        {
            case Gesture::returnKey:      real_keyboard::type (real_keyboard::returnKey); break;
            case Gesture::escapeKey:      real_keyboard::type (real_keyboard::escapeKey); break;
            case Gesture::tabKey:         real_keyboard::type (real_keyboard::tabKey); break;
            case Gesture::clickElsewhere: clickAt (blankSpotAwayFrom (typing)); break;
            case Gesture::clickCancel:
                if (auto* dialog = nameDialog())
                    clickAt (dialog->cancelButton.getScreenBounds().getCentre());
                break;
        }
    }

    float bypass() { return processor.getParameterState().getRawParameterValue ("bypassOn")->load(); }

    OrvanelAudioProcessor processor;
    HostGestureLog host { processor };
    OpenEditor editor { processor };
    HostFrame frame;
};
} // namespace

TEST_F (TextFieldsOnScreen, TheShortcutsWorkAtOnceAfterATextFieldCloses)
{
    const Case cases[] = {
        { "value over a caption, Return", Field::valueOverCaption, Gesture::returnKey, true },
        { "value over a caption, Escape", Field::valueOverCaption, Gesture::escapeKey, false },
        { "value over a caption, Tab", Field::valueOverCaption, Gesture::tabKey, true },
        { "value over a caption, click elsewhere", Field::valueOverCaption, Gesture::clickElsewhere, true },
        { "value inside a knob, Return", Field::valueInsideKnob, Gesture::returnKey, true },
        { "value inside a knob, Escape", Field::valueInsideKnob, Gesture::escapeKey, false },
        { "value inside a knob, Tab", Field::valueInsideKnob, Gesture::tabKey, false },
        { "value inside a knob, click elsewhere", Field::valueInsideKnob, Gesture::clickElsewhere, false },
        { "preset name, Return", Field::presetName, Gesture::returnKey, true },
        { "preset name, Escape", Field::presetName, Gesture::escapeKey, false },
        { "preset name, CANCEL", Field::presetName, Gesture::clickCancel, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        processor.getPresetStore().getUserFolder().getChildFile ("60.tov").deleteFile();
        const bool isValue = c.field != Field::presetName;
        if (isValue)
            sliderOf (c.field).setValue (sliderOf (c.field).getValueFromText ("20"), juce::sendNotificationSync);

        const auto valueBefore = isValue ? sliderOf (c.field).getValue() : 0.0;
        const auto typedValue = isValue ? sliderOf (c.field).getValueFromText ("60") : 0.0;
        if (isValue)
        {
            ASSERT_GT (std::abs (typedValue - valueBefore), 0.01) << "typing 60 must change the value";
        }

        const auto typing = open (c.field);
        ASSERT_NE (typing, nullptr) << "the field did not open";
        ASSERT_TRUE (waitFor ([&] { return typing != nullptr && typing->hasKeyboardFocus (false); }))
            << "the field did not take the focus; it went to " << describeFocus();

        real_keyboard::type ("60");
        ASSERT_TRUE (waitFor ([&] { return typing != nullptr && typing->getText() == "60"; }))
            << "the field did not get the typing";

        close (c.gesture, *typing);
        if (! waitFor ([&] { return isClosed (c.field); }))
        {
            ADD_FAILURE() << "the field did not close";
            forceClosed (c.field);
            continue;
        }

        if (isValue)
            EXPECT_NEAR (sliderOf (c.field).getValue(), c.keepsTyping ? typedValue : valueBefore, 1.0e-6);
        else
            EXPECT_EQ (processor.getPresetStore().getUserFolder().getChildFile ("60.tov").existsAsFile(), c.keepsTyping);

        EXPECT_TRUE (waitFor ([&] { return editor->hasKeyboardFocus (true); }, 50))
            << "the focus went to " << describeFocus();

        host.clear();
        const auto bypassBefore = bypass();
        real_keyboard::type ('b');
        waitFor ([&] { return host.eventsOf ("bypassOn").size() >= 3; }, 100);
        EXPECT_EQ (host.eventsOf ("bypassOn"), (std::vector<juce::String> { "begin", "set", "end" }))
            << "B turns the bypass over in one gesture";
        EXPECT_NE (bypass(), bypassBefore);
    }
}

namespace
{
/** What moves a knob's parameter while the knob's field is open. */
enum class Meanwhile { setValueOnly, setValueNotifyingHost, projectRestore, userWheel };

/** The wheel turned over a knob's open field: the field is modal, so a press on the knob would
    close it first, but the wheel reaches the knob through the field. */
void turnWheelOverField (InteractiveSlider& knob)
{
    if (auto* label = knob.getEditLabel())
        real_pointer::moveTo (label->getScreenBounds().getCentre());

    pump (20);
    for (int notch = 0; notch < 3; ++notch)
    {
        real_pointer::wheelUp();
        pump (20);
    }
}
} // namespace

TEST_F (TextFieldsOnScreen, AKnobsFieldClosedWithoutAValueKeepsWhatCameFromOutside)
{
    std::vector<SliderRef> knobs;
    for (auto& ref : I::sliders (*editor))
        if (ref.slider->getCaptionLabel() == nullptr)
            knobs.push_back (ref);
    ASSERT_FALSE (knobs.empty()) << "no knob opens its field inside itself";

    struct Closer { const char* name; Gesture gesture; };
    const Closer closers[] = { { "Escape", Gesture::escapeKey }, { "Return on the empty field", Gesture::returnKey },
                               { "Tab", Gesture::tabKey }, { "a click elsewhere", Gesture::clickElsewhere } };

    struct Change { const char* name; Meanwhile meanwhile; };
    const Change changes[] = { { "the parameter's setValue alone", Meanwhile::setValueOnly },
                               { "the host's automation", Meanwhile::setValueNotifyingHost },
                               { "a restored project", Meanwhile::projectRestore },
                               { "the user's own wheel", Meanwhile::userWheel } };

    constexpr float tolerance = 1.0e-4f;

    for (const auto& knob : knobs)
    {
        auto& slider = *knob.slider;
        auto* parameter = processor.getParameterState().getParameter (knob.parameterId);
        ASSERT_NE (parameter, nullptr) << knob.parameterId;
        const auto shown = [&] { return parameter->convertTo0to1 ((float) slider.getValue()); };
        // Where the field opens, and where a change from outside puts the knob: normalised values
        // the parameter can take (a filter's stand on whole hertz).
        const auto onTheKnob = [parameter] (float v) { return parameter->convertTo0to1 (parameter->convertFrom0to1 (v)); };
        const auto opening = onTheKnob (0.25f), outside = onTheKnob (0.75f);

        for (const auto& closer : closers)
        {
            for (const auto& change : changes)
            {
                SCOPED_TRACE (knob.parameterId + ", " + change.name + ", then " + closer.name);
                juce::MemoryBlock project;
                if (change.meanwhile == Meanwhile::projectRestore)
                {
                    parameter->setValueNotifyingHost (outside);
                    processor.getStateInformation (project);
                }

                parameter->setValueNotifyingHost (opening);
                ASSERT_TRUE (waitFor ([&] { return std::abs (shown() - opening) < tolerance; }));

                slider.mouseDoubleClick (testmouse::at (slider, testmouse::leftButton()));
                auto* label = slider.getEditLabel();
                ASSERT_NE (label, nullptr);
                const juce::Component::SafePointer<juce::TextEditor> typing (label->getCurrentTextEditor());
                ASSERT_TRUE (waitFor ([&] { return typing != nullptr && typing->hasKeyboardFocus (false); }))
                    << "the field did not take the focus; it went to " << describeFocus();

                switch (change.meanwhile)
                {
                    case Meanwhile::setValueOnly:
                        static_cast<juce::AudioProcessorParameter*> (parameter)->setValue (outside);
                        break;
                    case Meanwhile::setValueNotifyingHost:
                        parameter->setValueNotifyingHost (outside);
                        break;
                    case Meanwhile::projectRestore:
                        processor.setStateInformation (project.getData(), (int) project.getSize());
                        break;
                    case Meanwhile::userWheel:
                        turnWheelOverField (slider);
                        break;
                }

                const auto byTheUser = change.meanwhile == Meanwhile::userWheel;
                if (byTheUser)
                {
                    ASSERT_TRUE (waitFor ([&] { return parameter->getValue() > opening + 0.01f; }))
                        << "the wheel did not turn the knob";
                }
                else if (change.meanwhile != Meanwhile::setValueOnly)
                {
                    ASSERT_TRUE (waitFor ([&] { return std::abs (shown() - outside) < tolerance; })) << "the knob did not follow";
                }

                pump (20);
                ASSERT_TRUE (typing != nullptr && typing->hasKeyboardFocus (false)) << "the field closed before the user closed it";

                host.clear();
                close (closer.gesture, *typing);
                // A loaded machine may hold an X event back for seconds.
                if (! waitFor ([&] { return isClosed (slider); }, 600))
                {
                    ADD_FAILURE() << "the field did not close";
                    slider.closeInlineEditor();
                }
                pump (20);

                // The user's own move returns, as one gesture; what came from outside stays, and
                // the host hears nothing from the window about it.
                EXPECT_NEAR (parameter->getValue(), byTheUser ? opening : outside, tolerance);
                EXPECT_EQ (host.eventsOf (knob.parameterId), byTheUser ? oneGesture : std::vector<juce::String>());
            }
        }
    }
}

TEST_F (TextFieldsOnScreen, TheShortcutsWorkAfterTheWindowItselfClosesAField)
{
    auto* timeOne = processor.getParameterState().getParameter ("timeOne");
    ASSERT_NE (timeOne, nullptr);
    const auto flippedTimeOne = [timeOne] { return timeOne->getValue() > 0.5f ? 0.0f : 1.0f; };

    struct Case
    {
        const char* name;
        const char* slider;
        std::function<void()> prepare, closeFromOutside;
    };

    juce::MemoryBlock project;
    const Case cases[] = {
        { "One's rate field, the host switches One between Hz and BPM", "rateOne", [] {},
          [&] { timeOne->setValueNotifyingHost (flippedTimeOne()); } },
        { "One's rate field, a restored project switches One between Hz and BPM", "rateOne",
          [&]
          {
              const auto now = timeOne->getValue();
              timeOne->setValueNotifyingHost (flippedTimeOne());
              processor.getStateInformation (project);
              timeOne->setValueNotifyingHost (now);
          },
          [&] { processor.setStateInformation (project.getData(), (int) project.getSize()); } },
        { "W field, the mono cover appears", "width", [] {},
          [&]
          {
              makeMono (processor);
              editor->resized();
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& slider = I::slider (*editor, c.slider);
        c.prepare();
        pump (50);

        doubleClick (slider);
        auto* capsule = slider.getCapsule();
        ASSERT_NE (capsule, nullptr) << "the field did not open";
        const juce::Component::SafePointer<juce::TextEditor> typing (&capsule->getTextEditor());
        ASSERT_TRUE (waitFor ([&] { return typing != nullptr && typing->hasKeyboardFocus (false); }))
            << "the field did not take the focus; it went to " << describeFocus();

        c.closeFromOutside();
        ASSERT_TRUE (waitFor ([&] { return isClosed (slider); })) << "the window did not close the field";
        EXPECT_TRUE (waitFor ([&] { return editor->hasKeyboardFocus (true); }, 50))
            << "the focus went to " << describeFocus();

        // Each key does what it does, whichever comes first.
        host.clear();
        const auto bypassBefore = bypass();
        real_keyboard::type ('b');
        EXPECT_TRUE (waitFor ([&] { return bypass() != bypassBefore; }, 100)) << "B";
        EXPECT_EQ (host.eventsOf ("bypassOn"), oneGesture);

        const auto slotBefore = processor.getActiveSlot();
        real_keyboard::type ('a');
        EXPECT_TRUE (waitFor ([&] { return processor.getActiveSlot() != slotBefore; }, 100)) << "A";

        host.clear();
        real_keyboard::type ('n');
        EXPECT_TRUE (waitFor ([&] { return host.touchedIds().size() > 1; }, 100)) << "N";

        const auto presetBefore = processor.getSlotPresetPath (processor.getActiveSlot());
        real_keyboard::typeWithShift (real_keyboard::rightKey);
        EXPECT_TRUE (waitFor ([&] { return processor.getSlotPresetPath (processor.getActiveSlot()) != presetBefore; }, 100))
            << "Shift+Right";

        const auto advancedBefore = I::advancedPanel (*editor).isVisible();
        real_keyboard::type ('g');
        EXPECT_TRUE (waitFor ([&] { return I::advancedPanel (*editor).isVisible() != advancedBefore; }, 100)) << "G";
    }
}
