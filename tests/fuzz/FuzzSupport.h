#pragma once

#include "core/OrvanelAudioProcessor.h"
#include "core/Platform.h"

#include <cstdio>
#include <cstdlib>

/** What both fuzz targets share: one JUCE runtime and one processor for the whole run, its
    preset folders in a scratch folder, and the check that what is saved restores to itself. */
namespace fuzzsupport
{
    inline juce::File scratchFolder()
    {
        static const auto folder = []
        {
            // Memory-backed where the system has it: the preset target writes files per input.
            const juce::File shm ("/dev/shm");
            const auto base = shm.isDirectory() && shm.hasWriteAccess() ? shm
                                                                        : juce::File::getSpecialLocation (juce::File::tempDirectory);
            auto f = base.getChildFile ("orvanel-fuzz-" + juce::String (juce::Time::currentTimeMillis()) + "-"
                                        + juce::String (juce::Random::getSystemRandom().nextInt()));
            f.createDirectory();
            return f;
        }();
        return folder;
    }

    inline OrvanelAudioProcessor& processor()
    {
        // Both live until the process ends: destroyed at exit, JUCE's runtime would outlive the
        // static lists it shuts down.
        static auto* runtime = new juce::ScopedJuceInitialiser_GUI();
        juce::ignoreUnused (runtime);
        static auto* p = []
        {
            Platform::setRoamingAppDataFolderForTesting (scratchFolder());
            std::atexit ([] { scratchFolder().deleteRecursively(); });
            auto* made = new OrvanelAudioProcessor();
            made->prepareToPlay (48000.0, 256);
            return made;
        }();
        return *p;
    }

    inline juce::MemoryBlock chunkOf (OrvanelAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    /** Save, restore what was saved, save again: the two chunks must be the same bytes. A
        chunk already checked is not checked again (most inputs are refused and leave the
        state, and so its chunk, as it was). */
    inline void expectStableRoundTrip (OrvanelAudioProcessor& p)
    {
        static juce::MemoryBlock lastChecked;
        const auto first = chunkOf (p);
        if (first == lastChecked)
            return;

        p.setStateInformation (first.getData(), (int) first.getSize());
        const auto second = chunkOf (p);

        if (first != second)
        {
            std::fprintf (stderr, "save -> restore -> save differs:\n%s\n---\n%s\n",
                          first.toString().toRawUTF8(), second.toString().toRawUTF8());
            std::abort();
        }

        lastChecked = first;
    }
}
