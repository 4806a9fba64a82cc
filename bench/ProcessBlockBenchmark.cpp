// processBlock cost per stereo sample at 48 kHz, with JUCE's own dsp::Chorus timed in the same
// run as a yardstick (the ratio table at the end of the run comes from RatioReporter).
// Run: build/bench/orvanel_bench --benchmark_filter='process|Chorus'.

#include <benchmark/benchmark.h>

#include "core/OrvanelAudioProcessor.h"


namespace
{
    constexpr double sampleRate = 48000.0;

    juce::AudioBuffer<float> stereoNoise (int numSamples)
    {
        juce::Random random (1);
        juce::AudioBuffer<float> buffer (2, numSamples);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (ch, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
        return buffer;
    }

    void setParameter (OrvanelAudioProcessor& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Every engine control at its most expensive: both engines on, deep, detuned, high swirl,
        long space, fast LFO, vosk and weave on. */
    void engagesBothEnginesFully (OrvanelAudioProcessor& processor)
    {
        for (juce::String suffix : { "One", "Two" })
        {
            setParameter (processor, "power" + suffix, 1.0f);
            setParameter (processor, "depth" + suffix, 1.0f);
            setParameter (processor, "detune" + suffix, 1.0f);
            setParameter (processor, "swirl" + suffix, 1.0f);
            setParameter (processor, "space" + suffix, 500.0f);
            setParameter (processor, "rate" + suffix, 1.0f);
            setParameter (processor, "vosk" + suffix, 1.0f);
            setParameter (processor, "react" + suffix, 1.0f);
        }
    }

    void setPerSampleCounter (benchmark::State& state, int blockSize)
    {
        state.counters["ns_per_stereo_sample"] =
            benchmark::Counter ((double) state.iterations() * blockSize,
                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }

    void runProcessor (benchmark::State& state, void (*configure) (OrvanelAudioProcessor&))
    {
        const auto blockSize = (int) state.range (0);
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        processor.setRandomSeed (1);

        if (configure != nullptr)
            configure (processor);

        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);

        const auto source = stereoNoise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        // Let every smoother settle and the delay lines fill before timing.
        for (int i = 0; i < (int) sampleRate / blockSize; ++i)
        {
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
        }

        for (auto _ : state)
        {
            buffer.makeCopyOf (source, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        setPerSampleCounter (state, blockSize);
    }

    void processDefaultState (benchmark::State& state)     { runProcessor (state, nullptr); }
    void processEnginesFullyOn (benchmark::State& state)   { runProcessor (state, engagesBothEnginesFully); }

    void juceChorusBaseline (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        juce::dsp::Chorus<float> chorus;
        chorus.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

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

BENCHMARK (juceChorusBaseline)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (processDefaultState)->Arg (32)->Arg (64)->Arg (512);
BENCHMARK (processEnginesFullyOn)->Arg (32)->Arg (64)->Arg (512);
