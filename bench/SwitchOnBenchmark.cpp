// The block in which a resting stage switches on, against a steady block of the same setting.
// A stage that skips its work while at 0 must not pay for its rest all at once when it wakes:
// the worst block after the switch-on should cost no more than twice a steady one.
// Single blocks are short enough for a busy machine's interruptions to dwarf them, so each
// block after the switch-on is timed in every cycle and the median over the cycles is kept;
// the largest of those medians is the switch-on's cost.
// Run: build/bench/orvanel_bench --benchmark_filter=switchOn
// Arguments: the switch-on case, the sample rate (Hz) and the block size.

#include <benchmark/benchmark.h>

#include "bench/BenchSettings.h"
#include "bench/ThreadClock.h"
#include "core/OrvanelAudioProcessor.h"

#include <algorithm>
#include <vector>

namespace
{
    struct SwitchOnCase
    {
        const char* name;
        const char* parameterId;
        float off, on;
    };

    const std::vector<SwitchOnCase> switchOnCases {
        { "weave", "reactOne", 0.0f, 0.5f },
        { "vosk", "voskOne", 0.0f, 1.0f },
        { "vintage", "vintage", 0.0f, 1.0f },
        { "saturation", "sat", 0.0f, 0.8f },
        { "highPass", "hpf", 0.0f, 20.0f },
        { "lowPass", "lpf", 20001.0f, 3000.0f },
        { "depthShelf", "depth", 0.0f, 6.0f },
        { "tilt", "tilt", 0.0f, -4.0f },
        // The low-pass tuned as low as the high-pass above: the longest catching-up on waking.
        { "lowPassLow", "lpf", 20001.0f, 20.0f },
    };

    /** Switch-ons timed per case. */
    constexpr int cycles = 7;
    /** Seconds after a switch-on in which the worst block is looked for, then of the steady
        blocks timed, then of rest before the next switch-on. */
    constexpr double wakeSeconds = 0.3, steadySeconds = 0.2, restSeconds = 0.8;

    struct Player
    {
        OrvanelAudioProcessor& processor;
        juce::AudioBuffer<float> source, buffer;
        juce::MidiBuffer midi;

        /** Plays `seconds` of noise; returns each block's time (s). */
        std::vector<double> play (double seconds, double sampleRate)
        {
            const auto blocks = std::max (1, (int) (seconds * sampleRate) / buffer.getNumSamples());
            std::vector<double> times ((size_t) blocks);
            for (auto& time : times)
            {
                buffer.makeCopyOf (source, true);
                const auto start = threadCpuSeconds();
                processor.processBlock (buffer, midi);
                time = threadCpuSeconds() - start;
                benchmark::DoNotOptimize (buffer.getReadPointer (0));
            }
            return times;
        }
    };

    void switchOn (benchmark::State& state)
    {
        const auto& c = switchOnCases[(size_t) state.range (0)];
        const auto sampleRate = (double) state.range (1);
        const auto blockSize = (int) state.range (2);
        state.SetLabel (c.name);

        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        processor.getSignalChain().setRandomSeed (1);
        BenchSettings::setParameter (processor, c.parameterId, c.off);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::Random random (1);
        Player player { processor, juce::AudioBuffer<float> (2, blockSize), juce::AudioBuffer<float> (2, blockSize), {} };
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                player.source.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);

        std::vector<std::vector<double>> wake;   // per cycle, each block after the switch-on
        std::vector<double> steady;
        for (auto _ : state)
        {
            player.play (restSeconds, sampleRate);
            for (int cycle = 0; cycle < cycles; ++cycle)
            {
                BenchSettings::setParameter (processor, c.parameterId, c.on);
                wake.push_back (player.play (wakeSeconds, sampleRate));
                const auto times = player.play (steadySeconds, sampleRate);
                steady.insert (steady.end(), times.begin(), times.end());
                BenchSettings::setParameter (processor, c.parameterId, c.off);
                player.play (restSeconds, sampleRate);
            }
        }

        const auto median = [] (std::vector<double> v)
        {
            std::nth_element (v.begin(), v.begin() + (long) v.size() / 2, v.end());
            return v[v.size() / 2];
        };
        double worst = 0.0;
        for (size_t block = 0; block < wake.front().size(); ++block)
        {
            std::vector<double> acrossCycles;
            for (const auto& times : wake)
                acrossCycles.push_back (times[block]);
            worst = std::max (worst, median (acrossCycles));
        }
        const auto worstUs = worst * 1.0e6, steadyUs = median (steady) * 1.0e6;
        state.counters["worst_switch_on_us"] = worstUs;
        state.counters["steady_block_us"] = steadyUs;
        state.counters["worst_over_steady"] = worstUs / std::max (steadyUs, 1.0e-3);
    }

    void switchOnArguments (benchmark::internal::Benchmark* b)
    {
        for (int c = 0; c < (int) switchOnCases.size(); ++c)
            for (const auto rate : { 44100, 192000 })
                for (const auto block : { 32, 64, 4096 })
                    b->Args ({ c, rate, block });
    }
}

BENCHMARK (switchOn)->Apply (switchOnArguments)->Iterations (1)->Unit (benchmark::kMicrosecond);
