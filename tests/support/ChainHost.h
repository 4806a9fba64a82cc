#pragma once

// The signal chain on its own: the product's parameter layout, set to the factory default
// sound, and one SignalChain bound to it, with no plug-in processor, no preset folder and no
// slots. A JUCE parameter state needs an AudioProcessor to belong to: this bare one forwards
// the audio calls to the chain, hands the chain out through getSignalChain() as the plug-in
// does, and offers the chain's calls the engine tests use most under short names.

#include "core/EmbeddedResources.h"
#include "parameters/ParameterLayout.h"
#include "core/ParameterTrees.h"
#include "core/XmlReader.h"
#include "engine/SignalChain.h"

#include "tests/support/PlainProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace testsupport
{
class ChainHost : public PlainProcessor
{
public:
    ChainHost()
        : PlainProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
          parameters (*this, nullptr, "OrvanelParams", createParameterLayout())
    {
        applyFactoryDefault();
    }

    juce::AudioProcessorValueTreeState& getParameterState() noexcept { return parameters; }
    const ParameterReferences& getParameterReferences() const noexcept { return references; }
    SignalChain& getSignalChain() noexcept { return chain; }

    //==============================================================================
    void prepareToPlay (double sampleRate, int samplesPerBlock) override
    {
        chain.prepare (sampleRate, samplesPerBlock, busChannels());
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        chain.process (buffer, busChannels(), getPlayHead());
    }

    using juce::AudioProcessor::processBlock;
    void reset() override                                               { chain.reset(); }
    void releaseResources() override                                    {}

    //==============================================================================
    ChorusEngine& getEngine (int index) noexcept                        { return chain.getEngine (index); }
    void setRandomSeed (juce::int64 seed) noexcept                      { chain.setRandomSeed (seed); }
    void syncLfoRates() noexcept                                        { chain.syncLfoRates(); }
    void setSpaceGestureActive (int engine, bool on) noexcept           { chain.setSpaceGestureActive (engine, on); }
    void setSwirlGestureActive (int engine, bool on) noexcept           { chain.setSwirlGestureActive (engine, on); }
    bool isSpaceGestureActive (int engine) const noexcept               { return chain.isSpaceGestureActive (engine); }
    bool isSwirlGestureActive (int engine) const noexcept               { return chain.isSwirlGestureActive (engine); }
    bool isMonoLayout() const noexcept                                  { return chain.isMonoLayout(); }
    double getHostBpm() const noexcept                                  { return chain.getHostBpm(); }
    int getTransportStartCountdown() const noexcept                     { return chain.getTransportStartCountdown(); }
    int getMaxBlockSize() const noexcept                                { return chain.getMaxBlockSize(); }
    bool isOutputLowPassEnabled() const noexcept                        { return chain.isOutputLowPassEnabled(); }
    int getRenderedSubBlockCount() const noexcept                       { return chain.getRenderedSubBlockCount(); }
    int getLastSubBlockLength() const noexcept                          { return chain.getLastSubBlockLength(); }

    //==============================================================================
    const juce::String getName() const override                         { return "ChainHost"; }

    /** Applies an embedded factory preset by resource name ("Default_tov"). With the lock on,
        level, mix, depth, tilt and the bypass stay live, as the plug-in's default lock keeps
        them; with it off the preset's own values apply. False when there is no such preset.
        Call it before prepareToPlay: the engines take up the waveform there. */
    bool applyShippedPreset (const char* resourceName, bool locked)
    {
        int size = 0;
        const auto* bytes = getNamedResource (resourceName, size);
        const auto xml = bytes != nullptr ? XmlReader::parse (bytes, (size_t) size) : nullptr;
        if (xml == nullptr)
            return false;

        auto loaded = repairParamTree (parameters, valueTreeFromXml (*xml), ParamTreeUse::preset);
        const auto live = parameters.copyState();

        if (locked)
            for (const auto* id : { "level", "mix", "depth", "tilt", "bypassOn" })
                copyParamChild (live, loaded, id);

        parameters.replaceState (loaded);
        return true;
    }

private:
    BusChannels busChannels() const noexcept { return { getTotalNumInputChannels(), getTotalNumOutputChannels() }; }

    /** The embedded factory default, applied as the plug-in applies it at construction. */
    void applyFactoryDefault()
    {
        [[maybe_unused]] const auto applied = applyShippedPreset ("Default_tov", true);
        jassert (applied);
    }

    juce::AudioProcessorValueTreeState parameters;
    ParameterReferences references { parameters };
    SignalChain chain { references };

public:
    /** The chain's meter values under the processor's names. */
    std::array<std::atomic<float>, 2>& outputPeakDb = chain.getMeterValues().outputPeakDb;
    std::array<std::atomic<float>, 2>& limiterReductionDb = chain.getMeterValues().limiterReductionDb;
    std::array<std::atomic<float>, 2>& auxMeterValues = chain.getMeterValues().auxMeterValues;
    std::atomic<int>& meterBlockCounter = chain.getMeterValues().meterBlockCounter;
};
}
