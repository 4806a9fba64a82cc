// "<" and ">" (and Shift with the arrow keys) over a small preset folder: the browser's order,
// wrapping at both ends, a preset path that is not in the list, and presets that do not load.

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

namespace
{
    /** While alive, the preset folder holds Factory/Default and the User presets p1, p2, ... in
        this browser order, each good or broken as a letter of kinds says: g a preset whose sat
        is 0.1 x (its position + 1), e an empty file, t a preset cut short, r random bytes. */
    struct FolderWithBrokenPresets
    {
        FolderWithBrokenPresets (PresetStore& s, const juce::String& kinds) : store (s)
        {
            for (const auto& folder : store.getRootFolder().findChildFiles (juce::File::findDirectories, false))
                if (folder != store.getFactoryFolder() && folder != store.getUserFolder())
                    folder.deleteRecursively();

            for (const auto& file : store.getFactoryFolder().findChildFiles (juce::File::findFiles, false))
                file.deleteFile();

            for (const auto& file : store.getUserFolder().findChildFiles (juce::File::findFiles, true))
                file.deleteFile();

            for (int i = 0; i < kinds.length(); ++i)
                write (i == 0 ? store.getFactoryFolder().getChildFile ("Default.tov")
                              : store.getUserFolder().getChildFile ("p" + juce::String (i) + ".tov"),
                       kinds[i], i);
        }

        ~FolderWithBrokenPresets()
        {
            for (const auto& file : store.getUserFolder().findChildFiles (juce::File::findFiles, true))
                file.deleteFile();
            store.getFactoryFolder().getChildFile ("Default.tov").deleteFile();
            store.installEmbeddedPresets();
        }

        static void write (const juce::File& file, juce::juce_wchar kind, int position)
        {
            const auto sat = juce::String (0.1 * (position + 1), 2);
            presettest::writePreset (file, { { "sat", sat.toRawUTF8() } });

            if (kind == 'e')
                file.replaceWithText ({});
            else if (kind == 't')
                file.replaceWithText (file.loadFileAsString().substring (0, 60));
            else if (kind == 'r')
            {
                juce::Random random (position);
                juce::MemoryBlock bytes (400);
                random.fillBitsRandomly (bytes.getData(), bytes.getSize());
                file.replaceWithData (bytes.getData(), bytes.getSize());
            }
        }

        PresetStore& store;
    };
}

TEST (PresetSteps, StepsPassOverPresetsThatDoNotLoad)
{
    struct Step { const char* from; int direction; const char* to; float sat; };
    struct Folder { const char* what; const char* kinds; std::vector<Step> steps; };
    constexpr float unchanged = 0.95f;

    const Folder folders[] = {
        { "one broken file", "ggeg", {
            { "User/p1", +1, "User/p3", 0.4f },
            { "User/p3", -1, "User/p1", 0.2f } } },
        { "several in a row", "ggtreg", {
            { "User/p1", +1, "User/p5", 0.6f },
            { "User/p5", -1, "User/p1", 0.2f } } },
        { "a broken file first and last", "tggr", {
            { "User/p2", +1, "User/p1", 0.2f },     // over the last, wrapping, and over the first
            { "User/p1", -1, "User/p2", 0.3f },
            { "User/p3", +1, "User/p1", 0.2f } } },  // from a broken preset too
        { "one that loads", "rgte", {
            { "User/p1", +1, "User/p1", 0.2f },     // all the way round to itself
            { "User/p1", -1, "User/p1", 0.2f } } },
        { "all broken", "etre", {                    // nothing loads: the default path, the sound kept
            { "User/p1", +1, "Factory/Default", unchanged },
            { "User/p2", -1, "Factory/Default", unchanged } } },
    };

    for (const auto& folderCase : folders)
    {
        OrvanelAudioProcessor processor;
        FolderWithBrokenPresets folder (processor.getPresetStore(), folderCase.kinds);
        OpenEditor editor (processor);   // the window lists the presets when it opens
        auto* sat = processor.getParameterState().getParameter ("sat");

        for (const auto& step : folderCase.steps)
        {
            SCOPED_TRACE (juce::String (folderCase.what) + ": " + step.from + (step.direction > 0 ? " >" : " <"));
            processor.getSlots().setSlotPresetPath (processor.getActiveSlot(), step.from);
            sat->setValueNotifyingHost (sat->convertTo0to1 (unchanged));

            I::bar (*editor, step.direction > 0 ? "nextPreset" : "prevPreset").triggerClick();
            runMessageLoop (30);

            EXPECT_EQ (processor.getSlotPresetPath (processor.getActiveSlot()), step.to);
            EXPECT_NEAR (processor.getParameterState().getRawParameterValue ("sat")->load(), step.sat, 1.0e-4f);
        }
    }
}
