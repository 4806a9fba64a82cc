#include "editor/EditorKeyTable.h"

#include "editor/EditorCommands.h"

namespace
{
    /** The lower-case letter a key stands for, or 0. */
    juce::juce_wchar letterOf (const juce::KeyPress& key)
    {
        const auto isLetter = [] (juce::juce_wchar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };

        const auto text = key.getTextCharacter();
        if (isLetter (text))
            return juce::CharacterFunctions::toLowerCase (text);

        // Ctrl turns a letter's text into a control character (X11) or none at all (Windows);
        // the key code still names the letter.
        const auto code = key.getKeyCode();
        if (text < 0x20 && code >= 0 && code < 0x80 && isLetter ((juce::juce_wchar) code))
            return juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) code);

        return 0;
    }

    EditorKeyDecision command (int number)
    {
        return { EditorKeyDecision::Action::runCommand, number };
    }
}

EditorKeyDecision decideEditorKey (const juce::KeyPress& key, const EditorKeyContext& context)
{
    if (context.textEditorFocused)
        return {};

    const auto code = key.getKeyCode();
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey)
        return {};

    const auto letter = letterOf (key);
    if (letter == 'g')
        return { EditorKeyDecision::Action::toggleAdvancedPanel, 0 };

    if (! context.shortcutsEnabled)
        return {};

    const auto mods = key.getModifiers();

    switch (letter)
    {
        case 'n':
            if (mods.isCtrlDown() || mods.isAltDown() || context.dialogOpen)
                return {};
            return { EditorKeyDecision::Action::randomise, 0 };

        case 'i': return command (EditorCommand::toggleInfoPanel);
        case 'a': return command (EditorCommand::switchSlot);
        case 'b': return command (EditorCommand::toggleBypass);
        case 'c': return command (EditorCommand::copySlotToOther);
        case 'p': return command (EditorCommand::togglePresetBrowser);
        case 'm': return command (EditorCommand::swallowKey);
        default:  break;
    }

    if (mods.isShiftDown())
    {
        if (code == juce::KeyPress::rightKey) return command (EditorCommand::nextPreset);
        if (code == juce::KeyPress::leftKey)  return command (EditorCommand::previousPreset);
    }

    return {};
}
