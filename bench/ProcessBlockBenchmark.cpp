// processBlock cost per stereo sample at 48 kHz, with JUCE's own dsp::Chorus timed in the same
// run as a yardstick (the ratio table at the end of the run comes from RatioReporter).
// Run: build/bench/orvanel_bench --benchmark_filter='process|Chorus'.

#include <benchmark/benchmark.h>

#include "bench/BenchSettings.h"
#include "bench/ThreadClock.h"


namespace
{
    // Every case runs at this rate, and both the per-sample counter and the toggling case's block
    // budget depend on it.
    constexpr double processSampleRate = 48000.0;

    // nextFloat gives [0, 1), so after the scaling each sample lies in [-0.5, 0.5). Seed 1 feeds
    // the same noise to every case and block size.
    juce::AudioBuffer<float> stereoNoise (int numSamples)
    {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
        return buffer;
    }

    using BenchSettings::setParameter;
    using BenchSettings::engagesBothEnginesFully;
    using BenchSettings::engagesEverything;

    void setPerSampleCounter (benchmark::State& state, int blockSize)
    {
        // kIsRate divides the count by the elapsed seconds, and kInvert turns that rate into
        // seconds per stereo sample. For example, 1000 iterations of 512 samples in 10 ms give
        // 0.01 / 512000, about 19.5 ns. RatioReporter scales this to nanoseconds.
        state.counters["ns_per_stereo_sample"] =
            benchmark::Counter ((double) state.iterations() * blockSize,
                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    // A null configure keeps the processor's default parameters, as processDefaultState uses it.
    void runProcessor (benchmark::State& state, void (*configure) (BenchSettings::ChainHost&))
    {
        const auto blockSize = (int) state.range (0);
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        BenchSettings::ChainHost processor;
        processor.setRandomSeed (1);

        if (configure != nullptr)
            configure (processor);

        processor.setRateAndBufferSizeDetails (processSampleRate, blockSize);
        processor.prepareToPlay (processSampleRate, blockSize);

        const auto source = stereoNoise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Let every smoother settle and the delay lines fill before timing.
        for (int i = 0; i < (int) processSampleRate / blockSize; ++i)
        {
            // At a block size of 512 this is 93 blocks, just under one second of audio.
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
        }

        for (auto _ : state)
        {
            // processBlock writes its output over the buffer, so each block is refilled from the
            // same noise to keep the input identical.
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
            // These two calls keep the compiler from dropping the processed output as unused.
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        setPerSampleCounter (state, blockSize);
    }

    void processDefaultState (benchmark::State& state)     { runProcessor (state, nullptr); }
    void processEnginesFullyOn (benchmark::State& state)   { runProcessor (state, engagesBothEnginesFully); }

    void processHeaviest (benchmark::State& state)         { runProcessor (state, engagesEverything); }

    /** Every stage engaged, timed in silence after 0.5 s of full-scale noise and 5 s of decay:
        the tails run through the range where subnormal arithmetic would be slow. Compare with
        processHeaviest. */
    void processHeaviestDecayingSilence (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        BenchSettings::ChainHost processor;
        processor.setRandomSeed (1);
        engagesEverything (processor);
        setParameter (processor, "reactOne", 0.5f);
        setParameter (processor, "reactTwo", 0.3f);
        setParameter (processor, "spaceOne", 200.0f);
        setParameter (processor, "spaceTwo", 100.0f);
        processor.setRateAndBufferSizeDetails (processSampleRate, blockSize);
        processor.prepareToPlay (processSampleRate, blockSize);

        auto loud = stereoNoise (blockSize);
        // Doubling noise in [-0.5, 0.5) gives full-scale noise in [-1, 1).
        loud.applyGain (2.0f);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // At 64 samples this is 24000 / 64 = 375 loud blocks. The loop below then runs 240000 / 64
        // = 3750 silent blocks.
        for (int i = 0; i < (int) (0.5 * processSampleRate) / blockSize; ++i)
        {
            buffer.makeCopyOf (loud, true);
            processor.processBlock (buffer, midi);
        }
        for (int i = 0; i < (int) (5.0 * processSampleRate) / blockSize; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }

        for (auto _ : state)
        {
            // The buffer is cleared every block because processBlock leaves the tail's output in
            // it, and the input must stay silent.
            buffer.clear();
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        setPerSampleCounter (state, blockSize);
    }

    /** The slowest single 64-sample block while both engines' weave goes 0 -> 0.5 -> 0 over and
        over: each return after the tail sets the weave up from cleared lines. The mean and the
        worst block of the run in microseconds of CPU time. */
    void worstBlockReactToggling (benchmark::State& state)
    {
        constexpr int blockSize = 64;
        BenchSettings::ChainHost processor;
        processor.setRandomSeed (1);
        engagesBothEnginesFully (processor);
        setParameter (processor, "reactOne", 0.0f);
        setParameter (processor, "reactTwo", 0.0f);
        processor.setRateAndBufferSizeDetails (processSampleRate, blockSize);
        processor.prepareToPlay (processSampleRate, blockSize);

        const auto source = stereoNoise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        // 0.4 s at 48 kHz is 19200 samples, which gives 300 blocks of 64 per phase.
        const auto blocksPerPhase = (int) (0.4 * processSampleRate) / blockSize; // past the 140 ms glide and 150 ms tail
        double worst = 0.0, worstActivation = 0.0, total = 0.0;
        long blocks = 0;

        for (auto _ : state)
        {
            // Six cycles of on then off make twelve phases, or 3600 timed blocks per iteration.
            for (int cycle = 0; cycle < 6; ++cycle)
            {
                for (const auto react : { 0.5f, 0.0f })
                {
                    setParameter (processor, "reactOne", react);
                    setParameter (processor, "reactTwo", react);

                    for (int b = 0; b < blocksPerPhase; ++b)
                    {
                        buffer.makeCopyOf (source, true);
                        // Each block is timed in CPU seconds of this thread, as the counters
                        // report CPU time rather than wall time.
                        const auto start = threadCpuSeconds();
                        processor.processBlock (buffer, midi);
                        const auto seconds = threadCpuSeconds() - start;
                        benchmark::DoNotOptimize (buffer.getReadPointer (0));
                        worst = std::max (worst, seconds);
                        // b == 1 is the second block after each switch to 0.5, so worstActivation
                        // keeps only those blocks, while worst covers every block.
                        if (react > 0.0f && b == 1) // the slow react glide crosses the threshold here
                            worstActivation = std::max (worstActivation, seconds);
                        total += seconds;
                        ++blocks;
                    }
                }
            }
        }

        state.counters["worst_block_us"] = worst * 1.0e6;
        state.counters["worst_activation_us"] = worstActivation * 1.0e6;
        // The max with 1 keeps the division defined if no block ran.
        state.counters["mean_block_us"] = total / (double) std::max (1L, blocks) * 1.0e6;
        // 64 / 48000 s is about 1333.3 µs, the time one block may take before the audio falls
        // behind.
        state.counters["block_budget_us"] = blockSize / processSampleRate * 1.0e6;
    }

    void juceChorusBaseline (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::Chorus<float> chorus;
        // The chorus is prepared with the same rate, block size and two channels, so the ratio
        // compares equal work.
        chorus.prepare ({ processSampleRate, (juce::uint32) blockSize, 2 });

        const auto source = stereoNoise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            juce::dsp::AudioBlock<float> block (buffer);
            chorus.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        setPerSampleCounter (state, blockSize);
    }
}

// The baseline uses the same four block sizes as the processor cases, because RatioReporter pairs
// runs by the "/N" suffix of their names.
BENCHMARK (juceChorusBaseline)->Arg (32)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (processDefaultState)->Arg (32)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (processEnginesFullyOn)->Arg (32)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (processHeaviest)->Arg (32)->Arg (64)->Arg (512)->Arg (4096);
BENCHMARK (processHeaviestDecayingSilence)->Arg (64);
// One iteration is enough because the body already runs 3600 blocks and reports its own counters.
BENCHMARK (worstBlockReactToggling)->Iterations (1)->Unit (benchmark::kMillisecond);
