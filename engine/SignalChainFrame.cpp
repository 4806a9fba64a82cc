/*
 * Processes one host block. An unprepared chain silences the buffer and returns. Otherwise a Frame
 * is built from the bus layout and the bypass fade, and tempo and transport are read from the play
 * head. The buffer is then walked in sub-blocks of at most maxBlockSize samples through
 * processSubBlock. Each sub-block is routed, copied for the bypass crossfade while one is active,
 * cleared of non-finite samples, rendered, levelled, filtered, limited and crossfaded. Peaks and
 * the smallest limiter gain gather in the Frame across sub-blocks and reach the meters once per
 * host block.
 */
#include "engine/SignalChain.h"

#include "engine/DspMath.h"

#include <algorithm>
#include <cmath>

// The audio frame: a host block split into sub-blocks no longer than the prepared size, with
// the channel routing, the host's tempo and transport, and the stages in their order.

void SignalChain::process (juce::AudioBuffer<float>& buffer, BusChannels channels, juce::AudioPlayHead* playHead) noexcept
{
    // Denormals stay flushed for the whole call, so every stage below runs in that mode.
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    // An empty buffer is left untouched, and the meters are not cleared or published.
    if (numSamples <= 0 || buffer.getNumChannels() <= 0)
        return;

    // A maxBlockSize of zero or less means the chain has no prepared size to split by, so the host
    // hears silence instead.
    if (maxBlockSize <= 0)
    {
        buffer.clear();
        return;
    }

    auto frame = beginFrame (buffer, channels);
    readHostPosition (playHead);

    // The level target is set once per host block. While it is still ramping, applyOutputLevel
    // steps the smoother per sample; otherwise blockGain is used for every sample.
    outputLevelDb.setTargetValue (global.level.get());
    frame.levelRamping = outputLevelDb.isSmoothing();
    frame.blockGain = DspMath::decibelsToGainFloored (outputLevelDb.getCurrentValue());

    meters.clearAuxiliary();

    juce::dsp::AudioBlock<float> hostBlock (buffer);

    // The block is split at maxBlockSize. For example, 1000 samples with a size of 256 give
    // sub-blocks of 256, 256, 256 and 232.
    for (int pos = 0; pos < numSamples; pos += maxBlockSize)
    {
        const auto n = std::min (numSamples - pos, maxBlockSize);
        auto view = hostBlock.getSubBlock ((size_t) pos, (size_t) n);
        processSubBlock (view, frame, n);
    }

    // With a single processed channel the right peak mirrors the left, so both meter sides show
    // the mono signal.
    if (frame.count <= 1)
        frame.peaks[1] = frame.peaks[0];

    meters.publish (frame.peaks[0], frame.peaks[1], frame.smallestLimiterGain);
}

SignalChain::Frame SignalChain::beginFrame (const juce::AudioBuffer<float>& buffer, BusChannels channels) noexcept
{
    Frame frame;
    frame.numChannels = buffer.getNumChannels();
    frame.inputs = channels.inputs;
    frame.outputs = channels.outputs;
    // Stored atomically for later reads in beginEngineBlocks and setGlobalBlockTargets. It is true
    // only for a 1-in, 1-out layout.
    monoLayout.store (frame.inputs == 1 && frame.outputs == 1, std::memory_order_relaxed);
    // Duplicating mono into a second channel needs a buffer that really has a second channel.
    frame.monoToStereo = frame.inputs == 1 && frame.outputs >= 2 && frame.numChannels >= 2;
    // At most two channels are processed. Any further buffer channels keep whatever
    // routeInputChannels left in them.
    frame.count = std::min (frame.numChannels, 2);

    bypassGain.setTargetValue (bypassGainTarget());
    // The crossfade runs while the fade is moving, and also while it rests at or below the settled
    // gain, as it does when bypass is on with a target of 0.
    frame.bypassActive = bypassGain.isSmoothing() || bypassGain.getCurrentValue() < bypassSettledGain
                         || bypassGain.getTargetValue() < bypassSettledGain;
    // The dry copy has a fixed channel count, and copies and reads below are limited to it.
    frame.dryChannels = bypassDryCopy.getNumChannels();
    return frame;
}

void SignalChain::processSubBlock (juce::dsp::AudioBlock<float>& view, Frame& frame, int n) noexcept
{
    routeInputChannels (view, frame, n);

    // The dry copy is taken after routing but before non-finite samples are silenced.
    if (frame.bypassActive)
        for (int ch = 0; ch < std::min (frame.count, frame.dryChannels); ++ch)
            bypassDryCopy.copyFrom (ch, 0, view.getChannelPointer ((size_t) ch), n);

    // Every stage behind this point sees non-finite input as silence; only the bypass
    // crossfade above keeps the input as it came.
    for (int ch = 0; ch < frame.count; ++ch)
        DspMath::silenceNonFinite (view.getChannelPointer ((size_t) ch), n);

    renderBlock (view, frame.count, n);
    applyOutputLevel (view, frame, n);

    // A stereo sub-block uses the paired filter call; a mono one filters only channel 0.
    if (frame.count > 1)
        outputFilters.processStereo (view.getChannelPointer (0), view.getChannelPointer (1), n);
    else
        outputFilters.process (0, view.getChannelPointer (0), n);

    // Keeps the lowest gain the limiter reported over all sub-blocks of this host block.
    frame.smallestLimiterGain = std::min (frame.smallestLimiterGain, applyOutputLimiter (view, frame.count, n));
    crossfadeAndMeasure (view, frame, n);
}

void SignalChain::routeInputChannels (juce::dsp::AudioBlock<float>& view, const Frame& frame, int n) noexcept
{
    // A mono input is duplicated into channel 1 before anything reads it.
    if (frame.monoToStereo)
        juce::FloatVectorOperations::copy (view.getChannelPointer (1), view.getChannelPointer (0), n);

    // Output channels with no input are cleared. Channel 1 is spared when it was just filled. For
    // example, with 1 input, 4 outputs and 4 buffer channels, channel 1 keeps the copy and
    // channels 2 and 3 are cleared.
    for (int ch = frame.inputs; ch < std::min (frame.outputs, frame.numChannels); ++ch)
        if (! (frame.monoToStereo && ch == 1))
            juce::FloatVectorOperations::clear (view.getChannelPointer ((size_t) ch), n);
}

//==============================================================================
void SignalChain::readHostPosition (juce::AudioPlayHead* playHead) noexcept
{
    // Without a play head or a position, both hostBpm and wasPlaying keep their last values.
    if (playHead == nullptr)
        return;

    const auto position = playHead->getPosition();

    if (! position.hasValue())
        return;

    if (const auto bpm = position->getBpm())
    {
        // Only a finite, positive tempo that differs from the stored one is taken. Then each
        // engine whose time parameter is above 0.5 gets its LFO rate updated from it.
        if (std::isfinite (*bpm) && *bpm > 0.0 && ! juce::approximatelyEqual (*bpm, hostBpm))
        {
            hostBpm = *bpm;

            for (auto* engine : { &engineOne, &engineTwo })
                if (engine->parameter (ChorusEngine::timeParam) > 0.5f)
                    engine->updateLfoRate (hostBpm, true);
        }
    }

    const auto playing = position->getIsPlaying();

    // Only a stop-to-play edge starts the countdown, which lasts transportStartSeconds times the
    // sample rate, rounded. Taking the max keeps a longer countdown that is already running.
    if (playing && ! wasPlaying)
        transportStartCountdown = std::max (transportStartCountdown, juce::roundToInt (transportStartSeconds * sampleRate));

    // Updated even when the position carries no tempo, so the next edge is measured against this
    // call.
    wasPlaying = playing;
}
