/*
 * Prepares and resets SignalChain and handles the requests that reach it from other threads.
 * prepare sizes the work buffers, then sets up the tone stages, both engines, the output filters
 * and the limiter at the new rate. reset clears that state with no allocation. The engine setups
 * built by makeEngineSetup share one generator and one weave scratch. The gesture flags and the
 * LFO-sync request are atomics that any thread may write and the audio thread reads.
 */
#include "engine/SignalChain.h"

#include "engine/LineLengths.h"
#include "engine/WorkBuffer.h"

#include <algorithm>

namespace
{
    constexpr int maxChannels = 2;
}

// Each engine binds once to its own parameter references; the global references are kept for the
// chain's lifetime.
SignalChain::SignalChain (const ParameterReferences& parameters)
    : global (parameters.global)
{
    engineOne.bind (parameters.one);
    engineTwo.bind (parameters.two);
}

//==============================================================================
void SignalChain::prepare (double newSampleRate, int samplesPerBlock, BusChannels channels)
{
    // Floored at 1 Hz so no smoother or filter design sees a zero rate.
    sampleRate = (float) std::max (newSampleRate, 1.0);
    monoLayout.store (channels.inputs == 1 && channels.outputs == 1, std::memory_order_relaxed);

    bypassGain.reset ((double) sampleRate, bypassRampSeconds);
    // The bypass smoother starts at its target, so the first block after prepare does not fade.
    bypassGain.setCurrentAndTargetValue (bypassGainTarget());

    // The work buffers hold one or two channels, whatever the output bus reports.
    const auto workChannels = std::clamp (channels.outputs, 1, maxChannels);
    maxBlockSize = std::max (1, samplesPerBlock);

    prepareWorkBuffer (bypassDryCopy, workChannels, maxBlockSize);
    prepareWorkBuffer (wetBuffer, workChannels, maxBlockSize);

    // Needs maxBlockSize set first, because makeEngineSetup reads it.
    prepareDsp (sampleRate, maxBlockSize);
    applyLfoRateSync();
    outputLimiter.prepare (sampleRate, currentLimiterMode());
}

void SignalChain::prepareDsp (float rate, int preparedBlockSize)
{
    // The order matters where stages draw from the shared generator.
    hostBpm = defaultHostBpm;
    lfoSmoothingCoefficients = EngineSetup::makeLfoSmoothingCoefficients (rate);
    coreMaxDelaySamples = LineLengths::coreDelaySamples ((double) rate);
    // Drawn before the engines prepare with the same generator, so for a given seed this order
    // fixes the values each stage gets.
    const auto vintagePhase = nextVintagePhase();
    toneStages.prepare (rate, preparedBlockSize, currentToneParameters(), monoLayout.load (std::memory_order_relaxed),
                        vintagePhase);

    // Each engine gets a setup that carries its own settings, chosen by its index.
    engineOne.prepare (makeEngineSetup (0), 0);
    engineTwo.prepare (makeEngineSetup (1), 1);

    outputFilters.prepare (rate);

    outputLevelDb.reset ((double) rate, outputLevelRampSeconds);
    outputLevelDb.setCurrentAndTargetValue (global.level.get());
}

EngineSetup SignalChain::makeEngineSetup (int engineIndex) noexcept
{
    EngineSetup setup;
    setup.sampleRate = sampleRate;
    setup.maxBlockSize = std::max (1, maxBlockSize);
    setup.coreMaxDelaySamples = coreMaxDelaySamples;
    setup.hostBpm = hostBpm;
    setup.random = &random;
    setup.lfoSmoothingCoefficients = lfoSmoothingCoefficients;
    setup.weaveScratch = &weaveScratch;
    setup.own = ownSettingsOf (engineIndex);
    return setup;
}

EngineOwnSettings SignalChain::ownSettingsOf (int engineIndex) const noexcept
{
    // Each field from the typed reference of its global parameter for the engine it belongs
    // to, say `if (engineIndex == 1) settings.foo = global.fooTwo.get();`.
    EngineOwnSettings settings;
    juce::ignoreUnused (engineIndex);
    return settings;
}

void SignalChain::reset() noexcept
{
    outputLimiter.reset();
    outputFilters.reset();
    resetDsp();
}

void SignalChain::resetDsp() noexcept
{
    for (auto& flag : spaceGestureActive)
        flag.store (false, std::memory_order_relaxed);

    for (auto& flag : swirlGestureActive)
        flag.store (false, std::memory_order_relaxed);

    hostBpm = defaultHostBpm;
    // A new vintage phase is drawn from the generator, as in prepare.
    toneStages.reset (nextVintagePhase());

    engineOne.reset (makeEngineSetup (0));
    engineTwo.reset (makeEngineSetup (1));
}

//==============================================================================
void SignalChain::syncLfoRates() noexcept
{
    // Called from the message thread while audio may run: the audio thread picks the request up
    // at its next sub-block and recomputes the rates itself.
    lfoRateSyncRequested.store (true, std::memory_order_release);
}

void SignalChain::applyLfoRateSync() noexcept
{
    // Recomputes both engines' rates against the current tempo.
    engineOne.updateLfoRate (hostBpm, true);
    engineTwo.updateLfoRate (hostBpm, true);
}

void SignalChain::setRandomSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
}

//==============================================================================
void SignalChain::setSpaceGestureActive (int engine, bool on) noexcept
{
    // Any other index is dropped, so the flag array is never indexed past its two entries.
    if (engine == 0 || engine == 1)
        spaceGestureActive[(size_t) engine].store (on, std::memory_order_relaxed);
}

void SignalChain::setSwirlGestureActive (int engine, bool on) noexcept
{
    if (engine == 0 || engine == 1)
        swirlGestureActive[(size_t) engine].store (on, std::memory_order_relaxed);
}

bool SignalChain::isSpaceGestureActive (int engine) const noexcept
{
    // The index test runs first, so an out-of-range engine returns false before the array is
    // touched.
    return (engine == 0 || engine == 1) && spaceGestureActive[(size_t) engine].load (std::memory_order_relaxed);
}

bool SignalChain::isSwirlGestureActive (int engine) const noexcept
{
    return (engine == 0 || engine == 1) && swirlGestureActive[(size_t) engine].load (std::memory_order_relaxed);
}
