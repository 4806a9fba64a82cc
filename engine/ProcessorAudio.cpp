/*
 * Prepares, resets and runs the processor's audio path. prepareToPlay sizes the bypass and wet
 * buffers, then hands the rate to the tone stages, both engines, the fixed output filters and the
 * limiter. processBlock cuts each host block into sub-blocks no longer than maxBlockSize and sends
 * each through input routing, renderBlock, output level, the output filters, the limiter and the
 * bypass crossfade. renderBlock drives both engines into the shared wetBuffer and lets the global
 * stages mix it into the block. Host tempo and transport are read once per host block, and an
 * LFO-rate request from the message thread arrives through an atomic flag that renderBlock
 * consumes.
 */
#include "core/OrvanelAudioProcessor.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Fixed corners of the output filters; a Q of about 1/sqrt(2) gives a Butterworth response
    // with no peak at the corner.
    constexpr float outputHighPassHz = 25.0f;
    constexpr float outputLowPassHz = 19500.0f;
    constexpr float outputFilterQ = 0.7071f;

    // A toggle parameter counts as on when its raw value is above 0.5.
    bool isOn (const std::atomic<float>* raw) noexcept
    {
        return raw->load (std::memory_order_relaxed) > 0.5f;
    }
}

//==============================================================================
void OrvanelAudioProcessor::prepareToPlay (double newSampleRate, int samplesPerBlock)
{
    fillInactiveSlotOnFirstPrepare();

    // Floored at 1 Hz so the smoothers, delay sizes and filter designs below never see a zero or
    // negative rate.
    sampleRate = (float) std::max (newSampleRate, 1.0);
    monoLayout.store (getMainBusNumInputChannels() == 1 && getMainBusNumOutputChannels() == 1,
                      std::memory_order_relaxed);

    // The bypass smoother starts at its target (0 when bypassed, 1 when processing), so the first
    // block after prepare does not fade.
    bypassGain.reset ((double) sampleRate, 0.02);
    bypassGain.setCurrentAndTargetValue (isOn (rawGlobalValues[bypassOnValue]) ? 0.0f : 1.0f);

    // The work buffers hold at most two channels, matching the at most two channels processBlock
    // works on.
    const auto channels = std::clamp (getTotalNumOutputChannels(), 1, 2);
    maxBlockSize = std::max (1, samplesPerBlock);

    // Sized here, off the audio thread; renderBlock returns early rather than resize when a
    // sub-block would not fit.
    bypassDryCopy.setSize (channels, maxBlockSize, false, true, true);
    wetBuffer.setSize (channels, maxBlockSize, false, true, true);

    // Needs maxBlockSize set first, because makeEngineSetup reads it.
    prepareDsp (sampleRate, maxBlockSize, channels);
    applyLfoRateSync();
    setLatencySamples (0);
    // The limiter is prepared last, settled in the mode its parameter holds right now.
    outputLimiter.prepare (sampleRate, currentLimiterMode());
}

void OrvanelAudioProcessor::prepareDsp (float rate, int preparedBlockSize, int channels)
{
    juce::ignoreUnused (channels);

    // The order matters where stages draw from the shared generator.
    hostBpm = 120.0;
    lfoSmoothingCoefficients = EngineSetup::makeLfoSmoothingCoefficients (rate);
    // The largest core delay is 0.55 s rounded up, at least 1 sample: at 48 kHz that is 26400
    // samples.
    coreMaxDelaySamples = std::max (1, (int) std::ceil (0.55 * (double) rate));
    vintageMaxDelaySamples = std::max (1, (int) std::ceil (0.05 * (double) rate));
    // The tone stages draw their vintage phase from random before the engines receive the same
    // generator, so for a given seed this order fixes the values each gets.
    prepareToneStages (rate, preparedBlockSize);

    const auto setup = makeEngineSetup();
    engineOne.prepare (setup, 0);
    engineTwo.prepare (setup, 1);

    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    // The low-pass runs only when 19.5 kHz lies below 45% of the rate. At 44.1 kHz, 0.45 × 44100 =
    // 19845 Hz, so it is on; at 40 kHz the limit is 18000 Hz, so it stays off.
    outputLowPassEnabled = 0.45f * rate > outputLowPassHz;

    // One coefficient set serves every channel; reset clears the state left from any earlier rate.
    const auto highPass = Coefficients::makeHighPass ((double) rate, outputHighPassHz, outputFilterQ);

    for (auto& filter : outputHighPass)
    {
        filter.setCoefficients (*highPass);
        filter.reset();
    }

    if (outputLowPassEnabled)
    {
        const auto lowPass = Coefficients::makeLowPass ((double) rate, outputLowPassHz, outputFilterQ);

        for (auto& filter : outputLowPass)
        {
            filter.setCoefficients (*lowPass);
            filter.reset();
        }
    }

    outputLevelDb.reset ((double) rate, 0.02);
    // The level smoother starts at the parameter's current value, so playback begins at the set
    // level with no ramp.
    outputLevelDb.setCurrentAndTargetValue (rawGlobalValues[levelValue]->load (std::memory_order_relaxed));
    juce::ignoreUnused (preparedBlockSize);
}

EngineSetup OrvanelAudioProcessor::makeEngineSetup() noexcept
{
    EngineSetup setup;
    setup.sampleRate = sampleRate;
    // Floored at 1 again, since makeEngineSetup also runs from resetDsp.
    setup.maxBlockSize = std::max (1, maxBlockSize);
    setup.coreMaxDelaySamples = coreMaxDelaySamples;
    setup.hostBpm = hostBpm;
    setup.random = &random;
    setup.lfoSmoothingCoefficients = lfoSmoothingCoefficients;
    return setup;
}

void OrvanelAudioProcessor::reset()
{
    outputLimiter.reset();

    for (auto& filter : outputHighPass)
        filter.reset();

    for (auto& filter : outputLowPass)
        filter.reset();

    resetDsp();
}

void OrvanelAudioProcessor::resetDsp() noexcept
{
    // The knob-held flags are cleared so no gesture stays latched across a reset.
    for (auto& flag : spaceGestureActive)
        flag.store (false, std::memory_order_relaxed);

    for (auto& flag : swirlGestureActive)
        flag.store (false, std::memory_order_relaxed);

    // The tempo goes back to the default until readHostPosition sees the host's own.
    hostBpm = 120.0;
    resetToneStages();

    const auto setup = makeEngineSetup();
    engineOne.reset (setup);
    engineTwo.reset (setup);
}

void OrvanelAudioProcessor::releaseResources()
{
    // Drops any queued asynchronous UI update and clears the flag, so the next update can be
    // queued afresh.
    cancelPendingUpdate();
    uiUpdatePending = false;
}

bool OrvanelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    // Mono to mono, mono to stereo and stereo to stereo are accepted; stereo in with mono out is
    // refused.
    return (in == mono && (out == mono || out == stereo)) || (in == stereo && out == stereo);
}

//==============================================================================
void OrvanelAudioProcessor::syncLfoRates() noexcept
{
    // Called from the message thread while audio may run: the audio thread picks the request up
    // at its next sub-block and recomputes the rates itself.
    lfoRateSyncRequested.store (true, std::memory_order_release);
}

void OrvanelAudioProcessor::applyLfoRateSync() noexcept
{
    // Each engine's LFO target comes from its own parameters and the current tempo, and its
    // smoother glides there.
    engineOne.lfoRateHz.setTargetValue (engineOne.computeLfoRateHz (hostBpm));
    engineTwo.lfoRateHz.setTargetValue (engineTwo.computeLfoRateHz (hostBpm));
}

void OrvanelAudioProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    random.setSeed (seed);
}

//==============================================================================
void OrvanelAudioProcessor::readHostPosition() noexcept
{
    auto* hostPlayHead = getPlayHead();

    // There is no play head outside host playback; the tempo and transport state then keep their
    // last values.
    if (hostPlayHead == nullptr)
        return;

    const auto position = hostPlayHead->getPosition();

    if (! position.hasValue())
        return;

    if (const auto bpm = position->getBpm())
    {
        // Only a finite, positive tempo that differs from the current one is taken. Engines whose
        // time parameter is above 0.5 then update their rate at once.
        if (std::isfinite (*bpm) && *bpm > 0.0 && ! juce::approximatelyEqual (*bpm, hostBpm))
        {
            hostBpm = *bpm;

            for (auto* engine : { &engineOne, &engineTwo })
                if (engine->parameter (ChorusEngine::timeParam) > 0.5f)
                    engine->updateLfoRate (hostBpm, true);
        }
    }

    const auto playing = position->getIsPlaying();

    // On the stop-to-play edge the countdown becomes at least 0.06 s of samples (2880 at 48 kHz).
    // The max keeps a longer countdown already running.
    if (playing && ! wasPlaying)
        transportStartCountdown = std::max (transportStartCountdown, juce::roundToInt (0.06f * sampleRate));

    wasPlaying = playing;
}

void OrvanelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples <= 0 || numChannels <= 0)
        return;

    // maxBlockSize stays 0 until prepareToPlay has run; an unprepared processor outputs silence.
    if (maxBlockSize <= 0)
    {
        buffer.clear();
        return;
    }

    const auto ins = getTotalNumInputChannels();
    const auto outs = getTotalNumOutputChannels();
    // Refreshed every block, because the host may change the layout after prepare.
    monoLayout.store (ins == 1 && outs == 1, std::memory_order_relaxed);
    // Mono input on a stereo output: channel 1 is filled with a copy of channel 0 before
    // processing.
    const auto monoToStereo = ins == 1 && outs >= 2 && numChannels >= 2;
    const auto count = std::min (numChannels, 2);

    bypassGain.setTargetValue (isOn (rawGlobalValues[bypassOnValue]) ? 0.0f : 1.0f);
    // The crossfade runs while the gain ramps or while either end is below 0.9999. When fully
    // processing, the dry copy and the per-sample gain are skipped.
    const auto bypassActive = bypassGain.isSmoothing() || bypassGain.getCurrentValue() < 0.9999f
                              || bypassGain.getTargetValue() < 0.9999f;

    readHostPosition();

    outputLevelDb.setTargetValue (rawGlobalValues[levelValue]->load (std::memory_order_relaxed));
    const auto levelRamping = outputLevelDb.isSmoothing();
    // The level at the block's start; it is used for the whole block when no ramp runs.
    const auto blockGain = DspMath::decibelsToGainFloored (outputLevelDb.getCurrentValue());

    auxMeterValues[0].store (0.0f, std::memory_order_relaxed);
    auxMeterValues[1].store (0.0f, std::memory_order_relaxed);

    const auto dryChannels = bypassDryCopy.getNumChannels();
    auto smallestLimiterGain = 1.0f;
    float peaks[2] = { 0.0f, 0.0f };
    juce::dsp::AudioBlock<float> hostBlock (buffer);

    // With a host block of 1000 samples and maxBlockSize 512, the sub-blocks are 512 and 488
    // samples long.
    for (int pos = 0; pos < numSamples; pos += maxBlockSize)
    {
        const auto n = std::min (numSamples - pos, maxBlockSize);
        auto view = hostBlock.getSubBlock ((size_t) pos, (size_t) n);

        if (monoToStereo)
            juce::FloatVectorOperations::copy (view.getChannelPointer (1), view.getChannelPointer (0), n);

        // Output channels with no input behind them are cleared, except channel 1 when it holds
        // the mono copy.
        for (int ch = ins; ch < std::min (outs, numChannels); ++ch)
            if (! (monoToStereo && ch == 1))
                juce::FloatVectorOperations::clear (view.getChannelPointer ((size_t) ch), n);

        // The dry copy is taken before non-finite samples are silenced, so a bypassed block
        // returns the input exactly as it came.
        if (bypassActive)
            for (int ch = 0; ch < std::min (count, dryChannels); ++ch)
                bypassDryCopy.copyFrom (ch, 0, view.getChannelPointer ((size_t) ch), n);

        // Every stage behind this point sees non-finite input as silence; only the bypass
        // crossfade above keeps the input as it came.
        for (int ch = 0; ch < count; ++ch)
            DspMath::silenceNonFinite (view.getChannelPointer ((size_t) ch), n);

        renderBlock (view, count, n);

        // Output level
        for (int i = 0; i < n; ++i)
        {
            // While the level ramps, the smoother steps once per sample; otherwise the block gain
            // is used and the smoother is left untouched.
            const auto gain = levelRamping ? DspMath::decibelsToGainFloored (outputLevelDb.getNextValue()) : blockGain;

            for (int ch = 0; ch < count; ++ch)
                view.getChannelPointer ((size_t) ch)[i] *= gain;
        }

        // Fixed output filters: rumble below 25 Hz and the edge of the audio band never leave.
        for (int ch = 0; ch < count; ++ch)
        {
            auto* samples = view.getChannelPointer ((size_t) ch);
            auto& highPass = outputHighPass[(size_t) ch];
            auto& lowPass = outputLowPass[(size_t) ch];

            for (int i = 0; i < n; ++i)
            {
                auto x = highPass.processSample (samples[i]);

                if (outputLowPassEnabled)
                    x = lowPass.processSample (x);

                samples[i] = x;
            }
        }

        // The smallest limiter gain over all sub-blocks goes to the meters.
        smallestLimiterGain = std::min (smallestLimiterGain, applyOutputLimiter (view, count, n));

        // Bypass crossfade against the untouched input, and the output peaks.
        for (int i = 0; i < n; ++i)
        {
            // The gain steps once per sample and is shared by the channels: 1 is fully processed,
            // 0 fully dry.
            const auto g = bypassActive ? bypassGain.getNextValue() : 1.0f;

            for (int ch = 0; ch < count; ++ch)
            {
                auto& out = view.getChannelPointer ((size_t) ch)[i];

                if (bypassActive && dryChannels > 0)
                {
                    // The channel index is clamped to the last channel the dry copy has.
                    const auto dry = bypassDryCopy.getSample (std::min (ch, dryChannels - 1), i);
                    // A linear blend: with g = 0.25, dry 1 and processed 0, the output is 0.75.
                    out = dry + (out - dry) * g;
                }

                peaks[ch] = std::max (peaks[ch], std::abs (out));
            }
        }
    }

    // With one channel, the right meter mirrors the left.
    if (count <= 1)
        peaks[1] = peaks[0];

    publishMeterValues (peaks[0], peaks[1], smallestLimiterGain);
}

//==============================================================================
void OrvanelAudioProcessor::renderBlock (juce::dsp::AudioBlock<float>& view, int count, int n) noexcept
{
    if (n <= 0 || count <= 0)
        return;

    ++renderedSubBlocks;
    lastSubBlockLength = n;

    // The tone-stage targets are set before the engines begin their blocks, since the vintage
    // amount handed to them comes from the tone stages.
    setGlobalBlockTargets();

    const auto transportStarting = transportStartCountdown > 0;

    // exchange clears the flag, so each request is applied once; acquire pairs with the release
    // store in syncLfoRates.
    if (lfoRateSyncRequested.exchange (false, std::memory_order_acquire))
        applyLfoRateSync();

    EngineBlockContext contexts[2];

    for (int e = 0; e < 2; ++e)
    {
        auto& context = contexts[e];
        context.numChannels = count;
        context.monoLayout = monoLayout.load (std::memory_order_relaxed);
        // A mono layout forces the width to 0.
        context.clampedWidth = context.monoLayout ? 0.0f
                                                  : std::clamp (rawGlobalValues[widthValue]->load (std::memory_order_relaxed), 0.0f, 1.0f);
        context.vintageAmount = vintageAmountForEngines();
        context.transportStarting = transportStarting;
        context.hostBpm = hostBpm;
        context.spaceHeld = &spaceGestureActive[(size_t) e];
        context.swirlHeld = &swirlGestureActive[(size_t) e];
    }

    engineOne.beginBlock (contexts[0]);
    engineTwo.beginBlock (contexts[1]);

    const auto wetChannels = count > 1 ? 2 : 1;

    if (wetBuffer.getNumChannels() < wetChannels || wetBuffer.getNumSamples() < n)
        return;

    // Cleared first, because both engines render into the same buffer.
    for (int ch = 0; ch < wetChannels; ++ch)
        wetBuffer.clear (ch, 0, n);

    const auto* inL = view.getChannelPointer (0);
    // With one channel, the right input is the left one.
    const auto* inR = count > 1 ? view.getChannelPointer (1) : inL;
    auto* wetL = wetBuffer.getWritePointer (0);
    auto* wetR = wetChannels > 1 ? wetBuffer.getWritePointer (1) : nullptr;

    engineOne.renderCore (contexts[0], inL, inR, n);
    engineOne.renderOutput (n, wetL, wetR);
    engineTwo.renderCore (contexts[1], inL, inR, n);
    engineTwo.renderOutput (n, wetL, wetR);

    // Counts down by the sub-block's length and stops at 0.
    transportStartCountdown = std::max (0, transportStartCountdown - n);

    renderGlobalStagesAndMix (view, count, n);
}
