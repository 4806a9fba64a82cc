/*
 * Renders each kind of dialog over a plain owner and saves the images at 1x and 2x as a visual
 * gallery. Each test opens dialogs through the public launchers with empty callbacks, and saveOpen
 * waits out the fade-in so the captured frame shows the backdrop at full level.
 */
#include "DialogTestSupport.h"
#include "Gallery.h"

#include <gtest/gtest.h>

using namespace TovDialog;

namespace
{

/** The window stand-in: a plain dark background under the dialogs. */
struct GalleryOwner : dialogtest::TestOwner
{
    using TestOwner::TestOwner;
    // A fixed dark fill makes the backdrop dimming visible in the renders.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff3a3f47)); }
};

class DialogGallery : public ::testing::Test
{
protected:
    // Each test gets a fresh owner and log; clock is declared before owner, so it is built first
    // and outlives it.
    void SetUp() override { owner = std::make_unique<GalleryOwner> (std::make_shared<dialogtest::OwnerLog>(), clock); }

    void saveOpen (const juce::String& state)
    {
        // 250 ms completes the fade-in; the check stops a half-faded frame from being saved.
        owner->runFades (250.0);
        ASSERT_EQ (owner->top()->getBackdropLevel(), 1.0f);

        for (auto scale : { 1.0f, 2.0f })
        {
            auto image = gallery::render (*owner, scale);
            // The "@2x" suffix keeps the two scales in separate entries under the same state name.
            EXPECT_TRUE (gallery::save ("dialog", state + (scale > 1.0f ? "@2x" : ""), image));
        }
    }

    tovrin::ui::UiClock::ManualClock clock;
    std::unique_ptr<GalleryOwner> owner;
};

TEST_F (DialogGallery, ConfirmDialogOpen)
{
    showConfirmDialog (owner.get(), "Delete preset", "Delete the preset \"Wide Room\"? This cannot be undone.",
                       "Delete", "Cancel", {});
    saveOpen ("confirm-open");
}

TEST_F (DialogGallery, NoticeOpen)
{
    showConfirmDialog (owner.get(), "Saved", "The preset \"Wide Room\" was saved.", "OK", "", {});
    saveOpen ("notice-open");
}

TEST_F (DialogGallery, LongMessageOpen)
{
    juce::String message;

    for (int i = 0; i < 30; ++i)
        message << "The preset could not be written to the user folder. ";

    showConfirmDialog (owner.get(), "Save failed", message, "OK", "", {});
    saveOpen ("long-message-open");
}

TEST_F (DialogGallery, PresetNameOpen)
{
    showPresetNameDialog (owner.get(), "Save preset", "Enter a name for the new user preset.", "Wide Room", {});
    saveOpen ("preset-name-open");
}

TEST_F (DialogGallery, NoticeOverConfirm)
{
    // The first dialog is fully faded in before the notice is stacked on top, so the render shows
    // two settled dialogs.
    showConfirmDialog (owner.get(), "Overwrite preset", "Overwrite \"Wide Room\"?", "Overwrite", "Cancel", {});
    owner->runFades (250.0);
    showConfirmDialog (owner.get(), "Saved", "The preset was overwritten.", "OK", "", {});
    saveOpen ("stacked-open");
}

} // namespace
