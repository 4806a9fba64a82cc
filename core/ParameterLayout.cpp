/*
 * Builds the host-facing parameter layout from two engine groups and one global group. The engine
 * groups share one builder, so they hold the same fourteen parameters; they differ only in the id
 * suffix and a handful of defaults. The id tables here describe the same layout in a fixed order.
 * The slot table's order is the order in which the tree repair writes entries, and bypassOn stays
 * outside it. Value texts and the non-linear laws come from ValueTexts and ParameterLaws; the
 * ranges here are mostly linear with fixed steps.
 */
#include "core/ParameterLayout.h"
#include "parameters/ValueTexts.h"

// Holds 38 ids: fourteen for engine One, fourteen for engine Two, then ten globals. Repaired slot
// and full-state trees list their entries in exactly this order, so reordering this table changes
// what those trees hold.
const std::array<const char*, numSlotParameters> slotParameterIds {
    "powerOne", "phaseOne", "timeOne", "waveformOne", "voskOne", "rateOne", "rateBpmOne",
    "depthOne", "detuneOne", "reactOne", "spaceOne", "swirlOne", "panOne", "levelOne",
    "powerTwo", "phaseTwo", "timeTwo", "waveformTwo", "voskTwo", "rateTwo", "rateBpmTwo",
    "depthTwo", "detuneTwo", "reactTwo", "spaceTwo", "swirlTwo", "panTwo", "levelTwo",
    "level", "mix", "depth", "tilt", "sat", "width", "hpf", "lpf", "vintage", "safeLimiterMode"
};

// Kept in the same order as each engine's block in slotParameterIds, so base plus suffix gives the
// slot id, e.g. "rate" + "Two" is "rateTwo".
const std::array<const char*, 14> engineParameterBaseIds {
    "power", "phase", "time", "waveform", "vosk", "rate", "rateBpm",
    "depth", "detune", "react", "space", "swirl", "pan", "level"
};

// bypassOn followed by the same ten globals that end slotParameterIds, in the same order.
const std::array<const char*, 11> globalParameterIds {
    "bypassOn", "level", "mix", "depth", "tilt", "sat", "width", "hpf", "lpf", "vintage", "safeLimiterMode"
};

// Suffix order matches the One block before the Two block in slotParameterIds.
const std::array<const char*, 2> engineSuffixes { "One", "Two" };

namespace
{
    using Float = juce::AudioParameterFloat;
    using Bool = juce::AudioParameterBool;
    using Choice = juce::AudioParameterChoice;
    using Range = juce::NormalisableRange<float>;

    // The version given to every engine parameter and to most globals; bypassOn and
    // safeLimiterMode are created with version 0.
    constexpr int currentVersion = 1;

    // A skew of 1 means no skew, and the interval snaps values: linear (0, 1, 0.001) allows 1001
    // values.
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

    // The "/" is the separator that joins group names in the host's display.
    auto group = std::make_unique<juce::AudioProcessorParameterGroup> (groupId, groupName, "/");

    // Appends the group's suffix and the shared version, e.g. "depth" with "One" gives the id
    // "depthOne" at version 1.
    auto id = [&] (const char* base) { return juce::ParameterID { base + idSuffix, currentVersion }; };
    auto name = [&] (const char* word) { return groupName + word; };

    // Vosk starts on only in the engine whose suffix is "One".
    const bool voskDefault = idSuffix == "One";

    group->addChild (std::make_unique<Bool> (id ("power"), name (" Power"), true, onOffText()));
    group->addChild (std::make_unique<Bool> (id ("phase"), name (" Phase"), false, onOffText()));
    group->addChild (std::make_unique<Bool> (id ("time"), name (" BPM"), false, syncModeText()));
    // The choice index follows this list, so a waveformDefault of 0 selects Sine and 1 selects
    // Triangle.
    group->addChild (std::make_unique<Choice> (id ("waveform"), name (" Waveform"),
                                               juce::StringArray { "Sine", "Triangle", "Saw", "Square", "Random" },
                                               waveformDefault));
    group->addChild (std::make_unique<Bool> (id ("vosk"), name (" Vosk"), voskDefault, onOffText()));
    // Rate is stored as a 0..1 position with a 0.0001 step; rateHzText turns that position into
    // hertz, so rateDefault must be a position too.
    group->addChild (std::make_unique<Float> (id ("rate"), name (" Rate"), linear (0.0f, 1.0f, 0.0001f), rateDefault, rateHzText()));
    // The default 12/18 is division index 12 of 0..18, following the i / 18 mapping of
    // normalisedFromRateBpmIndex.
    group->addChild (std::make_unique<Float> (id ("rateBpm"), name (" BPM Subdivision"), linear (0.0f, 1.0f, 0.0001f),
                                              12.0f / 18.0f, divisionText()));
    group->addChild (std::make_unique<Float> (id ("depth"), name (" Depth"), linear (0.0f, 1.0f, 0.001f), depthDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id ("detune"), name (" Detune"), linear (0.0f, 1.0f, 0.001f), detuneDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id ("react"), name (" Weave"), linear (0.0f, 1.0f, 0.001f), reactDefault, unitPercentText()));
    // A skew of 0.35 gives the short end of the 0..500 range more of the knob's travel than a
    // linear range would.
    group->addChild (std::make_unique<Float> (id ("space"), name (" Space"), Range (0.0f, 500.0f, 0.1f, 0.35f), spaceDefault, spaceMsText()));
    group->addChild (std::make_unique<Float> (id ("swirl"), name (" Swirl"), linear (0.0f, 1.0f, 0.001f), swirlDefault, unitPercentText()));
    group->addChild (std::make_unique<Float> (id ("pan"), name (" Pan"), linear (-1.0f, 1.0f, 0.001f), 0.0f, panPercentText()));
    // Passing the range minimum makes typed text that reads as non-finite land at -24 dB.
    group->addChild (std::make_unique<Float> (id ("level"), name (" Level"), linear (-24.0f, 24.0f, 0.01f), 0.0f, levelDbText (-24.0f)));

    layout.add (std::move (group));
}

// The limiter mode uses version 0 and takes its choice list from the caller.
std::unique_ptr<juce::AudioParameterChoice> makeLimiterModeParameter (const juce::StringArray& choices, int defaultIndex)
{
    return std::make_unique<Choice> (juce::ParameterID { "safeLimiterMode", 0 }, "Limiter Mode", choices, defaultIndex);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using namespace ValueTexts;

    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Arguments in order: rate position, depth, detune, react, space in milliseconds, swirl,
    // waveform index; engine One's rate 0.1 is already a position.
    addEngineParameterGroup (layout, "one", "One", "One", 0.1f, 1.0f, 0.5f, 0.0f, 5.0f, 0.1f, 0);
    // Engine Two states its rate in hertz and converts 0.23 Hz to a position through the rate law.
    addEngineParameterGroup (layout, "two", "Two", "Two", rateHzToNormalised (0.23f), 1.0f, 0.5f, 0.0f, 16.0f, 0.23f, 1);

    auto global = std::make_unique<juce::AudioProcessorParameterGroup> ("global", "Global", "/");
    auto id = [] (const char* text, int version) { return juce::ParameterID { text, version }; };

    // Bypass belongs to the global group but is missing from slotParameterIds, so slot trees never
    // carry it.
    global->addChild (std::make_unique<Bool> (id ("bypassOn", 0), "Bypass", false, onOffText()));
    global->addChild (std::make_unique<Float> (id ("level", 1), "Level", linear (-24.0f, 24.0f, 0.01f), 0.0f, levelDbText (-24.0f)));
    global->addChild (std::make_unique<Float> (id ("mix", 1), "Mix", linear (0.0f, 1.0f, 0.001f), 1.0f, unitPercentText()));
    // Depth and tilt share a ±12 range and toneDbText, and non-finite typed text falls back to
    // -12.
    global->addChild (std::make_unique<Float> (id ("depth", 1), "Depth", linear (-12.0f, 12.0f, 0.01f), 0.0f, toneDbText (-12.0f)));
    global->addChild (std::make_unique<Float> (id ("tilt", 1), "Tilt", linear (-12.0f, 12.0f, 0.01f), 0.0f, toneDbText (-12.0f)));
    global->addChild (std::make_unique<Float> (id ("sat", 1), "Saturation", linear (0.0f, 1.0f, 0.001f), 0.0f, unitPercentText()));
    global->addChild (std::make_unique<Float> (id ("width", 1), "Width", linear (0.0f, 2.0f, 0.001f), 1.0f, widthPercentText()));
    // Both filters default to their Off values: 0 for the high-pass and 20001 for the low-pass.
    global->addChild (std::make_unique<Float> (id ("hpf", 1), "HPF", hpfRange(), ParameterLaws::hpfOff, hpfHzText()));
    global->addChild (std::make_unique<Float> (id ("lpf", 1), "LPF", lpfRange(), ParameterLaws::lpfOff, lpfHzText()));
    global->addChild (std::make_unique<Bool> (id ("vintage", 1), "Vintage", false, onOffText()));
    // Default index 1 is "Safe".
    global->addChild (makeLimiterModeParameter ({ "Off", "Safe", "Aggro" }, 1));

    layout.add (std::move (global));
    return layout;
}
