/*
 * Drives the preset actions through a live editor: loading with fallbacks, the display text, the
 * save dialog with its name checks and overwrite question, and deletion with its confirmation.
 * EditorFixture supplies the processor, the editor, the store and helpers such as saveAs,
 * answerTop and topDialogTexts. Each action starts through EditorInspector::presets and is then
 * answered on the topmost dialog, so a test must open a dialog before it answers it. Results are
 * read back from the active slot's path, the display text and live parameter values.
 */
#include "tests/editor/PresetWorkflowSupport.h"

namespace
{
using presetworkflow::EditorFixture;
using presetworkflow::HostWatch;

struct PresetActions : EditorFixture
{
    void SetUp() override
    {
        EditorFixture::SetUp();
        writeUserPreset ("Mine", { { "sat", "0.4" } });
        writeUserPreset ("MyPad", { { "sat", "0.6" } });
        // The list is refreshed after the writes so the editor's preset entries include both user
        // presets.
        refreshList();
    }

    // This is the index of the bypassOn parameter, passed to HostWatch in the bypass test.
    int bypassIndex() const { return processor->getParameterState().getParameter ("bypassOn")->getParameterIndex(); }
};

//==============================================================================
TEST_F (PresetActions, LoadTakesFallbacksForMissingAndUnloadableFiles)
{
    // Files the store cannot load are passed over like missing ones.
    userFile ("Broken").replaceWithText ("<OrvanelParams><PARAM id=\"mix\"");
    // "Broken" is truncated XML and "Foreign" is well-formed XML of another kind, so both are
    // unloadable in different ways.
    userFile ("Foreign").replaceWithText ("<?xml version=\"1.0\"?><Something/>");
    refreshList();

    // A sat of -1 marks cases that fall back to Default, whose value is not checked.
    struct Case { const char* requested; const char* loaded; const char* shown; float sat; };
    const std::vector<Case> cases {
        { "User/Mine", "User/Mine", " Mine ", 0.4f },
        { "  User/MyPad ", "User/MyPad", " MyPad ", 0.6f },
        { "User/Gone", "Factory/Default", " Default ", -1.0f },
        { "User/Broken", "Factory/Default", " Default ", -1.0f },
        { "User/Foreign", "Factory/Default", " Default ", -1.0f },
        { "", "Factory/Default", " Default ", -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        // Loading MyPad and then moving width to 1.77 gives each case a known state outside any
        // preset. The width check at the end then proves the requested load, or its fallback,
        // replaced it.
        EditorInspector::presets (*editor).loadPresetById ("User/MyPad");   // a known sound before each load
        setRealValue ("width", 1.77f);
        EditorInspector::presets (*editor).loadPresetById (c.requested);

        EXPECT_EQ (activePath(), juce::String (c.loaded));
        EXPECT_EQ (displayText(), juce::String (c.shown));
        // Every load, including a fallback, leaves the slot's modified mask at zero.
        EXPECT_EQ (processor->getModifiedMask (processor->getActiveSlot()), 0u);
        if (c.sat >= 0.0f)
        {
            EXPECT_FLOAT_EQ (realValue ("sat"), c.sat);
        }
        EXPECT_NE (realValue ("width"), 1.77f) << "nothing was loaded";
    }
}

TEST_F (PresetActions, UnloadableDefaultFallsThroughToTheFirstUsableListedPreset)
{
    const auto defaultFile = store().getFactoryFolder().getChildFile ("Default.tov");
    const auto original = defaultFile.loadFileAsString();
    // The destructor writes the original text back, so later tests get a working Default even if
    // an assertion here returns early.
    struct Restore { juce::File file; juce::String text; ~Restore() { file.replaceWithText (text); } } restore { defaultFile, original };
    defaultFile.replaceWithText ("not a preset");

    EditorInspector::presets (*editor).loadPresetById ("User/Gone");
    const auto order = EditorInspector::presets (*editor).getPresetEntries();
    ASSERT_FALSE (order.empty());
    // The list's first entry that loads: the Default file is garbage now, the rest are fine.
    EXPECT_NE (activePath(), "Factory/Default");
    // The expected path is the list's first entry, or its second when the first is the broken
    // Default.
    EXPECT_EQ (activePath(), order.front().id == "Factory/Default" ? order[1].id : order.front().id);
    EXPECT_FALSE (displayText().contains ("Default"));
}

TEST_F (PresetActions, LoadNeverTogglesTheHostBypass)
{
    writeUserPreset ("Bypassed", { { "bypassOn", "1" }, { "sat", "0.25" } });
    refreshList();

    // Both bypass states are tried, so a load that forced bypass either on or off would fail. The
    // preset itself stores bypassOn as 1.
    for (const auto liveBypass : { 0.0f, 1.0f })
    {
        setRealValue ("bypassOn", liveBypass);
        // The watch is attached only around the load, so the setRealValue call above is not
        // counted as a host change.
        HostWatch watch (bypassIndex());
        processor->addListener (&watch);

        EditorInspector::presets (*editor).loadPresetById ("User/Bypassed");

        processor->removeListener (&watch);
        EXPECT_FLOAT_EQ (realValue ("sat"), 0.25f);
        EXPECT_FLOAT_EQ (realValue ("bypassOn"), liveBypass);
        EXPECT_EQ (watch.gestures, 0);
        EXPECT_EQ (watch.changes, 0);
    }
}

TEST_F (PresetActions, DisplayFollowsTheSlotsModifiedState)
{
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EXPECT_EQ (displayText(), " Mine ");

    // Without this step the sat change would fall inside the load's quiet window and the star
    // would not appear.
    presetworkflow::processorNowMs += 1000;   // past the load's quiet window
    setRealValue ("sat", 0.55f);
    // The display is refreshed by hand after each change before it is compared.
    EditorInspector::presets (*editor).updatePresetNameDisplay();
    EXPECT_EQ (displayText(), " Mine * ");

    // A path that differs only in case shows the listed spelling; one that is neither listed nor
    // a file shows its own name: that is what the slot plays.
    processor->getSlots().setSlotPresetPath (processor->getActiveSlot(), "user/mypad");
    EditorInspector::presets (*editor).updatePresetNameDisplay();
    EXPECT_EQ (displayText(), " MyPad * ");

    // The star stays because setting the slot path leaves the modified mask alone.
    processor->getSlots().setSlotPresetPath (processor->getActiveSlot(), "Nowhere/Gone");
    EditorInspector::presets (*editor).updatePresetNameDisplay();
    EXPECT_EQ (displayText(), " Gone * ");
}

//==============================================================================
TEST_F (PresetActions, SaveChecksTheNameAndAsksBeforeOverwriting)
{
    // Loading Mine first is what makes the name dialog offer "Mine".
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).showSavePresetDialog();
    auto* nameDialog = topContent<TovDialog::PresetNameContent>();
    ASSERT_NE (nameDialog, nullptr);
    EXPECT_EQ (nameDialog->textEditor.getText(), "Mine");

    // A blank name gets its own message, not the code-1 text from saveFailureTexts.
    saveAs ("   ");
    EXPECT_EQ (topDialogTexts(), "Invalid Name|Preset name cannot be empty.");

    // Overwrite, cancelled: the old bytes stay.
    const auto before = userFile ("MyPad").loadFileAsString();
    // Moving sat first makes a confirmed overwrite change MyPad's bytes.
    setRealValue ("sat", 0.1f);
    EditorInspector::presets (*editor).showSavePresetDialog();
    saveAs ("MyPad");
    EXPECT_EQ (topDialogTexts(), "Overwrite Preset|\"MyPad\" already exists. Overwrite it?");
    answerTop (false);
    EXPECT_EQ (userFile ("MyPad").loadFileAsString(), before);
    EXPECT_EQ (activePath(), "User/Mine");

    // Overwrite, confirmed: the file holds the live sound, which the slot then names.
    EditorInspector::presets (*editor).showSavePresetDialog();
    saveAs ("MyPad");
    answerTop (true);
    EXPECT_NE (userFile ("MyPad").loadFileAsString(), before);
    EXPECT_EQ (activePath(), "User/MyPad");
    EXPECT_EQ (displayText(), " MyPad ");
    // Saving does not reload the file, so sat keeps its live value.
    EXPECT_FLOAT_EQ (realValue ("sat"), 0.1f);

    // A new name: saved, listed and loaded back.
    EditorInspector::presets (*editor).showSavePresetDialog();
    saveAs ("Fresh Take");
    EXPECT_TRUE (userFile ("Fresh Take").existsAsFile());
    EXPECT_EQ (activePath(), "User/Fresh Take");
    const auto& entries = EditorInspector::presets (*editor).getPresetEntries();
    EXPECT_TRUE (std::any_of (entries.begin(), entries.end(), [] (auto& e) { return e.id == "User/Fresh Take"; }));
}

TEST_F (PresetActions, SavingAgainAsksBeforeOverwritingWhateverTheName)
{
    // A leading "~" is part of the name, not a home folder: the question must look for the very
    // file the save writes.
    for (const juce::String name : { "~Tilde", "~", "~ x", "Plain" })
    {
        SCOPED_TRACE (name);
        // The path is built from the user folder's full path plus the raw name, so the expected
        // file is exactly the one named "<name>.tov" inside User.
        const juce::File file (store().getUserFolder().getFullPathName() + "/" + name + ".tov");

        // The first save uses sat 0.2 and the later ones 0.7, so the confirmed overwrite must
        // change the file.
        setRealValue ("sat", 0.2f);
        EditorInspector::presets (*editor).showSavePresetDialog();
        saveAs (name);
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (activePath(), "User/" + name);
        const auto before = file.loadFileAsString();

        // Cancelled: the old bytes stay.
        setRealValue ("sat", 0.7f);
        EditorInspector::presets (*editor).showSavePresetDialog();
        saveAs (name);
        EXPECT_EQ (topDialogTexts(), "Overwrite Preset|\"" + name + "\" already exists. Overwrite it?");
        answerTop (false);
        EXPECT_EQ (file.loadFileAsString(), before);

        // Confirmed: the file holds the live sound, which the slot then names.
        EditorInspector::presets (*editor).showSavePresetDialog();
        saveAs (name);
        answerTop (true);
        EXPECT_NE (file.loadFileAsString(), before);
        EXPECT_EQ (activePath(), "User/" + name);
        EXPECT_FLOAT_EQ (realValue ("sat"), 0.7f);
    }
}

TEST_F (PresetActions, NamesThatCannotBeFilesAreRefusedBeforeAnythingIsWritten)
{
    // Counting every file and folder under User, recursively, lets the final check prove that only
    // the one valid save wrote anything.
    const auto filesBefore = store().getUserFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size();

    // Reserved device names, dots only, separators, a control character and an inner ".." are each
    // refused. Each refusal notice is dismissed before the next try.
    for (auto* name : { "CON", "lpt1.txt", "...", " :/\\ ", "\x01", "a..b" })
    {
        SCOPED_TRACE (name);
        EditorInspector::presets (*editor).showSavePresetDialog();
        saveAs (name);
        EXPECT_EQ (topDialogTexts(), "Invalid Name|This preset name can't be used. Please choose another name.");
        answerTop (true);
    }

    // Characters a file name cannot hold become spaces; the rest of the name is kept.
    EditorInspector::presets (*editor).showSavePresetDialog();
    // Tracing the name: ":" and "/" become spaces, and the resulting double space after "Lead" is
    // merged, giving "Lead Wide Bright".
    saveAs ("Lead: Wide/Bright");
    EXPECT_TRUE (userFile ("Lead Wide Bright").existsAsFile());
    EXPECT_EQ (activePath(), "User/Lead Wide Bright");
    EXPECT_EQ (store().getUserFolder().findChildFiles (juce::File::findFilesAndDirectories, true).size(), filesBefore + 1);
}

TEST_F (PresetActions, SaveIntoAReadOnlyFolderReportsAndWritesNothing)
{
    presettest::ReadOnlyFolder readOnly (store().getUserFolder());
    // Where permissions do not actually stop the process from writing, the test cannot show a
    // failure.
    if (! readOnly.isEffective())
        GTEST_SKIP() << "this file system lets the process write anyway";

    EditorInspector::presets (*editor).showSavePresetDialog();
    saveAs ("Blocked");
    EXPECT_EQ (topDialogTexts(), "Preset not saved|We couldn't save your preset. Please try again.");
    EXPECT_FALSE (userFile ("Blocked").exists());
    // The slot keeps the Default it started on.
    EXPECT_EQ (activePath(), "Factory/Default");
    // The failed write leaves no temporary file behind.
    EXPECT_TRUE (store().getUserFolder().findChildFiles (juce::File::findFiles, false, "*.tmp*").isEmpty());
}

//==============================================================================
TEST_F (PresetActions, DeleteRefusesFactoryPresetsAndDeletesUserPresets)
{
    EditorInspector::presets (*editor).loadPresetById ("Factory/Default");
    EditorInspector::presets (*editor).confirmDeletePreset();
    EXPECT_EQ (topDialogTexts(), "Delete Preset|Factory presets cannot be deleted.");
    // This dismisses the refusal notice.
    answerTop (true);

    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).confirmDeletePreset();
    EXPECT_EQ (topDialogTexts(), "Delete Preset|Are you sure you want to permanently delete\n\"Mine\"?");
    // Cancelling the question keeps the file.
    answerTop (false);
    EXPECT_TRUE (userFile ("Mine").existsAsFile());

    EditorInspector::presets (*editor).confirmDeletePreset();
    answerTop (true);
    EXPECT_FALSE (userFile ("Mine").exists());
    // After the delete the slot falls back to Default, and the list entry for Mine is gone.
    EXPECT_EQ (activePath(), "Factory/Default");
    EXPECT_EQ (displayText(), " Default ");
    const auto& entries = EditorInspector::presets (*editor).getPresetEntries();
    EXPECT_TRUE (std::none_of (entries.begin(), entries.end(), [] (auto& e) { return e.id == "User/Mine"; }));
}

TEST_F (PresetActions, SlotWhosePresetWasDeletedNamesWhatItPlays)
{
    // Slot B plays "Mine"; the user goes to slot A and deletes "Mine" there.
    editor->handleCommandMessage (OrvanelAudioProcessorEditor::switchSlotCommand);
    // The slot is switched, Mine is loaded into B, and the next switch returns to A.
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    editor->handleCommandMessage (OrvanelAudioProcessorEditor::switchSlotCommand);
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).confirmDeletePreset();
    answerTop (true);
    ASSERT_FALSE (userFile ("Mine").exists());
    // Only the slot where the delete happened falls back.
    EXPECT_EQ (displayText(), " Default ");

    editor->handleCommandMessage (OrvanelAudioProcessorEditor::switchSlotCommand);
    // Slot B still names User/Mine although the file is gone.
    EXPECT_EQ (activePath(), "User/Mine");
    EXPECT_EQ (displayText(), " Mine ") << "the slot still plays Mine, not Default";
}

TEST_F (PresetActions, DeleteRemovesThePresetTheQuestionNamed)
{
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).confirmDeletePreset();

    // While the question is open the host restores another state: the slot now names MyPad.
    EditorInspector::presets (*editor).loadPresetById ("User/MyPad");
    // The delete still removes Mine, the preset named when the question was asked, not the slot's
    // path at answer time.
    answerTop (true);

    EXPECT_FALSE (userFile ("Mine").exists());
    EXPECT_TRUE (userFile ("MyPad").existsAsFile());
    EXPECT_EQ (activePath(), "User/MyPad");   // the slot plays on
}

TEST_F (PresetActions, DeleteOfAPresetAlreadyGoneCountsAsDeleted)
{
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).confirmDeletePreset();
    // The file disappears while the question is still open.
    userFile ("Mine").deleteFile();
    answerTop (true);

    // No failure dialog replaces the question, and the slot falls back as after a normal delete.
    EXPECT_EQ (topDialogTexts(), "Delete Preset|Are you sure you want to permanently delete\n\"Mine\"?")
        << "no failure reported";
    EXPECT_EQ (activePath(), "Factory/Default");
}

TEST_F (PresetActions, DeleteOutsideTheUserFolderIsRefused)
{
    // A bare name resolves into the Factory folder when no user preset has it.
    struct Case { const char* path; };
    // A bare "Default" and a ".." path both resolve into Factory, so the delete is refused with
    // the generic failure.
    for (const auto& c : { Case { "Default" }, Case { "User/../Factory/Default" } })
    {
        SCOPED_TRACE (c.path);
        // The path is set directly, without loading anything.
        processor->getSlots().setSlotPresetPath (processor->getActiveSlot(), c.path);
        EditorInspector::presets (*editor).confirmDeletePreset();
        // The refusal shows only after the question is confirmed. The second answer dismisses the
        // failure notice before the next case.
        answerTop (true);
        EXPECT_EQ (topDialogTexts(), "Delete Preset|We couldn't delete this preset. Please try again.");
        EXPECT_TRUE (store().getFactoryFolder().getChildFile ("Default.tov").existsAsFile());
        answerTop (true);
    }
}

} // namespace
