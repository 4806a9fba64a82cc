#include <benchmark/benchmark.h>

#include "core/OrvanelAudioProcessor.h"

namespace
{
    void processDefaultState (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        const auto blockSize = (int) state.range (0);
        processor.setRateAndBufferSizeDetails (48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::Random random (1);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, random.nextFloat() * 2.0f - 1.0f);

        juce::MidiBuffer midi;
        for (auto _ : state)
        {
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
        state.counters["ns_per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK (processDefaultState)->Arg (32)->Arg (64)->Arg (512);
