/*
 * Places the window's children for its current size and keeps their stacking order. resized gives
 * the panels and overlays fixed bounds, lets the top bar, the engines and the global controls lay
 * themselves out, and then calls refreshOverlayOrder. refreshOverlayOrder raises children one
 * after another, so each later call lands in front. From back to front the order is: background,
 * width cover, bypass veil, panels, top bar, settings dismiss layer and toggle, flashes, call-outs
 * and the top dialog. syncBypassOverlay fades the veil and also ends in refreshOverlayOrder.
 */
#include "editor/OrvanelAudioProcessorEditor.h"

namespace
{
    // The raised panels and the settings panel's hit box; the top bar and the controls place
    // themselves.
    constexpr int infoPanelRightInset = 232;
    constexpr int advancedPanelGap = 208;     // from the advanced panel's left edge to the info panel's
    constexpr int settingsToggleWidth = 128;
    constexpr int veilTop = 64;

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
    // For example, at a width of 800 the info panel starts at x 568 and the advanced panel at 360.
    const auto infoPanelX = w - infoPanelRightInset;

    if (backgroundLayer != nullptr)
        backgroundLayer->setBounds (0, 0, w, h);

    settingsPanel.getDismissLayer().setBounds (0, 0, w, h);
    topBar.layOut (w);

    infoPanel.setBounds (infoPanelX, 72, 224, 216);
    advancedPanel.setBounds (infoPanelX - advancedPanelGap, 164, 192, 192);
    settingsPanel.getToggle().setBounds (32, 0, settingsToggleWidth, 64);
    settingsPanel.setBounds (8, 72, 240, 288);

    // The veil starts below the 64 px top bar. jmax keeps its height at 0 when the window is
    // shorter than that.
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
    // While a dialog is open, the veil is hidden at once with its fade timer stopped, instead of
    // fading out.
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

    topBar.bringToFront();

    auto& settingsDismissLayer = settingsPanel.getDismissLayer();

    // The dismiss layer is stretched over the whole window just beneath the panel, so a click
    // anywhere outside the panel reaches the layer.
    if (settingsPanel.isVisible())
    {
        settingsDismissLayer.setBounds (0, 0, getWidth(), getHeight());

        if (settingsDismissLayer.getParentComponent() == this)
            settingsDismissLayer.toFront (false);

        settingsPanel.toFront (false);
    }
    else
    {
        // A hidden panel also hides its dismiss layer, so the layer cannot swallow clicks.
        settingsDismissLayer.setVisible (false);
    }

    if (settingsPanel.getToggle().getParentComponent() == this)
        settingsPanel.getToggle().toFront (false);

    for (auto* flash : { &presets.getPresetFlash(), &clickFlash.getOverlay() })
        if (flash->getParentComponent() == this)
            flash->toFront (false);

    callouts.bringToFront();

    // The top dialog is resized to the window and raised with focus on every refresh, so it stays
    // above everything, call-outs included.
    if (auto* top = topDialog.getComponent())
    {
        top->setBounds (0, 0, getWidth(), getHeight());
        top->toFront (true);
    }
}

void OrvanelAudioProcessorEditor::syncBypassOverlay()
{
    bypassOverlay.setFillColour (juce::Colours::black);
    // The veil never takes clicks, so the controls beneath it keep working while bypass is shown.
    bypassOverlay.setInterceptsMouseClicks (false, false);

    const auto& bypass = processor.getParameterReferences().global.bypassOn;
    // A missing bypass parameter reads as off.
    const auto on = bypass.parameter() != nullptr && bypass.get();
    topBar.showBypass (on);
    bypassShown = on;

    // While a dialog is open, the veil fades out even when bypass is on.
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
