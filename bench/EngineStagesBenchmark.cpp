#include <benchmark/benchmark.h>

#include "bench/BenchSettings.h"
#include "engine/LineLengths.h"
#include "engine/OutputFilters.h"
#include "engine/OutputLimiter.h"
#include "engine/ToneStages.h"
#include "engine/WeaveNetwork.h"

#include <vector>

// The stages behind and inside the engines on their own, at their heaviest, so a change in
// one of them shows here before it disappears in the whole-plug-in figures.
namespace
{
constexpr double benchRate = 48000.0;
constexpr int benchBlock = 64;

std::vector<float> benchNoise (int length, int seed)
{
    juce::Random random (seed);
    std::vector<float> x ((size_t) length);
    for (auto& s : x)
        s = random.nextFloat() * 2.0f - 1.0f;
    return x;
}

void setNsPerSample (benchmark::State& state, int samplesPerIteration)
{
    state.counters["ns_per_stereo_sample"] = benchmark::Counter ((double) state.iterations() * samplesPerIteration,
                                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void weaveNetworkFullReact (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    WeaveNetwork weave;
    weave.prepare (benchRate, benchBlock, LineLengths::coreDelaySamples (benchRate), 0);
    auto left = benchNoise (benchBlock, 1), right = benchNoise (benchBlock, 2);

    for (int i = 0; i < benchBlock; ++i)
        weave.fastReactScratch()[i] = weave.slowReactScratch()[i] = 1.0f;

    for (auto _ : state)
    {
        weave.setBlockTargets (1.0f, 0.3f, true);
        weave.beginBlock (1.0f, 1.0f, false, 250.0f, 1.0f);
        weave.process (left.data(), right.data(), weave.fastReactScratch(), weave.slowReactScratch(), benchBlock);
        benchmark::DoNotOptimize (left.data());
    }
    setNsPerSample (state, benchBlock);
}

/** The block in which the weave starts: every voice line and allpass is cleared, then 64
    samples run. Argument 0: lines sized to what they can read (as shipped); 1: lines as long
    as the core's (0.55 s), for comparison. */
void weaveActivationBlock (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    const auto sizing = state.range (0) == 0 ? WeaveNetwork::LineSizing::trimmed : WeaveNetwork::LineSizing::full;
    WeaveNetwork weave;
    weave.prepare (benchRate, benchBlock, LineLengths::coreDelaySamples (benchRate), 0, sizing);
    auto left = benchNoise (benchBlock, 1), right = benchNoise (benchBlock, 2);

    for (int i = 0; i < benchBlock; ++i)
        weave.fastReactScratch()[i] = weave.slowReactScratch()[i] = 0.5f;

    for (auto _ : state)
    {
        weave.weaveInitialised = false;
        weave.weaveTailCountdown = 0;
        weave.setBlockTargets (0.5f, 0.3f, true);
        weave.beginBlock (0.5f, 0.5f, false, 250.0f, 0.5f);
        weave.process (left.data(), right.data(), weave.fastReactScratch(), weave.slowReactScratch(), benchBlock);
        benchmark::DoNotOptimize (left.data());
    }
    // Time per iteration is the time of one activation block.
}

void toneStagesEverythingOn (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    ToneParameters p { 6.0f, -4.0f, 0.7f, 1.5f, 120.0f, 9000.0f, 1.0f, 0.8f };
    ToneStages stages;
    stages.prepare ((float) benchRate, benchBlock, p, false, 0.2f);
    auto left = benchNoise (benchBlock, 3), right = benchNoise (benchBlock, 4);

    for (auto _ : state)
    {
        stages.setBlockTargets (p, false);
        stages.process (left.data(), right.data(), benchBlock, 1.0f, 2.0f);
        benchmark::DoNotOptimize (left.data());
    }
    setNsPerSample (state, benchBlock);
}

/** The global stages with every amount at its default (all at 0 or off): what they cost while
    they do nothing audible. */
void toneStagesDefault (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    ToneParameters p;
    ToneStages stages;
    stages.prepare ((float) benchRate, benchBlock, p, false, 0.2f);
    auto left = benchNoise (benchBlock, 3), right = benchNoise (benchBlock, 4);

    for (auto _ : state)
    {
        stages.setBlockTargets (p, false);
        stages.process (left.data(), right.data(), benchBlock, 0.0f, 1.0f);
        benchmark::DoNotOptimize (left.data());
    }
    setNsPerSample (state, benchBlock);
}

/** One engine of a prepared processor on its own, in 64-sample blocks. Argument 0: the factory
    default; 1: both engines fully on. Measures the core loop (LFO voices, delay-time law,
    modulated delay and feedback) or the output part (vosk units, weave, level and pan). */
struct EngineStageRig
{
    explicit EngineStageRig (bool fullyOn)
    {
        processor.setRandomSeed (1);
        if (fullyOn)
            BenchSettings::engagesBothEnginesFully (processor);
        processor.setRateAndBufferSizeDetails (benchRate, benchBlock);
        processor.prepareToPlay (benchRate, benchBlock);

        // Settle smoothers and fill lines through the whole processor first.
        juce::AudioBuffer<float> buffer (2, benchBlock);
        juce::MidiBuffer midi;
        for (int i = 0; i < (int) benchRate / benchBlock; ++i)
        {
            for (int ch = 0; ch < 2; ++ch)
                std::copy (input[(size_t) ch].begin(), input[(size_t) ch].end(), buffer.getWritePointer (ch));
            processor.processBlock (buffer, midi);
        }

        context.numChannels = 2;
        context.clampedWidth = 1.0f;
        context.spaceHeld = &held;
        context.swirlHeld = &held;
        wet.setSize (2, benchBlock);
    }

    ChorusEngine& engine() { return processor.getEngine (0); }

    BenchSettings::ChainHost processor;
    std::array<std::vector<float>, 2> input { benchNoise (benchBlock, 7), benchNoise (benchBlock, 8) };
    EngineBlockContext context;
    std::atomic<bool> held { false };
    juce::AudioBuffer<float> wet;
};

void engineCoreStage (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    EngineStageRig rig (state.range (0) != 0);

    for (auto _ : state)
    {
        rig.engine().beginBlock (rig.context);
        rig.engine().renderCore (rig.context, rig.input[0].data(), rig.input[1].data(), benchBlock);
        benchmark::DoNotOptimize (rig.engine().getCoreBuffer().getReadPointer (0));
    }
    setNsPerSample (state, benchBlock);
}

void engineOutputStage (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    EngineStageRig rig (state.range (0) != 0);

    for (auto _ : state)
    {
        rig.engine().beginBlock (rig.context);
        rig.wet.clear();
        rig.engine().renderOutput (benchBlock, rig.wet.getWritePointer (0), rig.wet.getWritePointer (1));
        benchmark::DoNotOptimize (rig.wet.getReadPointer (0));
    }
    setNsPerSample (state, benchBlock);
}

void outputLimiterSafe (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    OutputLimiter limiter;
    limiter.prepare ((float) benchRate, OutputLimiter::safe);
    auto left = benchNoise (benchBlock, 5), right = benchNoise (benchBlock, 6);
    for (auto& x : left)
        x *= 3.0f;
    float* channels[] = { left.data(), right.data() };

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (limiter.process (channels, 2, benchBlock, OutputLimiter::safe));
    }
    setNsPerSample (state, benchBlock);
}

/** The fixed output high-pass and low-pass on both channels, at a rate where both run
    (state.range (0) in Hz). */
void outputFiltersStereo (benchmark::State& state)
{
    const juce::ScopedNoDenormals noDenormals; // as processBlock runs them
    OutputFilters filters;
    filters.prepare ((float) state.range (0));
    auto left = benchNoise (benchBlock, 7), right = benchNoise (benchBlock, 8);

    for (auto _ : state)
    {
        filters.processStereo (left.data(), right.data(), benchBlock);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    setNsPerSample (state, benchBlock);
}
} // namespace

BENCHMARK (weaveNetworkFullReact);
BENCHMARK (weaveActivationBlock)->Arg (0)->Arg (1);
BENCHMARK (toneStagesEverythingOn);
BENCHMARK (toneStagesDefault);
BENCHMARK (engineCoreStage)->Arg (0)->Arg (1);
BENCHMARK (engineOutputStage)->Arg (0)->Arg (1);
BENCHMARK (outputLimiterSafe);
BENCHMARK (outputFiltersStereo)->Arg (48000)->Arg (768000);
