#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the settings panel's MANUAL and WEBSITE buttons open. The manual is a page shipped
    inside the plug-in's bundle (Contents/Resources), found from wherever the bundle is
    installed; the website is the maker's fixed address. Both go to the platform layer, which
    starts the desktop's opener without a shell and without copying the host's process. */
namespace EditorLinks
{
    inline constexpr const char* websiteHome = "https://tovrin.invalid/";
    inline constexpr const char* manualFileName = "manual.html";

    /** What a click on a link came to. */
    enum class Outcome
    {
        opened,          // the desktop's opener was started
        nothingToOpen,   // the bundle holds no manual
        noOpener         // nothing could be started to open it (no browser, no xdg-open)
    };

    /** The notice the window shows when nothing could open a link. */
    inline constexpr const char* noBrowserTitle = "No Browser";
    juce::String noBrowserMessage (bool manual);

    /** The manual inside the bundle that holds a module file (bundle/Contents/<platform>/
        module), or an empty File when the module does not sit in a .vst3 bundle. */
    juce::File manualInBundle (const juce::File& moduleFile);

    /** Opens the manual of the running plug-in. */
    Outcome openManual();

    /** Opens the maker's website in the default browser. */
    Outcome openWebsite();

    /** Tests see the URLs instead of starting a browser; the function answers whether it
        "started" one. An empty function restores the real opener. */
    void setOpenerForTesting (std::function<bool (const juce::URL&)> opener);

    /** Tests name the module the manual is looked for beside; an empty File restores the
        running module. */
    void setModuleFileForTesting (const juce::File& moduleFile);
}
