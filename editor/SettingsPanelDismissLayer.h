#pragma once

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

/** A transparent layer over the window, directly behind the open settings panel, that turns
    any click outside the panel into a dismissal; the click goes no further. Clicks on the
    visible panel are not the layer's (hitTest), so they reach the panel. */
class SettingsPanelDismissLayer : public juce::Component
{
public:
    SettingsPanelDismissLayer();
    ~SettingsPanelDismissLayer() override;

    /** The panel the layer lies behind; the layer and the panel share a parent, so the panel's
        bounds are in the layer's coordinates while the layer covers that parent from (0, 0). */
    void setPanel (juce::Component* panelToSpare);
    void setOnDismiss (std::function<void()> action);

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component* getPanel() const noexcept { return panel; }

private:
    juce::Component* panel = nullptr;
    std::function<void()> onDismiss;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanelDismissLayer)
};
