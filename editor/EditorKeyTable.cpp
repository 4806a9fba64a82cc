#include "editor/EditorKeyTable.h"

#include "editor/OrvanelAudioProcessorEditor.h"

namespace
{
    using Editor = OrvanelAudioProcessorEditor;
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

    // "G" is the one key taken with shortcuts off, so it is read from the typed character
    // alone: Ctrl+G and the like, which type no "g", stay the host's.
    const auto typed = key.getTextCharacter();
    if (typed == 'g' || typed == 'G')
        return { EditorKeyDecision::Action::toggleAdvancedPanel, 0 };

    if (! context.shortcutsEnabled)
        return {};

    const auto mods = key.getModifiers();

    switch (letterOf (key))
    {
        case 'n':
            if (mods.isCtrlDown() || mods.isAltDown() || context.dialogOpen)
                return {};
            return { EditorKeyDecision::Action::randomise, 0 };

        case 'i': return command (Editor::toggleInfoCommand);
        case 'a': return command (Editor::switchSlotCommand);
        case 'b': return command (Editor::toggleBypassCommand);
        case 'c': return command (Editor::copySlotCommand);
        case 'p': return command (Editor::togglePresetBrowserCommand);
        case 'm': return command (Editor::swallowedKeyCommand);
        default:  break;
    }

    // The arrows count with Shift alone; Ctrl+Shift and Alt+Shift arrows stay the host's.
    const auto keyboardMods = mods.getRawFlags() & juce::ModifierKeys::allKeyboardModifiers;
    if (keyboardMods == juce::ModifierKeys::shiftModifier)
    {
        if (code == juce::KeyPress::rightKey) return command (Editor::nextPresetCommand);
        if (code == juce::KeyPress::leftKey)  return command (Editor::previousPresetCommand);
    }

    return {};
}

bool isTextEditorFocused()
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}
