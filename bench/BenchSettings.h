#pragma once

#include "tests/support/ChainHost.h"

/** Settings shared by the benchmarks: the named states the figures are quoted for. */
namespace BenchSettings
{
    /** The signal chain with the plug-in's parameters, without the plug-in around it. */
    using testsupport::ChainHost;

    template <typename Host>
    void setParameter (Host& processor, const juce::String& id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Every engine control at its most expensive: both engines on, deep, detuned, high swirl,
        long space, fast LFO, vosk and weave on. */
    template <typename Host>
    void engagesBothEnginesFully (Host& processor)
    {
        for (juce::String suffix : { "One", "Two" })
        {
            setParameter (processor, "power" + suffix, 1.0f);
            setParameter (processor, "depth" + suffix, 1.0f);
            setParameter (processor, "detune" + suffix, 1.0f);
            setParameter (processor, "swirl" + suffix, 1.0f);
            setParameter (processor, "space" + suffix, 500.0f);
            setParameter (processor, "rate" + suffix, 1.0f);
            setParameter (processor, "vosk" + suffix, 1.0f);
            setParameter (processor, "react" + suffix, 1.0f);
        }
    }

    /** The heaviest setting: both engines fully on, plus vintage, saturation, both filters and
        the Safe limiter behind them. */
    template <typename Host>
    void engagesEverything (Host& processor)
    {
        engagesBothEnginesFully (processor);
        setParameter (processor, "vintage", 1.0f);
        setParameter (processor, "sat", 0.8f);
        setParameter (processor, "hpf", 120.0f);
        setParameter (processor, "lpf", 9000.0f);
        setParameter (processor, "width", 1.5f);
        setParameter (processor, "safeLimiterMode", 1.0f);
    }
}
