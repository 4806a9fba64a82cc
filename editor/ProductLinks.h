#pragma once

#include <functional>
#include <juce_core/juce_core.h>

/** The maker's pages that the settings panel opens in the system browser.

    The addresses are fixed constants: on Linux JUCE hands an address to a shell to start the
    browser, so they hold no quotes, dollar signs, backquotes or blanks, and no text from the
    user or a file ever reaches the opener. Tests install a recorder in place of the browser. */
namespace ProductLinks
{
    enum class Page { manual, website };

    constexpr const char* manualAddress  = "https://tovrin.invalid/manuals/orvanel";
    constexpr const char* websiteAddress = "https://tovrin.invalid/";

    const char* addressOf (Page page) noexcept;

    /** True for an https address made only of characters a shell passes through unchanged
        inside double quotes and that no shell splits on. */
    bool isShellSafeAddress (const juce::String& address);

    /** Opens the page in the system's default browser (or hands it to the installed
        recorder). False when the address is refused or the browser could not be started. */
    bool open (Page page);

    /** While alive, open() hands every address to record instead of starting a browser. */
    class ScopedRecorder
    {
    public:
        explicit ScopedRecorder (std::function<void (const juce::String&)> record);
        ~ScopedRecorder();

    private:
        std::function<void (const juce::String&)> previous;
        JUCE_DECLARE_NON_COPYABLE (ScopedRecorder)
    };
}
