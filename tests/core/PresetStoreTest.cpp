/*
 * Tests of the preset store's folder layout, path resolution, listing and normalisation rules, run
 * against a scratch root that the shared fixture builds before each test. Resolution and listing
 * are checked against each other: whatever the list offers must resolve back to the same existing
 * file. The last tests cover a store built with no base folder, which must create and save
 * nothing, and, on Linux only, how the roaming app-data folder is picked from XDG_CONFIG_HOME or a
 * test override.
 */
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "core/Platform.h"

using presettest::ParameterHost;
using presettest::ScratchFolder;

namespace
{
    struct PresetStoreFolders : presettest::StoreFixture
    {
        // The fixture passes "orvanel" and the scratch folder to the store, so every expected path
        // hangs off this maker/product/Presets chain under that folder.
        juce::File root() const { return base.folder.getChildFile ("tovrin/orvanel/Presets"); }
    };
}

TEST_F (PresetStoreFolders, LiveUnderTheMakerAndProductFolders)
{
    EXPECT_EQ (store->getRootFolder(), root());
    EXPECT_EQ (store->getFactoryFolder(), root().getChildFile ("Factory"));
    EXPECT_EQ (store->getUserFolder(), root().getChildFile ("User"));
    EXPECT_TRUE (store->getUserFolder().isDirectory());
    // A fresh store starts with the controls lock on.
    EXPECT_TRUE (store->controlsLocked);
}

TEST_F (PresetStoreFolders, ResolvesPresetPaths)
{
    const auto factoryDefault = root().getChildFile ("Factory/Default.tov");
    const auto userMoon = root().getChildFile ("User/Mono Moon.tov");
    const auto factoryMoon = root().getChildFile ("Factory/Mono Moon.tov");

    // Each spelling here must reach the same file: blanks around the text are trimmed, backslashes
    // become slashes, repeated and leading slashes collapse, and the extension matches in any case
    // or may be left off.
    for (const auto* text : { "Factory/Default", "  Factory/Default \t", "Factory\\Default.tov", "/Factory//Default",
                              "//Factory///Default.TOV", "\\\\Factory\\Default", "Factory/Default.tov " })
        EXPECT_EQ (store->resolvePresetFile (text), factoryDefault) << text;

    // A bare name looks only in User, then Factory, and must exist.
    EXPECT_EQ (store->resolvePresetFile ("Mono Moon"), juce::File());
    // The files are created one at a time so each step shows the lookup order: with no file the
    // bare name gives nothing, with only a Factory file it finds that one, and once a User file
    // exists User wins.
    factoryMoon.replaceWithText ("x");
    EXPECT_EQ (store->resolvePresetFile ("Mono Moon"), factoryMoon);
    userMoon.replaceWithText ("x");
    EXPECT_EQ (store->resolvePresetFile ("Mono Moon.tov"), userMoon);
    // "Bass/Bass Micro Shift" is listed by the store, but a bare name only searches User and
    // Factory, never other category folders.
    EXPECT_EQ (store->resolvePresetFile ("Bass Micro Shift"), juce::File()) << "bare names never reach categories";
    EXPECT_EQ (store->resolvePresetFile ("Default"), factoryDefault);

    // All of these resolve to nothing: empty or slash-only text, any ".." inside a name, drive
    // letters or colons, a bare ".tov" with no name, and "~" on its own.
    for (const auto* text : { "", "   ", "/", "///", "../Factory/Default", "Factory/../../x", "User/a..b",
                              "C:/Factory/Default", "Factory/De:fault", "..", ".tov", "~" })
        EXPECT_EQ (store->resolvePresetFile (text), juce::File()) << "'" << text << "'";

    // "~" is a plain name under the root on every system, never the home folder.
    EXPECT_EQ (store->resolvePresetFile ("~/x"), juce::File (root().getFullPathName() + "/~/x.tov"));

    // A preset that does not exist still gets its would-be file.
    EXPECT_EQ (store->resolvePresetFile ("Bass/Not There Yet"), root().getChildFile ("Bass/Not There Yet.tov"));
    // Nesting deeper than one folder resolves the same way as a single category.
    EXPECT_EQ (store->resolvePresetFile ("Bass/Deep/Nested"), root().getChildFile ("Bass/Deep/Nested.tov"));
}

TEST_F (PresetStoreFolders, ListsPresetFilesInFoldersOnly)
{
    // Each file is placed to test one listing rule: a file straight under the root is not listed,
    // a nested subfolder is, and a non-.tov file or a dot-prefixed temp file is not.
    root().getChildFile ("Loose.tov").replaceWithText ("x");
    root().getChildFile ("Bass/Sub/Deep Cut.tov").create();
    root().getChildFile ("User/my take.tov").replaceWithText ("x");
    root().getChildFile ("User/notes.txt").replaceWithText ("x");
    root().getChildFile ("User/.my take.tov.1234.tmp").replaceWithText ("x");

    const auto list = store->listPresets();
    // Only "Bass/Sub/Deep Cut" and "User/my take" are new entries, so the count is two above the
    // 139 the store lists on its own.
    EXPECT_EQ (list.size(), 139 + 2);
    EXPECT_FALSE (list.contains ("Loose"));
    EXPECT_TRUE (list.contains ("Bass/Sub/Deep Cut"));
    EXPECT_TRUE (list.contains ("User/my take"));
    EXPECT_TRUE (list.contains ("Factory/Default"));
    EXPECT_TRUE (list.contains ("Keys & Synths/Organ Leslie-ish"));
    // The check below is case-insensitive, so a list sorted with case would fail here.
    EXPECT_EQ (list[0], "Bass/Bass Micro Shift");

    for (int i = 1; i < list.size(); ++i)
        EXPECT_LE (list[i - 1].compareIgnoreCase (list[i]), 0) << list[i - 1] << " / " << list[i];
}

TEST_F (PresetStoreFolders, ListsOnlyWhatLoads)
{
    // A file name that resolving reads differently would be listed and fall back when picked.
    struct Case { const char* file; const char* listedAs; };
    // A null listedAs means the file must stay out of the list, because resolving its listed name
    // would point to a different file.
    const Case cases[] {
        { "~Mine/Tilde", "~Mine/Tilde" },
        { "User/~Pad", "User/~Pad" },
        { "Bass/ Leading Blank", "Bass/ Leading Blank" },
        { "Two..Dots/Pad", nullptr },
        { "Bass/Pad..Two", nullptr },
       #if ! JUCE_WINDOWS  // names Windows cannot hold
        { " Blank Folder/Pad", nullptr },
        { "Bass/Trailing Blank ", nullptr },
        { "Co:lon/Pad", nullptr },
        { "Bass/Back\\Slash", nullptr },
       #endif
    };

    // The path is built by joining strings instead of getChildFile, so leading or trailing blanks
    // and backslashes stay in the real file name.
    const auto fileOf = [this] (const Case& c) { return juce::File (root().getFullPathName() + "/" + c.file + ".tov"); };

    for (const auto& c : cases)
        ASSERT_TRUE (fileOf (c).create().wasOk()) << c.file;

    const auto list = store->listPresets();
    // Of these cases only the two tilde names and the leading-blank name are listed, so there are
    // three more than the 139 base entries.
    EXPECT_EQ (list.size(), 139 + 3);

    for (const auto& c : cases)
        EXPECT_TRUE (c.listedAs == nullptr
                     || (list.contains (c.listedAs) && store->resolvePresetFile (c.listedAs) == fileOf (c))) << c.file;

    // The reverse check: nothing in the list may resolve to a file that does not exist.
    for (const auto& path : list)
        EXPECT_TRUE (store->resolvePresetFile (path).existsAsFile()) << path;
}

TEST (PresetStore, NormalisesRelativePaths)
{
    struct Case { const char* in; const char* out; };
    // Normalising trims the ends, turns backslashes into slashes, collapses repeats and removes
    // leading slashes, but keeps the extension; slashes alone normalise to an empty string.
    for (const auto& c : { Case { "  \\\\Bass\\Mono Moon.tov  ", "Bass/Mono Moon.tov" },
                           Case { "Bass///Mono Moon.tov", "Bass/Mono Moon.tov" },
                           Case { "///", "" },
                           Case { "Factory/Default.tov", "Factory/Default.tov" } })
        EXPECT_EQ (normaliseRelativePath (c.in), c.out) << c.in;
}

TEST (PresetStore, ShippedPathRules)
{
    for (const auto* ok : { "Bass/Mono Moon.tov", "Factory/Default.tov", "A/B/C.tov", "Users/x.tov" })
        EXPECT_TRUE (isValidShippedPath (ok)) << ok;

    // A shipped path needs a folder part, so a bare file name or a folder with no file fails, and
    // User in any case is refused while "Users" is allowed.
    for (const auto* bad : { "", "Default.tov", "Bass/", "Bass/../x.tov", "C:/x.tov", "User/mine.tov", "user/mine.tov", "USER/x" })
        EXPECT_FALSE (isValidShippedPath (bad)) << bad;
}

TEST (PresetStore, WithoutABaseFolderCreatesNothingAndSavesNothing)
{
    ParameterHost host;
    // The flag is global, so it is cleared first; otherwise a store built earlier could leave it
    // set.
    shippedPresetsFailed = false;

    PresetStore store (host.state, "orvanel", juce::File());
    EXPECT_TRUE (shippedPresetsFailed);
    EXPECT_FALSE (store.hasRootFolder());
    EXPECT_TRUE (store.listPresets().isEmpty());
    EXPECT_EQ (store.resolvePresetFile ("Factory/Default"), juce::File());
    EXPECT_EQ (store.resolvePresetFile ("Default"), juce::File());

    juce::String path ("stale");
    const auto result = store.saveUserPreset ("My Chorus", path);
    // Saving fails at the parent-directory step, returns code 2, and clears the caller's path
    // out-argument instead of leaving its old value.
    EXPECT_EQ (result.code, 2);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    EXPECT_TRUE (path.isEmpty());

    // An empty base File must not make paths relative to the filesystem root appear.
    EXPECT_FALSE (juce::File ("/tovrin").exists());
    EXPECT_FALSE (juce::File ("/Factory").exists());
}

#if JUCE_LINUX
TEST (Platform, ConfigHomeComesFromTheEnvironmentWhenAbsolute)
{
    const auto saved = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    const auto hadValue = std::getenv ("XDG_CONFIG_HOME") != nullptr;
    const auto testFolder = Platform::getRoamingAppDataFolder();

    // Clearing the override first means the environment is read; the JUCE app-data location
    // captured next is the fallback expected for any value that is not absolute.
    Platform::setRoamingAppDataFolderForTesting ({});
    const auto home = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);

    setenv ("XDG_CONFIG_HOME", "/tmp/orvanel-xdg", 1);
    EXPECT_EQ (Platform::getRoamingAppDataFolder(), juce::File ("/tmp/orvanel-xdg"));

    // Empty, relative and "~"-prefixed values are all ignored, since only an absolute path is
    // used.
    for (const auto* ignored : { "", "relative/config", "~/config" })
    {
        setenv ("XDG_CONFIG_HOME", ignored, 1);
        EXPECT_EQ (Platform::getRoamingAppDataFolder(), home) << ignored;
    }

    unsetenv ("XDG_CONFIG_HOME");
    EXPECT_EQ (Platform::getRoamingAppDataFolder(), home);

    const juce::File redirected ("/tmp/orvanel-redirected");
    // A test override takes priority over the environment variable.
    Platform::setRoamingAppDataFolderForTesting (redirected);
    EXPECT_EQ (Platform::getRoamingAppDataFolder(), redirected);

    // Puts back both the earlier override and the variable exactly as they were, unset if it had
    // no value, so later tests see the same setup.
    Platform::setRoamingAppDataFolderForTesting (testFolder);
    if (hadValue)
        setenv ("XDG_CONFIG_HOME", saved.toRawUTF8(), 1);
    else
        unsetenv ("XDG_CONFIG_HOME");
}
#endif
