/*
 * Extends the console reporter to add a comparison table after the usual output. As runs arrive,
 * it records the ns_per_stereo_sample counter of each plain iteration run, keyed by benchmark
 * name. At the end it prints each recorded case next to the juceChorusBaseline run with the same
 * argument suffix.
 */
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <string>

/** Prints the usual table, then each case against the JUCE chorus at the same block size. */
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            /* Aggregate rows, such as means, and runs that reported an error are skipped. */
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            const auto found = run.counters.find ("ns_per_stereo_sample");
            if (found != run.counters.end())
                nsPerSample[run.benchmark_name()] = found->second.value * 1.0e9;
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();

        if (nsPerSample.empty())
            return;

        std::cout << "\nns per stereo sample at 48 kHz, and the ratio to juce::dsp::Chorus at the same block size\n";

        for (const auto& [name, ns] : nsPerSample)
        {
            const auto slash = name.find ('/');
            /* For "processHeaviest/512" the suffix "/512" looks up "juceChorusBaseline/512". A
               name without a slash looks up the bare "juceChorusBaseline". */
            const auto baseline = nsPerSample.find ("juceChorusBaseline" + (slash == std::string::npos ? std::string() : name.substr (slash)));
            std::printf ("  %-32s %8.2f ns", name.c_str(), ns);

            /* With no baseline, or a zero one, only the nanoseconds are printed. */
            if (baseline != nsPerSample.end() && baseline->second > 0.0)
                std::printf ("   x%.2f of juce::dsp::Chorus", ns / baseline->second);

            std::printf ("\n");
        }
    }

private:
    std::map<std::string, double> nsPerSample;
};
