#include "editor/OrvanelAudioProcessorEditor.h"

#include "core/EmbeddedResources.h"
#include "editor/ControlStyle.h"
#include "editor/EditorPictures.h"
#include "editor/WindowSize.h"
#include "parameters/ParameterIds.h"

namespace
{
    using ControlStyle::captionColour;
    const juce::Colour globalCaptionColour { 0xFF244F8D };
    const juce::Colour sliderLetterColour { 0xFF1D4E89 };
    const juce::Colour sliderValueColour { 0xFF1C1C1C };
    const juce::Colour bigKnobValueColour { 0xFFA3C1E0 };

    constexpr float topBarCornerRadius = 12.0f;
    constexpr float panelButtonCornerRadius = 12.0f;
    constexpr float sliderDragScale = 0.5f;

    const char* const versionText = "1.0.0";
}

//==============================================================================
OrvanelAudioProcessorEditor::OrvanelAudioProcessorEditor (OrvanelAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      engineControls { EngineControls { 0, p.getParameterState() }, EngineControls { 1, p.getParameterState() } }
{
    // setSize runs resized before most children are set up; every layout step is guarded.
    setSize (WindowSize::width, WindowSize::height);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    setLookAndFeel (&orvanelLookAndFeel);

    calloutLookAndFeel = std::make_unique<TransparentCalloutLaf_Global>();
    processor.addChangeListener (this);
    presetStore = &processor.getPresetStore();
    lastStateChangeCount = processor.getStateChangeCounter();

    loadPictures();

    backgroundLayer = std::make_unique<SoftenBackgroundLayer>();
    backgroundLayer->setImages (backgroundImage, backgroundImage, EditorPictures::get().backgroundAtWindowSize);
    backgroundLayer->setBounds (getLocalBounds());
    addAndMakeVisible (*backgroundLayer);
    backgroundLayer->toBack();

    // The attachment sets the button's state with a synchronous click: made before the window
    // listens to the button, so opening a bypassed project does not flash "BYP".
    bypassAttachment = std::make_unique<ButtonAttachment> (processor.getParameterState(), ID::bypassOn, bypassButton);
    setUpTopBar();
    setUpOverlays();
    infoButton.onClick = [this] { toggleInfoPanel(); };
    setUpInfoAndAdvancedPanels();
    setUpSettingsPanel();

    updateVintageButton (rawParameterValue (ID::vintage) > 0.5f ? 1 : 0);
    updateLimiterModeButton ((int) rawParameterValue (ID::safeLimiterMode));
    setEngineModeButton (engineOneModeButton, "ONE", 0);
    setEngineModeButton (engineTwoModeButton, "TWO", 0);
    updateFilterModeButton();
    advancedPanelRequested = false;
    updateAdvancedPanel();

    versionLabel.setText (juce::String ("orvanel v") + versionText, juce::dontSendNotification);
    versionLabel.setFont (montserratBoldFontStrict (16.0f));
    versionLabel.setColour (juce::Label::textColourId, captionColour);
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);
    infoPanel.addAndMakeVisible (versionLabel);

    setUpEngineButtons();
    setUpSliders();
    attachSliders();
    setUpCaptions();

    updateWidthControlState();

    if (! presetListValid)
        refreshPresetList();

    updatePresetNameDisplay();
    applyInitialBypassLook();
    syncBypassOverlay();
    registerParameterListeners();
    backgroundLayer->resetFade();
}

OrvanelAudioProcessorEditor::~OrvanelAudioProcessorEditor()
{
    isClosing = true;
    deferredCalls.cancelAll();

    for (int engine = 0; engine < ID::numEngines; ++engine)
    {
        processor.setSpaceGestureActive (engine, false);
        processor.setSwirlGestureActive (engine, false);
    }

    closePresetBrowser();
    dismissCallout();
    sweepCalloutBoxes();

    for (auto& host : dialogStack)
    {
        if (host == nullptr)
            continue;

        host->setLookAndFeel (nullptr);

        if (auto* embedded = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host.get()))
            embedded->setOnResult (nullptr);

        removeChildComponent (host.get());
    }

    dialogStack.clear();
    topDialog = nullptr;
    dialogCount = 0;

    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    animator.cancelAllAnimations (false);
    cancelPendingUpdate();

    clearCallbacksAndListeners();
    endDragsInProgress();
    destroyAttachments();

    for (auto& s : allSliders())
    {
        s.slider->closeInlineEditor();
        s.slider->setCaptionLabel (nullptr);
    }

    calloutLookAndFeel.reset();
    processor.removeChangeListener (this);

    for (auto* id : ID::slotParameters)
        processor.getParameterState().removeParameterListener (id, this);

    processor.getParameterState().removeParameterListener (ID::bypassOn, this);

    detachLookAndFeels();
}

//==============================================================================
void OrvanelAudioProcessorEditor::paint (juce::Graphics&)
{
    // The picture is the background layer, a child.
}

void OrvanelAudioProcessorEditor::paintOverChildren (juce::Graphics&)
{
}

void OrvanelAudioProcessorEditor::setWaveformIcon (juce::Button& button, float value)
{
    EngineControls::setWaveformIcon (button, value);
}

float OrvanelAudioProcessorEditor::rawParameterValue (const juce::String& parameterId, float fallback) const
{
    if (auto* raw = processor.getParameterState().getRawParameterValue (parameterId))
        return raw->load();

    return fallback;
}

//==============================================================================
void OrvanelAudioProcessorEditor::loadPictures()
{
    const auto& pictures = EditorPictures::get();
    backgroundImage = pictures.background;
    azureSliderDot = pictures.azureSliderDot;
    skyBlueSliderDot = pictures.skyBlueSliderDot;
    blueKnobImage = pictures.blueKnob;
    azureKnobImage = pictures.azureKnob;
    skyBlueKnobImage = pictures.skyBlueKnob;

    horizontalDotLookAndFeel = std::make_unique<OrvanelHorizontalDotLAF> (skyBlueSliderDot);
    thumbLookAndFeel = std::make_unique<OrvanelThumbLAF> (azureSliderDot, juce::Rectangle<int> (0, 0, 40, 40));
    blueKnobLookAndFeel = std::make_unique<OrvanelKnobLAF> (blueKnobImage);
    azureKnobLookAndFeel = std::make_unique<OrvanelKnobLAF> (azureKnobImage);
    skyBlueKnobLookAndFeel = std::make_unique<OrvanelKnobLAF> (skyBlueKnobImage);
}

void OrvanelAudioProcessorEditor::setUpTopBar()
{
    for (auto* b : { &prevPresetButton, &nextPresetButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
        b->setBrightText (true);
        b->setWantsKeyboardFocus (false);
    }

    addAndMakeVisible (presetDisplay);
    presetDisplay.addListener (this);
    presetDisplay.setTextJustification (juce::Justification::centred);
    presetDisplay.setBrightText (true);
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    for (auto* b : { &presetDisplay, &slotAButton, &slotBButton, &infoButton, &bypassButton,
                     &vintageButton, &limiterModeButton, &manualButton, &websiteButton, &shortcutsButton })
        b->setWantsKeyboardFocus (false);

    for (auto* b : { &slotAButton, &slotBButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
    }

    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { openStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { openStateMenu (1, slotBButton); };
    const auto slotBActive = processor.getActiveSlot() != 0;
    slotAButton.setSelected (! slotBActive);
    slotBButton.setSelected (slotBActive);

    for (auto* b : { &infoButton, &bypassButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
        b->setClickingTogglesState (true);
    }

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton,
                     &infoButton, &bypassButton })
    {
        b->setBorderVisible (false);
        b->setGhostStyle();
        b->setCornerRadius (topBarCornerRadius);
    }

    // "<", the display and ">" read as one joined bar, "A" with "B" as one joined pair.
    prevPresetButton.setCornerStyle (topBarCornerRadius, true, false, true, false);
    slotAButton.setCornerStyle (topBarCornerRadius, true, false, true, false);
    nextPresetButton.setCornerStyle (topBarCornerRadius, false, true, false, true);
    slotBButton.setCornerStyle (topBarCornerRadius, false, true, false, true);
    presetDisplay.setCornerRadius (0.0f);
}

void OrvanelAudioProcessorEditor::setUpOverlays()
{
    addChildComponent (bypassOverlay);
    bypassOverlay.setVisible (false);
    bypassOverlay.setInterceptsMouseClicks (false, false);
    bypassOverlay.setFillColour (juce::Colours::black);
    bypassOverlay.setCornerRadius (0.0f);

    addChildComponent (widthCoverOverlay);
    widthCoverOverlay.stopTimer();
    widthCoverOverlay.setFillColour (juce::Colour (0xFF808080));
    widthCoverOverlay.setVisible (false);
    widthCoverOverlay.setAlpha (0.0f);
    // The layout pass inside setSize may already have dimmed the width control; the cover has
    // just been hidden, so forget that, and the dimming step after construction fades it in.
    widthDimmed = false;

    addChildComponent (presetFlashOverlay);
    presetFlashOverlay.setVisible (false);
    presetFlashOverlay.setFillColour (juce::Colours::white);
    presetFlashOverlay.setCornerRadius (0.0f);
}

void OrvanelAudioProcessorEditor::setUpInfoAndAdvancedPanels()
{
    for (auto* panel : { &infoPanel, &advancedPanel })
    {
        addChildComponent (*panel);
        panel->setOpaque (false);
        panel->setVisible (false);
    }

    for (auto* b : { &lockButton, &randomiseButton, &vintageButton, &limiterModeButton })
        infoPanel.addAndMakeVisible (*b);

    for (auto* b : { &engineOneModeButton, &engineTwoModeButton, &filterModeButton })
        advancedPanel.addAndMakeVisible (*b);

    for (auto* b : { &lockButton, &randomiseButton, &vintageButton, &limiterModeButton,
                     &engineOneModeButton, &engineTwoModeButton, &filterModeButton })
    {
        b->addListener (this);
        b->setBorderVisible (false);
        b->setCornerRadius (panelButtonCornerRadius);
        b->setFilledStyle();
    }

    // A click toggles VINTAGE itself and its attachment writes the parameter from that state;
    // buttonClicked only restyles it.
    vintageButton.setClickingTogglesState (true);

    updateLockButton();
}

void OrvanelAudioProcessorEditor::setUpSettingsPanel()
{
    addChildComponent (settingsPanel);
    settingsPanel.setOpaque (false);
    settingsPanel.setVisible (false);

    addChildComponent (settingsDismissLayer);
    settingsDismissLayer.setVisible (false);
    settingsDismissLayer.setPanel (&settingsPanel);
    settingsDismissLayer.setOnDismiss ([this]
    {
        if (! isClosing && settingsPanel.isVisible())
            toggleSettingsPanel();
    });

    hitboxLookAndFeel = std::make_unique<TovrinHitboxLNF>();
    addAndMakeVisible (settingsToggle);
    settingsToggle.setButtonText ({});

    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        settingsToggle.setColour (id, juce::Colours::transparentBlack);

    settingsToggle.setWantsKeyboardFocus (false);
    settingsToggle.setLookAndFeel (hitboxLookAndFeel.get());
    settingsToggle.onClick = [this] { toggleSettingsPanel(); };

    for (auto* b : { &manualButton, &websiteButton, &shortcutsButton })
    {
        settingsPanel.addAndMakeVisible (*b);
        b->addListener (this);
        b->setBorderVisible (false);
        b->setCornerRadius (panelButtonCornerRadius);
        b->setFilledStyle();
        b->setBrightText (false);
    }

    const auto linkColours = pinkToggleColours (false);

    for (auto* b : { &manualButton, &websiteButton })
        setBarButtonColours (*b, linkColours.fill, linkColours.text, linkColours.hover);

    updateShortcutsButton();
}

void OrvanelAudioProcessorEditor::setUpEngineButtons()
{
    for (auto& engine : engineControls)
        engine.setUpButtons (buttonLookAndFeel, [this] (juce::Button& anchor, const juce::String& waveformId)
        {
            openWaveformMenu (anchor, waveformId);
        });

    for (auto* b : engineButtons())
    {
        b->addListener (this);
        addAndMakeVisible (*b);
    }

    for (auto& engine : engineControls)
        engine.attachButtons();

    vintageAttachment = std::make_unique<ButtonAttachment> (processor.getParameterState(), ID::vintage, vintageButton);

    // The attachments have just set the toggle states: show their colours at once, so that
    // opening the window does not fade the buttons in from their off colours.
    applyEngineButtonColours();
}

void OrvanelAudioProcessorEditor::applyEngineButtonColours()
{
    for (auto& engine : engineControls)
        engine.applyButtonColours();
}

void OrvanelAudioProcessorEditor::setUpSliders()
{
    for (auto& ref : allSliders())
    {
        auto& s = *ref.slider;
        s.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        s.setColour (juce::Slider::textBoxTextColourId, sliderValueColour);
        s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
        s.setWantsKeyboardFocus (false);
        s.setMouseCursor (juce::MouseCursor::DraggingHandCursor);
        s.dragScale = sliderDragScale;
        addAndMakeVisible (s);
    }

    for (auto& engine : engineControls)
        engine.setUpSliders (*horizontalDotLookAndFeel, *skyBlueKnobLookAndFeel);

    for (auto* s : { &satSlider, &widthSlider })
    {
        s->setSliderStyle (juce::Slider::LinearVertical);
        s->setLookAndFeel (thumbLookAndFeel.get());
        ControlStyle::styleLinearValue (*s);
    }

    for (auto* s : { &depthSlider, &tiltSlider, &hpfSlider, &lpfSlider })
        ControlStyle::styleKnob (*s, *azureKnobLookAndFeel);

    for (auto* s : { &levelSlider, &mixSlider })
        ControlStyle::styleKnob (*s, *blueKnobLookAndFeel);

    ControlStyle::stylePercent (satSlider);

    installKnobHeldActions();
    runKnobFormatterSetup();

    levelSlider.setColour (juce::Slider::textBoxTextColourId, bigKnobValueColour);
    mixSlider.setColour (juce::Slider::textBoxTextColourId, bigKnobValueColour);
    hpfSlider.getProperties().set ("filterParam", ID::hpf);
    lpfSlider.getProperties().set ("filterParam", ID::lpf);
    hpfSlider.setWholeNumberDisplay();
    lpfSlider.setWholeNumberDisplay();
}

void OrvanelAudioProcessorEditor::attachSliders()
{
    for (auto& engine : engineControls)
        engine.attachSliders();

    for (auto& ref : globalSliders())
        sliderAttachments.push_back (std::make_unique<SliderAttachment> (processor.getParameterState(),
                                                                         ref.parameterId, *ref.slider));

    // A slider attachment replaces the slider's text functions with its parameter's own: the
    // knobs' own texts go in again last.
    runKnobFormatterSetup();
}

void OrvanelAudioProcessorEditor::setUpCaptions()
{
    for (auto& engine : engineControls)
        engine.setUpCaptions();

    const auto centre = juce::Justification::centred;
    const std::pair<juce::Label*, const char*> globalCaptions[] {
        { &levelCaption, "LEVEL" }, { &mixCaption, "MIX" }, { &depthCaption, "DEPTH" }, { &tiltCaption, "TILT" },
        { &satCaption, "S" }, { &widthCaption, "W" },
    };

    for (auto& [label, text] : globalCaptions)
        ControlStyle::styleCaption (*label, text, centre);

    for (auto* l : allCaptions())
        addAndMakeVisible (*l);

    for (auto* l : { &levelCaption, &mixCaption, &depthCaption, &tiltCaption })
    {
        l->setFont (montserratBoldFontStrict (20.0f));
        l->setColour (juce::Label::textColourId, globalCaptionColour);
    }

    for (auto* l : { &satCaption, &widthCaption })
    {
        l->setFont (jostBlackFont (24.0f));
        l->setColour (juce::Label::textColourId, sliderLetterColour);
    }

    satSlider.setColour (juce::Slider::textBoxTextColourId, captionColour);
    widthSlider.setColour (juce::Slider::textBoxTextColourId, captionColour);

    for (auto& engine : engineControls)
    {
        const auto sliders = engine.linearSliders();
        const auto captions = engine.sliderCaptions();

        for (size_t i = 0; i < sliders.size(); ++i)
            sliders[i]->setCaptionLabel (captions[i]);
    }

    satSlider.setCaptionLabel (&satCaption);
    widthSlider.setCaptionLabel (&widthCaption);
}

void OrvanelAudioProcessorEditor::applyInitialBypassLook()
{
    auto* bypass = processor.getParameterState().getParameter (ID::bypassOn);
    bypassShown = bypass != nullptr && bypass->getValue() > 0.5f;

    if (bypassShown)
    {
        bypassOverlay.setAlpha (0.8f);
        bypassOverlay.setVisible (true);
        bypassOverlay.toFront (false);
    }
    else
    {
        bypassOverlay.setAlpha (0.0f);
    }
}

void OrvanelAudioProcessorEditor::registerParameterListeners()
{
    auto& state = processor.getParameterState();

    for (auto* id : ID::slotParameters)
        if (state.getParameter (id) != nullptr)
            state.addParameterListener (id, this);

    if (state.getParameter (ID::bypassOn) != nullptr)
        state.addParameterListener (ID::bypassOn, this);
}

//==============================================================================
void OrvanelAudioProcessorEditor::clearCallbacksAndListeners()
{
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;

    for (auto& engine : engineControls)
        engine.clearCallbacks();

    infoButton.onClick = nullptr;
    settingsToggle.onClick = nullptr;
    settingsDismissLayer.setOnDismiss (nullptr);

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton, &lockButton, &randomiseButton, &vintageButton, &limiterModeButton,
                     &engineOneModeButton, &engineTwoModeButton, &filterModeButton,
                     &manualButton, &websiteButton, &shortcutsButton })
        b->removeListener (this);

    for (auto* b : engineButtons())
        b->removeListener (this);
}

void OrvanelAudioProcessorEditor::endDragsInProgress()
{
    // A slider attachment ends its change gesture only when the drag ends; destroyed in the
    // middle of one it would leave the host inside the gesture (writing automation) for good.
    // Ending JUCE's drag first closes the gesture while the attachment still listens.
    for (auto& ref : allSliders())
    {
        auto& s = *ref.slider;

        if (! s.isDragging())
            continue;

        const auto now = juce::Time::getCurrentTime();
        const auto centre = s.getLocalBounds().getCentre().toFloat();
        const juce::MouseEvent release (juce::Desktop::getInstance().getMainMouseSource(), centre, {},
                                        juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                        juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                        juce::MouseInputSource::defaultTiltY, &s, &s, now, centre, now, 1, true);
        s.juce::Slider::mouseUp (release);
    }
}

void OrvanelAudioProcessorEditor::destroyAttachments()
{
    for (auto& engine : engineControls)
        engine.destroyAttachments();

    sliderAttachments.clear();
    vintageAttachment.reset();
    bypassAttachment.reset();
}

void OrvanelAudioProcessorEditor::detachLookAndFeels()
{
    for (auto* b : engineButtons())
        b->setLookAndFeel (nullptr);

    for (auto& s : allSliders())
        s.slider->setLookAndFeel (nullptr);

    settingsToggle.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
std::vector<OrvanelAudioProcessorEditor::SliderRef> OrvanelAudioProcessorEditor::allSliders()
{
    std::vector<SliderRef> all;

    for (auto& engine : engineControls)
        for (auto& ref : engine.sliders())
            all.push_back (ref);

    for (auto& ref : globalSliders())
        all.push_back (ref);

    return all;
}

std::vector<OrvanelAudioProcessorEditor::SliderRef> OrvanelAudioProcessorEditor::globalSliders()
{
    return { { &levelSlider, ID::level }, { &mixSlider, ID::mix }, { &depthSlider, ID::depth }, { &tiltSlider, ID::tilt },
             { &satSlider, ID::sat }, { &widthSlider, ID::width }, { &hpfSlider, ID::hpf }, { &lpfSlider, ID::lpf } };
}

std::vector<AnimatedOrvanelTextButton*> OrvanelAudioProcessorEditor::engineButtons()
{
    std::vector<AnimatedOrvanelTextButton*> all;

    for (auto& engine : engineControls)
        for (auto* b : engine.buttons())
            all.push_back (b);

    return all;
}

/** The engines' slider captions (One, then Two), their knob captions, then the global ones:
    the order the window adds them in. */
std::vector<juce::Label*> OrvanelAudioProcessorEditor::allCaptions()
{
    std::vector<juce::Label*> all;

    for (auto& engine : engineControls)
        for (auto* l : engine.sliderCaptions())
            all.push_back (l);

    for (auto& engine : engineControls)
        for (auto* l : engine.knobCaptions())
            all.push_back (l);

    for (auto* l : { &levelCaption, &mixCaption, &depthCaption, &tiltCaption, &satCaption, &widthCaption })
        all.push_back (l);

    return all;
}
