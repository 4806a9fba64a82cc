/*
 * Checks decideEditorKey, which maps a key press and an EditorKeyContext to an action and a
 * command id, with no window involved. Each row of the table builds a key press the way a
 * particular desktop delivers it, pairs it with a context, and names the action and command it
 * should produce. The first test runs every row. The second test sweeps every printable character
 * and both left and right arrows under six modifier sets with shortcuts off. Both tests also check
 * that isConsumed() is true exactly when the chosen action is not none.
 */
#include <gtest/gtest.h>

#include "editor/OrvanelAudioProcessorEditor.h"
#include "editor/EditorKeyTable.h"

// Short names (on, off, letter, cases) that other editor tests use for their own things.
namespace keytabletest
{
    using Editor = OrvanelAudioProcessorEditor;
    using Action = EditorKeyDecision::Action;
    using juce::KeyPress;
    using juce::ModifierKeys;

    // The modifier flags are plain ints so table rows can combine them with | before wrapping them
    // in ModifierKeys.
    constexpr int shift = ModifierKeys::shiftModifier;
    constexpr int ctrl = ModifierKeys::ctrlModifier;
    constexpr int alt = ModifierKeys::altModifier;

    /** A letter as a desktop delivers it: plain or shifted it carries its text; with Ctrl the
        text is a control character (X11) and only the key code names the letter. */
    KeyPress letter (char c, int mods = 0)
    {
        // Lower-casing first makes 'g' and 'G' build the same key code, which is always the
        // lower-case letter.
        const auto lower = (juce::juce_wchar) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) c);
        // With Ctrl, the text becomes the control character at the letter's alphabet position: 'g'
        // gives 'g' - 'a' + 1 = 7, and 'm' gives 13, the carriage return named in the "ctrl m"
        // row.
        if ((mods & ctrl) != 0)
            return KeyPress ((int) lower, ModifierKeys (mods), (juce::juce_wchar) (lower - 'a' + 1));
        // Without Ctrl, the text is the letter itself, upper-cased only when Shift is held.
        return KeyPress ((int) lower, ModifierKeys (mods), (mods & shift) != 0 ? juce::CharacterFunctions::toUpperCase (lower) : lower);
    }

    /** The same with no text at all, as Windows delivers Ctrl and Alt combinations. */
    KeyPress letterWithoutText (char c, int mods)
    {
        // Here the key code is the upper-case letter and the text is 0, so any decision can only
        // go by key code and modifiers.
        return KeyPress ((int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c), ModifierKeys (mods), 0);
    }

    // One row of the table: a label for SCOPED_TRACE, the key, the context, and the expected
    // action and command. The command is 0 in every row whose action is not runCommand.
    struct Case
    {
        const char* name;
        KeyPress key;
        EditorKeyContext context;
        Action action;
        int command;
    };

    // The contexts differ only in their three flags. The one named typing sets the first flag, on
    // sets the second, and dialog sets the third along with the second. Off sets none of them.
    constexpr EditorKeyContext on { false, true, false };
    constexpr EditorKeyContext off { false, false, false };
    constexpr EditorKeyContext dialog { false, true, true };
    constexpr EditorKeyContext typing { true, true, false };
    constexpr EditorKeyContext typingOff { true, false, false };

    // The rows are grouped by action, and each group puts the contexts and modifiers that block
    // the action beside those that do not. For example, "b in a dialog" still runs the bypass
    // command, while "n in a dialog" and "b shortcuts off" give none.
    const Case cases[] = {
        // The advanced panel: "g" in either case, shortcuts on or off, not while typing.
        { "g",                       letter ('g'),             on,        Action::toggleAdvancedPanel, 0 },
        { "G",                       letter ('g', shift),      on,        Action::toggleAdvancedPanel, 0 },
        { "g shortcuts off",         letter ('g'),             off,       Action::toggleAdvancedPanel, 0 },
        { "g in a dialog",           letter ('g'),             dialog,    Action::toggleAdvancedPanel, 0 },
        { "g while typing",          letter ('g'),             typing,    Action::none, 0 },
        { "g typing shortcuts off",  letter ('g'),             typingOff, Action::none, 0 },
        // ... read from the typed character only: Ctrl+G types none and stays the host's.
        { "ctrl g shortcuts off",    letter ('g', ctrl),       off,       Action::none, 0 },
        { "ctrl g",                  letter ('g', ctrl),       on,        Action::none, 0 },
        { "ctrl g without text",     letterWithoutText ('g', ctrl), off,  Action::none, 0 },
        { "ctrl shift g",            letter ('g', ctrl | shift), off,     Action::none, 0 },

        // Randomise: not with Ctrl or Alt, not while a dialog is open.
        { "n",                       letter ('n'),             on,        Action::randomise, 0 },
        { "N",                       letter ('n', shift),      on,        Action::randomise, 0 },
        { "n in a dialog",           letter ('n'),             dialog,    Action::none, 0 },
        { "ctrl n",                  letter ('n', ctrl),       on,        Action::none, 0 },
        { "ctrl n without text",     letterWithoutText ('n', ctrl), on,   Action::none, 0 },
        { "alt n",                   letter ('n', alt),        on,        Action::none, 0 },
        { "n shortcuts off",         letter ('n'),             off,       Action::none, 0 },
        { "n while typing",          letter ('n'),             typing,    Action::none, 0 },

        // The command letters, with any modifiers.
        { "i",                       letter ('i'),             on,        Action::runCommand, Editor::toggleInfoCommand },
        { "a",                       letter ('a'),             on,        Action::runCommand, Editor::switchSlotCommand },
        { "A",                       letter ('a', shift),      on,        Action::runCommand, Editor::switchSlotCommand },
        { "b",                       letter ('b'),             on,        Action::runCommand, Editor::toggleBypassCommand },
        { "ctrl b",                  letter ('b', ctrl),       on,        Action::runCommand, Editor::toggleBypassCommand },
        { "ctrl alt b without text", letterWithoutText ('b', ctrl | alt), on, Action::runCommand, Editor::toggleBypassCommand },
        { "c",                       letter ('c'),             on,        Action::runCommand, Editor::copySlotCommand },
        { "ctrl c",                  letter ('c', ctrl),       on,        Action::runCommand, Editor::copySlotCommand },
        { "p",                       letter ('p'),             on,        Action::runCommand, Editor::togglePresetBrowserCommand },
        { "alt p",                   letter ('p', alt),        on,        Action::runCommand, Editor::togglePresetBrowserCommand },
        { "m",                       letter ('m'),             on,        Action::runCommand, Editor::swallowedKeyCommand },
        { "ctrl m (its text is CR)", letter ('m', ctrl),       on,        Action::runCommand, Editor::swallowedKeyCommand },
        { "b in a dialog",           letter ('b'),             dialog,    Action::runCommand, Editor::toggleBypassCommand },
        { "b shortcuts off",         letter ('b'),             off,       Action::none, 0 },
        { "m shortcuts off",         letter ('m'),             off,       Action::none, 0 },
        { "i while typing",          letter ('i'),             typing,    Action::none, 0 },
        { "p while typing",          letter ('p'),             typing,    Action::none, 0 },

        // Preset steps: the arrows by key code, only with Shift alone.
        { "shift right",             KeyPress (KeyPress::rightKey, ModifierKeys (shift), 0), on, Action::runCommand, Editor::nextPresetCommand },
        { "shift left",              KeyPress (KeyPress::leftKey, ModifierKeys (shift), 0),  on, Action::runCommand, Editor::previousPresetCommand },
        { "right",                   KeyPress (KeyPress::rightKey),                          on, Action::none, 0 },
        { "ctrl left",               KeyPress (KeyPress::leftKey, ModifierKeys (ctrl), 0),   on, Action::none, 0 },
        { "shift right off",         KeyPress (KeyPress::rightKey, ModifierKeys (shift), 0), off, Action::none, 0 },
        { "shift up",                KeyPress (KeyPress::upKey, ModifierKeys (shift), 0),    on, Action::none, 0 },
        { "ctrl shift right",        KeyPress (KeyPress::rightKey, ModifierKeys (ctrl | shift), 0), on, Action::none, 0 },
        { "ctrl shift left",         KeyPress (KeyPress::leftKey, ModifierKeys (ctrl | shift), 0),  on, Action::none, 0 },
        { "alt shift left",          KeyPress (KeyPress::leftKey, ModifierKeys (alt | shift), 0),   on, Action::none, 0 },
        { "shift right typing",      KeyPress (KeyPress::rightKey, ModifierKeys (shift), 0), typing, Action::none, 0 },

        // Keys that are never ours.
        { "space",                   KeyPress (KeyPress::spaceKey, ModifierKeys(), ' '),     on, Action::none, 0 },
        { "return",                  KeyPress (KeyPress::returnKey, ModifierKeys(), '\r'),   on, Action::none, 0 },
        { "shift space",             KeyPress (KeyPress::spaceKey, ModifierKeys (shift), ' '), on, Action::none, 0 },
        { "x",                       letter ('x'),             on,        Action::none, 0 },
        { "digit",                   KeyPress ('1', ModifierKeys(), '1'),                    on, Action::none, 0 },
        { "escape",                  KeyPress (KeyPress::escapeKey),                         on, Action::none, 0 },
        { "tab (text 0x09 like ctrl i)", KeyPress (KeyPress::tabKey, ModifierKeys(), '\t'),  on, Action::none, 0 },
        { "F1",                      KeyPress (KeyPress::F1Key),                             on, Action::none, 0 },
    };
}

TEST (EditorKeyTable, EveryKeyInEveryContext)
{
    using namespace keytabletest;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The decision is made from the row's key and context alone, with no editor, so each row
        // is checked on its own.
        const auto decision = decideEditorKey (c.key, c.context);
        EXPECT_EQ (decision.action, c.action);
        EXPECT_EQ (decision.command, c.command);
        // A key counts as consumed exactly when some action was chosen; every row expecting none
        // must therefore leave the key unconsumed.
        EXPECT_EQ (decision.isConsumed(), c.action != Action::none);
    }
}

TEST (EditorKeyTable, ShortcutsOffLeaveOnlyTheAdvancedPanel)
{
    using namespace keytabletest;

    // Every printable key and the arrows with every modifier set: with shortcuts off only a
    // typed "g" is ever consumed (Ctrl types none).
    for (int mods : { 0, shift, ctrl, alt, shift | ctrl, ctrl | alt })
    {
        // The range 0x21 to 0x7e covers every printable ASCII character except space, which has
        // rows of its own in the table.
        for (juce::juce_wchar c = 0x21; c < 0x7f; ++c)
        {
            // Ctrl combinations are built with no text, so Ctrl+G types nothing and must not count
            // as a typed g.
            const KeyPress key ((int) c, ModifierKeys (mods), (mods & ctrl) != 0 ? 0 : c);
            const auto decision = decideEditorKey (key, off);
            // With c = 'G' and mods = shift, typesG is true. With mods = ctrl it is false, which
            // matches the "ctrl g without text" row.
            const auto typesG = (c == 'g' || c == 'G') && (mods & ctrl) == 0;
            EXPECT_EQ (decision.isConsumed(), typesG) << (char) c << " mods " << mods;
        }

        // The arrows carry no text, so with shortcuts off neither may be consumed under any of the
        // modifier sets, Shift alone included, which matches "shift right off".
        for (int code : { KeyPress::leftKey, KeyPress::rightKey })
            EXPECT_FALSE (decideEditorKey (KeyPress (code, ModifierKeys (mods), 0), off).isConsumed());
    }
}
