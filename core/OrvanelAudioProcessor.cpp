#include "core/OrvanelAudioProcessor.h"

#include "core/Randomiser.h"

std::atomic<float> OrvanelAudioProcessor::missingParameterValue { 0.0f };

OrvanelAudioProcessor::OrvanelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "OrvanelParams", createParameterLayout()),
      hostTail (*rawValueOrMissing (ID::engineId (ID::EngineParam::swirl, 0)),
                *rawValueOrMissing (ID::engineId (ID::EngineParam::swirl, 1))),
      // The store creates the preset folders and installs the factory presets before anything
      // can ask for one.
      presetStore (std::make_unique<PresetStore> (parameters, "orvanel")),
      slots (parameters, *presetStore, *this)
{
    // rawGlobalValues follows GlobalValue, whose order differs from the layout's creation order.
    static constexpr std::array<const char*, numGlobalValues> globalValueIds {
        ID::bypassOn, ID::safeLimiterMode, ID::level, ID::mix, ID::depth, ID::tilt, ID::sat, ID::width, ID::hpf, ID::lpf, ID::vintage
    };

    for (size_t i = 0; i < rawGlobalValues.size(); ++i)
        rawGlobalValues[i] = rawValueOrMissing (globalValueIds[i]);

    bindEngineParameters (engineOne, ID::engineSuffixes[0]);
    bindEngineParameters (engineTwo, ID::engineSuffixes[1]);

    // The slots follow their 38 parameters (the processor itself only the waveforms, for the
    // engines); then both slots start from the factory default preset when it is on disk, else
    // from the layout defaults.
    if (juce::MessageManager::existsAndIsCurrentThread())
        noteMessageThread();

    for (int engine = 0; engine < ID::numEngines; ++engine)
        parameters.addParameterListener (ID::engineId (ID::EngineParam::waveform, engine), this);

    slots.startTracking();
    slots.setUpSlotsFromFactoryDefault();
    notificationPoller.start();
}

OrvanelAudioProcessor::~OrvanelAudioProcessor()
{
    notificationPoller.stop();
    cancelPendingUpdate();
    uiUpdatePending = false;

    for (int engine = 0; engine < ID::numEngines; ++engine)
        parameters.removeParameterListener (ID::engineId (ID::EngineParam::waveform, engine), this);
}

std::atomic<float>* OrvanelAudioProcessor::rawValueOrMissing (const juce::String& parameterId)
{
    if (auto* raw = parameters.getRawParameterValue (parameterId))
        return raw;
    return &missingParameterValue;
}

void OrvanelAudioProcessor::bindEngineParameters (ChorusEngine& engine, const juce::String& suffix)
{
    for (size_t i = 0; i < ID::engineParamNames.size(); ++i)
        engine.bindParameter ((int) i, rawValueOrMissing (ID::engineParamNames[i] + suffix));
}

//==============================================================================
const juce::String OrvanelAudioProcessor::getName() const { return "orvanel"; }

double OrvanelAudioProcessor::getTailLengthSeconds() const { return hostTail.seconds(); }
bool OrvanelAudioProcessor::acceptsMidi() const { return false; }
bool OrvanelAudioProcessor::producesMidi() const { return false; }
bool OrvanelAudioProcessor::supportsMPE() const { return false; }
bool OrvanelAudioProcessor::isMidiEffect() const { return false; }

// The host's own bypass is JUCE's; bypassOn is an ordinary automatable parameter.
juce::AudioProcessorParameter* OrvanelAudioProcessor::getBypassParameter() const { return nullptr; }

// createEditor lives with the window (editor/), so nothing here depends on the editor.
bool OrvanelAudioProcessor::hasEditor() const { return true; }

int OrvanelAudioProcessor::getNumPrograms() { return 1; }
int OrvanelAudioProcessor::getCurrentProgram() { return 0; }
void OrvanelAudioProcessor::setCurrentProgram (int) {}
// The one program carries the plug-in's name: hosts list it, and a nameless program reads as a
// fault; a preset's name would go stale as soon as the sound is edited.
const juce::String OrvanelAudioProcessor::getProgramName (int index) { return index == 0 ? getName() : juce::String(); }
void OrvanelAudioProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void OrvanelAudioProcessor::setSpaceGestureActive (int engine, bool on) noexcept
{
    if (engine == 0 || engine == 1)
        spaceGestureActive[(size_t) engine].store (on, std::memory_order_relaxed);
}

void OrvanelAudioProcessor::setSwirlGestureActive (int engine, bool on) noexcept
{
    if (engine == 0 || engine == 1)
        swirlGestureActive[(size_t) engine].store (on, std::memory_order_relaxed);
}

bool OrvanelAudioProcessor::isSpaceGestureActive (int engine) const noexcept
{
    return (engine == 0 || engine == 1) && spaceGestureActive[(size_t) engine].load (std::memory_order_relaxed);
}

bool OrvanelAudioProcessor::isSwirlGestureActive (int engine) const noexcept
{
    return (engine == 0 || engine == 1) && swirlGestureActive[(size_t) engine].load (std::memory_order_relaxed);
}

//==============================================================================
void OrvanelAudioProcessor::randomiseParameters (juce::Random& rng)
{
    Randomiser::randomiseParameters (parameters, rng, { presetStore->controlsLocked, getTotalNumOutputChannels() > 1 });
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new OrvanelAudioProcessor();
}
