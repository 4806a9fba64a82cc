#pragma once

#include "ui/HoverAnimation.h"
#include "ui/TovUiTicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible hit box over the window's top-left corner that opens and closes the settings
    panel. Its dark hover shade fades over 250 ms on the shared ticker; the hit-box
    look-and-feel draws the current amount. */
class SettingsPanelToggleButton : public juce::TextButton,
                                  public TovUiTicker::Client,
                                  public AnimatedHoverButton
{
public:
    explicit SettingsPanelToggleButton (const juce::String& name);
    ~SettingsPanelToggleButton() override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void tick() override;

    float getAnimatedHover() const noexcept override { return hover.getValue(); }
    float getHoverTarget() const noexcept            { return hover.getTarget(); }
    bool isHoverAnimating() const noexcept           { return hover.isRunning(); }

private:
    HoverAnimation hover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanelToggleButton)
};
