#include "core/Platform.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
#endif

#if JUCE_LINUX || JUCE_BSD
 #include <sys/mman.h>
 #include <cerrno>
 #include <string>
 #include <sys/wait.h>
 #include <unistd.h>
#endif

#include <cstdint>
#include <mutex>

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
    /** Runs `xdg-open argument` with no shell in between. The opener runs in a grandchild that
        nobody waits for; the child in between ends at once and is reaped here, so the host
        keeps no zombie. Everything the child needs is prepared before fork: a forked copy of a
        threaded process may only make async-signal-safe calls. */
    bool runDesktopOpener (const juce::String& argument)
    {
        static constexpr int highestInheritedDescriptor = 4096;
        std::string program ("xdg-open");
        std::string text (argument.toStdString());
        char* const argv[] = { program.data(), text.data(), nullptr };

        const auto child = fork();
        if (child < 0)
            return false;

        if (child == 0)
        {
            if (fork() == 0)
            {
                // The desktop's opener inherits none of the host's files or devices.
                for (int fd = 3; fd < highestInheritedDescriptor; ++fd)
                    close (fd);

                execvp (argv[0], argv);
                _exit (127);
            }

            _exit (0);
        }

        int status = 0;
        while (waitpid (child, &status, 0) < 0)
            if (errno != EINTR)
                return false;

        return WIFEXITED (status) && WEXITSTATUS (status) == 0;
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
