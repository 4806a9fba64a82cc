#pragma once

#include "parameters/ParameterIds.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

/** One parameter of the layout, bound once by id: the parameter object for the message thread
    and the raw value the parameter state keeps for the audio thread.

    The raw value (real units) is what the signal chain reads: the parameter state writes it
    right after the parameter changes and before its listeners run, so reading it is lock- and
    allocation-free and sees exactly what the parameter state publishes. */
template <typename ParameterType>
class ParameterReference
{
public:
    ParameterReference (juce::AudioProcessorValueTreeState& state, const juce::String& id)
        : object (dynamic_cast<ParameterType*> (state.getParameter (id))),
          value (state.getRawParameterValue (id))
    {
        // Every id comes from the layout; a missing one is a fault in the code, read as 0.
        jassert (object != nullptr && value != nullptr);

        if (value == nullptr)
            value = &missingValue();
    }

    /** The raw value in the parameter's own units. */
    float raw() const noexcept { return value->load (std::memory_order_relaxed); }

    /** Where the raw value lives (tests and the engines' bindings compare it). */
    const std::atomic<float>* rawValue() const noexcept { return value; }

    /** The parameter object; for the message thread (gestures, texts, attachments). */
    ParameterType* parameter() const noexcept { return object; }

    /** What a parameter id that is not in the layout reads: always 0. */
    static std::atomic<float>& missingValue() noexcept
    {
        static std::atomic<float> zero { 0.0f };
        return zero;
    }

private:
    ParameterType* object = nullptr;
    const std::atomic<float>* value = nullptr;
};

/** A float parameter: get() is its value in real units. */
struct FloatReference : ParameterReference<juce::AudioParameterFloat>
{
    using ParameterReference::ParameterReference;
    float get() const noexcept { return raw(); }
};

/** A switch: on above 0.5. */
struct BoolReference : ParameterReference<juce::AudioParameterBool>
{
    using ParameterReference::ParameterReference;
    bool get() const noexcept { return raw() > 0.5f; }
};

/** A choice: the index of the chosen item. */
struct ChoiceReference : ParameterReference<juce::AudioParameterChoice>
{
    using ParameterReference::ParameterReference;
    int getIndex() const noexcept { return juce::roundToInt (raw()); }
};

/** The fourteen parameters of one engine ("One" or "Two"), in ID::EngineParam order. */
struct EngineParameterReferences
{
    EngineParameterReferences (juce::AudioProcessorValueTreeState& state, int engineIndex);

    /** The raw value of one of the fourteen by its place in ID::EngineParam order. */
    const std::atomic<float>* rawValue (ID::EngineParam param) const noexcept
    {
        return rawValues[(size_t) param];
    }

    const int engineIndex;
    BoolReference power, phase, time;
    ChoiceReference waveform;
    BoolReference vosk;
    FloatReference rate, rateBpm, depth, detune, react, space, swirl, pan, level;

private:
    std::array<const std::atomic<float>*, ID::numEngineParams> rawValues {};
};

/** The global parameters: every row of the table whose scope is global. */
struct GlobalParameterReferences
{
    explicit GlobalParameterReferences (juce::AudioProcessorValueTreeState& state);

    BoolReference bypassOn;
    FloatReference level, mix, depth, tilt, sat, width, hpf, lpf;
    BoolReference vintage;
    ChoiceReference safeLimiterMode;
};

/** Every parameter of the plug-in as typed references, bound once to a parameter state that
    outlives them: the group of each engine and the global group. */
struct ParameterReferences
{
    explicit ParameterReferences (juce::AudioProcessorValueTreeState& state);

    /** Engine 0 is One, anything else Two. */
    const EngineParameterReferences& engine (int engineIndex) const noexcept
    {
        return engineIndex == 0 ? one : two;
    }

    EngineParameterReferences one, two;
    GlobalParameterReferences global;
};
