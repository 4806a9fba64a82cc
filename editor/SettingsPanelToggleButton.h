#pragma once

#include "ui/HoverAnimation.h"
#include "ui/TovUiTicker.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible hit box over the top-left corner of the window that opens and closes the
    settings panel; its dark hover shade fades in and out over 250 ms on the shared ticker
    (TovrinHitboxLNF reads `hover`). */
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

    float getAnimatedHover() const noexcept override { return hover; }

    bool tickerRegistered = false;
    float hover = 0.0f;
    float hoverFrom = 0.0f, hoverTarget = 0.0f;
    juce::uint32 hoverStartMs = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanelToggleButton)
};
