#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include "JuceAssertionGuard.h"
#include "core/Platform.h"

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    testsupport::installJuceAssertionGuard();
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
    // JUCE's shutdown and the leak detectors at exit come after the last test: a report from
    // them fails the run.
    testsupport::juceAssertionGuardTestsFinished();
    return result;
}
