#pragma once

#include <juce_core/juce_core.h>

/** The few operating-system services the plug-in needs beyond JUCE. Every platform-specific
    branch of our own code lives behind this header. */
namespace Platform
{
    /** The current user's roaming application-data folder: on Windows the shell's CSIDL_APPDATA
        folder; on Linux $XDG_CONFIG_HOME when it is set to an absolute path, else JUCE's user
        application-data folder (~/.config); elsewhere JUCE's user application-data folder.
        Returns an empty File when the system gives no usable (absolute, non-empty) path. */
    juce::File getRoamingAppDataFolder();

    /** Redirects getRoamingAppDataFolder to the given folder for the rest of the process, or
        back to the system's folder when given an empty File. Test executables call it once at
        start-up so that no test ever touches the real user folder. */
    void setRoamingAppDataFolderForTesting (const juce::File& folder);

    /** Opens a local file with the desktop's default application for it, without a shell
        (the path comes from wherever the plug-in is installed and may hold any character): on
        Linux xdg-open is run directly with the file's URL as its one argument, on Windows the
        shell's "open" verb is given the path. Returns false when nothing could be started: a
        missing file, or on Linux no xdg-open on the PATH. */
    bool openLocalDocument (const juce::File& file);

    /** Opens a web address in the default browser, in the same way: on Linux xdg-open gets the
        address as its one argument, never a shell command line; on Windows the shell's "open"
        verb gets it. Returns false when nothing could be started. */
    bool openWebAddress (const juce::URL& address);

    /** Asks the system to back a large block of fresh memory at once (in huge pages where it
        allows them) instead of one small page at each first write: in a virtual machine every
        such fault is a trip to the hypervisor. Only advice: where the system ignores it, or has
        no such call, the memory faults page by page as before. */
    void backMemoryAtOnce (void* begin, size_t bytes) noexcept;
}
