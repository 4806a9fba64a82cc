// How the processor's state reaches the window: the change broadcaster, the parameter listener
// (any thread) and its message-thread half.

#include "editor/OrvanelAudioProcessorEditor.h"

namespace
{
    constexpr float bypassVeilAlpha = 0.8f;
}

void OrvanelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != &processor || isClosing.load())
        return;

    // Both switches live in the processor's state, which a host restore replaces.
    updateLockButton();
    updateShortcutsButton();

    const auto counter = processor.getStateChangeCounter();
    if (counter == lastStateChangeCount)
        return;

    lastStateChangeCount = counter;
    updatePresetNameDisplay();
    refreshOverlayOrder();
    repaint();
}

void OrvanelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Any thread: record and hand over, nothing visible here.
    if (isClosing.load())
        return;

    if (parameterID == "bypassOn")
    {
        pendingBypassValue.store (newValue > 0.5f);
        pendingBypassUpdate.store (true);
        triggerAsyncUpdate();
        return;
    }

    static const char* const idsShownByTheWindow[] = { "timeOne", "timeTwo", "waveformOne", "waveformTwo",
                                                        "vintage", "safeLimiterMode" };
    for (const auto* id : idsShownByTheWindow)
    {
        if (parameterID == id)
        {
            triggerAsyncUpdate();
            return;
        }
    }
}

void OrvanelAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing.load())
        return;

    auto& state = processor.getParameterState();
    const auto exists = [&state] (const char* id) { return state.getParameter (id) != nullptr; };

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

    if (exists ("timeOne"))
        timeOneButton.setButtonText (rawParameterValue ("timeOne") > 0.5f ? "BPM" : "Hz");
    if (exists ("timeTwo"))
        timeTwoButton.setButtonText (rawParameterValue ("timeTwo") > 0.5f ? "BPM" : "Hz");

    rebuildRateAttachment (0);
    rebuildRateAttachment (1);

    if (exists ("waveformOne"))
        setWaveformIcon (waveformOneButton, rawParameterValue ("waveformOne"));
    if (exists ("waveformTwo"))
        setWaveformIcon (waveformTwoButton, rawParameterValue ("waveformTwo"));

    if (exists ("vintage"))
        updateVintageButton (rawParameterValue ("vintage") > 0.5f ? 1 : 0);
    if (exists ("safeLimiterMode"))
        updateLimiterModeButton ((int) rawParameterValue ("safeLimiterMode"));

    updateWidthControlState();
    refreshOverlayOrder();
}
