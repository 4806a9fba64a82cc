#pragma once

#include "ui/ModalTransitionHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace dialogtest
{

/** A manual high-resolution clock shared by every host a test creates. */
struct ManualClock
{
    std::shared_ptr<double> ms = std::make_shared<double> (1000.0);

    tovrin::ui::ModalTransitionHost::Clock source() const
    {
        auto shared = ms;
        return [shared] { return *shared; };
    }

    void advance (double deltaMs) { *ms += deltaMs; }
};

/** Delivers messages that JUCE posts (button clicks, text-field Return) without waiting for time. */
inline void pumpMessages()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

inline juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> position,
                                        juce::ModifierKeys mods = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &target, &target, now, position, now, clicks, false);
}

} // namespace dialogtest
