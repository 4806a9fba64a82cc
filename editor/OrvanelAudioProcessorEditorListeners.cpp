// How the processor's state reaches the window: the change broadcaster, the parameter listener
// (any thread) and its message-thread half.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "parameters/ParameterIds.h"

#include <algorithm>

void OrvanelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor || isClosing.load())
        return;

    // A new bus layout arrives as a change message too: the W cover follows it at once.
    if (globalControls.isWidthDimmed() != processor.isMonoLayout())
    {
        updateWidthControlState();
        refreshOverlayOrder();
    }

    // The live slot and both switches live in the processor's state, which a host restore
    // replaces; a slot switch from anywhere but "A" or "B" arrives here too.
    topBar.showActiveSlot();
    infoPanel.updateLockButton();
    settingsPanel.updateShortcutsButton();

    const auto counter = processor.getStateChangeCounter();
    if (counter == lastStateChangeCount)
        return;

    lastStateChangeCount = counter;
    presets.updatePresetNameDisplay();
    refreshOverlayOrder();
    repaint();
}

void OrvanelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Any thread: record and hand over, nothing visible here.
    if (isClosing.load())
        return;

    if (parameterID == ID::bypassOn)
    {
        pendingBypassValue.store (newValue > 0.5f);
        pendingBypassUpdate.store (true);
        triggerAsyncUpdate();
        return;
    }

    const auto shownByAnEngine = std::any_of (engineControls.begin(), engineControls.end(),
                                              [&parameterID] (const EngineControls& engine)
                                              { return engine.showsParameter (parameterID); });

    if (shownByAnEngine || parameterID == ID::vintage || parameterID == ID::safeLimiterMode)
        triggerAsyncUpdate();
}

void OrvanelAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing.load())
        return;

    // Quick changes in a row arrive here once: only the last value counts.
    if (pendingBypassUpdate.exchange (false))
    {
        const auto on = pendingBypassValue.load();
        if (on != bypassShown)
        {
            bypassShown = on;

            if (on)
            {
                bypassOverlay.toFront (false);
                bypassOverlay.fadeIn (bypassVeilAlpha);
                if (infoPanel.isVisible())
                    infoPanel.toFront (true);
                if (settingsPanel.isVisible())
                    settingsPanel.toFront (false);
            }
            else
            {
                bypassOverlay.fadeOut();
            }

            if (auto* dialog = getTopModalDialog())
                dialog->toFront (true);
        }
    }

    for (auto& engine : engineControls)
        engine.showTimeSwitch();

    for (auto& engine : engineControls)
        engine.rebuildRateAttachment();

    for (auto& engine : engineControls)
        engine.showWaveform();

    infoPanel.showParameters();

    updateWidthControlState();
    refreshOverlayOrder();
}
