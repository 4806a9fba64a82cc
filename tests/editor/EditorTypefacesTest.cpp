#include "PresetWorkflowSupport.h"
#include "EditorTestSupport.h"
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
