#include <gtest/gtest.h>

#include "core/OrvanelAudioProcessor.h"
#include "engine/FeedbackLaw.h"

#include <cmath>
#include <limits>
#include <thread>

// The tail the host is told: infinite while either engine's swirl lets its feedback loop ring
// on by itself, 2 s otherwise, and the host hears of each change once.

namespace
{
    void setSwirl (OrvanelAudioProcessor& processor, const char* id, float value)
    {
        auto* parameter = processor.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    /** Counts the host notifications that announce a latency or tail change. */
    struct HostDisplayLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            if (details.latencyChanged)
                ++latencyOrTailChanges;
        }

        int latencyOrTailChanges = 0;
    };

    /** Runs the message loop until the log holds the expected count (a loaded machine may run
        the processor's timer late), then a while longer so an extra notice would show. */
    void pumpUntilCount (const HostDisplayLog& log, int expected)
    {
        for (int i = 0; i < 500 && log.latencyOrTailChanges < expected; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        juce::MessageManager::getInstance()->runDispatchLoopUntil (150);
    }
}

TEST (HostTail, InfiniteWhileEitherEngineSustains)
{
    const auto sustaining = FeedbackLaw::sustainingSwirl();
    const auto infinite = std::numeric_limits<double>::infinity();

    struct Case { const char* name; float one, two; double seconds; };
    const std::vector<Case> cases {
        { "factory default", 0.1f, 0.23f, 2.0 },
        { "both just below", sustaining - 0.001f, sustaining - 0.001f, 2.0 },
        { "One at the threshold", sustaining + 0.0005f, 0.0f, infinite },
        { "Two at 0.75", 0.0f, 0.75f, infinite },
        { "both at full", 1.0f, 1.0f, infinite },
        { "both at zero", 0.0f, 0.0f, 2.0 },
    };

    OrvanelAudioProcessor processor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setSwirl (processor, "swirlOne", c.one);
        setSwirl (processor, "swirlTwo", c.two);
        EXPECT_EQ (processor.getTailLengthSeconds(), c.seconds);
    }
}

TEST (HostTail, TheHostIsToldOncePerChangeOfTheTail)
{
    OrvanelAudioProcessor processor;
    HostDisplayLog log;
    processor.addListener (&log);

    struct Step { const char* name; const char* id; float swirl; int notices; };
    const std::vector<Step> steps {
        { "below: no change", "swirlOne", 0.5f, 0 },
        { "One rises past the threshold", "swirlOne", 0.9f, 1 },
        { "Two follows: still infinite", "swirlTwo", 0.95f, 1 },
        { "One falls: Two still sustains", "swirlOne", 0.2f, 1 },
        { "Two falls: finite again", "swirlTwo", 0.2f, 2 },
        { "a move below the threshold", "swirlTwo", 0.4f, 2 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        setSwirl (processor, step.id, step.swirl);
        pumpUntilCount (log, step.notices);
        EXPECT_EQ (log.latencyOrTailChanges, step.notices);
    }

    // A change made off the message thread (host automation) reaches the host the same way.
    std::thread automation ([&processor] { setSwirl (processor, "swirlOne", 1.0f); });
    automation.join();
    pumpUntilCount (log, 3);
    EXPECT_EQ (log.latencyOrTailChanges, 3);
    EXPECT_TRUE (std::isinf (processor.getTailLengthSeconds()));
    EXPECT_EQ (processor.getLatencySamples(), 0);

    processor.removeListener (&log);
}
