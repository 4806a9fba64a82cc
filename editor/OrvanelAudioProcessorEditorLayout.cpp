#include "editor/OrvanelAudioProcessorEditor.h"

#include <array>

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

    // Raised panels (in the window) and their buttons (in the panels).
    constexpr int panelButtonWidth = 128;
    constexpr int panelButtonHeight = 32;
    constexpr int infoPanelRightInset = 232;
    constexpr int advancedPanelGap = 208;     // from the advanced panel's left edge to the info panel's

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

    // Engine buttons and knobs.
    constexpr int smallButtonSize = 32;
    constexpr int bigButtonSize = 48;
    constexpr int engineButtonRowY = 128;
    constexpr int engineBigButtonRowY = 360;
    constexpr int knobSize = 64;
    constexpr int engineKnobRowY = 112;
    constexpr int engineKnobCaptionY = 180;
    constexpr int engineKnobCaptionWidth = 64;
    constexpr int captionHeight = 24;

    /** Where one engine's controls stand, left edges in the window. */
    struct EngineColumns { int power, phase, time, waveform, vosk, sliders, captions, pan, level; };
    constexpr EngineColumns engineColumns[ID::numEngines] {
        { 48, 256, 112, 176, 240, engineOneSliderX, engineOneCaptionX, 96, 176 },
        { 560, 768, 560, 624, 688, engineTwoSliderX, engineTwoCaptionX, 608, 688 },
    };

    // The centre section: two vertical sliders, then three rows of knob pairs.
    constexpr int verticalSliderY = 96;
    constexpr int verticalSliderWidth = 48;
    constexpr int verticalSliderHeight = 168;
    constexpr int satX = 360;
    constexpr int widthX = 440;
    constexpr int letterCaptionY = 248;        // "S" and "W" overlap the bottoms of their sliders
    constexpr int centreLeftKnobX = 352;
    constexpr int centreRightKnobX = 432;
    constexpr int centreCaptionWidth = 80;
    constexpr struct { int knobY, captionY; } centreKnobRows[] { { 288, 363 }, { 400, 475 }, { 512, 0 } };

    const juce::Colour letterColour { 0xFF1D4E89 };
    const juce::Colour dimmedLetterColour { 0xFF6A9BD1 };
    constexpr float dimmedLetterAlpha = 0.7f;
    constexpr float widthCoverAlpha = 0.38f;

    juce::Rectangle<int> centredCaption (juce::Rectangle<int> knob, int width, int y, int height)
    {
        return { knob.getX() + (int) ((knob.getWidth() - width) * 0.5), y, width, height };
    }

    juce::Rectangle<int> sliderCaption (juce::Rectangle<int> slider, int x)
    {
        return { x, slider.getY() - captionRaise + (slider.getHeight() - engineSliderHeight) / 2,
                 sliderCaptionWidth, engineSliderHeight };
    }

    juce::Rectangle<int> panelButton (int x, int y)
    {
        return { x, y, panelButtonWidth, panelButtonHeight };
    }

    void toFrontIfVisible (juce::Component& c)
    {
        if (c.isVisible())
            c.toFront (false);
    }
}

//==============================================================================
std::vector<OrvanelAudioProcessorEditor::Placement> OrvanelAudioProcessorEditor::layoutTable (int w, int h)
{
    const auto bypassX = w - bypassRightInset;
    const auto infoX = bypassX - topBarStride;
    const auto slotBX = infoX - topBarStride;
    const auto slotAX = slotBX - topBarButtonWidth;   // A and B touch: one joined pair
    const auto nextX = slotAX - topBarStride;
    const auto infoPanelX = w - infoPanelRightInset;
    const juce::Rectangle<int> topButton (0, topBarY, topBarButtonWidth, topBarHeight);
    const juce::Rectangle<int> width (widthX, verticalSliderY, verticalSliderWidth, verticalSliderHeight);

    std::vector<Placement> table {
        { backgroundLayer.get(), { 0, 0, w, h } }, { &settingsDismissLayer, { 0, 0, w, h } },
        { &prevPresetButton, topButton.withX (prevPresetX) },
        { &bypassButton, { bypassX, topBarY, bypassButtonWidth, topBarHeight } },
        { &infoButton, topButton.withX (infoX) }, { &slotBButton, topButton.withX (slotBX) },
        { &slotAButton, topButton.withX (slotAX) }, { &nextPresetButton, topButton.withX (nextX) },
        { &presetDisplay, { presetDisplayX, topBarY, nextX - presetDisplayX, topBarHeight } },

        { &infoPanel, { infoPanelX, 72, 224, 216 } },
        { &advancedPanel, { infoPanelX - advancedPanelGap, 164, 192, 192 } },
        { &lockButton, panelButton (48, 20) }, { &randomiseButton, panelButton (48, 60) },
        { &vintageButton, panelButton (48, 100) }, { &limiterModeButton, panelButton (48, 140) },
        { &versionLabel, { 16, 184, 192, 16 } },
        { &engineOneModeButton, panelButton (32, 24) }, { &engineTwoModeButton, panelButton (32, 64) },
        { &filterModeButton, panelButton (32, 104) },
        { &settingsToggle, { 32, 0, panelButtonWidth, 64 } }, { &settingsPanel, { 8, 72, 240, 288 } },
        { &manualButton, panelButton (56, 152) }, { &websiteButton, panelButton (56, 192) },
        { &shortcutsButton, panelButton (56, 232) },

        { &satSlider, width.withX (satX) }, { &widthSlider, width }, { &widthCoverOverlay, width },
        { &satCaption, centredCaption (width.withX (satX), centreCaptionWidth, letterCaptionY, captionHeight) },
        { &widthCaption, centredCaption (width, centreCaptionWidth, letterCaptionY, captionHeight) },
        { &bypassOverlay, { 0, veilTop, w, juce::jmax (0, h - veilTop) } },
    };

    addEnginePlacements (table);
    addCentreKnobPlacements (table);
    return table;
}

void OrvanelAudioProcessorEditor::addEnginePlacements (std::vector<Placement>& table)
{
    for (auto& engine : engineControls)
    {
        const auto& at = engineColumns[engine.getIndex()];
        const auto buttons = engine.buttons();   // power, phase, time, waveform, vosk
        const juce::Rectangle<int> small (0, engineButtonRowY, smallButtonSize, smallButtonSize);
        const juce::Rectangle<int> big (0, engineBigButtonRowY, bigButtonSize, bigButtonSize);

        table.push_back ({ buttons[0], small.withX (at.power) });
        table.push_back ({ buttons[1], small.withX (at.phase) });
        table.push_back ({ buttons[2], big.withX (at.time) });
        table.push_back ({ buttons[3], big.withX (at.waveform) });
        table.push_back ({ buttons[4], big.withX (at.vosk) });

        const auto sliders = engine.linearSliders();
        const auto captions = engine.sliderCaptions();

        for (size_t row = 0; row < std::size (sliderRows); ++row)
        {
            const juce::Rectangle<int> slider (at.sliders, sliderRows[row], engineSliderWidth, engineSliderHeight);
            table.push_back ({ sliders[row], slider });
            table.push_back ({ captions[row], sliderCaption (slider, at.captions) });
        }

        const auto knobs = engine.knobs();             // pan, level
        const auto knobCaptions = engine.knobCaptions();
        const int knobX[] { at.pan, at.level };

        for (size_t k = 0; k < knobs.size(); ++k)
        {
            const juce::Rectangle<int> knob (knobX[k], engineKnobRowY, knobSize, knobSize);
            table.push_back ({ knobs[k], knob });
            table.push_back ({ knobCaptions[k], centredCaption (knob, engineKnobCaptionWidth, engineKnobCaptionY, captionHeight) });
        }
    }
}

void OrvanelAudioProcessorEditor::addCentreKnobPlacements (std::vector<Placement>& table)
{
    // Rows of knob pairs, each with its captions below (the filter knobs have none).
    const std::array<juce::Component*, 4> rows[] {
        { &levelSlider, &mixSlider, &levelCaption, &mixCaption },
        { &depthSlider, &tiltSlider, &depthCaption, &tiltCaption },
        { &hpfSlider, &lpfSlider, nullptr, nullptr },
    };

    for (size_t row = 0; row < std::size (rows); ++row)
    {
        const auto y = centreKnobRows[row].knobY;
        const juce::Rectangle<int> knobs[] { { centreLeftKnobX, y, knobSize, knobSize },
                                             { centreRightKnobX, y, knobSize, knobSize } };

        for (size_t side = 0; side < 2; ++side)
        {
            table.push_back ({ rows[row][side], knobs[side] });

            if (auto* caption = rows[row][side + 2])
                table.push_back ({ caption, centredCaption (knobs[side], centreCaptionWidth,
                                                            centreKnobRows[row].captionY, captionHeight) });
        }
    }
}

void OrvanelAudioProcessorEditor::resized()
{
    for (auto& [child, bounds] : layoutTable (getWidth(), getHeight()))
        if (child != nullptr)
            child->setBounds (bounds);

    widthCoverOverlay.setCornerRadius ((float) widthSlider.getWidth() / 2.0f);

    if (widthCoverOverlay.isVisible())
        widthCoverOverlay.toFront (false);

    // "S" and "W" overlap the bottoms of their sliders and are drawn over them.
    for (auto* letter : { &satCaption, &widthCaption })
    {
        letter->setColour (juce::Label::textColourId, letterColour);
        letter->toFront (false);
    }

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

    auto* bypass = processor.getParameterState().getRawParameterValue (ID::bypassOn);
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
