/*
 * Times the preset store's disk work, building a PresetStore from the processor's parameter state
 * each time. The first two cases work in a scratch folder under the temp directory: one constructs
 * the store on a root that is already installed, and the other constructs it on a root emptied
 * before each round. The last two cases load the factory Default preset and list the presets
 * through the processor's own store.
 */
#include <benchmark/benchmark.h>

#include "core/OrvanelAudioProcessor.h"

namespace
{
    // A fresh Uuid per call gives each case its own folder, so one case does not find files left
    // by another.
    juce::File scratchBase()
    {
        return juce::File::getSpecialLocation (juce::File::tempDirectory)
            .getChildFile ("orvanel-bench-presets-" + juce::Uuid().toString());
    }

    // What every instance a host creates pays on a folder that is already installed: compare
    // the 139 shipped files and the marker, write nothing.
    void presetStoreOnInstalledRoot (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        const auto base = scratchBase();
        { PresetStore first (processor.getParameterState(), "orvanel", base); }

        // The store built once in the block above has already installed the shipped presets, so
        // each timed construction finds an installed root.
        for (auto _ : state)
        {
            PresetStore store (processor.getParameterState(), "orvanel", base);
            benchmark::DoNotOptimize (&store);
        }

        base.deleteRecursively();
    }

    // The first instance on a new machine: create the folders and write every shipped preset.
    void presetStoreOnEmptyRoot (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        const auto base = scratchBase();

        for (auto _ : state)
        {
            // The folder is deleted outside the timing, so each timed construction does the whole
            // first install on an empty root.
            state.PauseTiming();
            base.deleteRecursively();
            state.ResumeTiming();

            PresetStore store (processor.getParameterState(), "orvanel", base);
            benchmark::DoNotOptimize (&store);
        }

        base.deleteRecursively();
    }

    void loadFactoryDefault (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        auto& store = processor.getPresetStore();
        // The file is resolved once before the loop, so only loadPresetFile is timed.
        const auto file = store.resolvePresetFile ("Factory/Default");

        for (auto _ : state)
            benchmark::DoNotOptimize (store.loadPresetFile (file));
    }

    void listPresets (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        auto& store = processor.getPresetStore();

        for (auto _ : state)
            benchmark::DoNotOptimize (store.listPresets().size());
    }
}

BENCHMARK (presetStoreOnInstalledRoot)->Unit (benchmark::kMillisecond);
BENCHMARK (presetStoreOnEmptyRoot)->Unit (benchmark::kMillisecond);
BENCHMARK (loadFactoryDefault)->Unit (benchmark::kMicrosecond);
BENCHMARK (listPresets)->Unit (benchmark::kMicrosecond);
