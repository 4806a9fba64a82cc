/*
 * Claims every click except those on its visible panel, and reports each claimed press through
 * onDismiss.
 */
#include "editor/SettingsPanelDismissLayer.h"

SettingsPanelDismissLayer::SettingsPanelDismissLayer()
{
    setOpaque (false);
    // Clicks are taken by the layer itself, not its children, and it takes no keyboard focus, so
    // focus stays where it was.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

SettingsPanelDismissLayer::~SettingsPanelDismissLayer() = default;

void SettingsPanelDismissLayer::setPanel (juce::Component* panelToSpare)
{
    panel = panelToSpare;
}

void SettingsPanelDismissLayer::setOnDismiss (std::function<void()> action)
{
    onDismiss = std::move (action);
}

bool SettingsPanelDismissLayer::hitTest (int x, int y)
{
    // With no panel set, or the panel hidden, nothing is spared and the whole layer claims clicks.
    if (panel != nullptr && panel->isVisible() && panel->getBounds().contains (x, y))
        return false;

    return true;
}

void SettingsPanelDismissLayer::mouseDown (const juce::MouseEvent&)
{
    if (onDismiss)
        onDismiss();
}
