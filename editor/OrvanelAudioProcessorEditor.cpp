#include "editor/OrvanelAudioProcessorEditor.h"

#include "core/EmbeddedResources.h"
#include "editor/ControlStyle.h"
#include "editor/EditorPictures.h"
#include "editor/WindowSize.h"
#include "parameters/ParameterIds.h"

namespace
{
    constexpr float topBarCornerRadius = 12.0f;

    /** An engine's held space and swirl knobs set the processor's knob-held flags. */
    EngineControls::KnobHeldAction knobHeldSetter (OrvanelAudioProcessor& processor, int engine)
    {
        return [&processor, engine] (bool isSpace, bool held)
        {
            if (isSpace)
                processor.setSpaceGestureActive (engine, held);
            else
                processor.setSwirlGestureActive (engine, held);
        };
    }

    /** An engine's menus open as the window's menu call-outs; the waveform menu is not the one
        the window remembers. */
    EngineControls::MenuLauncher menuLauncherOf (OrvanelAudioProcessorEditor& window)
    {
        return [&window] (std::unique_ptr<juce::Component> menu, juce::Component& anchor)
        {
            window.launchMenuCallout (std::move (menu), anchor, false);
        };
    }
}

//==============================================================================
OrvanelAudioProcessorEditor::OrvanelAudioProcessorEditor (OrvanelAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      infoPanel (p, p.getParameterReferences().global, clickFlash, animator),
      advancedPanel (clickFlash),
      settingsPanel (p, clickFlash, animator, isClosing, [this] { refreshOverlayOrder(); }),
      engineControls { EngineControls { p.getParameterReferences().one, deferredCalls, knobHeldSetter (p, 0), menuLauncherOf (*this) },
                       EngineControls { p.getParameterReferences().two, deferredCalls, knobHeldSetter (p, 1), menuLauncherOf (*this) } },
      globalControls (p.getParameterReferences().global)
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

    const auto& pictures = EditorPictures::get();
    backgroundLayer = std::make_unique<SoftenBackgroundLayer>();
    backgroundLayer->setImages (pictures.background, pictures.background, pictures.backgroundAtWindowSize);
    backgroundLayer->setBounds (getLocalBounds());
    addAndMakeVisible (*backgroundLayer);
    backgroundLayer->toBack();

    // The attachment sets the button's state with a synchronous click: made before the window
    // listens to the button, so opening a bypassed project does not flash "BYP".
    bypassAttachment = std::make_unique<ButtonAttachment> (processor.getParameterState(), ID::bypassOn, bypassButton);
    setUpTopBar();
    setUpOverlays();
    infoButton.onClick = [this] { toggleInfoPanel(); };
    addChildComponent (infoPanel);
    addChildComponent (advancedPanel);
    settingsPanel.addTo (*this);
    advancedPanel.updateAdvancedPanel();
    refreshOverlayOrder();

    for (auto& engine : engineControls)
        engine.addTo (*this);

    globalControls.addTo (*this);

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

    calloutLookAndFeel.reset();
    processor.removeChangeListener (this);

    for (auto* id : ID::slotParameters)
        processor.getParameterState().removeParameterListener (id, this);

    processor.getParameterState().removeParameterListener (ID::bypassOn, this);

    setLookAndFeel (nullptr);
}

//==============================================================================
void OrvanelAudioProcessorEditor::paint (juce::Graphics&)
{
    // The picture is the background layer, a child.
}

void OrvanelAudioProcessorEditor::paintOverChildren (juce::Graphics&)
{
}


//==============================================================================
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

    for (auto* b : { &presetDisplay, &slotAButton, &slotBButton, &infoButton, &bypassButton })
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

    addChildComponent (presetFlashOverlay);
    presetFlashOverlay.setVisible (false);
    presetFlashOverlay.setFillColour (juce::Colours::white);
    presetFlashOverlay.setCornerRadius (0.0f);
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

    infoButton.onClick = nullptr;

    for (auto* b : { &prevPresetButton, &presetDisplay, &nextPresetButton, &slotAButton, &slotBButton, &infoButton,
                     &bypassButton })
        b->removeListener (this);

    bypassAttachment.reset();
}

