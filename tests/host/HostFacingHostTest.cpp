#include <gtest/gtest.h>

#include "PluginHost.h"

#include <cmath>
#include <limits>
#include <vector>

// What a DAW reads besides audio: parameter labels beside the value texts, the
// tail it may cut the plug-in off after (and the news that it changed), and the manual that ships
// inside the bundle.

namespace
{

    /** Runs a few blocks so that parameter changes reach the plug-in's processor, then lets its
        message thread work. */
    void settle (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < 4; ++i)
        {
            buffer.clear();
            instance.processBlock (buffer, midi);
        }
        host::pump (150);
    }

    /** Counts the component restarts the plug-in asks for (the host reports each as a change). */
    struct RestartLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++restarts; }
        int restarts = 0;
    };
}

// The one program's name is read by the validator's program scan (host.vst3-validator): JUCE's
// own hosting lists programs only for plug-ins with more than one.

TEST (HostFacing, NoParameterShowsItsUnitTwice)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);

    for (auto* p : instance->getParameters())
    {
        SCOPED_TRACE (p->getName (100));
        const auto label = p->getLabel();
        for (auto normalised : { 0.0f, 0.5f, 1.0f, p->getDefaultValue() })
        {
            const auto text = p->getText (normalised, 100);
            EXPECT_TRUE (label.isEmpty() || ! text.endsWith (label)) << "\"" << text << "\" + \"" << label << "\"";
        }
    }

    // The texts keep their units.
    EXPECT_EQ (host::findParameter (*instance, "Two Rate")->getCurrentValueAsText(), "0.23 Hz");
    EXPECT_EQ (host::findParameter (*instance, "Two Space")->getCurrentValueAsText(), "16.0 ms");
}

TEST (HostFacing, TheTailIsInfiniteWhileAnEngineRingsOnAndTheHostIsTold)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);
    RestartLog log;
    instance->addListener (&log);
    const auto infinite = std::numeric_limits<double>::infinity();

    struct Step { const char* name; const char* parameter; float swirl; double tail; bool told; };
    const std::vector<Step> steps {
        { "factory default", "One Swirl", 0.1f, 2.0, false },
        { "One at 0.75", "One Swirl", 0.75f, infinite, true },
        { "Two high as well", "Two Swirl", 0.9f, infinite, false },
        { "One back down", "One Swirl", 0.1f, infinite, false },
        { "Two back down", "Two Swirl", 0.23f, 2.0, true },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        log.restarts = 0;
        host::findParameter (*instance, step.parameter)->setValueNotifyingHost (step.swirl);
        settle (*instance);
        EXPECT_EQ (instance->getTailLengthSeconds(), step.tail);
        EXPECT_EQ (log.restarts > 0, step.told);
        EXPECT_EQ (instance->getLatencySamples(), 0);
    }

    instance->removeListener (&log);
}

TEST (HostFacing, TheBundleCarriesTheManual)
{
    // The host opens the bundle folder on Linux and the module inside it on Windows.
    juce::File bundle (host::bundlePath());
    if (bundle.getParentDirectory().getParentDirectory().getFileName() == "Contents")
        bundle = bundle.getParentDirectory().getParentDirectory().getParentDirectory();

    const auto manual = bundle.getChildFile ("Contents/Resources/manual.html");
    ASSERT_TRUE (manual.existsAsFile()) << manual.getFullPathName();

    const auto text = manual.loadFileAsString();
    for (auto* part : { "<html", "id=\"controls\"", "id=\"presets\"", "LOCK ON", "id=\"ab\"", "id=\"shortcuts\"" })
        EXPECT_TRUE (text.contains (part)) << part;

    // One self-contained page: nothing fetched from elsewhere.
    for (auto* outside : { "src=", "http://", "https://", "<link" })
        EXPECT_FALSE (text.contains (outside)) << outside;
}
