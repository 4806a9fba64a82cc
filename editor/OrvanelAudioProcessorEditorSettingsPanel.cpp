// The settings panel: shown and hidden by the hit box over the window's top-left corner, closed
// by any click outside it, holding the two links and the shortcuts switch.

#include "editor/OrvanelAudioProcessorEditor.h"

namespace
{
constexpr int settingsPanelFadeMs = 250;
}

void OrvanelAudioProcessorEditor::toggleSettingsPanel()
{
    if (isClosing)
        return;

    if (! settingsPanel.isVisible())
    {
        settingsDismissLayer.setBounds (0, 0, getWidth(), getHeight());
        settingsDismissLayer.setVisible (true);
        settingsPanel.toFront (false);

        // The animator makes the panel visible from alpha 0; it would skip a panel that is
        // already visible at full alpha, so the panel is not made visible here first.
        animator.fadeIn (&settingsPanel, settingsPanelFadeMs);
    }
    else
    {
        // A picture of the panel fades; the panel itself goes at once, so a second click on
        // the hit box during the fade-in closes it without waiting.
        if (settingsPanel.isShowing())
            animator.fadeOut (&settingsPanel, settingsPanelFadeMs);

        settingsPanel.setVisible (false);
        settingsDismissLayer.setVisible (false);
    }

    refreshOverlayOrder();
}

void OrvanelAudioProcessorEditor::updateShortcutsButton()
{
    const auto on = processor.areUiShortcutsEnabled();
    const auto c = pinkToggleColours (on);
    shortcutsButton.setCustomColours (c.fill, c.text);
    shortcutsButton.setCustomHoverColour (c.hover);
    shortcutsButton.setHoverOutline (false);
    shortcutsButton.setToggleState (on, juce::dontSendNotification);
    shortcutsButton.repaint();
}
