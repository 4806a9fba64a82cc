#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Gives the keyboard focus back when a short-lived text field closes.

    A field typed into over a control takes the keyboard focus while it is open and is deleted
    once it has closed; a juce::TextEditor that is deleted gives the focus away to nothing. The
    keys typed next would then reach neither the window nor its shortcuts (in a plug-in host they
    go to the host). The field remembers, as it opens, where the focus was and the control it
    belongs to, and as it closes hands the focus back: to the component that held it before, when
    that is still on screen in the same window and still takes it, else to the nearest parent of
    the control that takes keyboard focus (the window).

    The focus is handed back only while the field still holds it, so a click into another field
    or another window leaves the focus where the user put it. Message thread only. */
class FocusReturn
{
public:
    /** Call as the field opens, before it takes the focus; owner is the control it belongs to. */
    void remember (juce::Component& owner);

    /** Call as the field closes, before it is deleted; field is the field or a component that
        holds it. Does nothing unless the focus is inside field. */
    void giveBackFrom (const juce::Component& field);

private:
    juce::Component* findTarget() const;

    juce::Component::SafePointer<juce::Component> previous, control;
};
