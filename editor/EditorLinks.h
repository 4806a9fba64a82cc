#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the settings panel's MANUAL and WEBSITE buttons open. The manual is a page shipped
    inside the plug-in's bundle (Contents/Resources), found from wherever the bundle is
    installed and opened without a shell; the website is the maker's fixed, shell-safe address
    (on Linux JUCE hands web addresses to a shell). */
namespace EditorLinks
{
    inline constexpr const char* websiteHome = "https://tovrin.invalid/";
    inline constexpr const char* manualFileName = "manual.html";

    /** The manual inside the bundle that holds a module file (bundle/Contents/<platform>/
        module), or an empty File when the module does not sit in a .vst3 bundle. */
    juce::File manualInBundle (const juce::File& moduleFile);

    /** Opens the manual of the running plug-in; nothing happens when the bundle has none. */
    void openManual();

    /** Opens the maker's website in the default browser. */
    void openWebsite();

    /** Tests see the URLs instead of starting a browser; an empty function restores it. */
    void setOpenerForTesting (std::function<void (const juce::URL&)> opener);

    /** Tests name the module the manual is looked for beside; an empty File restores the
        running module. */
    void setModuleFileForTesting (const juce::File& moduleFile);
}
