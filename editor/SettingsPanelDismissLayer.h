#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A transparent layer that lies directly behind the open settings panel and covers the rest
    of the window, so that a click anywhere outside the panel closes it instead of reaching the
    control underneath. */
class SettingsPanelDismissLayer : public juce::Component
{
public:
    SettingsPanelDismissLayer();
    ~SettingsPanelDismissLayer() override;

    /** The panel the layer lies behind (not owned). */
    void setPanel (juce::Component* panelToSpare);
    void setOnDismiss (std::function<void()> action);

    /** False inside the visible panel, true everywhere else. */
    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;

    juce::Component* getPanel() const noexcept { return panel; }

private:
    juce::Component* panel = nullptr;
    std::function<void()> onDismiss;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsPanelDismissLayer)
};
