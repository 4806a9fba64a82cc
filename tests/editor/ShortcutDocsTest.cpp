#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "editor/EditorKeyTable.h"
#include "editor/OrvanelAudioProcessorEditor.h"
#include "parameters/ParameterTable.h"
#include "tests/ui/MouseEvents.h"

#include <map>
#include <set>

// The shortcut tables a musician reads (README.md and the manual shipped in the bundle) against
// the window's key table: every row's key does what the row says, and every key that does
// something has a row. And the manual's account of the advanced panel against the panel.

namespace
{
    using Editor = OrvanelAudioProcessorEditor;
    using Action = EditorKeyDecision::Action;

    struct DocRow { juce::String key, action; };

    const juce::File sourceRoot = juce::File (ORVANEL_TEST_SOURCE_DIR).getParentDirectory();

    /** The rows of the Markdown table whose header is "| Key | What it does |". */
    std::vector<DocRow> markdownRows (const juce::File& file)
    {
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        std::vector<DocRow> rows;
        const auto header = lines.indexOf ("| Key | What it does |");

        for (int i = header + 2; header >= 0 && i < lines.size() && lines[i].startsWith ("|"); ++i)
        {
            auto cells = juce::StringArray::fromTokens (lines[i], "|", {});
            cells.trim();
            cells.removeEmptyStrings();
            if (cells.size() == 2)
                rows.push_back ({ cells[0], cells[1] });
        }

        return rows;
    }

    /** The rows of the HTML table whose header is "Key" / "What it does". */
    std::vector<DocRow> htmlRows (const juce::File& file)
    {
        const auto text = file.loadFileAsString();
        auto table = text.fromFirstOccurrenceOf ("<tr><th>Key</th><th>What it does</th></tr>", false, false)
                         .upToFirstOccurrenceOf ("</table>", false, false);
        std::vector<DocRow> rows;

        while (table.contains ("<tr><td>"))
        {
            table = table.fromFirstOccurrenceOf ("<tr><td>", false, false);
            const auto key = table.upToFirstOccurrenceOf ("</td><td>", false, false);
            const auto action = table.fromFirstOccurrenceOf ("</td><td>", false, false).upToFirstOccurrenceOf ("</td></tr>", false, false);
            rows.push_back ({ key.trim(), action.trim() });
        }

        return rows;
    }

    /** A documented key as a desktop delivers it: "G" (a letter), "Shift + Right". */
    juce::KeyPress keyOf (const juce::String& name)
    {
        if (name == "Shift + Right") return juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0);
        if (name == "Shift + Left")  return juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0);
        if (name == "Right")         return juce::KeyPress (juce::KeyPress::rightKey);
        if (name == "Left")          return juce::KeyPress (juce::KeyPress::leftKey);

        const auto lower = juce::CharacterFunctions::toLowerCase (name[0]);
        return name.length() == 1 ? juce::KeyPress ((int) lower, {}, lower) : juce::KeyPress();
    }

    /** What a row must say for a decision of the key table. */
    juce::String phraseFor (const EditorKeyDecision& decision)
    {
        static const std::map<int, juce::String> commands {
            { Editor::toggleInfoCommand, "Shows or hides the info panel" },
            { Editor::switchSlotCommand, "Switches between slots A and B" },
            { Editor::toggleBypassCommand, "Turns the bypass on or off" },
            { Editor::copySlotCommand, "Copies the live slot to the other slot" },
            { Editor::togglePresetBrowserCommand, "Opens or closes the preset browser" },
            { Editor::nextPresetCommand, "Loads the next preset" },
            { Editor::previousPresetCommand, "Loads the previous preset" },
        };

        switch (decision.action)
        {
            case Action::toggleAdvancedPanel: return "Shows or hides the advanced panel";
            case Action::randomise:           return "Randomises the sound";
            case Action::runCommand:          return commands.count (decision.command) > 0 ? commands.at (decision.command) : juce::String();
            case Action::none:                break;
        }

        return {};
    }

    /** The phrase, marked when the key works with the shortcuts switched off too. */
    juce::String documentedPhrase (const juce::KeyPress& key)
    {
        const auto on = decideEditorKey (key, {});
        EditorKeyContext shortcutsOff;
        shortcutsOff.shortcutsEnabled = false;
        const auto worksWhenOff = decideEditorKey (key, shortcutsOff).isConsumed();
        return phraseFor (on) + (worksWhenOff ? " (works with shortcuts off)" : "");
    }

    struct Document { const char* name; std::vector<DocRow> rows; };

    std::vector<Document> documents()
    {
        return { { "README.md", markdownRows (sourceRoot.getChildFile ("README.md")) },
                 { "manual.html", htmlRows (sourceRoot.getChildFile ("resources/manual/manual.html")) } };
    }
}

TEST (ShortcutDocs, EveryDocumentedKeyDoesWhatItsRowSays)
{
    for (const auto& document : documents())
    {
        SCOPED_TRACE (document.name);
        EXPECT_FALSE (document.rows.empty());

        for (const auto& row : document.rows)
        {
            const auto key = keyOf (row.key);
            ASSERT_TRUE (key.isValid()) << "unknown key name " << row.key;
            EXPECT_TRUE (decideEditorKey (key, {}).isConsumed()) << row.key;
            EXPECT_EQ (row.action, documentedPhrase (key)) << row.key;
        }
    }
}

TEST (ShortcutDocs, EveryKeyThatActsHasARow)
{
    juce::StringArray candidates { "Shift + Right", "Shift + Left", "Right", "Left" };
    for (auto c = 'A'; c <= 'Z'; ++c)
        candidates.add (juce::String::charToString ((juce::juce_wchar) c));

    for (const auto& document : documents())
    {
        SCOPED_TRACE (document.name);
        std::set<juce::String> documented;
        for (const auto& row : document.rows)
            documented.insert (row.key);

        for (const auto& name : candidates)
        {
            const auto decision = decideEditorKey (keyOf (name), {});
            // M is taken so that hosts do not act on it, and does nothing: no row.
            const auto acts = decision.isConsumed() && decision.command != Editor::swallowedKeyCommand;
            EXPECT_EQ (documented.count (name), acts ? 1u : 0u) << name;
        }
    }
}

// The manual says what the advanced panel (G) is: every button it shows, as it reads before and
// after a click, is named in the manual's section on the panel.
TEST (ManualDocs, ExplainsEveryButtonOfTheAdvancedPanel)
{
    const auto manual = sourceRoot.getChildFile ("resources/manual/manual.html").loadFileAsString();
    const auto section = manual.fromFirstOccurrenceOf ("<h3 id=\"advanced\">", false, false)
                               .upToFirstOccurrenceOf ("<h", false, false);
    ASSERT_TRUE (section.isNotEmpty()) << "no section on the advanced panel";

    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    juce::StringArray texts;

    for (auto* child : EditorInspector::advancedPanel (*editor).getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            texts.add (button->getButtonText());
            testmouse::press (*button, testmouse::leftButton(), false);
            texts.add (button->getButtonText());
        }
    }

    EXPECT_EQ (texts.size(), 6);
    for (const auto& text : texts)
        EXPECT_TRUE (section.contains ("<b>" + text + "</b>")) << text;
}

// The manual's account of the waveform button names every shape it steps through, in the
// window's order, so a new waveform cannot ship without its line in the manual.
TEST (ManualDocs, NamesEveryWaveformInOrder)
{
    const auto manual = sourceRoot.getChildFile ("resources/manual/manual.html").loadFileAsString();
    const auto line = manual.fromFirstOccurrenceOf ("<b>waveform</b> button steps through", false, false)
                            .upToFirstOccurrenceOf (";", false, false);
    ASSERT_TRUE (line.isNotEmpty()) << "no line on the waveform button";

    int from = 0;
    for (const auto* name : ParameterTable::waveformNames)
    {
        const auto at = line.indexOfIgnoreCase (from, juce::String (name));
        EXPECT_GE (at, from) << name << " missing or out of order in: " << line;
        from = juce::jmax (from, at);
    }
}
