/*
 * Tests preset name cleaning and saving user presets. sanitisePresetName and isReservedDeviceName
 * are checked against tables of typed names. The UserPresets fixture, built on
 * presettest::StoreFixture, saves through the store and inspects the files in its user folder.
 * Each save returns a code and message: 0 for success, 1 for a refused name, 2 when the folder
 * can't be made, 3 or 4 for a read-only folder, and 5 for a failed write. A failed save must leave
 * path empty, keep any older file, and in some tests leave no .tmp file behind.
 */
#include <gtest/gtest.h>

#include "PresetTestSupport.h"

#if JUCE_LINUX
 #include <csignal>
 #include <sys/resource.h>
#endif

using presettest::ParameterHost;
using presettest::ReadOnlyFolder;
using presettest::ScratchFolder;

namespace
{
    // This one message is used for every name refused for its content rather than for being empty.
    const juce::String cannotUse ("This preset name can't be used. Please choose another name.");

    struct UserPresets : presettest::StoreFixture
    {

        PresetSaveResult save (const juce::String& name, juce::String& path)
        {
            // path starts as "stale", so a test can see the save clears it on failure and rewrites
            // it on success.
            path = "stale";
            return store->saveUserPreset (name, path);
        }

        juce::Array<juce::File> leftovers() const
        {
            // Lists only .tmp files directly inside the user folder.
            return store->getUserFolder().findChildFiles (juce::File::findFiles, false, "*.tmp");
        }
    };
}

TEST (PresetNames, CleaningTable)
{
    struct Case { juce::String typed; const char* clean; };
    const auto thirtyThreeAs = juce::String::repeatedString ("A", 33); // outlives the table's pointer into it
    // Cleaning turns control characters and path or reserved punctuation into spaces or drops
    // them, collapses runs of spaces, trims the ends, strips trailing dots and a trailing .tov in
    // any case, and cuts to 36 characters. For example, 33 A's plus " . tail" is cut to "AAA…A .
    // ", then loses the trailing " . ".
    const Case cases[] {
        { "My Chorus", "My Chorus" },             { "A.B", "A.B" },           { "Con Brio", "Con Brio" },
        { "COM0", "COM0" },                       { "COM10", "COM10" },       { "  Lush   Pad  ", "Lush Pad" },
        { "Pad.TOV", "Pad" },                     { "a/b:c", "a b c" },       { "Wide...", "Wide" },
        { "What?", "What" },                      { "a.b.c", "a.b.c" },       { "Tab\tand\x01" "Bell", "Tab and Bell" },
        { juce::String ("del") + juce::juce_wchar (127) + "ete", "del ete" },
        { "\"quoted\" <x|y> *z* \\w", "quoted x y z w" },
        { juce::String::repeatedString ("abcdefghij", 4), "abcdefghijabcdefghijabcdefghijabcdef" },
        { juce::String::repeatedString ("A", 33) + " . tail", thirtyThreeAs.toRawUTF8() },
        // A long name is cut before ".." is judged: what is cut away never refuses it.
        { "Big ambient pad for the intro section... really wide", "Big ambient pad for the intro sectio" },
        { "Big ambient pad for the intro sect... really wide", "Big ambient pad for the intro sect" },
        { juce::String (juce::CharPointer_UTF8 ("Zo\xc3\xab Caf\xc3\xa9")), "Zo\xc3\xab Caf\xc3\xa9" },
    };

    for (const auto& c : cases)
    {
        // Both outputs start as "x", so the test proves clean is overwritten and error is emptied.
        juce::String clean ("x"), error ("x");
        EXPECT_TRUE (sanitisePresetName (c.typed, clean, error)) << c.typed;
        EXPECT_EQ (clean, juce::CharPointer_UTF8 (c.clean)) << c.typed;
        EXPECT_TRUE (error.isEmpty());
    }
}

TEST (PresetNames, RejectionTable)
{
    struct Case { const char* typed; const char* error; };
    // Refused names are empty or all-whitespace text, text with nothing usable left, any ".." in
    // the kept part, and reserved device names in any case, even with an extension or trailing
    // dots and spaces.
    const Case cases[] {
        { "", "Preset name cannot be empty." },  { " \t ", "Preset name cannot be empty." },
        { ".", cannotUse.toRawUTF8() },          { "..", cannotUse.toRawUTF8() },
        { "...", cannotUse.toRawUTF8() },        { "***", cannotUse.toRawUTF8() },
        { "con", cannotUse.toRawUTF8() },        { "Lpt1", cannotUse.toRawUTF8() },
        { "nul.tov", cannotUse.toRawUTF8() },    { "AUX.preset", cannotUse.toRawUTF8() },
        { "COM9 . ", cannotUse.toRawUTF8() },    { ".tov", cannotUse.toRawUTF8() },
        { "a..b", cannotUse.toRawUTF8() },       { "..\\Factory\\X", cannotUse.toRawUTF8() },
        { "CON .x", cannotUse.toRawUTF8() },     { "nul  .tov.bak", cannotUse.toRawUTF8() },
        { "Aux .preset", cannotUse.toRawUTF8() },
        { "Intro... wide", cannotUse.toRawUTF8() },
        { "Big ambient pad for the in..tro section and more", cannotUse.toRawUTF8() },
        { "CON.a name long enough to be cut somewhere", cannotUse.toRawUTF8() },
        { "..................................... x", cannotUse.toRawUTF8() },
    };

    for (const auto& c : cases)
    {
        juce::String clean ("x"), error;
        EXPECT_FALSE (sanitisePresetName (c.typed, clean, error)) << "'" << c.typed << "'";
        EXPECT_TRUE (clean.isEmpty());
        EXPECT_EQ (error, c.error) << "'" << c.typed << "'";
    }

    // isReservedDeviceName is case-sensitive: "con" passes here even though sanitisePresetName
    // refuses it. COM0, LPT10 and the bare prefixes are allowed.
    for (const auto* reserved : { "CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9" })
        EXPECT_TRUE (isReservedDeviceName (reserved)) << reserved;
    for (const auto* allowed : { "COM0", "LPT10", "con", "COM", "CONS", "LPTX", "" })
        EXPECT_FALSE (isReservedDeviceName (allowed)) << allowed;
}

TEST_F (UserPresets, SaveWritesTheLiveStateAndLoadsBack)
{
    store->controlsLocked = false;
    host.setRealValue ("mix", 0.37f);
    host.setRealValue ("waveformOne", 3.0f);
    host.setRealValue ("hpf", 250.0f);
    // The saved file must leave out this isStateA property and still list levelTwo, which is
    // removed from the host tree here.
    host.state.state.setProperty ("isStateA", 1, nullptr);
    host.state.state.removeChild (host.state.state.getChildWithProperty ("id", "levelTwo"), nullptr);

    juce::String path;
    // The typed name cleans to "My Chorus", with spaces collapsed and .tov dropped, and the path
    // returned is "User/" plus that name.
    const auto result = save ("  My   Chorus.tov", path);
    ASSERT_EQ (result.code, 0) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (path, "User/My Chorus");
    EXPECT_EQ (store->resolvePresetFile (path), userFile ("My Chorus"));
    EXPECT_TRUE (store->listPresets().contains ("User/My Chorus"));

    const auto text = userFile ("My Chorus").loadFileAsString();
    // The file is JUCE XML with CRLF line ends and an OrvanelParams root.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<OrvanelParams>\r\n  <PARAM ")) << text;
    EXPECT_FALSE (text.contains ("isStateA"));

    const auto saved = juce::ValueTree::fromXml (text);
    // One PARAM for each slot parameter, plus one for bypassOn.
    EXPECT_EQ (saved.getNumChildren(), numSlotParameters + 1);
    EXPECT_TRUE (saved.getChildWithProperty ("id", "bypassOn").isValid());
    for (const auto* id : slotParameterIds)
        EXPECT_TRUE (saved.getChildWithProperty ("id", id).isValid()) << id;

    host.setRealValue ("mix", 0.9f);
    host.setRealValue ("waveformOne", 0.0f);
    host.setRealValue ("hpf", 0.0f);
    ASSERT_TRUE (store->loadPresetFile (userFile ("My Chorus")));
    EXPECT_FLOAT_EQ (host.realValue ("mix"), 0.37f);
    EXPECT_EQ (host.realValue ("waveformOne"), 3.0f);
    EXPECT_EQ (host.realValue ("hpf"), 250.0f);
    EXPECT_TRUE (leftovers().isEmpty());
}

TEST_F (UserPresets, SavingUnderAnExistingNameReplacesIt)
{
    juce::String path;
    host.setRealValue ("sat", 0.1f);
    ASSERT_EQ (save ("Twice", path).code, 0);
    host.setRealValue ("sat", 0.8f);
    // The trailing space cleans to the same name, so the second save replaces the first file
    // rather than adding one.
    ASSERT_EQ (save ("Twice ", path).code, 0);

    const auto files = store->getUserFolder().findChildFiles (juce::File::findFiles, false, "*");
    ASSERT_EQ (files.size(), 1);
    host.setRealValue ("sat", 0.0f);
    store->loadPresetFile (files[0]);
    EXPECT_FLOAT_EQ (host.realValue ("sat"), 0.8f);
}

TEST_F (UserPresets, UserPresetFileIsTheFileTheSaveWrites)
{
    // A leading "~" is a plain name on every system, never a home folder.
    for (const juce::String name : { "~Tilde", "~", "~ x", "Plain" })
    {
        SCOPED_TRACE (name);
        const juce::File expected (store->getUserFolder().getFullPathName() + "/" + name + ".tov");
        EXPECT_EQ (store->userPresetFile (name), expected);

        juce::String path;
        ASSERT_EQ (save (name, path).code, 0);
        EXPECT_EQ (path, "User/" + name);
        EXPECT_TRUE (expected.existsAsFile());
    }

    // The four names give four distinct files.
    EXPECT_EQ (store->getUserFolder().findChildFiles (juce::File::findFiles, false).size(), 4);
    // A refused name maps to a default File.
    EXPECT_EQ (store->userPresetFile ("a..b"), juce::File());
}

TEST_F (UserPresets, RejectedNamesAndPathsSaveNothing)
{
    struct Case { const char* name; const char* message; };
    const Case cases[] {
        { "   ", "Preset name cannot be empty." },
        { "lpt3.tov", cannotUse.toRawUTF8() },
        { "a..b", cannotUse.toRawUTF8() },
        { "../Factory/Default", cannotUse.toRawUTF8() },
    };

    for (const auto& c : cases)
    {
        juce::String path;
        const auto result = save (c.name, path);
        // Code 1 covers every refused name, including one that reaches outside the user folder.
        EXPECT_EQ (result.code, 1) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        EXPECT_TRUE (path.isEmpty()) << c.name;
    }

    EXPECT_TRUE (store->getUserFolder().findChildFiles (juce::File::findFiles, false).isEmpty());
}

TEST_F (UserPresets, FolderProblemsReportTheirCodes)
{
    juce::String path;

    // A deleted user folder is made again.
    store->getUserFolder().deleteRecursively();
    EXPECT_EQ (save ("Back Again", path).code, 0);

    // A file where the folder should be cannot be replaced by a folder.
    store->getUserFolder().deleteRecursively();
    store->getUserFolder().replaceWithText ("in the way");
    const auto blocked = save ("Blocked", path);
    EXPECT_EQ (blocked.code, 2);
    EXPECT_EQ (blocked.message, "Failed to create preset parent directory.");
    EXPECT_TRUE (path.isEmpty());
    // The blocking file is deleted so it does not outlast the test.
    store->getUserFolder().deleteFile();
}

TEST_F (UserPresets, ReadOnlyFolderKeepsTheOldFile)
{
    juce::String path;
    host.setRealValue ("sat", 0.25f);
    ASSERT_EQ (save ("Keeper", path).code, 0);
    const auto before = userFile ("Keeper").loadFileAsString();
    host.setRealValue ("sat", 0.75f);

    ReadOnlyFolder readOnly (store->getUserFolder());
    if (! readOnly.isEffective())
        GTEST_SKIP() << "this process can write into read-only folders";

    const auto result = save ("Keeper", path);
    // Root privileges pass the access check and fail when the temporary file cannot be made.
    EXPECT_TRUE (result.code == 3 || result.code == 4) << result.code << " " << result.message;
    EXPECT_TRUE (path.isEmpty());
    // The existing Keeper keeps its old text.
    EXPECT_EQ (userFile ("Keeper").loadFileAsString(), before);

    const auto fresh = save ("Brand New", path);
    EXPECT_TRUE (fresh.code == 3 || fresh.code == 4) << fresh.code;
    // A new name creates no file either.
    EXPECT_FALSE (userFile ("Brand New").exists());
}

#if JUCE_LINUX
TEST_F (UserPresets, FullDiskIsAWriteFailureAndKeepsTheOldFile)
{
    juce::String path;
    host.setRealValue ("sat", 0.25f);
    ASSERT_EQ (save ("Keeper", path).code, 0);
    const auto before = userFile ("Keeper").loadFileAsString();
    host.setRealValue ("sat", 0.75f);

    // A file-size limit makes the disk look full part-way through the write.
    rlimit saved {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &saved), 0);
    // Going past the size limit raises SIGXFSZ, which ends the process by default; ignoring it
    // makes the write return an error instead.
    const auto previousHandler = std::signal (SIGXFSZ, SIG_IGN);

    // A limit of 0 fails the first write, and 700 bytes lets part of the file through before the
    // write fails.
    for (const rlim_t limit : { (rlim_t) 0, (rlim_t) 700 })
    {
        rlimit small = saved;
        small.rlim_cur = limit;
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

        const auto result = save ("Keeper", path);

        // The limit is restored before any assertion, since a failing ASSERT returns at once and
        // would leave later tests unable to write.
        ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &saved), 0);
        EXPECT_EQ (result.code, 5) << limit << " " << result.message;
        EXPECT_EQ (result.message, "Failed while writing temporary preset file.");
        EXPECT_TRUE (path.isEmpty());
        EXPECT_EQ (userFile ("Keeper").loadFileAsString(), before);
        EXPECT_TRUE (leftovers().isEmpty());
    }

    std::signal (SIGXFSZ, previousHandler);
}
#endif
