/*
 * Defines many of the editor's entry points, grouped by feature: input handling, the processor
 * listeners, button styling, rate attachments, the preset display, call-outs and the dialog stack,
 * waveform icons and the settings panel's helper components. Bypass changes may come from any
 * thread; they are recorded in two atomics and handed to the message thread with
 * triggerAsyncUpdate. handleAsyncUpdate applies them through syncBypassOverlay and then refreshes
 * the width cover and the overlay order. Every bar button restyle goes through
 * setBarButtonColours.
 */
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

// Returning false lets every key press pass on to the parent components.
bool OrvanelAudioProcessorEditor::keyPressed (const juce::KeyPress&) { return false; }

void OrvanelAudioProcessorEditor::handleCommandMessage (int) {}

void OrvanelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only messages from this editor's own processor are handled, and none once closing has begun.
    if (source != &processor || isClosing)
        return;

    // Comparing with the last counter seen means repeated broadcasts without a state change do no
    // work.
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
    // Only the bypass parameter is handled. This may run on any thread, so it only stores atomics
    // and schedules the message-thread update.
    if (isClosing || parameterID != "bypassOn")
        return;

    // Above 0.5 counts as on. For example, 0.6 is on and exactly 0.5 is off.
    pendingBypassValue = newValue > 0.5f;
    pendingBypassUpdate = true;
    triggerAsyncUpdate();
}

void OrvanelAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing)
        return;

    // exchange clears the flag, so several quick changes are handled once. syncBypassOverlay then
    // reads the parameter itself rather than pendingBypassValue.
    if (pendingBypassUpdate.exchange (false) && pendingBypassValue != bypassShown)
        syncBypassOverlay();

    updateWidthControlState();
    refreshOverlayOrder();
}

bool OrvanelAudioProcessorEditor::isTextEditorFocused() const
{
    // Walks from the focused component up through its parents, so focus anywhere inside a
    // TextEditor counts.
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

// Turns off the hover outline and repaints right away, so the new colours show without waiting for
// another change.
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
    // dontSendNotification changes the toggle state without calling the button's listeners.
    vintageButton.setToggleState (on == 1, juce::dontSendNotification);
}

void OrvanelAudioProcessorEditor::updateLimiterModeButton (int mode)
{
    static const char* const texts[] { "OFF", "SAFE", "AGGRO" };
    const juce::Colour fills[] { juce::Colour (0xFF2D2D2D), juce::Colour (0xFF64C6B1), juce::Colours::white };
    const juce::Colour textColours[] { juce::Colours::white, juce::Colours::white, juce::Colour (0xFF64C6B1) };
    const juce::Colour hovers[] { juce::Colour (0xFF4C4C4C), juce::Colour (0xFF81D4C3), juce::Colour (0xFFA7E3D7) };
    // The clamped mode indexes all four tables. A negative mode shows OFF, and any mode above 2
    // shows AGGRO; for example, 5 shows AGGRO.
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
    // An engine of 0 or below maps to the first rate knob, and any other value to the second.
    const auto e = engine <= 0 ? 0 : 1;

    // An attachment is created only when none exists, so repeated calls keep the existing one.
    if (rateSliderAttachment[(size_t) e] == nullptr)
        rateSliderAttachment[(size_t) e] = std::make_unique<SliderAttachment> (
            processor.getParameterState(), e == 0 ? "rateOne" : "rateTwo", e == 0 ? rateOneSlider : rateTwoSlider);
}

void OrvanelAudioProcessorEditor::runKnobFormatterSetup() {}

void OrvanelAudioProcessorEditor::installKnobHeldActions() {}

void OrvanelAudioProcessorEditor::TimeButtonHandler::operator()() const {}

//==============================================================================
// Preset browser

void OrvanelAudioProcessorEditor::togglePresetBrowser() {}

void OrvanelAudioProcessorEditor::openPresetBrowser() {}

// Menus stay blocked for 220 ms after blockMenuReopen. For example, a block at counter 10 000
// lasts until 10 220.
bool OrvanelAudioProcessorEditor::isMenuReopenBlocked() const { return juce::Time::getMillisecondCounter() < reopenBlockedUntilMs; }

void OrvanelAudioProcessorEditor::blockMenuReopen() { reopenBlockedUntilMs = juce::Time::getMillisecondCounter() + 220; }

//==============================================================================
// Preset actions

void OrvanelAudioProcessorEditor::loadPresetById (const juce::String&) {}

juce::String OrvanelAudioProcessorEditor::findFallbackPresetId() { return PresetListOrdering::defaultPresetId; }

void OrvanelAudioProcessorEditor::updatePresetNameDisplay()
{
    auto path = processor.getSlotPresetPath (processor.getActiveSlot()).trim();
    juce::String category, name;

    // An empty path shows the default id. A path that splitPresetCategory cannot split is shown
    // whole.
    if (! splitPresetCategory (path.isEmpty() ? PresetListOrdering::defaultPresetId : path, category, name))
        name = path;

    if (processor.isSlotModified (processor.getActiveSlot()))
        name << " *";

    // A modified slot gets " *" after the name, and the text is padded with one space on each
    // side.
    presetDisplay.setButtonText (" " + name + " ");
}

void OrvanelAudioProcessorEditor::showSavePresetDialog() {}

void OrvanelAudioProcessorEditor::trySavePreset (int, const juce::String&) {}

void OrvanelAudioProcessorEditor::savePresetAs (const juce::String&) {}

void OrvanelAudioProcessorEditor::confirmDeletePreset() {}

void OrvanelAudioProcessorEditor::deletePreset (int) {}

//==============================================================================
// Call-outs and the dialog stack

void OrvanelAudioProcessorEditor::dismissCallout()
{
    // dynamic_cast on the SafePointer's target gives null once the box has been deleted. The
    // pointer is cleared either way.
    if (auto* box = dynamic_cast<juce::CallOutBox*> (menuCallout.getComponent()))
        box->dismiss();

    menuCallout = nullptr;
}

void OrvanelAudioProcessorEditor::closePresetBrowser()
{
    if (auto* box = dynamic_cast<juce::CallOutBox*> (presetCallout.getComponent()))
        box->dismiss();

    presetCallout = nullptr;
}

void OrvanelAudioProcessorEditor::releaseMenuHoverLock() {}

void OrvanelAudioProcessorEditor::resetNavButtonHover() {}

void OrvanelAudioProcessorEditor::componentVisibilityChanged (juce::Component&) {}

// Clears whichever call-out pointer refers to the component being deleted.
void OrvanelAudioProcessorEditor::componentBeingDeleted (juce::Component& c)
{
    if (presetCallout.getComponent() == &c) presetCallout = nullptr;
    if (menuCallout.getComponent() == &c) menuCallout = nullptr;
}

juce::Component* OrvanelAudioProcessorEditor::pushModalDialog (std::unique_ptr<juce::Component> host)
{
    if (host == nullptr)
        return nullptr;

    auto* raw = host.get();
    dialogStack.push_back (std::move (host));
    addAndMakeVisible (raw);
    raw->setBounds (getLocalBounds());
    topDialog = raw;
    ++dialogCount;
    syncBypassOverlay();

    // Keyboard focus is taken only when the host is actually on screen.
    if (raw->isShowing())
        raw->grabKeyboardFocus();

    return raw;
}

void OrvanelAudioProcessorEditor::popModalDialog (juce::Component* host)
{
    // A null host matches no entry.
    auto it = std::find_if (dialogStack.begin(), dialogStack.end(), [host] (auto& h) { return host != nullptr && h.get() == host; });

    if (it == dialogStack.end())
        return;

    if (auto* embedded = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host))
        embedded->setOnResult (nullptr);

    removeChildComponent (host);
    dialogStack.erase (it);
    // The count never drops below 0.
    dialogCount = juce::jmax (0, dialogCount.load() - 1);
    // The newest remaining host becomes the top dialog.
    topDialog = dialogStack.empty() ? nullptr : dialogStack.back().get();
    syncBypassOverlay();
}

juce::CallOutBox* OrvanelAudioProcessorEditor::launchMenuCallout (std::unique_ptr<juce::Component>, juce::Component&, bool)
{
    return nullptr;
}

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
    // Both icons follow the current raw values of their waveform parameters.
    setWaveformIcon (waveformOneButton, rawParameterValue ("waveformOne"));
    setWaveformIcon (waveformTwoButton, rawParameterValue ("waveformTwo"));
}

//==============================================================================
// Settings panel

void OrvanelAudioProcessorEditor::toggleSettingsPanel() {}

void OrvanelAudioProcessorEditor::updateShortcutsButton()
{
    const auto on = processor.areUiShortcutsEnabled();
    // Colours and toggle state follow the processor's shortcuts flag. The toggle is set without
    // notification, so this never triggers a click.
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
    // The layer takes clicks itself but not for children, and clicking it never takes keyboard
    // focus.
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
}

SettingsPanelDismissLayer::~SettingsPanelDismissLayer() = default;

void SettingsPanelDismissLayer::setPanel (juce::Component* panelToSpare) { panel = panelToSpare; }

void SettingsPanelDismissLayer::setOnDismiss (std::function<void()> action) { onDismiss = std::move (action); }

bool SettingsPanelDismissLayer::hitTest (int x, int y)
{
    // Returning false inside the visible panel lets clicks there fall through to the panel. The
    // panel's bounds are in its parent's coordinates, so they match the layer's own only while the
    // layer sits at the parent's origin.
    return ! (panel != nullptr && panel->isVisible() && panel->getBounds().contains (x, y));
}

void SettingsPanelDismissLayer::mouseDown (const juce::MouseEvent&)
{
    // An empty action makes the click do nothing.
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
