#pragma once

// Synthetic mouse events for driving components directly in headless tests.

#include <juce_gui_basics/juce_gui_basics.h>

#include "JuceAssertionGuard.h"

namespace testmouse
{
inline juce::ModifierKeys leftButton()   { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
inline juce::ModifierKeys rightButton()  { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }
inline juce::ModifierKeys noButton()     { return {}; }

/** An event at position (component coordinates) on component with the given buttons held. */
inline juce::MouseEvent event (juce::Component& component, juce::Point<float> position,
                               juce::ModifierKeys mods, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
                             1, dragged);
}

inline juce::MouseEvent at (juce::Component& component, juce::ModifierKeys mods, bool dragged = false)
{
    return event (component, component.getLocalBounds().getCentre().toFloat(), mods, dragged);
}

/** A press, an optional small drag, and the release, as JUCE delivers them. */
inline void press (juce::Component& component, juce::ModifierKeys buttons, bool dragBeforeRelease)
{
    component.mouseDown (at (component, buttons));

    if (dragBeforeRelease)
    {
        auto moved = component.getLocalBounds().getCentre().toFloat() + juce::Point<float> (3.0f, 1.0f);
        component.mouseDrag (event (component, moved, buttons, true));
    }

    // JUCE's mouse-up event carries the buttons that were held.
    component.mouseUp (at (component, buttons, dragBeforeRelease));
}

/** A double click on a slider that may open its edit label while off screen: JUCE's
    Label::showEditor grabs the keyboard focus for the new editor and asserts that the label is
    not on screen. That assertion alone is expected here; the focus itself is tested on screen
    (display/InlineEntryFocusTest). */
inline void doubleClickOffScreen (juce::Component& slider, const juce::MouseEvent& e)
{
    testsupport::ScopedExpectedJuceAssertion offScreenFocus ("juce_Component.cpp");
    slider.mouseDoubleClick (e);
}
} // namespace testmouse
