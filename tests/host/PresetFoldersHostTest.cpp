#include <gtest/gtest.h>

#include "PluginHost.h"

#include <cstdlib>

namespace
{
   #if JUCE_LINUX || JUCE_BSD
    /** Points the plug-in's configuration folder at a fresh folder while it exists. */
    struct PresetHome
    {
        PresetHome()
            : previous (juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {})),
              folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("orvanel-host-presets-" + juce::Uuid().toString()))
        {
            folder.createDirectory();
            setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
        }

        ~PresetHome()
        {
            setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        static bool isUsable() { return true; }

        juce::String previous;
        juce::File folder;
    };
   #elif JUCE_WINDOWS
    /** The user's roaming application-data folder. Windows cannot point it elsewhere for one
        process, so the check writes to the real one and runs only where the caller declares the
        user profile a scratch one (scripts/build-windows: a Wine prefix of the build folder whose
        preset folders it removes before each run). The folder comes from the environment, apart
        from the shell call the plug-in makes. */
    struct PresetHome
    {
        static bool isUsable()
        {
            return juce::SystemStats::getEnvironmentVariable ("ORVANEL_HOST_SCRATCH_PROFILE", {}) == "1";
        }

        juce::File folder { juce::SystemStats::getEnvironmentVariable ("APPDATA", {}) };
    };
   #endif

    juce::Array<juce::File> allFiles (const juce::File& folder)
    {
        return folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    }
}

TEST (HostPresets, InstanceCreatesThePresetFoldersAndLeavesAnInstalledRootAlone)
{
    if (! PresetHome::isUsable())
        GTEST_SKIP() << "needs a scratch user profile (ORVANEL_HOST_SCRATCH_PROFILE=1)";

    PresetHome home;
    ASSERT_TRUE (juce::File::isAbsolutePath (home.folder.getFullPathName()));
    const auto productFolder = home.folder.getChildFile ("tovrin").getChildFile ("orvanel");
    const auto root = productFolder.getChildFile ("Presets");

    {
        auto instance = host::createInstance();
        ASSERT_NE (instance, nullptr);
    }

    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    EXPECT_TRUE (root.getChildFile ("Keys & Synths").isDirectory());
    EXPECT_TRUE (root.getChildFile ("Factory/Default.tov").existsAsFile());
    // The factory default arrives byte for byte as it is committed.
    juce::MemoryBlock installed, committed;
    ASSERT_TRUE (root.getChildFile ("Factory/Default.tov").loadFileAsData (installed));
    ASSERT_TRUE (juce::File (ORVANEL_SOURCE_DIR).getChildFile ("resources/presets/Factory/Default.tov").loadFileAsData (committed));
    EXPECT_GT (installed.getSize(), 0u);
    EXPECT_EQ (installed, committed);
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*.tov").size(), 139);
    EXPECT_EQ (root.findChildFiles (juce::File::findDirectories, false).size(), 15);

    juce::StringArray markerLines;
    markerLines.addTokens (root.getChildFile (".tovrin-shipped-presets-v1.txt").loadFileAsString(), "\n", {});
    EXPECT_EQ (markerLines.size(), 140) << "139 lines, each ended by LF";
    EXPECT_EQ (markerLines[0], "Bass/Bass Micro Shift.tov");

    // A second instance on the installed folder writes nothing.
    const auto longAgo = juce::Time (2001, 0, 1, 12, 0);
    auto files = allFiles (productFolder);
    ASSERT_EQ (files.size(), 140);
    for (auto& f : files)
        ASSERT_TRUE (f.setLastModificationTime (longAgo));

    {
        auto instance = host::createInstance();
        ASSERT_NE (instance, nullptr);
    }

    const auto after = allFiles (productFolder);
    EXPECT_EQ (after.size(), 140);
    for (const auto& f : after)
        EXPECT_EQ (f.getLastModificationTime(), longAgo) << f.getFullPathName();
}
