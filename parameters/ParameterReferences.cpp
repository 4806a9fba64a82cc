/*
 * Binds named references to every engine and global parameter by id when constructed. The engine
 * constructor also fills rawValues with one value pointer per EngineParam, indexed by that enum.
 * The state must already hold the layout's parameters: a missing id trips the assertion and that
 * entry points at FloatReference::missingValue() instead. ParameterReferences builds engine 0,
 * engine 1 and the globals.
 */
#include "parameters/ParameterReferences.h"

// An index other than 0 binds engine Two's ids, because ID::engineId maps it that way.
EngineParameterReferences::EngineParameterReferences (juce::AudioProcessorValueTreeState& state, int index)
    : engineIndex (index),
      power (state, ID::engineId (ID::EngineParam::power, index)),
      phase (state, ID::engineId (ID::EngineParam::phase, index)),
      time (state, ID::engineId (ID::EngineParam::time, index)),
      waveform (state, ID::engineId (ID::EngineParam::waveform, index)),
      vosk (state, ID::engineId (ID::EngineParam::vosk, index)),
      rate (state, ID::engineId (ID::EngineParam::rate, index)),
      rateBpm (state, ID::engineId (ID::EngineParam::rateBpm, index)),
      depth (state, ID::engineId (ID::EngineParam::depth, index)),
      detune (state, ID::engineId (ID::EngineParam::detune, index)),
      react (state, ID::engineId (ID::EngineParam::react, index)),
      space (state, ID::engineId (ID::EngineParam::space, index)),
      swirl (state, ID::engineId (ID::EngineParam::swirl, index)),
      pan (state, ID::engineId (ID::EngineParam::pan, index)),
      level (state, ID::engineId (ID::EngineParam::level, index))
{
    // Bound by id, every one of them: an engine parameter without a typed field above still
    // has its raw value here, never a null pointer.
    for (int param = 0; param < ID::numEngineParams; ++param)
    {
        // The lookup uses the same allocation-free engine id as the named references above.
        auto* raw = state.getRawParameterValue (ID::engineId ((ID::EngineParam) param, index));
        jassert (raw != nullptr);
        // The fallback keeps the entry non-null in builds where jassert does nothing.
        rawValues[(size_t) param] = raw != nullptr ? raw : &FloatReference::missingValue();
    }
}

// The global references are looked up by their constant ids; unlike the engines, they keep no raw
// value array.
GlobalParameterReferences::GlobalParameterReferences (juce::AudioProcessorValueTreeState& state)
    : bypassOn (state, ID::bypassOn),
      level (state, ID::level),
      mix (state, ID::mix),
      depth (state, ID::depth),
      tilt (state, ID::tilt),
      sat (state, ID::sat),
      width (state, ID::width),
      hpf (state, ID::hpf),
      lpf (state, ID::lpf),
      vintage (state, ID::vintage),
      safeLimiterMode (state, ID::safeLimiterMode)
{
}

// one binds engine 0's ids and two binds engine 1's.
ParameterReferences::ParameterReferences (juce::AudioProcessorValueTreeState& state)
    : one (state, 0), two (state, 1), global (state)
{
}
