#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** What a key press in the window means, decided without touching the window, so the whole
    table can be checked in one place. */
struct EditorKeyContext
{
    bool textEditorFocused = false;  // an inline value entry or a dialog's text field has focus
    bool shortcutsEnabled = true;    // the user's shortcut switch, saved in the project
    bool dialogOpen = false;         // an in-window dialog is showing
};

struct EditorKeyDecision
{
    enum class Action
    {
        none,                  // the key is not ours: keyPressed returns false
        toggleAdvancedPanel,   // "G", which works even with shortcuts off
        randomise,             // "N": the same as a click on the randomise button
        runCommand             // one of the editor's command numbers
    };

    Action action = Action::none;
    int command = 0;

    bool isConsumed() const noexcept { return action != Action::none; }
};

/** The key table of the window:
    - nothing while a text field has focus (the field keeps its keys), nor for Space and Return;
    - "G" (read from the typed character only, so not with Ctrl) toggles the advanced panel,
      shortcuts on or off;
    - with shortcuts on: "N" (not with Ctrl or Alt, not while a dialog is open) randomises;
      "I", "A", "B", "C", "P" and "M" run their commands with any modifiers; Shift alone with
      the right or left arrow steps to the next or previous preset.
    Letters match either case. A letter is read from the key's text character; when a modifier
    turned that into a control character (or none), the key code is read instead, so that a
    letter "with any modifiers" is the same letter on every platform. */
EditorKeyDecision decideEditorKey (const juce::KeyPress& key, const EditorKeyContext& context);

/** True when the component that has keyboard focus, or one of its parents, is a text editor (an
    inline value entry or a dialog's name field): then the keys are the field's. */
bool isTextEditorFocused();
