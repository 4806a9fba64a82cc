/*
 * Tests of the processor as a host sees it: its name and reported properties, which bus layouts it
 * accepts, how each chorus engine is wired to its own suffixed parameters, and how gesture flags
 * handle bad engine numbers. The last test walks through loads, edits, slot switches, program
 * calls and a state round trip, and checks after each step that the host still sees one program
 * named after the plug-in.
 */
#include <gtest/gtest.h>

#include "core/OrvanelAudioProcessor.h"
#include "engine/SignalChain.h"

#include <functional>
#include <vector>

TEST (Processor, Identity)
{
    OrvanelAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "orvanel");
    EXPECT_EQ (processor.getTailLengthSeconds(), 2.0);
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getProgramName (0), "orvanel");
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.supportsMPE());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getBypassParameter(), nullptr);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);
    EXPECT_EQ (processor.getParameterState().state.getType().toString(), "OrvanelParams");
}

TEST (Processor, BusLayouts)
{
    OrvanelAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    // Mono or stereo in with stereo out is accepted, and so is mono to mono; stereo folded to mono
    // and any surround or quad layout is refused.
    struct Case { juce::AudioChannelSet in, out; bool ok; };
    for (auto c : { Case { stereo, stereo, true }, Case { mono, mono, true }, Case { mono, stereo, true },
                    Case { stereo, mono, false }, Case { juce::AudioChannelSet::create5point1(), stereo, false },
                    Case { stereo, juce::AudioChannelSet::quadraphonic(), false } })
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.ok)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (Processor, EnginesAreBoundToTheirOwnParameters)
{
    OrvanelAudioProcessor processor;
    auto& state = processor.getParameterState();
    for (int engine = 0; engine < 2; ++engine)
    {
        // Each engine's parameter IDs are the base IDs with its suffix added; the engine's bound
        // pointer must be the same atomic the state hands out for that ID.
        const juce::String suffix = engineSuffixes[(size_t) engine];
        for (int i = 0; i < ChorusEngine::numBoundParameters; ++i)
        {
            const auto id = juce::String (engineParameterBaseIds[(size_t) i]) + suffix;
            EXPECT_EQ (processor.getSignalChain().getEngine (engine).getBoundParameter (i), state.getRawParameterValue (id)) << id;
        }
    }
}

TEST (Processor, GestureFlagsIgnoreUnknownEngines)
{
    OrvanelAudioProcessor processor;
    // Engine numbers 2 and -1 are outside 0..1 and must be ignored without setting either engine's
    // flag.
    processor.setSpaceGestureActive (2, true);
    processor.setSwirlGestureActive (-1, true);
    for (int e = 0; e < 2; ++e)
    {
        EXPECT_FALSE (processor.getSignalChain().isSpaceGestureActive (e));
        EXPECT_FALSE (processor.getSignalChain().isSwirlGestureActive (e));
    }

    processor.setSwirlGestureActive (1, true);
    EXPECT_TRUE (processor.getSignalChain().isSwirlGestureActive (1));
    EXPECT_FALSE (processor.getSignalChain().isSwirlGestureActive (0));
}

TEST (Processor, MissingParameterReadsZero)
{
    // The shared fallback value for a parameter that cannot be found starts at zero.
    EXPECT_EQ (OrvanelAudioProcessor::missingParameterValue.load(), 0.0f);
}

// Hosts list the one program by name; it names the plug-in whatever sound is loaded, and the
// program calls themselves change nothing.
TEST (Processor, TheOneProgramCarriesThePluginNameWhateverIsLoaded)
{
    OrvanelAudioProcessor processor;
    auto& state = processor.getParameterState();
    // setValueNotifyingHost changes the value and tells the host, which is the path an edit made
    // in the editor takes.
    const auto setSwirl = [&state] (float v) { state.getParameter ("swirlOne")->setValueNotifyingHost (v); };

    struct Step { const char* what; std::function<void()> act; };
    const std::vector<Step> steps {
        { "fresh instance", [] {} },
        { "a shipped preset loaded", [&] { processor.getPresetStore().loadPresetFile (
                                               processor.getPresetStore().resolvePresetFile ("Feedbackers/Almost Runaway")); } },
        { "an edited sound", [&] { setSwirl (0.9f); } },
        { "slot B live", [&] { processor.switchToSlotB(); } },
        { "setCurrentProgram", [&] { processor.setCurrentProgram (0); } },
        { "changeProgramName", [&] { processor.changeProgramName (0, "Renamed"); } },
        { "state restored", [&] { juce::MemoryBlock chunk;
                                  processor.getStateInformation (chunk);
                                  processor.setStateInformation (chunk.getData(), (int) chunk.getSize()); } },
    };

    // SCOPED_TRACE labels each failure with the step that came before it, because the same checks
    // run after every step.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        EXPECT_EQ (processor.getNumPrograms(), 1);
        EXPECT_EQ (processor.getCurrentProgram(), 0);
        EXPECT_EQ (processor.getProgramName (0), "orvanel");
        // Program indices outside the single program give an empty name instead of failing.
        EXPECT_TRUE (processor.getProgramName (1).isEmpty());
        EXPECT_TRUE (processor.getProgramName (-1).isEmpty());
    }
}
