// processBlock cost of every factory preset at 48 kHz in 64-sample blocks, as a ratio to JUCE's
// own dsp::Chorus timed in the same run: the median and the worst preset (its name is the
// label). The presets load with the lock off, so each plays its own level, mix, depth and tilt.
// Run: build/bench/orvanel_bench --benchmark_filter=processEveryPreset

#include <benchmark/benchmark.h>

#include "bench/BenchSettings.h"
#include "bench/ThreadClock.h"
#include "core/EmbeddedResources.h"

#include <algorithm>
#include <vector>

namespace
{
    constexpr double presetSampleRate = 48000.0;
    constexpr int presetBlockSize = 64;
    /** Blocks played before timing (smoothers settle, lines fill), and blocks per timed run. */
    constexpr int settleBlocks = (int) presetSampleRate / presetBlockSize;
    constexpr int blocksPerRun = 200;
    /** Timed runs per preset and for the yardstick: the fastest is kept, the one least disturbed
        by the rest of the machine. */
    constexpr int runsPerPreset = 5;

    juce::AudioBuffer<float> presetBenchNoise()
    {
        juce::Random random (3);
        juce::AudioBuffer<float> buffer (2, presetBlockSize);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < presetBlockSize; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
        return buffer;
    }

    /** Fastest of the runs, in ns per stereo sample; process (buffer) handles one block. */
    template <typename Process>
    double fastestNsPerSample (const juce::AudioBuffer<float>& source, Process&& process)
    {
        juce::AudioBuffer<float> buffer (2, presetBlockSize);
        auto fastest = 1.0e30;

        for (int run = 0; run < runsPerPreset; ++run)
        {
            double seconds = 0.0;
            for (int b = 0; b < blocksPerRun; ++b)
            {
                buffer.makeCopyOf (source, true);
                const auto start = threadCpuSeconds();
                process (buffer);
                seconds += threadCpuSeconds() - start;
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
            fastest = std::min (fastest, seconds * 1.0e9 / (blocksPerRun * presetBlockSize));
        }
        return fastest;
    }

    double juceChorusNsPerSample (const juce::AudioBuffer<float>& source)
    {
        juce::dsp::Chorus<float> chorus;
        chorus.prepare ({ presetSampleRate, (juce::uint32) presetBlockSize, 2 });
        return fastestNsPerSample (source, [&chorus] (juce::AudioBuffer<float>& buffer)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
        });
    }

    double presetNsPerSample (const char* resourceName, const juce::AudioBuffer<float>& source)
    {
        BenchSettings::ChainHost processor;
        processor.setRandomSeed (1);
        processor.applyShippedPreset (resourceName, false);
        processor.setRateAndBufferSizeDetails (presetSampleRate, presetBlockSize);
        processor.prepareToPlay (presetSampleRate, presetBlockSize);

        juce::MidiBuffer midi;
        juce::AudioBuffer<float> buffer (2, presetBlockSize);
        for (int b = 0; b < settleBlocks; ++b)
        {
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
        }

        return fastestNsPerSample (source, [&] (juce::AudioBuffer<float>& block) { processor.processBlock (block, midi); });
    }

    void processEveryPreset (benchmark::State& state)
    {
        const juce::ScopedJuceInitialiser_GUI juceRuntime;
        const auto source = presetBenchNoise();
        std::vector<double> ratios;
        juce::String worstName;

        for (auto _ : state)
        {
            ratios.clear();
            auto worst = 0.0;

            for (int i = 0; i < numShippedPresets; ++i)
            {
                // The yardstick again for every preset: a machine that slows down or speeds up
                // during the run moves both alike.
                const auto ratio = presetNsPerSample (resourceNames[i], source) / juceChorusNsPerSample (source);
                ratios.push_back (ratio);

                if (ratio > worst)
                {
                    worst = ratio;
                    worstName = juce::String (resourceFileNames[i]).upToLastOccurrenceOf (".", false, false);
                }
            }
        }

        std::sort (ratios.begin(), ratios.end());
        state.counters["median_ratio"] = ratios[ratios.size() / 2];
        state.counters["worst_ratio"] = ratios.back();
        state.SetLabel (("worst: " + worstName).toStdString());
    }
}

BENCHMARK (processEveryPreset)->Iterations (1)->Unit (benchmark::kMillisecond);
