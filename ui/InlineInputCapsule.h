#pragma once

#include "ui/FocusReturn.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A small floating text field (64 x 32) for typing a value over a knob's caption. It fades in
    over 50 ms, commits on Return, on Tab, on loss of focus or on a click anywhere outside it,
    cancels on Escape, fades out over 50 ms and then deletes itself. Only its text editor is
    visible. As it closes it gives the keyboard focus back to where it was before it opened (see
    FocusReturn), unless something else has taken the focus meanwhile.

    Create it with new and call show(); from then on it belongs to the parent it was shown in
    and deletes itself after closing. An owner that must get rid of it early clears the
    callbacks and deletes it. Message thread only. */
class InlineInputCapsule : public juce::Component,
                           public juce::Timer
{
public:
    enum class State { fadingIn, shown, closing };

    static constexpr int width = 64;
    static constexpr int height = 32;
    static constexpr int fadeInMs = 50;
    static constexpr int fadeOutMs = 50;

    InlineInputCapsule();
    ~InlineInputCapsule() override;

    /** Called once with the trimmed text when the entry is committed. */
    std::function<void (const juce::String&)> onCommit;
    /** Called once when the entry is cancelled (Escape). */
    std::function<void()> onCancel;
    /** Called right before the capsule deletes itself at the end of its close fade. */
    std::function<void()> onClosed;

    /** Adds the capsule to parent centred on area (parent coordinates), with an empty field in
        the given text colour and font that takes the keyboard focus; starts the fade-in.
        Nothing happens without a parent. */
    void show (juce::Component* parent, juce::Rectangle<int> area, juce::Colour textColour, const juce::Font& font);

    /** Commits the entered text and starts the close fade (once). */
    void close();

    /** Cancels the entry and starts the close fade (once). */
    void cancel();

    /** Gives the keyboard focus back as close() and cancel() do, for an owner that gets rid of
        the capsule early. */
    void giveFocusBack();

    /** Also receives every click anywhere while the capsule is shown: a click outside commits. */
    void mouseDown (const juce::MouseEvent&) override;

    /** Tab, which the text editor leaves alone, leaves the field as a loss of focus does. */
    bool keyPressed (const juce::KeyPress&) override;

    /** The fade step (16 ms while fading). */
    void timerCallback() override;

    State getState() const noexcept              { return state; }
    juce::TextEditor& getTextEditor() noexcept   { return editor; }

private:
    void startState (State newState);
    void stopListeningToClicks();

    juce::TextEditor editor;
    FocusReturn focusReturn;
    State state = State::fadingIn;
    juce::uint32 stateStartMs = 0;
    bool listeningToClicks = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InlineInputCapsule)
};
