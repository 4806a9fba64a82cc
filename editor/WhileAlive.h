#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** action, wrapped so that it runs only while component still exists: for callbacks that may
    come after the window has gone (a dialog's answer, a menu row clicked late). */
inline std::function<void()> whileAlive (juce::Component& component, std::function<void()> action)
{
    return [safeComponent = juce::Component::SafePointer<juce::Component> (&component), action = std::move (action)]
    {
        if (safeComponent != nullptr)
            action();
    };
}
