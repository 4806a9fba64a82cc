#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps a right press away from a juce::Button's click logic. JUCE presses a button on any
    mouse button and marks a dragged button as pressed, so a right press followed by a small
    drag would click it. A button that answers right presses itself (a context action) asks
    this filter at press, drag and release. */
class RightPressFilter
{
public:
    /** At mouse down: true for a right press, which the button must not pass to
        juce::Button. Any other press starts afresh, even if the release of an earlier right
        press never arrived (a menu opened by it may have taken the mouse). */
    bool startPress (const juce::MouseEvent& e) noexcept
    {
        ignoringPress = e.mods.isRightButtonDown();
        return ignoringPress;
    }

    /** At mouse drag: true while the drag belongs to a right press. */
    bool ignoresDrag() const noexcept { return ignoringPress; }

    /** At mouse up: true when the release ends a right press; the button is never left looking
        pressed. */
    bool endPress (juce::Button& button)
    {
        if (! ignoringPress)
            return false;

        ignoringPress = false;

        if (button.getState() == juce::Button::buttonDown)
            button.setState (button.isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);

        return true;
    }

private:
    bool ignoringPress = false;
};
