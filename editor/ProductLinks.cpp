/*
 * Opens one of two fixed web pages, first checking the address against a shell-safe character set,
 * and lets a scoped recorder capture the address instead of starting a browser. The recorder is a
 * function-local static, so open() and every ScopedRecorder share one slot; recorders nest because
 * each one puts back the function it replaced.
 */
#include "editor/ProductLinks.h"

namespace ProductLinks
{
namespace
{
    std::function<void (const juce::String&)>& recorder()
    {
        static std::function<void (const juce::String&)> installed;
        return installed;
    }
}

const char* addressOf (Page page) noexcept
{
    // Any page other than manual maps to the website address.
    return page == Page::manual ? manualAddress : websiteAddress;
}

bool isShellSafeAddress (const juce::String& address)
{
    static const juce::String allowed ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/:");
    return address.startsWith ("https://") && address.length() > 8 && address.containsOnly (allowed);
}

bool open (Page page)
{
    const juce::String address (addressOf (page));

    if (! isShellSafeAddress (address))
        return false;

    // The recorder is reached only after the safety check, so a refused address goes to neither
    // the recorder nor the browser.
    if (auto& record = recorder())
    {
        record (address);
        return true;
    }

    return juce::URL (address).launchInDefaultBrowser();
}

ScopedRecorder::ScopedRecorder (std::function<void (const juce::String&)> record)
    : previous (std::exchange (recorder(), std::move (record)))
{
}

ScopedRecorder::~ScopedRecorder()
{
    recorder() = std::move (previous);
}
}
