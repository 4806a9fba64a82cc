#include "editor/EditorLinks.h"

namespace
{
    std::function<void (const juce::URL&)>& testOpener()
    {
        static std::function<void (const juce::URL&)> opener;
        return opener;
    }
}

void EditorLinks::open (const char* address)
{
    const juce::URL url { juce::String (address) };

    if (auto& opener = testOpener(); opener != nullptr)
        opener (url);
    else
        url.launchInDefaultBrowser();
}

void EditorLinks::setOpenerForTesting (std::function<void (const juce::URL&)> opener)
{
    testOpener() = std::move (opener);
}
