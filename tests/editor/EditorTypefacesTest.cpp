#include "PresetWorkflowSupport.h"
#include "EditorTestSupport.h"
#include "tests/support/MissingGlyphs.h"
#include "tests/support/SamePixels.h"
#include "tests/ui/MouseEvents.h"
#include "tests/ui/SystemTypefaceProbe.h"

#include "editor/PresetCalloutContent.h"
#include "ui/DialogContents.h"
#include "ui/ModalMessageLabel.h"
#include "ui/Typefaces.h"

// Every text of the window draws in one of the embedded faces, never in a system typeface. JUCE
// 7 asks only the process's default look-and-feel for the face of a font that carries none; the
// window must not depend on it (inside a DAW it is JUCE's own), so here a probe stands in as the
// default look-and-feel and notes every such request while the window draws in all its states.
// (JUCE's pop-up menus need a display: display/TextFieldMenuTest.)

namespace
{
struct EditorTypefaces : presetworkflow::EditorFixture
{
    void draw() { editor->createComponentSnapshot (editor->getLocalBounds(), true, 2.0f); }

    /** The window's top dialog host, drawn with its contents. */
    void drawTopDialog()
    {
        auto* host = topHost();
        ASSERT_NE (host, nullptr);
        host->setAlpha (1.0f);
        draw();
    }
};

/** The same text in a message label of the same size and colours, in Montserrat Medium. */
juce::Image inMontserratMedium (const tovrin::ui::ModalMessageLabel& label)
{
    tovrin::ui::ModalMessageLabel reference;
    for (auto id : { juce::Label::textColourId, juce::Label::backgroundColourId, juce::Label::outlineColourId })
        reference.setColour (id, label.findColour (id));
    reference.setFont (montserratMediumFont (label.getFont().getHeight()));
    reference.setText (label.getText(), juce::dontSendNotification);
    reference.setBounds (label.getLocalBounds());
    reference.updateLayout();
    return reference.createComponentSnapshot (reference.getLocalBounds(), true, 2.0f);
}

} // namespace

TEST_F (EditorTypefaces, NoTextOfTheWindowAsksForASystemTypeface)
{
    testsupport::SystemTypefaceProbe probe;
    closeEditor();
    openEditor();   // built while the probe listens

    // The window, its three panels, the preset browser with the notice, both menus, a value
    // entry, and the dialogs with the name field.
    draw();
    for (auto* panel : { &EditorInspector::infoPanel (*editor), &EditorInspector::advancedPanel (*editor),
                         &EditorInspector::settingsPanel (*editor) })
        panel->setVisible (true);
    draw();

    shippedPresetsFailed = true;
    EditorInspector::presets (*editor).openPresetBrowser();
    shippedPresetsFailed = false;
    draw();
    EditorInspector::callouts (*editor).closePresetBrowser();

    EditorInspector::slotMenu (*editor).openStateMenu (0, EditorInspector::slotA (*editor));
    draw();
    EditorInspector::callouts (*editor).dismissCallout();
    EditorInspector::engine (*editor, 0).openWaveformMenu();
    draw();
    EditorInspector::callouts (*editor).dismissCallout();

    auto& knob = EditorInspector::slider (*editor, "mix");
    testmouse::doubleClickOffScreen (knob, testmouse::at (knob, testmouse::leftButton()));
    draw();
    knob.closeInlineEditor();

    EditorInspector::presets (*editor).showSavePresetDialog();
    drawTopDialog();

    EXPECT_TRUE (probe.asked.isEmpty()) << "system typefaces asked for: " << probe.asked.joinIntoString (", ");
}

// The preset browser's notice (shipped presets that could not be updated) is Montserrat Medium.
TEST_F (EditorTypefaces, ThePresetBrowsersNoticeIsMontserratMedium)
{
    shippedPresetsFailed = true;
    EditorInspector::presets (*editor).openPresetBrowser();
    shippedPresetsFailed = false;
    auto* content = browserContent();
    ASSERT_NE (content, nullptr);
    auto& notice = content->getNoticeLabel();
    ASSERT_TRUE (notice.isVisible());

    EXPECT_TRUE (testsupport::samePixels (notice.createComponentSnapshot (notice.getLocalBounds(), true, 2.0f),
                             inMontserratMedium (notice)));
}

// A user's preset name may be in any script. Wherever the window shows one with a font of its
// own (the top bar, the save dialog's field, the questions that quote it), the font draws every
// character, none as the missing-glyph box.
TEST_F (EditorTypefaces, APresetNameInAnyScriptDrawsWithoutMissingGlyphs)
{
    const auto name = testsupport::nameInAnyScript();
    writeUserPreset (name, { { "sat", "0.3" } });
    refreshList();
    EditorInspector::presets (*editor).loadPresetById ("User/" + name);

    struct Place { juce::String where; juce::Font font; juce::String text; };
    std::vector<Place> places;
    places.push_back ({ "top bar", presetDisplay().getFont(), displayText() });

    EditorInspector::presets (*editor).showSavePresetDialog();
    auto* nameDialog = topContent<TovDialog::PresetNameContent>();
    ASSERT_NE (nameDialog, nullptr);
    places.push_back ({ "save dialog's field", nameDialog->textEditor.getFont(), nameDialog->textEditor.getText() });

    saveAs (name);
    auto* overwrite = topContent<TovDialog::ConfirmContent>();
    ASSERT_NE (overwrite, nullptr);
    places.push_back ({ "overwrite question", overwrite->messageLabel.getFont(), overwrite->messageLabel.getText() });
    answerTop (false);
    pump();

    EditorInspector::presets (*editor).confirmDeletePreset();
    auto* remove = topContent<TovDialog::ConfirmContent>();
    ASSERT_NE (remove, nullptr);
    places.push_back ({ "delete question", remove->messageLabel.getFont(), remove->messageLabel.getText() });
    answerTop (false);

    for (const auto& place : places)
    {
        EXPECT_TRUE (place.text.contains (name)) << place.where << ": " << place.text;
        EXPECT_EQ (testsupport::charactersDrawnAsMissingGlyph (place.font, place.text), juce::String())
            << place.where << " (is fonts-droid-fallback installed? scripts/deps)";
    }
}

// The browser draws its rows itself: a row of a name the font draws as boxes would look the same
// with its two last characters swapped, a row that draws them does not.
TEST_F (EditorTypefaces, ThePresetBrowsersRowsDrawANameInAnyScript)
{
    auto rowsWith = [this] (const juce::String& name)
    {
        emptyUserFolder();
        writeUserPreset (name, { { "sat", "0.3" } });
        refreshList();
        EditorInspector::presets (*editor).loadPresetById ("User/" + name);   // its folder opens
        EditorInspector::presets (*editor).openPresetBrowser();
        auto* content = browserContent();
        juce::Image rows;
        if (content != nullptr)
            rows = content->createComponentSnapshot (content->getLocalBounds(), true, 1.0f);
        EditorInspector::callouts (*editor).closePresetBrowser();
        pump();
        return rows;
    };

    const auto name = testsupport::nameInAnyScript();
    const auto swapped = name.dropLastCharacters (2) + juce::String::charToString (name.getLastCharacter())
                         + juce::String::charToString (name[name.length() - 2]);

    const auto drawn = rowsWith (name);
    ASSERT_TRUE (drawn.isValid());
    EXPECT_FALSE (testsupport::samePixels (drawn, rowsWith (swapped)));
}
