#include "core/OrvanelAudioProcessor.h"

#include "core/Randomiser.h"
#include "engine/SignalChain.h"

namespace
{
    /** The bus channels the chain processes for. */
    BusChannels busChannelsOf (const juce::AudioProcessor& processor) noexcept
    {
        return { processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels() };
    }
}

std::atomic<float>& OrvanelAudioProcessor::missingParameterValue = FloatReference::missingValue();

OrvanelAudioProcessor::OrvanelAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "OrvanelParams", createParameterLayout()),
      hostTail (*parameterReferences.one.swirl.rawValue(), *parameterReferences.two.swirl.rawValue()),
      chain (std::make_unique<SignalChain> (parameterReferences)),
      // The store creates the preset folders and installs the factory presets before anything
      // can ask for one.
      presetStore (std::make_unique<PresetStore> (parameters, "orvanel")),
      outputPeakDb (chain->getMeterValues().outputPeakDb),
      limiterReductionDb (chain->getMeterValues().limiterReductionDb),
      auxMeterValues (chain->getMeterValues().auxMeterValues),
      meterBlockCounter (chain->getMeterValues().meterBlockCounter),
      slots (parameters, *presetStore, *this)
{
    // The slots follow their 38 parameters (each engine reads its own, the waveform included);
    // then both slots start from the factory default preset when it is on disk, else from the
    // layout defaults.
    if (juce::MessageManager::existsAndIsCurrentThread())
        noteMessageThread();

    slots.startTracking();
    slots.setUpSlotsFromFactoryDefault();
    notificationPoller.start();
}

OrvanelAudioProcessor::~OrvanelAudioProcessor()
{
    notificationPoller.stop();
    cancelPendingUpdate();
    uiUpdatePending = false;
}

//==============================================================================
void OrvanelAudioProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    slots.fillInactiveSlotOnFirstPrepare();
    chain->prepare (sampleRate, samplesPerBlock, busChannelsOf (*this));
    setLatencySamples (0);
}

void OrvanelAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    chain->process (buffer, busChannelsOf (*this), getPlayHead());
}

// The host's own bypass: the input passes as JUCE passes it, and the chain, which does not run
// meanwhile, keeps its output fades where the parameters are now.
void OrvanelAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::AudioProcessor::processBlockBypassed (buffer, midi);

    // JUCE's pass-through silences the outputs without an input of their own; a mono track
    // through a stereo insert must stay in the middle, as it does under the plug-in's own bypass.
    if (getMainBusNumInputChannels() == 1 && getMainBusNumOutputChannels() >= 2 && buffer.getNumChannels() >= 2)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    chain->settleOutputFades();
}

void OrvanelAudioProcessor::reset()
{
    chain->reset();
}

void OrvanelAudioProcessor::releaseResources()
{
    cancelPendingUpdate();
    uiUpdatePending = false;
}

bool OrvanelAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    return (in == mono && (out == mono || out == stereo)) || (in == stereo && out == stereo);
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
void OrvanelAudioProcessor::setSpaceGestureActive (int engine, bool on) noexcept { chain->setSpaceGestureActive (engine, on); }
void OrvanelAudioProcessor::setSwirlGestureActive (int engine, bool on) noexcept { chain->setSwirlGestureActive (engine, on); }
bool OrvanelAudioProcessor::isMonoLayout() const noexcept { return chain->isMonoLayout(); }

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
