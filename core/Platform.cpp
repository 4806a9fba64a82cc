#include "core/Platform.h"

#if JUCE_WINDOWS
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
 #include <shlobj.h>
#endif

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
}
