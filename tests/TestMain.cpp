#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "core/Platform.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    // No test may touch the real user folders: every processor the tests build keeps its
    // preset folders in a scratch folder that goes away with the run.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("orvanel-tests-" + juce::Uuid().toString());
    scratch.createDirectory();
    Platform::setRoamingAppDataFolderForTesting (scratch);

    const auto result = RUN_ALL_TESTS();

    Platform::setRoamingAppDataFolderForTesting ({});
    scratch.deleteRecursively();
    return result;
}
