/*
 * Finds the built bundle and loads it as a DAW would. bundlePath picks the path, describePlugin
 * scans that path with the VST3 format, and createInstance builds an instance from that
 * description. findParameter looks a parameter up by its host-side name. Each createInstance call
 * scans the bundle again.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

namespace host
{
    juce::String bundlePath()
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("ORVANEL_VST3", {});
        // A non-empty ORVANEL_VST3 overrides the build's path; an empty one falls back to it.
        if (fromEnvironment.isNotEmpty())
            return fromEnvironment;

        // The build knows the module file inside the bundle; Linux hosts open the bundle folder.
        auto file = juce::File (ORVANEL_DEFAULT_VST3);
       #if JUCE_LINUX
        // At the root a folder is its own parent, so a path with no .vst3 ancestor stops at the
        // root.
        while (! file.hasFileExtension (".vst3") && file != file.getParentDirectory())
            file = file.getParentDirectory();
       #endif
        return file.getFullPathName();
    }

    juce::PluginDescription describePlugin()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, bundlePath());
        // A failed scan marks the test as failed but still returns an empty description.
        EXPECT_EQ (found.size(), 1) << "no plug-in in " << bundlePath();
        return found.isEmpty() ? juce::PluginDescription() : *found[0];
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize)
    {
        juce::AudioPluginFormatManager formats;
        formats.addFormat (new juce::VST3PluginFormat());

        juce::String error;
        auto instance = formats.createPluginInstance (describePlugin(), sampleRate, blockSize, error);
        EXPECT_NE (instance, nullptr) << error;
        return instance;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        // The first parameter whose name matches wins, so with duplicate names only the earliest
        // is ever found.
        for (auto* p : instance.getParameters())
            if (p->getName (100) == name)
                return p;
        return nullptr;
    }
}
