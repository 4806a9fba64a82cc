/*
 * Checks the plug-in as a DAW sees it: the description a scan of the bundle reports, fixed
 * properties of a created instance, the input/output layouts it accepts, its parameter list in
 * order with default texts, and how typed text turns into normalised values and back into shown
 * text. Each test builds its own instance through the host helpers, so no state passes between
 * tests. The expected-parameter table drives the list test.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"

#include <cmath>

namespace
{
    // Both fields are compared as exact strings, so a change in decimals or units of any default
    // text fails the list test.
    struct ExpectedParameter { const char* name; const char* defaultText; };

    // What a DAW lists, in order, with the text it shows for each default.
    const ExpectedParameter expectedParameters[] {
        { "One Power", "On" }, { "One Phase", "Off" }, { "One BPM", "Hz" }, { "One Waveform", "Sine" },
        { "One Vosk", "On" }, { "One Rate", "0.02 Hz" }, { "One BPM Subdivision", "1/4" },
        { "One Depth", "100.0%" }, { "One Detune", "50.0%" }, { "One Weave", "0.0%" },
        { "One Space", "5.0 ms" }, { "One Swirl", "10.0%" }, { "One Pan", "0.0%" }, { "One Level", "0.00 dB" },
        { "Two Power", "On" }, { "Two Phase", "Off" }, { "Two BPM", "Hz" }, { "Two Waveform", "Triangle" },
        { "Two Vosk", "Off" }, { "Two Rate", "0.23 Hz" }, { "Two BPM Subdivision", "1/4" },
        { "Two Depth", "100.0%" }, { "Two Detune", "50.0%" }, { "Two Weave", "0.0%" },
        { "Two Space", "16.0 ms" }, { "Two Swirl", "23.0%" }, { "Two Pan", "0.0%" }, { "Two Level", "0.00 dB" },
        { "Bypass", "Off" }, { "Level", "0.00 dB" }, { "Mix", "100.0%" }, { "Depth", "0.0 dB" },
        { "Tilt", "0.0 dB" }, { "Saturation", "0.0%" }, { "Width", "100.0%" }, { "HPF", "Off" },
        { "LPF", "Off" }, { "Vintage", "Off" }, { "Limiter Mode", "Safe" },
    };
}

// Comes from scanning the file alone, without creating an instance.
TEST (HostFoundation, ModuleIdentity)
{
    const auto description = host::describePlugin();
    EXPECT_EQ (description.name, "orvanel");
    EXPECT_EQ (description.manufacturerName, "tovrin");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.category, "Fx|Dynamics");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 2);
    EXPECT_EQ (description.numOutputChannels, 2);
}

TEST (HostFoundation, InstanceIdentity)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_EQ (instance->getName(), "orvanel");
    EXPECT_EQ (instance->getLatencySamples(), 0);
    // Two seconds is the tail with factory settings; other settings can change it.
    EXPECT_DOUBLE_EQ (instance->getTailLengthSeconds(), 2.0);
    EXPECT_FALSE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    EXPECT_TRUE (instance->hasEditor());
    EXPECT_EQ (instance->getMainBusNumInputChannels(), 2);
    EXPECT_EQ (instance->getMainBusNumOutputChannels(), 2);
}

TEST (HostFoundation, BusLayouts)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case { juce::AudioChannelSet in, out; bool accepted; };
    // Of the four mono/stereo pairs, only stereo in with mono out is refused.
    for (auto c : { Case { mono, mono, true }, Case { mono, stereo, true },
                    Case { stereo, mono, false }, Case { stereo, stereo, true } })
    {
        // One input and one output bus, so each case sets only the main buses.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (HostFoundation, ParametersInLayoutOrderWithDefaultTexts)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);
    const auto& params = instance->getParameters();

    // Every parameter of the layout plus the host bypass the VST 3 client adds.
    constexpr int layoutCount = (int) std::size (expectedParameters);
    // The extra one is the host bypass. If the layout gains or loses a parameter without the table
    // changing, this count fails before any name is checked.
    ASSERT_EQ (params.size(), layoutCount + 1);

    for (int i = 0; i < layoutCount; ++i)
    {
        SCOPED_TRACE (expectedParameters[i].name);
        // Indexing by position checks the order as well as the names.
        EXPECT_EQ (params[i]->getName (100), expectedParameters[i].name);
        // The text of the default and the current text must agree, because a fresh instance starts
        // at its defaults.
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 100), expectedParameters[i].defaultText);
        EXPECT_EQ (params[i]->getCurrentValueAsText(), expectedParameters[i].defaultText);
        EXPECT_TRUE (params[i]->isAutomatable());
    }

    ASSERT_NE (instance->getBypassParameter(), nullptr);
    // The bypass must sit right after every layout parameter.
    EXPECT_EQ (instance->getBypassParameter(), params[layoutCount]);
}

TEST (HostFoundation, TextValueConversionsThroughTheHost)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);

    struct Case { const char* parameter; const char* typed; const char* shown; };
    // Typed text outside a range clamps. Mix "150" shows 100.0% and "-5" shows 0.0%. One Rate
    // "100" stops at 50.00 Hz. HPF "5" shows Off, while LPF "5" shows 10 Hz. Level "1e999" shows
    // 24.00 dB.
    const Case cases[] {
        { "Mix", "50%", "50.0%" },
        { "Mix", "150", "100.0%" },
        { "Mix", "-5", "0.0%" },
        { "One Pan", "-0.04", "0.0%" },
        { "One Rate", "0.3", "0.30 Hz" },
        { "One Rate", "100", "50.00 Hz" },
        { "One BPM Subdivision", "1/4", "1/4" },
        { "One BPM Subdivision", "2 bar", "2 Bars" },
        { "One BPM Subdivision", "12", "1/4" },
        { "One BPM Subdivision", "40", "2 Bars" },
        { "One BPM Subdivision", "-3", "1/64" },
        { "HPF", "OFF", "Off" },
        { "HPF", "5", "Off" },
        { "HPF", "200.4", "200 Hz" },
        { "HPF", "25000", "20000 Hz" },
        { "LPF", "off", "Off" },
        { "LPF", "5", "10 Hz" },
        { "Two Space", "12.5", "12.5 ms" },
        { "Level", "-0.001", "0.00 dB" },
        { "Tilt", "3", "3.0 dB" },
        { "Width", "200", "200.0%" },
        { "One Power", "off", "Off" },
        { "One BPM", "bpm", "BPM" },
        { "Limiter Mode", "Aggro", "Aggro" },
        { "One Depth", "nan", "100.0%" },      // no value: the one it has
        { "Level", "1e999", "24.00 dB" },
        { "LPF", "inf", "Off" },
        { "HPF", "5 kHz", "5000 Hz" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameter) + " <- " + c.typed);
        // An unknown name gives nullptr, and the assertion then ends the whole test, not just this
        // case.
        auto* p = host::findParameter (*instance, c.parameter);
        ASSERT_NE (p, nullptr);
        const auto normalised = p->getValueForText (c.typed);
        // Inputs such as "nan" and "inf" must still give a finite normalised value.
        ASSERT_TRUE (std::isfinite (normalised));
        EXPECT_EQ (p->getText (normalised, 100), c.shown);
    }
}
