#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

// JUCE's ChildProcess as the build patches it (cmake/patches/juce-core-posix-spawn.patch): the
// child is started with posix_spawn instead of fork, and must still get the streams the caller
// asked for, its arguments and environment, and report its exit code. JUCE itself reads a
// child's output this way (the desktop queries of a standalone application).

#if JUCE_LINUX || JUCE_BSD
TEST (ChildProcess, StartsWithTheStreamsAskedForAndReportsTheExitCode)
{
    const juce::String script ("echo out; echo err >&2; echo \"$ORVANEL_CHILD_TEST\"; exit 3");
    setenv ("ORVANEL_CHILD_TEST", "inherited", 1);

    struct Case { int streams; const char* output; };
    const std::vector<Case> cases {
        { juce::ChildProcess::wantStdOut, "out\ninherited\n" },
        { juce::ChildProcess::wantStdErr, "err\n" },
        { juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr, "out\nerr\ninherited\n" },
    };

    for (const auto& c : cases)
    {
        juce::ChildProcess child;
        ASSERT_TRUE (child.start (juce::StringArray { "/bin/sh", "-c", script }, c.streams)) << c.streams;
        EXPECT_EQ (child.readAllProcessOutput(), c.output) << c.streams;
        ASSERT_TRUE (child.waitForProcessToFinish (10000));
        EXPECT_EQ (child.getExitCode(), 3u) << c.streams;
    }

    unsetenv ("ORVANEL_CHILD_TEST");
}

TEST (ChildProcess, AProgramThatIsNotThereDoesNotStart)
{
    juce::ChildProcess child;
    EXPECT_FALSE (child.start ("orvanel-no-such-program-anywhere"));
    EXPECT_FALSE (child.isRunning());
}
#endif
