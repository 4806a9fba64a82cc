/*
 * Hit-box button that passes each mouse event on to juce::Button and then steers its hover
 * animation: the target is 1 on enter and on press, and 0 on exit. tick advances the animation and
 * repaints only when advance returns true.
 */
#include "editor/SettingsPanelToggleButton.h"

SettingsPanelToggleButton::SettingsPanelToggleButton (const juce::String& name)
    : juce::TextButton (name)
{
}

SettingsPanelToggleButton::~SettingsPanelToggleButton()
{
    hover.stop (*this);
}

void SettingsPanelToggleButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::Button::mouseEnter (e);
    hover.start (1.0f, *this);
}

void SettingsPanelToggleButton::mouseExit (const juce::MouseEvent& e)
{
    juce::Button::mouseExit (e);
    hover.start (0.0f, *this);
}

void SettingsPanelToggleButton::mouseDown (const juce::MouseEvent& e)
{
    juce::Button::mouseDown (e);
    // A press sets the target back to full shade, even if an exit had set it to 0.
    hover.start (1.0f, *this);
}

void SettingsPanelToggleButton::mouseUp (const juce::MouseEvent& e)
{
    juce::Button::mouseUp (e);
}

void SettingsPanelToggleButton::tick()
{
    if (hover.advance (*this))
        repaint();
}
