/*
 * Drives the capsule from show() to self-deletion. show() parents, centres and styles it, focuses
 * the editor and starts the fade-in. Return, loss of focus, Tab or an outside click call close(),
 * and Escape calls cancel(); either enters the closing state once, hands the focus back and fires
 * its callback. The timer's closing branch then finishes the fade, calls onClosed and deletes the
 * object.
 */
#include "ui/InlineInputCapsule.h"

#include "ui/UiClock.h"

namespace
{
    constexpr int animationIntervalMs = 16;
}

InlineInputCapsule::InlineInputCapsule()
{
    addAndMakeVisible (editor);
}

InlineInputCapsule::~InlineInputCapsule()
{
    stopTimer();
    stopListeningToClicks();

    // The editor loses the focus while it is destroyed; that must not commit any more.
    editor.onReturnKey = nullptr;
    editor.onEscapeKey = nullptr;
    editor.onFocusLost = nullptr;
}

void InlineInputCapsule::show (juce::Component* parent, juce::Rectangle<int> area,
                               juce::Colour textColour, const juce::Font& font)
{
    if (parent == nullptr)
        return;

    // Registered with the desktop so that clicks on any component also reach mouseDown; the flag
    // lets stopListeningToClicks remove it exactly once.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
    listeningToClicks = true;

    setVisible (true);
    parent->addAndMakeVisible (this);
    // Centres the fixed 64 x 32 capsule on area: for example, area (100, 50, 80, 20) gives x = 100
    // + 40 - 32 = 108 and y = 50 + 10 - 16 = 44.
    setBounds (area.getX() + area.getWidth() / 2 - width / 2,
               area.getY() + area.getHeight() / 2 - height / 2,
               width, height);

    const auto d = juce::roundToInt (font.getHeight());
    // A 48 px row starting 8 px in leaves 8 px on each side; for example, a 16 px font gives an 18
    // px high editor at y = (32 - 16 - 2) / 2 = 7.
    editor.setBounds (8, std::max (0, (height - d - 2) / 2), 48, d + 2);
    editor.setOpaque (false);
    editor.setJustification (juce::Justification::centred);
    editor.setColour (juce::TextEditor::textColourId, textColour);
    editor.setColour (juce::CaretComponent::caretColourId, textColour);
    editor.setColour (juce::TextEditor::highlightedTextColourId, textColour);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        editor.setColour (id, juce::Colours::transparentBlack);

    // The font must be set before any text goes in; it only applies to text added afterwards.
    editor.setFont (font);
    editor.setText ({}, false);

    // close() and cancel() ignore calls once closing, so a focus loss that follows Return commits
    // nothing more.
    editor.onReturnKey = [this] { close(); };
    editor.onFocusLost = [this] { close(); };
    editor.onEscapeKey = [this] { cancel(); };

    startState (State::fadingIn);
    focusReturn.remember (*parent);
    toFront (false);
    // Focus can only go to a component on screen (JUCE asserts otherwise).
    if (editor.isShowing())
        editor.grabKeyboardFocus();
}

void InlineInputCapsule::close()
{
    if (state == State::closing)
        return;

    stopListeningToClicks();
    const auto text = editor.getText().trim();
    startState (State::closing);
    // Before the callback, which may delete this capsule. The editor's own loss of focus only
    // posts a message, which finds the capsule closing already.
    focusReturn.giveBackFrom (*this);

    if (onCommit != nullptr)
        onCommit (text);
}

void InlineInputCapsule::cancel()
{
    if (state == State::closing)
        return;

    stopListeningToClicks();
    startState (State::closing);
    focusReturn.giveBackFrom (*this);

    if (onCancel != nullptr)
        onCancel();
}

void InlineInputCapsule::giveFocusBack()
{
    focusReturn.giveBackFrom (*this);
}

void InlineInputCapsule::mouseDown (const juce::MouseEvent& e)
{
    // Screen coordinates are compared because the event may come from any component; a click
    // inside the capsule is left to its editor.
    if (getScreenBounds().contains (e.getScreenPosition()))
        return;

    close();
}

bool InlineInputCapsule::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::tabKey))
        return false;

    close();
    return true;
}

void InlineInputCapsule::startState (State newState)
{
    state = newState;
    stateStartMs = tovrin::ui::UiClock::millisecondCounter();
    startTimer (animationIntervalMs);
}

void InlineInputCapsule::stopListeningToClicks()
{
    if (listeningToClicks)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        listeningToClicks = false;
    }
}

void InlineInputCapsule::timerCallback()
{
    // The unsigned difference stays small across a counter wrap. For example, 25 ms into the 50 ms
    // fade-in gives alpha 0.5.
    const auto elapsed = (float) (int) (tovrin::ui::UiClock::millisecondCounter() - stateStartMs);

    if (state == State::fadingIn)
    {
        const auto alpha = juce::jlimit (0.0f, 1.0f, elapsed / (float) fadeInMs);
        setAlpha (alpha);

        if (alpha >= 1.0f)
        {
            state = State::shown;
            stopTimer();
        }
    }
    else if (state == State::closing)
    {
        setAlpha (juce::jlimit (0.0f, 1.0f, 1.0f - elapsed / (float) fadeOutMs));

        if (elapsed >= (float) fadeOutMs)
        {
            stopTimer();

            // Moved into a local so the member is empty before it runs; the object is deleted
            // right after, so no member may be touched past this point.
            if (auto closed = std::move (onClosed))
                closed();

            delete this;
        }
    }
    else
    {
        stopTimer();
    }
}
