#include "core/Platform.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
#endif

#if JUCE_LINUX || JUCE_BSD
 #include <juce_events/juce_events.h>
 #include <sys/mman.h>
 #include <cerrno>
 #include <spawn.h>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

namespace
{
    std::mutex testFolderMutex;
    juce::File testFolder;

    juce::File systemRoamingAppDataFolder()
    {
       #if JUCE_WINDOWS
        WCHAR path[MAX_PATH + 1] = {};

        // No creation flag: a user without an application-data folder gets no preset folder
        // rather than one made in some surprising place.
        if (! SHGetSpecialFolderPathW (nullptr, path, CSIDL_APPDATA, FALSE))
            return {};

        return juce::String (path);
       #elif JUCE_LINUX || JUCE_BSD
        // JUCE only reads XDG_CONFIG_HOME out of ~/.config/user-dirs.dirs; Linux users and the
        // XDG convention expect the environment variable itself to be honoured first.
        const auto configHome = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});

        // Only a real absolute path counts; JUCE would also take "~/..." as one.
        if (configHome.startsWithChar ('/'))
            return juce::File (configHome);

        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
       #else
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
       #endif
    }

   #if JUCE_LINUX || JUCE_BSD
    /** The openers this process started and has not reaped yet. An opener may run as long as
        the browser it starts (xdg-open waits for some), so nobody waits for it: a timer on the
        message thread collects each one once it has ended, and the host is left no zombie
        processes. Message thread only. */
    class OpenerReaper : private juce::Timer, private juce::DeletedAtShutdown
    {
    public:
        static void add (pid_t child)
        {
            auto*& reaper = instance();
            if (reaper == nullptr)
                reaper = new OpenerReaper();

            reaper->children.push_back (child);
            reaper->reapEnded();
        }

        ~OpenerReaper() override
        {
            stopTimer();
            reapEnded();
            instance() = nullptr;
        }

    private:
        static constexpr int reapIntervalMs = 500;

        static OpenerReaper*& instance()
        {
            static OpenerReaper* reaper = nullptr;
            return reaper;
        }

        void timerCallback() override { reapEnded(); }

        void reapEnded()
        {
            // waitpid answers the child's id once it has ended, 0 while it runs, and -1 when the
            // child is not there to reap (a host that reaps every child of its own).
            const auto ended = [] (pid_t child)
            {
                const auto result = waitpid (child, nullptr, WNOHANG);
                return result == child || (result < 0 && errno != EINTR);
            };
            children.erase (std::remove_if (children.begin(), children.end(), ended), children.end());

            if (children.empty())
                stopTimer();
            else if (! isTimerRunning())
                startTimer (reapIntervalMs);
        }

        std::vector<pid_t> children;
    };

    /** Starts `xdg-open argument` with no shell in between. posix_spawn starts it without
        copying the host's memory map, as fork would: inside a DAW holding gigabytes that copy,
        and the copy-on-write faults after it, stall the audio thread. False when nothing could
        be started (no xdg-open on the PATH). */
    bool runDesktopOpener (const juce::String& argument)
    {
        std::string program ("xdg-open");
        std::string text (argument.toStdString());
        char* const argv[] = { program.data(), text.data(), nullptr };

        posix_spawn_file_actions_t actions;
        if (posix_spawn_file_actions_init (&actions) != 0)
            return false;

        // The desktop's opener inherits none of the host's files or devices.
        posix_spawn_file_actions_addclosefrom_np (&actions, 3);

        pid_t child = 0;
        const auto error = posix_spawnp (&child, argv[0], &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy (&actions);

        if (error != 0)
            return false;

        OpenerReaper::add (child);
        return true;
    }
   #endif
}

namespace Platform
{
    juce::File getRoamingAppDataFolder()
    {
        {
            const std::lock_guard<std::mutex> lock (testFolderMutex);

            if (testFolder != juce::File())
                return testFolder;
        }

        const auto folder = systemRoamingAppDataFolder();

        if (folder.getFullPathName().isEmpty() || ! juce::File::isAbsolutePath (folder.getFullPathName()))
            return {};

        return folder;
    }

    void setRoamingAppDataFolderForTesting (const juce::File& folder)
    {
        const std::lock_guard<std::mutex> lock (testFolderMutex);
        testFolder = folder;
    }

    bool openLocalDocument (const juce::File& file)
    {
        if (! file.existsAsFile())
            return false;

       #if JUCE_LINUX || JUCE_BSD
        // JUCE's own launchers hand their text to /bin/sh -c; a URL is one plain argument here.
        return runDesktopOpener (juce::URL (file).toString (false));
       #else
        // On Windows JUCE gives the path to ShellExecuteEx as the file to open: no command line.
        return file.startAsProcess();
       #endif
    }

    bool openWebAddress (const juce::URL& address)
    {
       #if JUCE_LINUX || JUCE_BSD
        return runDesktopOpener (address.toString (true));
       #else
        return address.launchInDefaultBrowser();
       #endif
    }
}

void Platform::backMemoryAtOnce (void* begin, size_t bytes) noexcept
{
   #if JUCE_LINUX
    constexpr std::uintptr_t hugePage = std::uintptr_t (2) << 20;
    const auto page = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto first = reinterpret_cast<std::uintptr_t> (begin);
    const auto end = first + bytes;

    const auto advise = [first, end] (std::uintptr_t alignment, int advice)
    {
        const auto from = (first + alignment - 1) & ~(alignment - 1), to = end & ~(alignment - 1);
        if (to > from)
            madvise (reinterpret_cast<void*> (from), to - from, advice);
    };

    advise (hugePage, MADV_HUGEPAGE);
   #ifdef MADV_POPULATE_WRITE   // Linux 5.14 on; older systems fault page by page
    advise (page, MADV_POPULATE_WRITE);
   #else
    juce::ignoreUnused (page);
   #endif
   #else
    juce::ignoreUnused (begin, bytes);
   #endif
}
