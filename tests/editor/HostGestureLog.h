#pragma once

// What a host hears from the plug-in: parameter changes and change gestures, in order, from any
// thread.

#include <juce_audio_processors/juce_audio_processors.h>

#include <mutex>
#include <vector>

class HostGestureLog : private juce::AudioProcessorListener
{
public:
    explicit HostGestureLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostGestureLog() override { processor.removeListener (this); }

    /** "begin", "set" and "end" for one parameter id, in order. */
    std::vector<juce::String> eventsOf (const juce::String& id) const
    {
        std::lock_guard<std::mutex> lock (mutex);
        std::vector<juce::String> result;
        for (const auto& [eventId, what] : events)
            if (eventId == id)
                result.push_back (what);
        return result;
    }

    /** Ids of every parameter that heard anything. */
    juce::StringArray touchedIds() const
    {
        std::lock_guard<std::mutex> lock (mutex);
        juce::StringArray ids;
        for (const auto& e : events)
            ids.addIfNotAlreadyThere (e.first);
        return ids;
    }

    /** Every begin has its end, never nested, for each parameter. */
    bool gesturesBalanced() const
    {
        for (const auto& id : touchedIds())
        {
            int depth = 0;
            for (const auto& what : eventsOf (id))
            {
                depth += what == "begin" ? 1 : what == "end" ? -1 : 0;
                if (depth < 0 || depth > 1)
                    return false;
            }
            if (depth != 0)
                return false;
        }
        return true;
    }

    void clear()
    {
        std::lock_guard<std::mutex> lock (mutex);
        events.clear();
    }

private:
    juce::String idOf (int index) const
    {
        if (auto* p = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]))
            return p->paramID;
        return juce::String (index);
    }

    void add (int index, const char* what)
    {
        const auto id = idOf (index);
        std::lock_guard<std::mutex> lock (mutex);
        events.emplace_back (id, what);
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { add (index, "set"); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { add (index, "begin"); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { add (index, "end"); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    juce::AudioProcessor& processor;
    mutable std::mutex mutex;
    std::vector<std::pair<juce::String, juce::String>> events;
};

inline const std::vector<juce::String> oneGesture { "begin", "set", "end" };

/** Runs the message loop for a while, so posted updates and short delayed calls arrive. */
inline void runMessageLoop (int ms = 50)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}
