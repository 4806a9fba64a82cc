#include "editor/OrvanelAudioProcessorEditor.h"

namespace
{
    // The top bar and the veil below it.
    constexpr int topBarY = 15;
    constexpr int topBarHeight = 34;
    constexpr int veilTop = 64;

    // Engine sliders: one row per control, 224 x 48.
    constexpr int sliderRows[] { 203, 251, 299, 427, 475, 523 };
    constexpr int engineOneSliderX = 96;
    constexpr int engineTwoSliderX = 544;
    constexpr int engineSliderWidth = 224;
    constexpr int engineSliderHeight = 48;

    // Captions sit 7 px above their slider row, beside it; engine Two's mirror engine One's
    // about the sliders' own axis, so both keep the same gap to their sliders.
    constexpr int captionRaise = 7;
    constexpr int engineOneCaptionX = 16;
    constexpr int sliderCaptionWidth = 80;
    constexpr int captionToSliderGap = engineOneSliderX - (engineOneCaptionX + sliderCaptionWidth);
    constexpr int engineTwoCaptionX = engineTwoSliderX + engineSliderWidth + captionToSliderGap;

    const juce::Colour letterColour { 0xFF1D4E89 };
    const juce::Colour dimmedLetterColour { 0xFF6A9BD1 };
    constexpr float dimmedLetterAlpha = 0.7f;
    constexpr float widthCoverAlpha = 0.38f;
    constexpr float bypassVeilAlpha = 0.8f;

    juce::Rectangle<int> centredCaption (juce::Rectangle<int> knob, int width, int y, int height)
    {
        return { knob.getX() + (int) ((knob.getWidth() - width) * 0.5), y, width, height };
    }

    juce::Rectangle<int> sliderCaption (juce::Rectangle<int> slider, int x)
    {
        return { x, slider.getY() - captionRaise + (slider.getHeight() - engineSliderHeight) / 2,
                 sliderCaptionWidth, engineSliderHeight };
    }

    void toFrontIfVisible (juce::Component& c)
    {
        if (c.isVisible())
            c.toFront (false);
    }
}

//==============================================================================
void OrvanelAudioProcessorEditor::resized()
{
    const auto w = getWidth(), h = getHeight();

    if (backgroundLayer != nullptr)
        backgroundLayer->setBounds (0, 0, w, h);

    settingsDismissLayer.setBounds (0, 0, w, h);

    // Top bar, built from the right: BYP, +, B, A, >, then the display up to ">".
    prevPresetButton.setBounds (172, topBarY, 34, topBarHeight);
    bypassButton.setBounds (w - 98, topBarY, 50, topBarHeight);
    infoButton.setBounds (bypassButton.getX() - 46, topBarY, 34, topBarHeight);
    slotBButton.setBounds (infoButton.getX() - 46, topBarY, 34, topBarHeight);
    slotAButton.setBounds (slotBButton.getX() - 34, topBarY, 34, topBarHeight);
    nextPresetButton.setBounds (slotAButton.getX() - 46, topBarY, 34, topBarHeight);
    presetDisplay.setBounds (206, topBarY, nextPresetButton.getX() - 206, topBarHeight);

    // Panels and their contents.
    infoPanel.setBounds (w - 232, 72, 224, 216);
    advancedPanel.setBounds (infoPanel.getX() - 208, 164, 192, 192);
    lockButton.setBounds (48, 20, 128, 32);
    randomiseButton.setBounds (48, 60, 128, 32);
    vintageButton.setBounds (48, 100, 128, 32);
    limiterModeButton.setBounds (48, 140, 128, 32);
    versionLabel.setBounds (16, 184, 192, 16);
    engineOneModeButton.setBounds (32, 24, 128, 32);
    engineTwoModeButton.setBounds (32, 64, 128, 32);
    filterModeButton.setBounds (32, 104, 128, 32);
    settingsToggle.setBounds (32, 0, 128, 64);
    settingsPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    // Engine buttons.
    powerOneButton.setBounds (48, 128, 32, 32);
    phaseOneButton.setBounds (256, 128, 32, 32);
    timeOneButton.setBounds (112, 360, 48, 48);
    waveformOneButton.setBounds (176, 360, 48, 48);
    voskOneButton.setBounds (240, 360, 48, 48);
    powerTwoButton.setBounds (560, 128, 32, 32);
    phaseTwoButton.setBounds (768, 128, 32, 32);
    timeTwoButton.setBounds (560, 360, 48, 48);
    waveformTwoButton.setBounds (624, 360, 48, 48);
    voskTwoButton.setBounds (688, 360, 48, 48);

    // Engine sliders and their captions, one row each.
    InteractiveSlider* const engineOneRows[] { &rateOneSlider, &depthOneSlider, &detuneOneSlider,
                                               &weaveOneSlider, &spaceOneSlider, &swirlOneSlider };
    InteractiveSlider* const engineTwoRows[] { &rateTwoSlider, &depthTwoSlider, &detuneTwoSlider,
                                               &weaveTwoSlider, &spaceTwoSlider, &swirlTwoSlider };
    juce::Label* const engineOneCaptions[] { &rateOneCaption, &depthOneCaption, &detuneOneCaption,
                                             &weaveOneCaption, &spaceOneCaption, &swirlOneCaption };
    juce::Label* const engineTwoCaptions[] { &rateTwoCaption, &depthTwoCaption, &detuneTwoCaption,
                                             &weaveTwoCaption, &spaceTwoCaption, &swirlTwoCaption };

    for (size_t row = 0; row < std::size (sliderRows); ++row)
    {
        engineOneRows[row]->setBounds (engineOneSliderX, sliderRows[row], engineSliderWidth, engineSliderHeight);
        engineTwoRows[row]->setBounds (engineTwoSliderX, sliderRows[row], engineSliderWidth, engineSliderHeight);
        engineOneCaptions[row]->setBounds (sliderCaption (engineOneRows[row]->getBounds(), engineOneCaptionX));
        engineTwoCaptions[row]->setBounds (sliderCaption (engineTwoRows[row]->getBounds(), engineTwoCaptionX));
    }

    // The two vertical sliders and the cover that dims the width slider.
    satSlider.setBounds (360, 96, 48, 168);
    widthSlider.setBounds (440, 96, 48, 168);
    widthCoverOverlay.setBounds (widthSlider.getBounds());
    widthCoverOverlay.setCornerRadius ((float) widthSlider.getWidth() / 2.0f);

    if (widthCoverOverlay.isVisible())
        widthCoverOverlay.toFront (false);

    // Knobs.
    panOneSlider.setBounds (96, 112, 64, 64);
    levelOneSlider.setBounds (176, 112, 64, 64);
    panTwoSlider.setBounds (608, 112, 64, 64);
    levelTwoSlider.setBounds (688, 112, 64, 64);
    levelSlider.setBounds (352, 288, 64, 64);
    mixSlider.setBounds (432, 288, 64, 64);
    depthSlider.setBounds (352, 400, 64, 64);
    tiltSlider.setBounds (432, 400, 64, 64);
    hpfSlider.setBounds (352, 512, 64, 64);
    lpfSlider.setBounds (432, 512, 64, 64);

    const std::pair<juce::Label*, InteractiveSlider*> smallKnobCaptions[] {
        { &panOneCaption, &panOneSlider }, { &levelOneCaption, &levelOneSlider },
        { &panTwoCaption, &panTwoSlider }, { &levelTwoCaption, &levelTwoSlider } };

    for (auto& [caption, knob] : smallKnobCaptions)
        caption->setBounds (centredCaption (knob->getBounds(), 64, 180, 24));

    levelCaption.setBounds (centredCaption (levelSlider.getBounds(), 80, 363, 24));
    mixCaption.setBounds (centredCaption (mixSlider.getBounds(), 80, 363, 24));
    depthCaption.setBounds (centredCaption (depthSlider.getBounds(), 80, 475, 24));
    tiltCaption.setBounds (centredCaption (tiltSlider.getBounds(), 80, 475, 24));

    // "S" and "W" overlap the bottoms of their sliders and are drawn over them.
    satCaption.setBounds (centredCaption (satSlider.getBounds(), 80, 248, 24));
    widthCaption.setBounds (centredCaption (widthSlider.getBounds(), 80, 248, 24));

    for (auto* letter : { &satCaption, &widthCaption })
    {
        letter->setColour (juce::Label::textColourId, letterColour);
        letter->toFront (false);
    }

    bypassOverlay.setBounds (0, veilTop, w, juce::jmax (0, h - veilTop));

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

    toFrontIfVisible (widthCoverOverlay);

    if (bypassOverlay.getParentComponent() == this)
        toFrontIfVisible (bypassOverlay);

    toFrontIfVisible (settingsPanel);
    toFrontIfVisible (infoPanel);
    toFrontIfVisible (advancedPanel);

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton,
                     &infoButton, &bypassButton })
        if (b->getParentComponent() == this)
            b->toFront (false);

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

    if (settingsToggle.getParentComponent() == this)
        settingsToggle.toFront (false);

    for (auto* flash : { &presetFlashOverlay, &clickFlashOverlay })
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

    auto* bypass = processor.getParameterState().getRawParameterValue ("bypassOn");
    const auto on = bypass != nullptr && bypass->load() > 0.5f;
    bypassButton.setToggleState (on, juce::dontSendNotification);
    bypassShown = on;

    if (! hasModalDialog() && on)
        bypassOverlay.fadeIn (bypassVeilAlpha);
    else
        bypassOverlay.fadeOut();

    advancedPanel.setVisible (advancedPanelRequested);
    refreshOverlayOrder();
}

void OrvanelAudioProcessorEditor::updateWidthControlState()
{
    const auto mono = processor.isMonoLayout();
    const auto entering = mono && ! widthDimmed;

    // Closing the inline editor resets the caption's look, so it goes before the caption is
    // dimmed.
    if (entering)
        widthSlider.closeInlineEditor();

    widthSlider.setEnabled (! mono);
    widthSlider.setInterceptsMouseClicks (! mono, false);
    widthSlider.drawValueInside = false;
    widthSlider.setAlpha (1.0f);

    widthCaption.setAlpha (mono ? dimmedLetterAlpha : 1.0f);
    widthCaption.setText ("W", juce::dontSendNotification);
    widthCaption.setColour (juce::Label::textColourId, mono ? dimmedLetterColour : letterColour);

    if (mono != widthDimmed)
    {
        widthDimmed = mono;

        if (mono)
            widthCoverOverlay.fadeIn (widthCoverAlpha);
        else
            widthCoverOverlay.fadeOut();
    }

    toFrontIfVisible (widthCoverOverlay);
}
