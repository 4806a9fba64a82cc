// "<" and ">" (and Shift with the arrow keys) over a small preset folder: the browser's order,
// wrapping at both ends, and a preset path that is not in the list.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"
#include "tests/core/PresetTestSupport.h"

namespace
{
    using I = EditorInspector;

    /** While alive, the preset folder holds only four presets (in browser order):
        Factory/Default, Factory/Bright, Airy/Wide, User/Mine. */
    struct SmallPresetFolder
    {
        explicit SmallPresetFolder (PresetStore& s) : store (s)
        {
            for (const auto& folder : store.getRootFolder().findChildFiles (juce::File::findDirectories, false))
                if (folder != store.getFactoryFolder() && folder != store.getUserFolder())
                    folder.deleteRecursively();

            for (const auto& file : store.getFactoryFolder().findChildFiles (juce::File::findFiles, false))
                if (file.getFileNameWithoutExtension() != "Default")
                    file.deleteFile();

            for (const auto& file : store.getUserFolder().findChildFiles (juce::File::findFiles, true))
                file.deleteFile();

            written.add (presettest::writePreset (store.getFactoryFolder().getChildFile ("Bright.tov"), { { "sat", "0.25" } }));
            written.add (presettest::writePreset (store.getRootFolder().getChildFile ("Airy/Wide.tov"), { { "sat", "0.5" } }));
            written.add (presettest::writePreset (store.getUserFolder().getChildFile ("Mine.tov"), { { "sat", "0.75" } }));
        }

        ~SmallPresetFolder()
        {
            for (const auto& file : written)
                file.deleteFile();
            store.getRootFolder().getChildFile ("Airy").deleteRecursively();
            store.installEmbeddedPresets();
        }

        PresetStore& store;
        juce::Array<juce::File> written;
    };
}

TEST (PresetSteps, StepThroughTheBrowserOrderAndWrap)
{
    OrvanelAudioProcessor processor;
    SmallPresetFolder folder (processor.getPresetStore());
    OpenEditor editor (processor);   // the window lists the presets when it opens

    struct Case { const char* from; int direction; const char* to; float sat; };
    const Case cases[] = {
        { "Factory/Default", +1, "Factory/Bright", 0.25f },
        { "Factory/Bright",  +1, "Airy/Wide",      0.5f },
        { "Airy/Wide",       +1, "User/Mine",      0.75f },
        { "User/Mine",       +1, "Factory/Default", 0.0f },   // the end wraps to the start
        { "Factory/Default", -1, "User/Mine",      0.75f },   // and the start to the end
        { "Airy/Wide",       -1, "Factory/Bright", 0.25f },
        { "Gone/Missing",    +1, "Factory/Bright", 0.25f },   // not listed: steps from the first entry
        { "Gone/Missing",    -1, "User/Mine",      0.75f },
        { "",                +1, "Factory/Bright", 0.25f },   // no path means the default
        { " User/Mine ",     -1, "Airy/Wide",      0.5f },    // paths are compared trimmed
    };

    for (const auto& c : cases)
    {
        for (bool byKey : { false, true })
        {
            SCOPED_TRACE (juce::String (c.from) + (c.direction > 0 ? " >" : " <") + (byKey ? " by key" : " by click"));
            processor.getSlots().setSlotPresetPath (processor.getActiveSlot(), c.from);

            auto& button = I::bar (*editor, c.direction > 0 ? "nextPreset" : "prevPreset");
            if (byKey)
                EXPECT_TRUE (editor->keyPressed (juce::KeyPress (c.direction > 0 ? juce::KeyPress::rightKey : juce::KeyPress::leftKey,
                                                                 juce::ModifierKeys (juce::ModifierKeys::shiftModifier), 0)));
            else
                button.triggerClick();
            runMessageLoop (30);

            EXPECT_EQ (processor.getSlotPresetPath (processor.getActiveSlot()), c.to);
            EXPECT_NEAR (processor.getParameterState().getRawParameterValue ("sat")->load(), c.sat, 1.0e-4f);

            // The click flash lies over the button; the preset display has a flash of its own.
            auto& flash = I::clickFlash (*editor);
            EXPECT_EQ (flash.getBounds(), button.getBounds());
            EXPECT_NE (flash.getBounds(), I::presetDisplay (*editor).getBounds());
            EXPECT_EQ (I::presetFlash (*editor).getBounds(), I::presetDisplay (*editor).getBounds());
        }
    }
}
