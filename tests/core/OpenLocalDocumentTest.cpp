#include <gtest/gtest.h>

#include "core/Platform.h"

#include <cstdlib>

// The manual's path comes from wherever the plug-in is installed, so it may hold anything a
// shell would act on. On Linux the desktop's opener must receive it as one plain argument: a
// stand-in xdg-open on PATH records the arguments it gets.

#if JUCE_LINUX || JUCE_BSD
namespace
{
    struct FakeOpener
    {
        FakeOpener()
        {
            folder.createDirectory();
            auto script = folder.getChildFile ("xdg-open");
            // The script writes to a .part file and renames it only at the end, so waitForRecord,
            // which stops as soon as the record exists, never reads a half-written list.
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s\\n' \"$#\" > \"" + record.getFullPathName() + ".part\"\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record.getFullPathName() + ".part\"; done\n"
                                    "mv \"" + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
            oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            // The script's folder goes in front of the old PATH so a lookup of xdg-open finds the
            // script first; the destructor puts the saved value back.
            setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
        }

        ~FakeOpener()
        {
            setenv ("PATH", oldPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        /** The recorded lines (argument count, then each argument), waiting up to 10 s. */
        juce::StringArray waitForRecord() const
        {
            // 1000 tries of 10 ms make up the ten seconds; on timeout the record is missing, the
            // list comes back empty and the size check fails.
            for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
                juce::Thread::sleep (10);

            juce::StringArray lines;
            lines.addLines (record.loadFileAsString());
            // Drops empty lines, such as one left by a final newline.
            lines.removeEmptyStrings (false);
            return lines;
        }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("orvanel-opener-" + juce::Uuid().toString()) };
        juce::File record { folder.getChildFile ("arguments.txt") };
        juce::String oldPath;
    };
}

TEST (OpenLocalDocument, HandsTheOpenerOneUrlWhateverThePathHolds)
{
    const std::vector<juce::String> names {
        "manual.html",
        "it's a manual; $(touch pwned) `touch pwned` & | > x.html",
        "\"quoted\" \\ back*slash? [x] ~home #hash %20.html",
    };

    for (const auto& name : names)
    {
        SCOPED_TRACE (name);
        FakeOpener opener;
        const auto page = opener.folder.getChildFile ("install dir").getChildFile (name);
        ASSERT_TRUE (page.create().wasOk());

        ASSERT_TRUE (Platform::openLocalDocument (page));
        const auto lines = opener.waitForRecord();

        ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("|");
        EXPECT_EQ (lines[0], "1");
        EXPECT_TRUE (lines[1].startsWith ("file:///")) << lines[1];
        // Turning the URL back into a file must give the same path, so no character was lost or
        // changed on the way.
        EXPECT_EQ (juce::URL (lines[1]).getLocalFile(), page) << lines[1];
        // The names hold command substitutions that would create a file named pwned if a shell ran
        // them; both the working directory and the page's folder are checked.
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
        EXPECT_FALSE (page.getParentDirectory().getChildFile ("pwned").exists());
    }
}

TEST (OpenLocalDocument, AMissingFileStartsNothing)
{
    FakeOpener opener;
    EXPECT_FALSE (Platform::openLocalDocument (opener.folder.getChildFile ("missing.html")));
    // Gives an opener started in the background 200 ms to write a record before checking that
    // there is none.
    juce::Thread::sleep (200);
    EXPECT_FALSE (opener.record.exists());
}
#endif
