// Inline value entry with real keyboard focus: the capsule over a caption commits when it loses
// the focus, the edit label inside a slider does not.

#include "../MouseEvents.h"
#include "BareXServer.h"
#include "ui/InteractiveSlider.h"

#include <gtest/gtest.h>

// Before main: JUCE reads the atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

namespace
{
// Pumps the message loop in 20 ms slices, at most 100 times (about two seconds), until the
// condition holds; the last check decides the result, so a condition that turns true on the final
// slice still passes.
bool waitFor (const std::function<bool()>& condition)
{
    for (int i = 0; i < 100 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    return condition();
}

/** A window with a knob, its caption and a second text field to move the focus to. */
struct Window : juce::Component
{
    Window()
    {
        // Screen coordinates: addToDesktop below turns the window into a top-level window with its
        // own peer on the X server.
        setBounds (100, 100, 320, 200);
        addAndMakeVisible (slider);
        addAndMakeVisible (caption);
        addAndMakeVisible (other);
        slider.setBounds (10, 10, 100, 100);
        slider.setRange (0.0, 1.0, 0.0);
        slider.percentByDefault = true;
        // 0.5 is the value the discard test expects to find unchanged, set without notifying
        // listeners.
        slider.setValue (0.5, juce::dontSendNotification);
        caption.setBounds (10, 120, 100, 24);
        caption.setText ("DEPTH", juce::dontSendNotification);
        other.setBounds (200, 10, 100, 24);
        addToDesktop (0);
        setVisible (true);
        // Focus can only be given to a component that is showing, so the tests start once the peer
        // has mapped the window.
        waitFor ([this] { return isShowing(); });
    }

    ~Window() override
    {
        // Runs before the members are destroyed, so an inline editor left open by a failed
        // assertion is closed while the slider and caption still exist.
        slider.closeInlineEditor();
    }

    InteractiveSlider slider;
    juce::Label caption;
    juce::TextEditor other;
};
} // namespace

TEST (InlineEntryWithFocus, CapsuleCommitsWhenTheFocusMovesAway)
{
    ASSERT_TRUE (xReady);
    Window window;
    // With a caption attached, the double-click opens the capsule; without one (the next tests) it
    // opens the edit label instead.
    window.slider.setCaptionLabel (&window.caption);

    window.slider.mouseDoubleClick (testmouse::event (window.slider, { 50.0f, 50.0f }, testmouse::leftButton()));
    auto* capsule = window.slider.getCapsule();
    ASSERT_NE (capsule, nullptr);
    auto& field = capsule->getTextEditor();
    // Keyboard focus on X11 arrives through the event loop, hence the wait rather than a direct
    // check.
    ASSERT_TRUE (waitFor ([&] { return field.hasKeyboardFocus (false); }));

    field.insertTextAtCaret ("30");
    // Moving the focus to the other field, not a key press, is what must close the capsule here.
    window.other.grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return ! window.slider.isEditing() && window.slider.getCapsule() == nullptr; }));
    // With the range 0 to 1, the typed 30 is expected to land as 0.3.
    EXPECT_DOUBLE_EQ (window.slider.getValue(), 0.3);
    // Closing must leave the focus on the field the user moved it to.
    EXPECT_TRUE (window.other.hasKeyboardFocus (false)) << "the closing field took the focus back from where the user put it";
}

TEST (InlineEntryWithFocus, EditLabelDiscardsWhenTheFocusMovesAway)
{
    ASSERT_TRUE (xReady);
    Window window;

    window.slider.mouseDoubleClick (testmouse::event (window.slider, { 50.0f, 50.0f }, testmouse::leftButton()));
    auto* label = window.slider.getEditLabel();
    ASSERT_NE (label, nullptr);
    auto* field = label->getCurrentTextEditor();
    ASSERT_NE (field, nullptr);
    ASSERT_TRUE (waitFor ([&] { return field->hasKeyboardFocus (false); }));

    field->insertTextAtCaret ("30");
    // Typing with the focus in place keeps the editor open.
    EXPECT_TRUE (label->isBeingEdited());

    window.other.grabKeyboardFocus();
    ASSERT_TRUE (waitFor ([&] { return ! window.slider.isEditing() && window.slider.getEditLabel() == nullptr; }));
    // The same focus change that commits the capsule must leave the slider at its starting 0.5.
    EXPECT_DOUBLE_EQ (window.slider.getValue(), 0.5);
    EXPECT_TRUE (window.other.hasKeyboardFocus (false)) << "the closing field took the focus back from where the user put it";
}

TEST (InlineEntryWithFocus, EditLabelCommitsOnARealReturnKey)
{
    ASSERT_TRUE (xReady);
    Window window;

    window.slider.mouseDoubleClick (testmouse::event (window.slider, { 50.0f, 50.0f }, testmouse::leftButton()));
    auto* label = window.slider.getEditLabel();
    ASSERT_NE (label, nullptr);
    auto* field = label->getCurrentTextEditor();
    ASSERT_TRUE (waitFor ([&] { return field->hasKeyboardFocus (false); }));

    field->insertTextAtCaret ("75");
    // Delivered as the window's peer delivers key presses: to the focused component.
    ASSERT_NE (window.getPeer(), nullptr);
    // Goes through the peer so the key reaches whichever component holds the focus, as a real key
    // press would.
    window.getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    // Only the end of editing is awaited; the committed 75 is then expected as 0.75.
    ASSERT_TRUE (waitFor ([&] { return ! window.slider.isEditing(); }));
    EXPECT_DOUBLE_EQ (window.slider.getValue(), 0.75);
}

TEST (InlineEntryWithFocus, AKeyThatClosesTheEntryGivesTheFocusBackToWhereItWas)
{
    ASSERT_TRUE (xReady);

    // Each case pairs an entry kind, chosen by whether a caption is attached, with one of the keys
    // that close it.
    struct Case { const char* name; bool withCaption; int key; };
    for (auto c : { Case { "capsule, Return", true, juce::KeyPress::returnKey },
                    Case { "capsule, Escape", true, juce::KeyPress::escapeKey },
                    Case { "capsule, Tab", true, juce::KeyPress::tabKey },
                    Case { "edit label, Return", false, juce::KeyPress::returnKey },
                    Case { "edit label, Escape", false, juce::KeyPress::escapeKey },
                    Case { "edit label, Tab", false, juce::KeyPress::tabKey } })
    {
        SCOPED_TRACE (c.name);
        Window window;
        if (c.withCaption)
            window.slider.setCaptionLabel (&window.caption);

        // The focus starts on the other field, the place it must return to once the entry closes.
        window.other.grabKeyboardFocus();
        ASSERT_TRUE (waitFor ([&] { return window.other.hasKeyboardFocus (false); }));

        window.slider.mouseDoubleClick (testmouse::event (window.slider, { 50.0f, 50.0f }, testmouse::leftButton()));
        juce::TextEditor* field = nullptr;
        // Whichever of the two editors opened provides the text field to type into.
        if (auto* capsule = window.slider.getCapsule())
            field = &capsule->getTextEditor();
        else if (auto* label = window.slider.getEditLabel())
            field = label->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (waitFor ([&] { return field->hasKeyboardFocus (false); }));

        field->insertTextAtCaret ("30");
        window.getPeer()->handleKeyPress (juce::KeyPress (c.key));
        // All three must clear: editing has ended and neither the capsule nor the edit label
        // remains.
        ASSERT_TRUE (waitFor ([&] { return ! window.slider.isEditing() && window.slider.getCapsule() == nullptr
                                           && window.slider.getEditLabel() == nullptr; }));
        // Return, Escape and Tab alike must give the focus back to the other field.
        EXPECT_TRUE (window.other.hasKeyboardFocus (false));
    }
}
