/*
 * Runs the benchmarks with presets kept in a scratch app-data folder, or runs one first-opening
 * measurement when started as a child. Both paths point Platform at the folder before any
 * processor exists, then reset it and delete the folder on the way out.
 */
#include <benchmark/benchmark.h>

#include <juce_core/juce_core.h>

#include "core/Platform.h"

#include "FirstOpening.h"
#include "RatioReporter.h"

// Benchmarks build processors, and every processor installs its presets: keep them in a
// scratch folder instead of the user's real one.
int main (int argc, char** argv)
{
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("orvanel-bench-" + juce::Uuid().toString());
    scratch.createDirectory();
    Platform::setRoamingAppDataFolderForTesting (scratch);

    // Checked before benchmark::Initialize, so the child's own flags never reach the library's
    // argument parsing.
    if (argc >= 2 && juce::String (argv[1]) == FirstOpening::childFlag)
    {
        const auto result = FirstOpening::runChild (argc >= 3 && juce::String (argv[2]) == FirstOpening::desktopUpFlag);
        Platform::setRoamingAppDataFolderForTesting ({});
        scratch.deleteRecursively();
        return result;
    }

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    RatioReporter reporter;
    // The reporter receives every benchmark's results as they finish.
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();

    Platform::setRoamingAppDataFolderForTesting ({});
    scratch.deleteRecursively();
    return 0;
}
