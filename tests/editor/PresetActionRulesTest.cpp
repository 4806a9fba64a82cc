/*
 * Checks the preset rules against a scratch preset store. The rules cover which preset a load
 * falls back to, what the top-bar display reads, the save-failure and save/delete dialog texts,
 * and which paths may be deleted. The fixture adds two user presets to the factory set, and
 * usable() wraps isUsablePreset over that store so each rule sees the real files on disk. Most
 * tests loop over a case table. Cases that delete Default.tov reinstall the embedded presets
 * afterwards, so the next case finds the factory set whole.
 */
#include <gtest/gtest.h>

#include "editor/PresetActionRules.h"
#include "tests/core/PresetTestSupport.h"

namespace
{
using namespace PresetActionRules;

/** A scratch preset root with the factory presets, "User/Mine" and "User/MyPad". */
struct PresetRules : presettest::StoreFixture
{
    void SetUp() override
    {
        // The base setup runs before the writes, since userFile and store come from the base
        // fixture.
        StoreFixture::SetUp();
        presettest::writePreset (userFile ("Mine"), { { "mix", "40" } });
        presettest::writePreset (userFile ("MyPad"), { { "mix", "60" } });
    }

    // The lambda captures the raw store pointer, so the returned test is only good while the
    // fixture's store lives.
    UsableTest usable() const
    {
        return [s = store.get()] (const juce::String& path) { return isUsablePreset (s, path); };
    }

    // This is the factory Default file, which some cases delete to force the fallback past
    // Default.
    juce::File defaultFile() const { return store->getFactoryFolder().getChildFile ("Default.tov"); }
};

TEST_F (PresetRules, LoadFallsBackToDefaultThenFirstUsableListed)
{
    // An empty expected result means nothing usable was found. Tracing the sixth case: with
    // Default gone, "" and "Nope/Missing" are skipped, so "User/MyPad" wins as the first usable
    // listed entry, ahead of "User/Mine".
    struct Case { const char* requested; bool withoutDefault; std::vector<juce::String> listed; const char* expected; };
    const std::vector<Case> cases {
        { "User/Mine", false, {}, "User/Mine" },
        { "  User/Mine  ", false, {}, "User/Mine" },
        { "User/Gone", false, { "User/Mine" }, "Factory/Default" },
        { "", false, {}, "Factory/Default" },
        { "../../etc/passwd", false, {}, "Factory/Default" },
        { "User/Gone", true, { "", "Nope/Missing", "User/MyPad", "User/Mine" }, "User/MyPad" },
        { "Factory/Default", true, { "Nope/Missing" }, "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.requested) + (c.withoutDefault ? " without Default" : ""));
        // Cases that keep Default assert it is there, which catches an earlier case that failed to
        // restore it.
        if (c.withoutDefault)
            defaultFile().deleteFile();
        else
            ASSERT_TRUE (defaultFile().existsAsFile());

        EXPECT_EQ (choosePresetToLoad (c.requested, usable(), c.listed), juce::String (c.expected));

        // Reinstalling puts Default.tov back before the next case runs.
        if (c.withoutDefault)
            store->installEmbeddedPresets();
    }
}

TEST_F (PresetRules, FallbackPathIsDefaultOrFirstUsableOrDefaultAnyway)
{
    // While Default exists it wins even over a usable listed preset. Once it is deleted, the first
    // usable listed entry wins. With nothing usable, the answer is still "Factory/Default".
    EXPECT_EQ (fallbackPresetPath (usable(), { "User/Mine" }), "Factory/Default");

    defaultFile().deleteFile();
    EXPECT_EQ (fallbackPresetPath (usable(), { "Gone/Away", "User/Mine" }), "User/Mine");
    EXPECT_EQ (fallbackPresetPath (usable(), { "Gone/Away" }), "Factory/Default");
}

TEST_F (PresetRules, DisplayTextShowsListedSpellingNameAndStar)
{
    // Listed paths match case-insensitively and show the listed spelling. The name is the last
    // segment, split on "/" or "\", with a ".tov" ending dropped in any case while other dots
    // stay. A modified slot adds " * ", and blank paths name Default. Without a valid list, the
    // path's own last segment is shown.
    struct Case { const char* path; bool listValid; bool modified; const char* expected; };
    const std::vector<juce::String> listed { "Factory/Default", "Lush/Wide", "User/Mine", "User/MyPad" };
    const std::vector<Case> cases {
        { "Lush/Wide", true, false, " Wide " },
        { "Lush/Wide", true, true, " Wide * " },
        { "user/mypad", true, false, " MyPad " },
        { "LUSH/WIDE", true, true, " Wide * " },
        { "", true, false, " Default " },
        { "   ", true, true, " Default * " },
        { "Factory/Default", true, false, " Default " },
        // A slot whose preset is gone (deleted, or not in this list) names what it plays.
        { "User/Deleted Pad", true, false, " Deleted Pad " },
        { "User/Deleted Pad", true, true, " Deleted Pad * " },
        { "Nowhere/Gone.tov", true, false, " Gone " },
        { "User/A.B", true, false, " A.B " },
        { "Nowhere/Gone", false, false, " Gone " },
        { "Loose", false, false, " Loose " },
        { "A/B/C", false, false, " C " },
        { "A\\B\\C.TOV", true, false, " C " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (presetDisplayText (c.path, c.listValid, listed, c.modified), juce::String (c.expected))
            << "path '" << c.path << "'";

    // An unlisted path that is still a file on disk keeps its own name.
    EXPECT_EQ (presetDisplayText ("User/Mine", true, { "Factory/Default" }, false), " Mine ");
}

TEST (PresetActionTexts, SaveFailureDialogDependsOnCodeOnly)
{
    const juce::String tryAgain ("We couldn't save your preset. Please try again.");
    struct Case { int code; const char* title; juce::String message; };
    // Code 1 is the invalid-name dialog. Codes 2 to 6 share "Preset not saved", and 7 is "Save
    // Failed" with the retry text. Any other code, such as 8 or -1, gets "Save Failed" with an
    // empty message.
    const std::vector<Case> cases {
        { 1, "Invalid Name", "This preset name can't be used. Please choose another name." },
        { 2, "Preset not saved", tryAgain }, { 3, "Preset not saved", tryAgain },
        { 4, "Preset not saved", tryAgain }, { 5, "Preset not saved", tryAgain },
        { 6, "Preset not saved", tryAgain }, { 7, "Save Failed", tryAgain },
        { 8, "Save Failed", {} }, { -1, "Save Failed", {} },
    };

    for (const auto& c : cases)
    {
        const auto texts = saveFailureTexts (c.code);
        EXPECT_EQ (texts.title, juce::String (c.title)) << c.code;
        EXPECT_EQ (texts.message, c.message) << c.code;
    }
}

TEST (PresetActionTexts, SaveDialogStartsWithThePresetName)
{
    struct Case { const char* current; const char* initial; };
    // An empty path or Factory/Default in any case starts at "My Preset". Every other path starts
    // at its last segment.
    for (const auto& c : { Case { "", "My Preset" }, Case { "Factory/Default", "My Preset" },
                           Case { "factory/default", "My Preset" }, Case { "Lush/Wide", "Wide" },
                           Case { "User/Mine", "Mine" }, Case { "Loose", "Loose" } })
        EXPECT_EQ (initialSaveName (c.current), juce::String (c.initial)) << c.current;

    // The question quotes the preset's last segment on a second line.
    EXPECT_EQ (deleteQuestion ("User/Mine"), "Are you sure you want to permanently delete\n\"Mine\"?");
}

TEST_F (PresetRules, DeleteOnlyEverOffersAUserPresetInsideUser)
{
    // A bare "Default" resolves into the Factory folder: not a user preset, whatever its spelling.
    struct Case { const char* path; DeleteVerdict verdict; const char* file; };
    // Only paths that resolve inside User give deleteFile and set the file. A bare "Mine" finds
    // the user preset, while a bare "Default" lands in Factory and is refused, as are ".." escapes
    // and drive-style names. An existing-looking user path with no file is alreadyGone.
    const std::vector<Case> cases {
        { "", DeleteVerdict::notDeletable, "" },
        { "Factory/Default", DeleteVerdict::notDeletable, "" },
        { "Lush/Wide", DeleteVerdict::notDeletable, "" },
        { "User/Mine", DeleteVerdict::deleteFile, "User/Mine.tov" },
        { " User/MyPad ", DeleteVerdict::deleteFile, "User/MyPad.tov" },
        { "Mine", DeleteVerdict::deleteFile, "User/Mine.tov" },
        { "User/Gone", DeleteVerdict::alreadyGone, "" },
        { "Default", DeleteVerdict::refused, "" },
        { "User/../Factory/Default", DeleteVerdict::refused, "" },
        { "User/C:Mine", DeleteVerdict::refused, "" },
    };

    for (const auto& c : cases)
    {
        // The file is fresh for each case, so a file left over from the previous case cannot pass
        // the check.
        juce::File file;
        EXPECT_EQ (checkPresetDeletion (store.get(), c.path, file), c.verdict) << "'" << c.path << "'";

        const auto expectedFile = juce::String (c.file).isEmpty() ? juce::File()
                                                                 : store->getRootFolder().getChildFile (c.file);
        EXPECT_EQ (file, expectedFile) << "'" << c.path << "'";
    }

    juce::File none;
    // A null store is refused without looking at the path.
    EXPECT_EQ (checkPresetDeletion (nullptr, "User/Mine", none), DeleteVerdict::refused);
}

} // namespace
