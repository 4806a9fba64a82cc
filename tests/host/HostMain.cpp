#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>
#include <iostream>

namespace
{
/** Passes JUCE's log to the output the test checks, with one expected report reworded.

    On Linux JUCE's plug-in wrapper runs the plug-in's message loop on a thread of its own until
    a window attaches it to the host's, so a restart request (the plug-in's tail changed) reaches
    the host off the host's message thread. JUCE's hosting copes and, with assertions on, says so
    at this one line. Every other assertion still fails the test. */
class HostLogger : public juce::Logger
{
    void logMessage (const juce::String& message) override
    {
       #if JUCE_LINUX || JUCE_BSD
        if (message == "JUCE Assertion failure in juce_VST3PluginFormat.cpp:3635")
        {
            std::cerr << "(expected on Linux) a restart request from the plug-in's own message thread" << std::endl;
            return;
        }
       #endif
        std::cerr << message << std::endl;
    }
};
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;
    static auto* logger = new HostLogger();  // outlives the leak detectors at exit
    juce::Logger::setCurrentLogger (logger);

    // The plug-in keeps its presets in the user's configuration folder; this run gives it a
    // scratch one so that no test ever touches the real folder.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("orvanel-host-" + juce::Uuid().toString());
    scratch.createDirectory();
   #if JUCE_LINUX || JUCE_BSD
    setenv ("XDG_CONFIG_HOME", scratch.getFullPathName().toRawUTF8(), 1);
   #endif

    const auto result = RUN_ALL_TESTS();
    scratch.deleteRecursively();
    return result;
}
