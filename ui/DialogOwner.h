#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace TovDialog
{

/** What a component must offer to show in-window dialogs: a stack of hosts. The editor implements
    it beside its juce::Component base. */
class DialogOwner
{
public:
    virtual ~DialogOwner() = default;

    /** Takes ownership of host, shows it over the whole owner and gives it keyboard focus; returns
        the host, or null when given null. */
    virtual juce::Component* pushModalDialog (std::unique_ptr<juce::Component> host) = 0;

    /** Removes host from the stack and deletes it; ignores a component that is not on the stack. */
    virtual void popModalDialog (juce::Component* host) = 0;
};

} // namespace TovDialog
