#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** The maker's pages that the settings panel opens in the system's browser. The addresses are
    fixed and shell-safe: on Linux JUCE hands them to a shell. */
namespace EditorLinks
{
    inline constexpr const char* manualsPage = "https://tovrin.invalid/manuals/orvanel";
    inline constexpr const char* websiteHome = "https://tovrin.invalid/";

    /** Opens an address in the default browser (or hands it to the test opener). */
    void open (const char* address);

    /** Tests see the addresses instead of starting a browser; an empty function restores it. */
    void setOpenerForTesting (std::function<void (const juce::URL&)> opener);
}
