#include "editor/OrvanelAudioProcessorEditor.h"

// Interim definitions of the window's entry points whose behaviour is still to be built: the
// controls and shortcuts, the rate knobs, the call-outs and dialogs, the preset browser and
// actions, the A/B and waveform menus and the settings panel. Each one does nothing visible, or
// the plainest correct thing, so that the window builds, opens and closes; none of them
// pretends that its feature works. An entry is removed from here when its real definition
// lands in its own file.

//==============================================================================
// Controls and shortcuts

void OrvanelAudioProcessorEditor::buttonClicked (juce::Button*) {}

bool OrvanelAudioProcessorEditor::keyPressed (const juce::KeyPress&) { return false; }

void OrvanelAudioProcessorEditor::handleCommandMessage (int) {}

void OrvanelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor || isClosing)
        return;

    if (processor.getStateChangeCounter() != lastStateChangeCount)
    {
        lastStateChangeCount = processor.getStateChangeCounter();
        updatePresetNameDisplay();
        refreshOverlayOrder();
        repaint();
    }
}

void OrvanelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (isClosing || parameterID != "bypassOn")
        return;

    pendingBypassValue = newValue > 0.5f;
    pendingBypassUpdate = true;
    triggerAsyncUpdate();
}

void OrvanelAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing)
        return;

    if (pendingBypassUpdate.exchange (false) && pendingBypassValue != bypassShown)
        syncBypassOverlay();

    updateWidthControlState();
    refreshOverlayOrder();
}

bool OrvanelAudioProcessorEditor::isTextEditorFocused() const
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

void OrvanelAudioProcessorEditor::setBarButtonColours (BarButton& button, juce::Colour fill, juce::Colour text,
                                                       juce::Colour hoverFill)
{
    button.setCustomColours (fill, text);
    button.setCustomHoverColour (hoverFill);
    button.setHoverOutline (false);
    button.repaint();
}

void OrvanelAudioProcessorEditor::updateLockButton() {}

void OrvanelAudioProcessorEditor::updateVintageButton (int on)
{
    const auto c = tealToggleColours (juce::jlimit (0, 1, on) == 1);
    vintageButton.setSelected (true);
    vintageButton.setButtonText ("VINTAGE");
    setBarButtonColours (vintageButton, c.fill, c.text, c.hover);
    vintageButton.setToggleState (on == 1, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateLimiterModeButton (int mode)
{
    static const char* const texts[] { "OFF", "SAFE", "AGGRO" };
    const juce::Colour fills[] { juce::Colour (0xFF2D2D2D), juce::Colour (0xFF64C6B1), juce::Colours::white };
    const juce::Colour textColours[] { juce::Colours::white, juce::Colours::white, juce::Colour (0xFF64C6B1) };
    const juce::Colour hovers[] { juce::Colour (0xFF4C4C4C), juce::Colour (0xFF81D4C3), juce::Colour (0xFFA7E3D7) };
    const auto m = juce::jlimit (0, 2, mode);
    limiterModeButton.setSelected (true);
    limiterModeButton.setButtonText (texts[m]);
    setBarButtonColours (limiterModeButton, fills[m], textColours[m], hovers[m]);
}

void OrvanelAudioProcessorEditor::setEngineModeButton (BarButton& button, const juce::String& prefix, int)
{
    button.setSelected (true);
    button.setButtonText (prefix + " OFF");
    setBarButtonColours (button, juce::Colour (0xFF2D2D2D), juce::Colour (0xFF6D6E71), juce::Colour (0x262D2D2D));
    button.setToggleState (false, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateFilterModeButton()
{
    filterModeButton.setSelected (true);
    filterModeButton.setButtonText ("SV TPT");
    setBarButtonColours (filterModeButton, juce::Colour (0xFFEA7993), juce::Colour (0xFF2D2D2D), juce::Colour (0xFFE88AA1));
    filterModeButton.setToggleState (true, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateAdvancedPanel()
{
    advancedPanel.setVisible (advancedPanelRequested);
    refreshOverlayOrder();
}

void OrvanelAudioProcessorEditor::toggleInfoPanel() {}

void OrvanelAudioProcessorEditor::stepPreset (int) {}

void OrvanelAudioProcessorEditor::cycleWaveform (const juce::String&) {}

//==============================================================================
// Rate knobs and knob texts

void OrvanelAudioProcessorEditor::rebuildRateAttachment (int engine)
{
    const auto e = engine <= 0 ? 0 : 1;

    if (rateSliderAttachment[(size_t) e] == nullptr)
        rateSliderAttachment[(size_t) e] = std::make_unique<SliderAttachment> (
            processor.getParameterState(), e == 0 ? "rateOne" : "rateTwo", e == 0 ? rateOneSlider : rateTwoSlider);
}

void OrvanelAudioProcessorEditor::runKnobFormatterSetup() {}

void OrvanelAudioProcessorEditor::installKnobHeldActions() {}

void OrvanelAudioProcessorEditor::TimeButtonHandler::operator()() const {}
