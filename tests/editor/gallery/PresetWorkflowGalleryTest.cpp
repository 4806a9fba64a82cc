// The preset browser and the save and delete dialogs over the whole window, written to
// build/gallery for reviewers' eyes. The assertions check only that each picture was written.

#include "../../ui/Gallery.h"
#include "../PresetWorkflowSupport.h"
#include "tests/support/MissingGlyphs.h"

#include "ui/TovUiTicker.h"
#include "ui/UiClock.h"

namespace
{
struct PresetWorkflowGallery : presetworkflow::EditorFixture
{
    tovrin::ui::UiClock::ManualClock clock;

    /** The browser as it looks once its fade-in is over. */
    void openBrowser()
    {
        EditorInspector::presets (*editor).openPresetBrowser();
        ASSERT_NE (presetBox(), nullptr);
        juce::Desktop::getInstance().getAnimator().cancelAnimation (presetBox(), true);
        settleHoverAnimations();
    }

    /** Runs the buttons' 250 ms hover fades to their end (the browser lights the navigation bar). */
    void settleHoverAnimations()
    {
        for (int i = 0; i < 20; ++i)
        {
            clock.advance (16.0);
            TovUiTicker::getInstance().timerCallback();
        }
    }

    /** Runs the top dialog's fade-in to its end. */
    void finishDialogFade()
    {
        auto* host = topHost();
        ASSERT_NE (host, nullptr);
        for (int i = 0; i < 40 && host->isTimerRunning(); ++i)
        {
            clock.advance (16.0);
            host->timerCallback();
        }
    }

    void snapshot (const juce::String& state)
    {
        for (auto scale : { 1.0f, 2.0f })
        {
            auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, scale);
            EXPECT_TRUE (gallery::save ("preset", state + (scale > 1.0f ? "-2x" : "-1x"), image));
        }
    }

    void writeUserPresets()
    {
        for (auto* name : { "Airy Pad", "Bass Widener", "Mine", "Vocal Shine" })
            writeUserPreset (name, { { "sat", "0.3" } });
        refreshList();
    }
};

TEST_F (PresetWorkflowGallery, BrowserWithTheFactorySet)
{
    openBrowser();
    snapshot ("browser-factory");
}

TEST_F (PresetWorkflowGallery, BrowserWithAUserPresetCurrent)
{
    writeUserPresets();
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    openBrowser();
    snapshot ("browser-user-current");
}

TEST_F (PresetWorkflowGallery, BrowserWithANameInAnyScript)
{
    writeUserPresets();
    const auto name = testsupport::nameInAnyScript();
    writeUserPreset (name, { { "sat", "0.3" } });
    refreshList();
    EditorInspector::presets (*editor).loadPresetById ("User/" + name);
    openBrowser();
    snapshot ("browser-any-script");
}

TEST_F (PresetWorkflowGallery, BrowserWithTheShippedPresetsNotice)
{
    shippedPresetsFailed = true;
    openBrowser();
    shippedPresetsFailed = false;
    snapshot ("browser-notice");
}

TEST_F (PresetWorkflowGallery, SaveDialogOverTheWindow)
{
    writeUserPresets();
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).showSavePresetDialog();
    finishDialogFade();
    snapshot ("save-dialog");
}

TEST_F (PresetWorkflowGallery, DeleteDialogOverTheWindow)
{
    writeUserPresets();
    EditorInspector::presets (*editor).loadPresetById ("User/Vocal Shine");
    EditorInspector::presets (*editor).confirmDeletePreset();
    finishDialogFade();
    snapshot ("delete-dialog");
}

} // namespace
