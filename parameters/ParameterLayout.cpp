#include "parameters/ParameterLayout.h"
#include "parameters/ValueTexts.h"

namespace
{
    using Float = juce::AudioParameterFloat;
    using Bool = juce::AudioParameterBool;
    using Choice = juce::AudioParameterChoice;
    using Range = juce::NormalisableRange<float>;

    /** Version hints: bypassOn and the limiter mode kept the one they were first published with. */
    constexpr int currentVersion = 1;
    constexpr int firstVersion = 0;

    Range linear (float start, float end, float interval) { return { start, end, interval, 1.0f }; }
}

void addEngineParameterGroup (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                              const juce::String& groupId,
                              const juce::String& groupName,
                              const juce::String& idSuffix,
                              float rateDefault,
                              float depthDefault,
                              float detuneDefault,
                              float reactDefault,
                              float spaceDefault,
                              float swirlDefault,
                              int waveformDefault)
{
    using namespace ValueTexts;

    auto group = std::make_unique<juce::AudioProcessorParameterGroup> (groupId, groupName, "/");

    using Param = ID::EngineParam;
    auto id = [&] (Param param) { return juce::ParameterID { ID::engineParamNames[(size_t) param] + idSuffix, currentVersion }; };
    auto name = [&] (const char* word) { return groupName + word; };

    const bool voskDefault = idSuffix == ID::engineSuffixes[0];

    group->addChild (std::make_unique<Bool> (id (Param::power), name (" Power"), true, onOffText()));
    group->addChild (std::make_unique<Bool> (id (Param::phase), name (" Phase"), false, onOffText()));
    group->addChild (std::make_unique<Bool> (id (Param::time), name (" BPM"), false, syncModeText()));
    group->addChild (std::make_unique<Choice> (id (Param::waveform), name (" Waveform"),
                                               juce::StringArray { "Sine", "Triangle", "Saw", "Square", "Random" },
                                               waveformDefault));
    group->addChild (std::make_unique<Bool> (id (Param::vosk), name (" Vosk"), voskDefault, onOffText()));
    group->addChild (std::make_unique<Float> (id (Param::rate), name (" Rate"), linear (0.0f, 1.0f, 0.0001f), rateDefault, rateHzText()));
    group->addChild (std::make_unique<Float> (id (Param::rateBpm), name (" BPM Subdivision"), linear (0.0f, 1.0f, 0.0001f),
                                              12.0f / 18.0f, divisionText()));
    group->addChild (std::make_unique<Float> (id (Param::depth), name (" Depth"), linear (0.0f, 1.0f, 0.001f), depthDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id (Param::detune), name (" Detune"), linear (0.0f, 1.0f, 0.001f), detuneDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id (Param::react), name (" Weave"), linear (0.0f, 1.0f, 0.001f), reactDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id (Param::space), name (" Space"), Range (0.0f, 500.0f, 0.1f, 0.35f), spaceDefault, spaceMsText()));
    group->addChild (std::make_unique<Float> (id (Param::swirl), name (" Swirl"), linear (0.0f, 1.0f, 0.001f), swirlDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id (Param::pan), name (" Pan"), linear (-1.0f, 1.0f, 0.001f), 0.0f, panPercentText()));
    group->addChild (std::make_unique<Float> (id (Param::level), name (" Level"), linear (-24.0f, 24.0f, 0.01f), 0.0f, levelDbText (-24.0f)));

    layout.add (std::move (group));
}

std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<Choice> (juce::ParameterID { ID::safeLimiterMode, firstVersion }, "Limiter Mode", choices, defaultIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ValueTexts;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addEngineParameterGroup (layout, "one", "One", ID::engineSuffixes[0], 0.1f, 1.0f, 0.5f, 0.0f, 5.0f, 0.1f, 0);
    addEngineParameterGroup (layout, "two", "Two", ID::engineSuffixes[1], rateHzToNormalised (0.23f), 1.0f, 0.5f, 0.0f, 16.0f, 0.23f, 1);

    auto global = std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", "/");
    auto id = [] (const char* text, int version) { return juce::ParameterID { text, version }; };

    global->addChild (std::make_unique<Bool> (id (ID::bypassOn, firstVersion), "Bypass", false, onOffText()));
    global->addChild (std::make_unique<Float> (id (ID::level, currentVersion), "Level", linear (-24.0f, 24.0f, 0.01f), 0.0f, levelDbText (-24.0f)));
    global->addChild (std::make_unique<Float> (id (ID::mix, currentVersion), "Mix", linear (0.0f, 1.0f, 0.001f), 1.0f, unitPercentText()));
    global->addChild (std::make_unique<Float> (id (ID::depth, currentVersion), "Depth", linear (-12.0f, 12.0f, 0.01f), 0.0f, toneDbText (-12.0f)));
    global->addChild (std::make_unique<Float> (id (ID::tilt, currentVersion), "Tilt", linear (-12.0f, 12.0f, 0.01f), 0.0f, toneDbText (-12.0f)));
    global->addChild (std::make_unique<Float> (id (ID::sat, currentVersion), "Saturation", linear (0.0f, 1.0f, 0.001f), 0.0f, unitPercentText()));
    global->addChild (std::make_unique<Float> (id (ID::width, currentVersion), "Width", linear (0.0f, 2.0f, 0.001f), 1.0f, widthPercentText()));
    global->addChild (std::make_unique<Float> (id (ID::hpf, currentVersion), "HPF", hpfRange(), ParameterLaws::hpfOff, hpfHzText()));
    global->addChild (std::make_unique<Float> (id (ID::lpf, currentVersion), "LPF", lpfRange(), ParameterLaws::lpfOff, lpfHzText()));
    global->addChild (std::make_unique<Bool> (id (ID::vintage, currentVersion), "Vintage", false, onOffText()));
    global->addChild (makeLimiterModeParameter ({ "Off", "Safe", "Aggro" }, 1));

    layout.add (std::move (global));
    return layout;
}
