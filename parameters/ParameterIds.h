#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Every parameter id of the plug-in, written once. Global ids are constants; an engine's ids
    are its parameter's base name followed by the engine's suffix ("rateOne", "voskTwo") and
    come from engine(). Ids are what the host project, the preset files and the slot states
    store: they never change. */
namespace ID
{
    /** The fourteen parameters of one engine, in the order they are created.
        (Declared before the global constants: GCC's -Wshadow takes an enumerator declared
        after a namespace constant of the same name for a shadowing declaration.) */
    enum class EngineParam
    {
        power, phase, time, waveform, vosk, rate, rateBpm,
        depth, detune, react, space, swirl, pan, level
    };

    inline constexpr const char* bypassOn = "bypassOn";

    inline constexpr const char* level = "level";
    inline constexpr const char* mix = "mix";
    inline constexpr const char* depth = "depth";
    inline constexpr const char* tilt = "tilt";
    inline constexpr const char* sat = "sat";
    inline constexpr const char* width = "width";
    inline constexpr const char* hpf = "hpf";
    inline constexpr const char* lpf = "lpf";
    inline constexpr const char* vintage = "vintage";
    inline constexpr const char* safeLimiterMode = "safeLimiterMode";

    inline constexpr int numEngines = 2;
    inline constexpr int numEngineParams = 14;

    /** Base names of the engine parameters, in EngineParam order. */
    inline constexpr std::array<const char*, numEngineParams> engineParamNames {
        "power", "phase", "time", "waveform", "vosk", "rate", "rateBpm",
        "depth", "detune", "react", "space", "swirl", "pan", "level"
    };

    /** Engine 0 is "One", engine 1 is "Two". */
    inline constexpr std::array<const char*, numEngines> engineSuffixes { "One", "Two" };

    /** The id of one engine's parameter; engine 0 is One, anything else Two. */
    inline juce::String engine (EngineParam param, int engineIndex)
    {
        return juce::String (engineParamNames[(size_t) param])
             + engineSuffixes[engineIndex == 0 ? 0u : 1u];
    }
}
