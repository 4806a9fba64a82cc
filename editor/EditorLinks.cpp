#include "editor/EditorLinks.h"

#include "core/Platform.h"

namespace
{
    std::function<void (const juce::URL&)>& testOpener()
    {
        static std::function<void (const juce::URL&)> opener;
        return opener;
    }

    juce::File& testModuleFile()
    {
        static juce::File file;
        return file;
    }

    /** The plug-in's own module: JUCE asks the loader which file holds its code. */
    juce::File runningModule()
    {
        if (testModuleFile() != juce::File())
            return testModuleFile();

        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }
}

juce::File EditorLinks::manualInBundle (const juce::File& moduleFile)
{
    const auto contents = moduleFile.getParentDirectory().getParentDirectory();

    if (contents.getFileName() != "Contents" || ! contents.getParentDirectory().hasFileExtension (".vst3"))
        return {};

    return contents.getChildFile ("Resources").getChildFile (manualFileName);
}

void EditorLinks::openManual()
{
    const auto manual = manualInBundle (runningModule());

    if (! manual.existsAsFile())
        return;

    if (auto& opener = testOpener(); opener != nullptr)
        opener (juce::URL (manual));
    else
        Platform::openLocalDocument (manual);
}

void EditorLinks::openWebsite()
{
    const juce::URL url { juce::String (websiteHome) };

    if (auto& opener = testOpener(); opener != nullptr)
        opener (url);
    else
        url.launchInDefaultBrowser();
}

void EditorLinks::setOpenerForTesting (std::function<void (const juce::URL&)> opener)
{
    testOpener() = std::move (opener);
}

void EditorLinks::setModuleFileForTesting (const juce::File& moduleFile)
{
    testModuleFile() = moduleFile;
}
