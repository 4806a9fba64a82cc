#include <gtest/gtest.h>

#include "core/Platform.h"

#include <juce_events/juce_events.h>

#include <cstdlib>
#include <unistd.h>

// The manual's path comes from wherever the plug-in is installed, so it may hold anything a
// shell would act on. On Linux the desktop's opener must receive it, or the web address, as one
// plain argument: a stand-in xdg-open on PATH records the arguments it gets. The opener is the
// host's child: once it has ended it must not stay behind as a zombie.

#if JUCE_LINUX || JUCE_BSD
namespace
{
    struct FakeOpener
    {
        FakeOpener()
        {
            folder.createDirectory();
            auto script = folder.getChildFile ("xdg-open");
            script.replaceWithText ("#!/bin/sh\n"
                                    "printf '%s\\n' \"$#\" > \"" + record.getFullPathName() + ".part\"\n"
                                    "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + record.getFullPathName() + ".part\"; done\n"
                                    "mv \"" + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                    false, false, "\n");
            script.setExecutePermission (true);
            oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", {});
            setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
        }

        ~FakeOpener()
        {
            setenv ("PATH", oldPath.toRawUTF8(), 1);
            folder.deleteRecursively();
        }

        /** Leaves no opener on the PATH at all. */
        void remove() { setenv ("PATH", folder.getChildFile ("empty").getFullPathName().toRawUTF8(), 1); }

        /** The recorded lines (argument count, then each argument), waiting up to 10 s. */
        juce::StringArray waitForRecord() const
        {
            for (int i = 0; i < 1000 && ! record.existsAsFile(); ++i)
                juce::Thread::sleep (10);

            juce::StringArray lines;
            lines.addLines (record.loadFileAsString());
            lines.removeEmptyStrings (false);
            return lines;
        }

        juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getChildFile ("orvanel-opener-" + juce::Uuid().toString()) };
        juce::File record { folder.getChildFile ("arguments.txt") };
        juce::String oldPath;
    };

    /** Children of this process: all of them, or only those that have ended and not been reaped. */
    int childProcesses (bool zombiesOnly)
    {
        int count = 0;

        for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
        {
            // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
            const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
            const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), false);
            if (fields.size() >= 3 && fields[2].getIntValue() == (int) getpid() && (! zombiesOnly || fields[1] == "Z"))
                ++count;
        }

        return count;
    }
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
        EXPECT_EQ (juce::URL (lines[1]).getLocalFile(), page) << lines[1];
        EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());
        EXPECT_FALSE (page.getParentDirectory().getChildFile ("pwned").exists());
    }
}

TEST (OpenWebAddress, HandsTheOpenerTheAddressAsOneArgumentAndLeavesNoZombie)
{
    FakeOpener opener;
    const juce::URL address ("https://tovrin.invalid/manuals?a=1&b=$(touch pwned)");

    ASSERT_TRUE (Platform::openWebAddress (address));
    const auto lines = opener.waitForRecord();
    ASSERT_EQ (lines.size(), 2) << lines.joinIntoString ("|");
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], address.toString (true));
    EXPECT_FALSE (juce::File::getCurrentWorkingDirectory().getChildFile ("pwned").exists());

    // The opener ends with its script (it may still be running when the record appears); the
    // message loop collects it. Wait for it to be gone altogether, not only for no zombie, or
    // a script still running at the first look would end as a zombie after it.
    for (int i = 0; i < 1000 && childProcesses (false) > 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (childProcesses (true), 0);
    EXPECT_EQ (childProcesses (false), 0);
}

TEST (DesktopOpener, NothingStartsWithoutTheFileOrWithoutAnOpener)
{
    FakeOpener opener;
    const auto page = opener.folder.getChildFile ("manual.html");
    EXPECT_FALSE (Platform::openLocalDocument (page)) << "no such file";

    ASSERT_TRUE (page.create().wasOk());
    opener.remove();
    EXPECT_FALSE (Platform::openLocalDocument (page)) << "no xdg-open";
    EXPECT_FALSE (Platform::openWebAddress (juce::URL ("https://tovrin.invalid/"))) << "no xdg-open";

    juce::Thread::sleep (200);
    EXPECT_FALSE (opener.record.exists());
}
#endif
