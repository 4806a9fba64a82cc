// What one more instance costs a session before it plays a sample: the memory it keeps after
// prepareToPlay at 48 kHz / 512, and how long prepareToPlay takes on a fresh instance and on
// one prepared before. Run: build/bench/orvanel_bench --benchmark_filter=instance.

#include <benchmark/benchmark.h>

#include "bench/BenchSettings.h"
#include "core/OrvanelAudioProcessor.h"

#include <chrono>
#include <malloc.h>
#include <memory>
#include <vector>

namespace
{
    constexpr double instanceSampleRate = 48000.0;
    constexpr int instanceBlockSize = 512;
    /** Instances made per measurement: the first pays for JUCE's shared objects. */
    constexpr int instancesPerRound = 6;

    size_t heapInUse()
    {
       #if defined (__GLIBC__)
        // Small blocks from the arenas plus the large ones malloc maps on its own.
        const auto info = mallinfo2();
        return info.uordblks + info.hblkhd;
       #else
        return 0;
       #endif
    }

    std::unique_ptr<OrvanelAudioProcessor> preparedInstance()
    {
        auto processor = std::make_unique<OrvanelAudioProcessor>();
        processor->setRateAndBufferSizeDetails (instanceSampleRate, instanceBlockSize);
        processor->prepareToPlay (instanceSampleRate, instanceBlockSize);
        return processor;
    }

    /** Heap bytes held by each further prepared instance (the mean over instances 2..N). */
    void instanceMemory (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        double bytesPerInstance = 0.0;

        for (auto _ : state)
        {
            std::vector<std::unique_ptr<OrvanelAudioProcessor>> instances;
            instances.push_back (preparedInstance());
            const auto before = heapInUse();
            for (int i = 1; i < instancesPerRound; ++i)
                instances.push_back (preparedInstance());
            bytesPerInstance = (double) (heapInUse() - before) / (instancesPerRound - 1);
        }

        state.counters["MB_per_instance"] = bytesPerInstance / (1024.0 * 1024.0);
    }

    /** prepareToPlay of an instance that was never prepared (its memory is fresh). */
    void instancePrepareFresh (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        auto warm = preparedInstance();   // JUCE's shared objects exist before timing

        for (auto _ : state)
        {
            state.PauseTiming();
            auto processor = std::make_unique<OrvanelAudioProcessor>();
            processor->setRateAndBufferSizeDetails (instanceSampleRate, instanceBlockSize);
            state.ResumeTiming();

            processor->prepareToPlay (instanceSampleRate, instanceBlockSize);

            state.PauseTiming();
            processor.reset();
            state.ResumeTiming();
        }
    }

    /** prepareToPlay again, as a host does after a stop or a change of block size. */
    void instancePrepareAgain (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        auto processor = preparedInstance();
        juce::AudioBuffer<float> buffer (2, instanceBlockSize);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            state.PauseTiming();
            // A played instance has filled its lines: the clearing is part of the cost.
            for (int b = 0; b < (int) instanceSampleRate / instanceBlockSize; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.25f, instanceBlockSize);
                processor->processBlock (buffer, midi);
            }
            state.ResumeTiming();

            processor->prepareToPlay (instanceSampleRate, instanceBlockSize);
        }
    }
}

BENCHMARK (instanceMemory)->Iterations (1);
BENCHMARK (instancePrepareFresh)->Unit (benchmark::kMillisecond)->Iterations (20);
BENCHMARK (instancePrepareAgain)->Unit (benchmark::kMillisecond)->Iterations (20);
