#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;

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
