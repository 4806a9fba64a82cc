/*
 * Times the small per-value work around the parameters. The first pair of cases compares two
 * values, once by their numeric display key and once by their printed text. The other cases time
 * one automated slot-parameter change with its listeners, and a save and a restore of the
 * processor's state chunk. Both comparison cases draw the same seeded values, so their times can
 * be set side by side.
 */
#include <benchmark/benchmark.h>

#include "core/DisplayResolution.h"
#include "core/OrvanelAudioProcessor.h"

namespace
{
    // The comparison behind every modified mark, once as the numeric key the listener uses and
    // once as the printed texts it stands in for.
    void displayKeyComparison (benchmark::State& state)
    {
        juce::Random random (1);
        std::vector<double> values (1024);
        // nextDouble gives [0, 1), so each value lies in [-24, 24).
        for (auto& v : values)
            v = random.nextDouble() * 48.0 - 24.0;

        size_t i = 0;
        for (auto _ : state)
        {
            // Masking with 1023 wraps the index inside the 1024 values, and a and b are
            // neighbours. For example, when i is 1023, a is values[1023] and b is values[0].
            const auto a = values[i++ & 1023], b = values[i & 1023];
            benchmark::DoNotOptimize (displayKeyOf (DisplayResolution::twoDecimals, a)
                                      == displayKeyOf (DisplayResolution::twoDecimals, b));
        }
    }

    void displayTextComparison (benchmark::State& state)
    {
        juce::Random random (1);
        std::vector<double> values (1024);
        for (auto& v : values)
            v = random.nextDouble() * 48.0 - 24.0;

        size_t i = 0;
        for (auto _ : state)
        {
            const auto a = values[i++ & 1023], b = values[i & 1023];
            benchmark::DoNotOptimize (canonicalValueText (DisplayResolution::twoDecimals, a)
                                      == canonicalValueText (DisplayResolution::twoDecimals, b));
        }
    }

    // One automated value of a slot parameter, listener included (what a host's automation
    // costs the audio thread per value).
    void automatedSlotParameter (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        auto* parameter = processor.getParameterState().getParameter ("levelOne");
        juce::Random random (2);

        for (auto _ : state)
        {
            const auto v = random.nextFloat();
            // setValue alone does not notify listeners, so the next call sends the change to them
            // to include their cost in the timing.
            parameter->setValue (v);
            parameter->sendValueChangedMessageToListeners (v);
        }
    }

    void saveState (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        juce::MemoryBlock chunk;

        for (auto _ : state)
        {
            // The same MemoryBlock is reused each iteration, so the timing includes refilling the
            // chunk.
            processor.getStateInformation (chunk);
            benchmark::DoNotOptimize (chunk.getData());
        }
    }

    void restoreState (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        juce::MemoryBlock chunk;
        // The chunk is saved once from the default state, so every timed restore applies the same
        // values.
        processor.getStateInformation (chunk);

        for (auto _ : state)
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }
}

BENCHMARK (displayKeyComparison);
BENCHMARK (displayTextComparison);
BENCHMARK (automatedSlotParameter);
BENCHMARK (saveState)->Unit (benchmark::kMicrosecond);
BENCHMARK (restoreState)->Unit (benchmark::kMicrosecond);
