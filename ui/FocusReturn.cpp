/*
 * Remembers, as a field opens, the owning control and whatever held the focus, and on close hands
 * the focus to that holder if it is still usable in the same window, else to the control's nearest
 * ancestor that takes focus.
 */
#include "ui/FocusReturn.h"

namespace
{
    bool canTakeKeyboardFocus (const juce::Component& c)
    {
        return c.getWantsKeyboardFocus() && c.isShowing() && c.isEnabled();
    }
}

void FocusReturn::remember (juce::Component& owner)
{
    control = &owner;
    previous = juce::Component::getCurrentlyFocusedComponent();
}

void FocusReturn::giveBackFrom (const juce::Component& field)
{
    // Passing true also counts focus held by any child of field.
    if (! field.hasKeyboardFocus (true))
        return;

    if (auto* target = findTarget())
        target->grabKeyboardFocus();
}

juce::Component* FocusReturn::findTarget() const
{
    if (control == nullptr)
        return nullptr;

    // Never into another window: that would take the system's focus away from where it is.
    if (previous != nullptr && canTakeKeyboardFocus (*previous)
        && previous->getTopLevelComponent() == control->getTopLevelComponent())
        return previous.getComponent();

    for (auto* c = control.getComponent(); c != nullptr; c = c->getParentComponent())
        if (canTakeKeyboardFocus (*c))
            return c;

    return nullptr;
}
