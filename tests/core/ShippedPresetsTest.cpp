/*
 * Tests the first-run installation and later re-synchronisation of the shipped preset files under
 * a scratch root. The tests work through PresetStore construction and through direct calls to
 * syncShippedPresets and writeFileAtomically. The fixture places the preset root inside a
 * ScratchFolder. Its construct() sets the process-wide embeddedPresetsInstalled flag before
 * building a store, so a test can act as the first instance of the process or a later one. Results
 * are read back from disk: file bytes compared with the embedded resources, the marker file
 * listing what was shipped, and the global shippedPresetsFailed flag, which tests read after the
 * step they probe.
 */
#include <gtest/gtest.h>

#include "PresetTestSupport.h"
#include "core/EmbeddedResources.h"

using presettest::ParameterHost;
using presettest::ReadOnlyFolder;
using presettest::ScratchFolder;

namespace
{
    struct ShippedPresets : ::testing::Test
    {
        ScratchFolder base;
        ParameterHost host;

        // Every path the tests check is resolved from this root beneath the scratch folder,
        // through marker() and shipped().
        juce::File root() const { return base.folder.getChildFile ("tovrin/orvanel/Presets"); }
        juce::File marker() const { return root().getChildFile (".tovrin-shipped-presets-v1.txt"); }
        juce::File shipped (const char* path) const { return root().getChildFile (path); }

        /** Builds a store as an instance of the plug-in would; first = first of the process. */
        void construct (bool first)
        {
            // A cleared flag makes the store act as the first instance of the process; a set flag
            // models a later instance, which the tests still expect to restore damaged files.
            embeddedPresetsInstalled = ! first;
            // The store is built and destroyed at once; only its constructor's effect on the
            // folder and on the global flags is observed.
            PresetStore store (host.state, "orvanel", base.folder);
        }

        static juce::MemoryBlock embedded (const char* resourceName)
        {
            int size = 0;
            const auto* data = getNamedResource (resourceName, size);
            // A negative size from the resource lookup is clamped to 0, giving an empty block
            // rather than a huge size_t length.
            return { data, (size_t) juce::jmax (0, size) };
        }

        static bool holdsEmbedded (const juce::File& file, const char* resourceName)
        {
            juce::MemoryBlock onDisk;
            // A file that cannot be read counts as not holding the resource, so a missing preset
            // fails the check.
            return file.loadFileAsData (onDisk) && onDisk == embedded (resourceName);
        }

        juce::Array<juce::File> leftoverTemporaryFiles() const
        {
            // Searched recursively: a .tmp file anywhere under the root counts as a leftover of an
            // unfinished write.
            return root().findChildFiles (juce::File::findFiles, true, "*.tmp");
        }
    };
}

TEST_F (ShippedPresets, FreshRootGetsEveryFolderFileAndTheMarker)
{
    // The flag is set beforehand, so the expectation below proves that the construction cleared
    // it, not that it was never set.
    shippedPresetsFailed = true;
    construct (true);

    EXPECT_FALSE (shippedPresetsFailed);
    EXPECT_TRUE (root().getChildFile ("User").isDirectory());

    juce::StringArray folders;
    for (const auto& f : root().findChildFiles (juce::File::findDirectories, false))
        folders.add (f.getFileName());
    folders.sort (true);
    // Fourteen category folders plus User, compared as one sorted string so a missing or extra
    // folder shows in the failure message.
    EXPECT_EQ (folders.joinIntoString ("|"), "Bass|Classic Chorus|Creative FX|Drums|Factory|Feedbackers|Guitar|"
                                             "Keys & Synths|Mix Tools|Rhythmic BPM|Space & Width|Studio Doublers|"
                                             "User|Vintage & LoFi|Vocals");

    EXPECT_EQ (root().findChildFiles (juce::File::findFiles, true, "*.tov").size(), 139);
    for (const auto& preset : shippedPresetTable)
        EXPECT_TRUE (holdsEmbedded (shipped (preset.relativePath), preset.resourceName)) << preset.relativePath;

    const auto text = marker().loadFileAsString();
    juce::StringArray lines;
    lines.addTokens (text, "\n", {});
    // addTokens keeps the empty token after the final LF, so 139 entries give 140 tokens and the
    // last one must be empty.
    ASSERT_EQ (lines.size(), 140) << "139 lines, each ended by LF";
    EXPECT_EQ (lines[0], "Bass/Bass Micro Shift.tov");
    EXPECT_EQ (lines[138], "Vocals/Whisper Doubler.tov");
    EXPECT_TRUE (lines[139].isEmpty());
    EXPECT_FALSE (text.containsChar ('\r'));
    EXPECT_TRUE (leftoverTemporaryFiles().isEmpty());
}

TEST_F (ShippedPresets, EditedAndDeletedFilesAreRestored)
{
    construct (true);
    const auto edited = shipped ("Guitar/Dream Arp.tov");
    const auto deleted = shipped ("Vocals/Ballad Halo.tov");

    // The same damage is redone for a first and for a later instance, so restoration must not
    // depend on which instance runs.
    for (const auto first : { true, false })
    {
        // A valid but empty parameter tree replaces the contents, so the check proves bytes are
        // compared with the embedded data, not just existence.
        edited.replaceWithText ("<OrvanelParams/>");
        deleted.deleteFile();
        construct (first);

        EXPECT_TRUE (holdsEmbedded (edited, "Dream_Arp_tov")) << first;
        EXPECT_TRUE (holdsEmbedded (deleted, "Ballad_Halo_tov")) << first;
        EXPECT_FALSE (shippedPresetsFailed);
    }
}

TEST_F (ShippedPresets, StaleMarkerLinesRemoveOnlyFormerlyShippedFiles)
{
    construct (true);

    // Only a file that resolves inside a shipped category folder goes, whatever the line says;
    // the Windows spellings of "User" name that folder there (and a folder of their own here).
    struct Case { const char* markerLine; const char* file; bool deleted; };
    // Each case pairs an old marker line with a file made on disk; deleted says whether the sync
    // must remove it. For example, the line with blanks and backslashes is trimmed and read as
    // Drums/Old Kick.tov inside a shipped category, so it goes.
    const Case cases[] {
        { "Bass/Gone.tov", "Bass/Gone.tov", true },
        { "  \\Drums\\Old Kick.tov ", "Drums/Old Kick.tov", true },
        { "Bass/Sub/./Gone Too.tov", "Bass/Sub/Gone Too.tov", true },
        { "Old Category/Kept.tov", "Old Category/Kept.tov", false },
        { "User/mine.tov", "User/mine.tov", false },
        { "user/Other.tov", "User/Other.tov", false },
        { "Bass/../User/mine.tov", "User/mine.tov", false },
        { "C:/Bass/Elsewhere.tov", "Bass/Elsewhere.tov", false },
        { "NoFolder.tov", "NoFolder.tov", false },
        { "./Loose.tov", "Loose.tov", false },
        { "Bass/", "Bass/Keep Me.tov", false },
        { "./User/Dot Slash.tov", "User/Dot Slash.tov", false },
        { "././User/Two Dot Slashes.tov", "User/Two Dot Slashes.tov", false },
        { "User/./Dot Inside.tov", "User/Dot Inside.tov", false },
        { "User./Trailing Dot.tov", "User/Trailing Dot.tov", false },
        { "User /Trailing Blank.tov", "User/Trailing Blank.tov", false },
        { "USER\\Capitals.tov", "User/Capitals.tov", false },
        { "./Bass/Bass Micro Shift.tov", "Bass/Bass Micro Shift.tov", false },  // still shipped
    };

    juce::String oldMarker;
    for (const auto& c : cases)
    {
        // create() also makes missing parent folders, so Old Category and Bass/Sub exist before
        // the sync runs.
        ASSERT_TRUE (shipped (c.file).create().wasOk()) << c.file;
        oldMarker << c.markerLine << "\r\n";
    }
    // A file in a category folder but absent from the marker stands for a user's own preset and
    // must survive.
    const auto userFileInCategory = shipped ("Bass/My Own Bass.tov");
    userFileInCategory.create();
    marker().replaceWithText (oldMarker, false, false, "\n");

    // A later instance rereads the old marker, removes files its lines name that are no longer
    // shipped, and writes a new marker.
    construct (false);
    EXPECT_FALSE (shippedPresetsFailed);

    for (const auto& c : cases)
        EXPECT_NE (shipped (c.file).existsAsFile(), c.deleted) << c.markerLine;
    EXPECT_TRUE (userFileInCategory.existsAsFile());

    const auto markerText = marker().loadFileAsString();
    // The rewritten marker holds only shipped paths: the stale lines are gone and the
    // still-shipped entry appears in its plain spelling.
    EXPECT_FALSE (markerText.contains ("Gone")) << markerText;
    EXPECT_FALSE (markerText.contains ("User/"));
    EXPECT_TRUE (markerText.startsWith ("Bass/Bass Micro Shift.tov\n"));
}

#if ! JUCE_WINDOWS  // links need privileges there
// Each link sits inside a shipped category and is named by a stale marker line; removing it must
// not delete through the link, whether it leads to a User folder, a folder outside the root or a
// single file.
TEST_F (ShippedPresets, StaleMarkerLinesNeverFollowLinks)
{
    construct (true);
    const auto keep = shipped ("User/Keep.tov");
    const auto outside = base.folder.getChildFile ("Elsewhere/Song.tov");
    ASSERT_TRUE (keep.create().wasOk() && outside.create().wasOk());

    struct Case { const char* link; juce::File target; const char* markerLine; juce::File mustStay; };
    const Case cases[] {
        { "Bass/Linked User", keep.getParentDirectory(), "Bass/Linked User/Keep.tov", keep },
        { "Bass/Outside", outside.getParentDirectory(), "Bass/Outside/Song.tov", outside },
        { "Drums/Linked Keep.tov", keep, "Drums/Linked Keep.tov", shipped ("Drums/Linked Keep.tov") },
    };

    // The lines are appended to the current marker so the shipped entries stay listed and only the
    // linked paths are stale.
    auto oldMarker = marker().loadFileAsString();
    for (const auto& c : cases)
    {
        // The link is made at the shipped path and points at the target; false refuses to replace
        // an existing file there.
        ASSERT_TRUE (c.target.createSymbolicLink (shipped (c.link), false)) << c.link;
        oldMarker << c.markerLine << "\n";
    }
    marker().replaceWithText (oldMarker, false, false, "\n");

    construct (false);
    EXPECT_FALSE (shippedPresetsFailed);

    for (const auto& c : cases)
        EXPECT_TRUE (c.mustStay.existsAsFile()) << c.markerLine;
    // Checked directly as well, since two cases reach it only through links.
    EXPECT_TRUE (keep.existsAsFile());
}
#endif

// A read-only Drums folder makes restoring Tom Galaxy fail; the stale file and old marker must
// then stay as they were, and a later construction with the folder writable must finish both jobs.
TEST_F (ShippedPresets, ReadOnlyCategoryFailsWithoutDeletingOrMarking)
{
    construct (true);

    const auto category = shipped ("Drums");
    shipped ("Drums/Tom Galaxy.tov").deleteFile();
    const auto stale = shipped ("Bass/Gone.tov");
    stale.create();
    const auto oldMarker = marker().loadFileAsString() + "Bass/Gone.tov\n";
    marker().replaceWithText (oldMarker, false, false, "\n");

    {
        ReadOnlyFolder readOnly (category);
        // If the process can still write into the folder, the failure cannot be provoked and the
        // test is skipped.
        if (! readOnly.isEffective())
            GTEST_SKIP() << "this process can write into read-only folders";

        // Built inside the scope, so the folder is read-only for this one sync only.
        construct (false);
    }

    EXPECT_TRUE (shippedPresetsFailed);
    EXPECT_FALSE (shipped ("Drums/Tom Galaxy.tov").existsAsFile());
    EXPECT_TRUE (stale.existsAsFile());
    // A failed sync writes no new marker, so the next run still sees Bass/Gone.tov as stale and
    // removes it.
    EXPECT_EQ (marker().loadFileAsString(), oldMarker);
    EXPECT_TRUE (leftoverTemporaryFiles().isEmpty());

    construct (false);
    EXPECT_FALSE (shippedPresetsFailed) << "the next instance finishes the job";
    EXPECT_TRUE (shipped ("Drums/Tom Galaxy.tov").existsAsFile());
    EXPECT_FALSE (stale.existsAsFile());
}

// Each list makes syncShippedPresets fail: a missing resource name, a target inside User, or a
// path climbing out of the root. In each case nothing stale is deleted and the marker is
// untouched, even when another entry in the list is good.
TEST_F (ShippedPresets, MissingDataOrBadPathsFailTheSynchronisation)
{
    construct (true);
    const auto stale = shipped ("Bass/Gone.tov");
    stale.create();
    const auto oldMarker = marker().loadFileAsString() + "Bass/Gone.tov\n";
    marker().replaceWithText (oldMarker, false, false, "\n");

    for (const auto& list : { std::vector<ShippedPreset> { { "Mono_Moon_tov", "Bass/Mono Moon.tov" }, { "No_Such_tov", "Bass/No Such.tov" } },
                              std::vector<ShippedPreset> { { "Mono_Moon_tov", "User/Mono Moon.tov" } },
                              std::vector<ShippedPreset> { { "Mono_Moon_tov", "Bass/../../Escape.tov" } } })
    {
        // Reset on each pass so a failure from the previous list cannot satisfy the check.
        shippedPresetsFailed = false;
        syncShippedPresets (root(), list);
        EXPECT_TRUE (shippedPresetsFailed) << list.back().relativePath;
        EXPECT_TRUE (stale.existsAsFile());
        EXPECT_EQ (marker().loadFileAsString(), oldMarker);
    }

    // Neither rejected target was written, though its data existed.
    EXPECT_FALSE (shipped ("User/Mono Moon.tov").exists());
    EXPECT_FALSE (base.folder.getChildFile ("tovrin/orvanel/Escape.tov").exists());

    // Data is also found by the file name it was made from; the stale file then goes.
    syncShippedPresets (root(), { { "Mono Moon.tov", "Bass/Mono Moon Copy.tov" } });
    EXPECT_FALSE (shippedPresetsFailed);
    EXPECT_TRUE (holdsEmbedded (shipped ("Bass/Mono Moon Copy.tov"), "Mono_Moon_tov"));
    EXPECT_FALSE (stale.existsAsFile());
    // The marker now lists exactly the one entry of the synced table, ended by LF.
    EXPECT_EQ (marker().loadFileAsString(), "Bass/Mono Moon Copy.tov\n");

    shippedPresetsFailed = false;
    // A default juce::File as root also counts as failure.
    syncShippedPresets (juce::File(), { { "Mono_Moon_tov", "Bass/Mono Moon.tov" } });
    EXPECT_TRUE (shippedPresetsFailed);
}

// Modification times are pushed into the past; any rewrite by a first or later instance would
// change them, so unchanged files must be left alone.
TEST_F (ShippedPresets, InstalledRootIsNotWrittenAgain)
{
    construct (true);

    const auto longAgo = juce::Time (2001, 0, 1, 12, 0);
    auto files = root().findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
    // 139 preset files plus the marker; links are not followed while listing.
    ASSERT_EQ (files.size(), 140);
    for (auto& f : files)
        f.setLastModificationTime (longAgo);

    for (const auto first : { true, false })
    {
        construct (first);
        EXPECT_FALSE (shippedPresetsFailed);

        const auto now = root().findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
        EXPECT_EQ (now.size(), 140);
        for (const auto& f : now)
            EXPECT_EQ (f.getLastModificationTime(), longAgo) << f.getFullPathName() << (first ? " (first)" : " (later)");
    }
}

// writeFileAtomically reports true only when the full data reached its target. Zero size or null
// data fail without creating anything, a shorter rewrite truncates, and a refused write keeps the
// old contents.
TEST_F (ShippedPresets, AtomicWritesReportWhatReachedTheDisk)
{
    const auto target = base.folder.getChildFile ("new/deeper/file.bin");
    const char bytes[] = "0123456789";

    EXPECT_FALSE (writeFileAtomically (target, bytes, 0));
    EXPECT_FALSE (writeFileAtomically (target, nullptr, 10));
    EXPECT_FALSE (target.exists());

    // Succeeds although new/deeper did not exist, so missing parent folders are created.
    EXPECT_TRUE (writeFileAtomically (target, bytes, 10));
    EXPECT_EQ (target.loadFileAsString(), "0123456789");
    EXPECT_TRUE (writeFileAtomically (target, bytes, 4));
    EXPECT_EQ (target.loadFileAsString(), "0123");

    {
        ReadOnlyFolder readOnly (target.getParentDirectory());
        if (readOnly.isEffective())
        {
            EXPECT_FALSE (writeFileAtomically (target, bytes, 10));
            EXPECT_EQ (target.loadFileAsString(), "0123");
        }
    }

    // One file in the folder: neither the failed nor the successful writes left a temporary beside
    // the target.
    EXPECT_EQ (target.getParentDirectory().findChildFiles (juce::File::findFiles, false).size(), 1);
}
