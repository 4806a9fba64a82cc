#include "editor/OrvanelAudioProcessorEditor.h"

namespace
{
    // The top bar, built from the right: BYP, +, B, A, >, then the display up to ">".
    constexpr int topBarY = 15;
    constexpr int topBarHeight = 34;
    constexpr int topBarButtonWidth = 34;
    constexpr int bypassButtonWidth = 50;
    constexpr int bypassRightInset = 98;
    constexpr int topBarStride = 46;          // a button and the gap after it
    constexpr int prevPresetX = 172;
    constexpr int presetDisplayX = prevPresetX + topBarButtonWidth;
    constexpr int veilTop = 64;

    // Raised panels and the settings panel's hit box.
    constexpr int infoPanelRightInset = 232;
    constexpr int advancedPanelGap = 208;     // from the advanced panel's left edge to the info panel's
    constexpr int settingsToggleWidth = 128;

    void toFrontIfVisible (juce::Component& c)
    {
        if (c.isVisible())
            c.toFront (false);
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto bypassX = w - bypassRightInset;
    const auto infoX = bypassX - topBarStride;
    const auto slotBX = infoX - topBarStride;
    const auto slotAX = slotBX - topBarButtonWidth;   // A and B touch: one joined pair
    const auto nextX = slotAX - topBarStride;
    const auto infoPanelX = w - infoPanelRightInset;
    const juce::Rectangle<int> topButton (0, topBarY, topBarButtonWidth, topBarHeight);

    if (backgroundLayer != nullptr)
        backgroundLayer->setBounds (0, 0, w, h);

    settingsPanel.getDismissLayer().setBounds (0, 0, w, h);
    prevPresetButton.setBounds (topButton.withX (prevPresetX));
    bypassButton.setBounds (bypassX, topBarY, bypassButtonWidth, topBarHeight);
    infoButton.setBounds (topButton.withX (infoX));
    slotBButton.setBounds (topButton.withX (slotBX));
    slotAButton.setBounds (topButton.withX (slotAX));
    nextPresetButton.setBounds (topButton.withX (nextX));
    presetDisplay.setBounds (presetDisplayX, topBarY, nextX - presetDisplayX, topBarHeight);

    infoPanel.setBounds (infoPanelX, 72, 224, 216);
    advancedPanel.setBounds (infoPanelX - advancedPanelGap, 164, 192, 192);
    settingsPanel.getToggle().setBounds (32, 0, settingsToggleWidth, 64);
    settingsPanel.setBounds (8, 72, 240, 288);

    bypassOverlay.setBounds (0, veilTop, w, juce::jmax (0, h - veilTop));

    for (auto& engine : engineControls)
        engine.layOut();

    globalControls.layOut();

    updateWidthControlState();
    refreshOverlayOrder();
}

//==============================================================================
void OrvanelAudioProcessorEditor::refreshOverlayOrder()
{
    if (hasModalDialog())
    {
        bypassOverlay.stopTimer();
        bypassOverlay.setAlpha (0.0f);
        bypassOverlay.setVisible (false);
    }

    if (backgroundLayer != nullptr)
        backgroundLayer->toBack();

    toFrontIfVisible (globalControls.getWidthCover());

    if (bypassOverlay.getParentComponent() == this)
        toFrontIfVisible (bypassOverlay);

    toFrontIfVisible (settingsPanel);
    toFrontIfVisible (infoPanel);
    toFrontIfVisible (advancedPanel);

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton,
                     &infoButton, &bypassButton })
        if (b->getParentComponent() == this)
            b->toFront (false);

    auto& settingsDismissLayer = settingsPanel.getDismissLayer();

    if (settingsPanel.isVisible())
    {
        settingsDismissLayer.setBounds (0, 0, getWidth(), getHeight());

        if (settingsDismissLayer.getParentComponent() == this)
            settingsDismissLayer.toFront (false);

        settingsPanel.toFront (false);
    }
    else
    {
        settingsDismissLayer.setVisible (false);
    }

    if (settingsPanel.getToggle().getParentComponent() == this)
        settingsPanel.getToggle().toFront (false);

    for (auto* flash : { &presetFlashOverlay, &clickFlash.getOverlay() })
        if (flash->getParentComponent() == this)
            flash->toFront (false);

    for (auto* callout : { presetCallout.getComponent(), menuCallout.getComponent() })
        if (auto* box = dynamic_cast<juce::CallOutBox*> (callout))
            if (box->isVisible() && box->isShowing())
                box->toFront (false);

    if (auto* top = topDialog.getComponent())
    {
        top->setBounds (0, 0, getWidth(), getHeight());
        top->toFront (true);
    }
}

void OrvanelAudioProcessorEditor::syncBypassOverlay()
{
    bypassOverlay.setFillColour (juce::Colours::black);
    bypassOverlay.setInterceptsMouseClicks (false, false);

    auto* bypass = processor.getParameterState().getRawParameterValue (ID::bypassOn);
    const auto on = bypass != nullptr && bypass->load() > 0.5f;
    bypassButton.setToggleState (on, juce::dontSendNotification);
    bypassShown = on;

    if (! hasModalDialog() && on)
        bypassOverlay.fadeIn (bypassVeilAlpha);
    else
        bypassOverlay.fadeOut();

    advancedPanel.updateAdvancedPanel();
    refreshOverlayOrder();
}

void OrvanelAudioProcessorEditor::updateWidthControlState()
{
    globalControls.updateWidthControlState (processor.isMonoLayout());
}
