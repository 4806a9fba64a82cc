/*
 * Resolves and opens the plug-in's manual and website. openManual looks for the manual in the
 * bundle that holds the running module, or in a test override, and stops with nothingToOpen when
 * no such file exists. Both links then go to a test opener if one is set, or else to the platform
 * layer. The opener's yes or no becomes an Outcome.
 */
#include "editor/EditorLinks.h"

#include "core/Platform.h"

namespace
{
    // Function-local statics, shared by every call. An empty function means the platform opener is
    // used.
    std::function<bool (const juce::URL&)>& testOpener()
    {
        static std::function<bool (const juce::URL&)> opener;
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
        // A default File means no module was set for testing.
        if (testModuleFile() != juce::File())
            return testModuleFile();

        return juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    }

    EditorLinks::Outcome outcomeOf (bool started)
    {
        // A failed start is noOpener. nothingToOpen is chosen only by openManual, before any
        // opener runs.
        return started ? EditorLinks::Outcome::opened : EditorLinks::Outcome::noOpener;
    }
}

juce::String EditorLinks::noBrowserMessage (bool manual)
{
    // For the website, only the address's domain is named.
    const auto what = manual ? juce::String ("the manual") : juce::URL (juce::String (websiteHome)).getDomain();
    return "We couldn't find a web browser to open " + what + ".";
}

juce::File EditorLinks::manualInBundle (const juce::File& moduleFile)
{
    // Two levels up from bundle/Contents/<platform>/module gives Contents, for example
    // X.vst3/Contents/linux/X.so gives X.vst3/Contents.
    const auto contents = moduleFile.getParentDirectory().getParentDirectory();

    // An empty File fails existsAsFile, so openManual reports nothingToOpen.
    if (contents.getFileName() != "Contents" || ! contents.getParentDirectory().hasFileExtension (".vst3"))
        return {};

    return contents.getChildFile ("Resources").getChildFile (manualFileName);
}

EditorLinks::Outcome EditorLinks::openManual()
{
    const auto manual = manualInBundle (runningModule());

    if (! manual.existsAsFile())
        return Outcome::nothingToOpen;

    if (auto& opener = testOpener(); opener != nullptr)
        return outcomeOf (opener (juce::URL (manual)));

    return outcomeOf (Platform::openLocalDocument (manual));
}

EditorLinks::Outcome EditorLinks::openWebsite()
{
    const juce::URL url { juce::String (websiteHome) };

    if (auto& opener = testOpener(); opener != nullptr)
        return outcomeOf (opener (url));

    return outcomeOf (Platform::openWebAddress (url));
}

void EditorLinks::setOpenerForTesting (std::function<bool (const juce::URL&)> opener)
{
    testOpener() = std::move (opener);
}

void EditorLinks::setModuleFileForTesting (const juce::File& moduleFile)
{
    testModuleFile() = moduleFile;
}
