#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** Every parameter id of the plug-in, written once. Global ids are constants; an engine's ids
    are its parameter's base name followed by the engine's suffix ("rateOne", "voskTwo") and
    come from engine(). Ids are what the host project, the preset files and the slot states
    store: they never change. What each parameter is (its range, default, texts, place in the
    slots) is described in ParameterTable.h. */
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

    /** Base names of the engine parameters, in EngineParam order. */
    inline constexpr std::array engineParamNames {
        "power", "phase", "time", "waveform", "vosk", "rate", "rateBpm",
        "depth", "detune", "react", "space", "swirl", "pan", "level"
    };

    inline constexpr int numEngineParams = (int) engineParamNames.size();
    static_assert ((int) EngineParam::level == numEngineParams - 1, "one base name per EngineParam, level last");

    /** Engine 0 is "One", engine 1 is "Two". */
    inline constexpr std::array<const char*, numEngines> engineSuffixes { "One", "Two" };

    /** The id of one engine's parameter; engine 0 is One, anything else Two. */
    inline juce::String engine (EngineParam param, int engineIndex)
    {
        return juce::String (engineParamNames[(size_t) param])
             + engineSuffixes[engineIndex == 0 ? 0u : 1u];
    }

    namespace detail
    {
        /** Room for the longest engine id and its terminator; a longer one fails to compile. */
        inline constexpr size_t idCapacity = 24;

        struct IdText
        {
            char text[idCapacity] {};
        };

        constexpr IdText join (const char* base, const char* suffix)
        {
            IdText id {};
            size_t n = 0;
            for (auto* c = base; *c != 0; ++c)
                id.text[n++] = *c;
            for (auto* c = suffix; *c != 0; ++c)
                id.text[n++] = *c;
            id.text[n] = 0;
            return id;
        }

        constexpr std::array<IdText, numEngines * numEngineParams> makeEngineIdTexts()
        {
            std::array<IdText, numEngines * numEngineParams> texts {};
            for (size_t engineIndex = 0; engineIndex < (size_t) numEngines; ++engineIndex)
                for (size_t param = 0; param < (size_t) numEngineParams; ++param)
                    texts[engineIndex * numEngineParams + param] = join (engineParamNames[param], engineSuffixes[engineIndex]);
            return texts;
        }

        /** The engine ids, composed once at compile time from the base names and suffixes. */
        inline constexpr auto engineIdTexts = makeEngineIdTexts();
    }

    /** The id of one engine's parameter as a constant text (engine 0 is One, anything else
        Two); allocation-free, so the audio thread may compare with it. */
    constexpr const char* engineId (EngineParam param, int engineIndex)
    {
        return detail::engineIdTexts[(engineIndex == 0 ? 0u : 1u) * (size_t) numEngineParams + (size_t) param].text;
    }
}
