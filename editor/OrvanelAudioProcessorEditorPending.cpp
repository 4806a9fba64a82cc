#include "editor/OrvanelAudioProcessorEditor.h"

// Interim definitions of the window's entry points whose behaviour is still to be built: the
// controls and shortcuts, the rate knobs, the call-outs and dialogs, the preset browser and
// actions, the A/B and waveform menus and the settings panel. Each one does nothing visible, or
// the plainest correct thing, so that the window builds, opens and closes; none of them
// pretends that its feature works. An entry is removed from here when its real definition
// lands in its own file.

//==============================================================================
// A/B state menu and state clipboard

void OrvanelAudioProcessorEditor::openStateMenu (int, juce::Component&) {}

bool OrvanelAudioProcessorEditor::copyStateToClipboard (int) { return false; }

bool OrvanelAudioProcessorEditor::pasteStateFromClipboard (int) { return false; }

void OrvanelAudioProcessorEditor::showSlotToast (int) {}

void OrvanelAudioProcessorEditor::refreshAfterSlotCopy()
{
    updatePresetNameDisplay();
    repaint();
}

//==============================================================================
// Waveform menu

void OrvanelAudioProcessorEditor::openWaveformMenu (juce::Button&, const juce::String&) {}

void OrvanelAudioProcessorEditor::setWaveformParameter (const juce::String&, int) {}

void OrvanelAudioProcessorEditor::refreshWaveformIcons()
{
    setWaveformIcon (waveformOneButton, rawParameterValue ("waveformOne"));
    setWaveformIcon (waveformTwoButton, rawParameterValue ("waveformTwo"));
}

//==============================================================================
// Settings panel

void OrvanelAudioProcessorEditor::toggleSettingsPanel() {}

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

SettingsPanelDismissLayer::SettingsPanelDismissLayer()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

SettingsPanelDismissLayer::~SettingsPanelDismissLayer() = default;

void SettingsPanelDismissLayer::setPanel (juce::Component* panelToSpare) { panel = panelToSpare; }

void SettingsPanelDismissLayer::setOnDismiss (std::function<void()> action) { onDismiss = std::move (action); }

bool SettingsPanelDismissLayer::hitTest (int x, int y)
{
    return ! (panel != nullptr && panel->isVisible() && panel->getBounds().contains (x, y));
}

void SettingsPanelDismissLayer::mouseDown (const juce::MouseEvent&)
{
    if (onDismiss)
        onDismiss();
}

SettingsPanelToggleButton::SettingsPanelToggleButton (const juce::String& name) : juce::TextButton (name) {}

SettingsPanelToggleButton::~SettingsPanelToggleButton() { TovUiTicker::getInstance().removeClient (this); }

void SettingsPanelToggleButton::mouseEnter (const juce::MouseEvent& e) { juce::TextButton::mouseEnter (e); }

void SettingsPanelToggleButton::mouseExit (const juce::MouseEvent& e) { juce::TextButton::mouseExit (e); }

void SettingsPanelToggleButton::mouseDown (const juce::MouseEvent& e) { juce::TextButton::mouseDown (e); }

void SettingsPanelToggleButton::mouseUp (const juce::MouseEvent& e) { juce::TextButton::mouseUp (e); }

void SettingsPanelToggleButton::tick() {}
