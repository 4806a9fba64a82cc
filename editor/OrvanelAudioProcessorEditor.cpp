/*
 * Builds the plug-in window and takes it down again. The constructor sizes the window and puts the
 * background picture at the back. It then adds the top bar, veil, presets, panels and controls,
 * and wires the top bar's callbacks to the presets, the slot menu and the info panel. It applies
 * the current bypass look and only then registers for parameter changes. The destructor first
 * marks the window as closing and cancels deferred calls. It then clears the knob-held flags,
 * closes call-outs and dialogs, stops animations and the pending update, and unregisters its
 * listeners.
 */
#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/EditorPictures.h"
#include "editor/WindowSize.h"
#include "parameters/ParameterTable.h"
#include "ui/EmbeddedDialogHost.h"

namespace
{
    /** An engine's held space and swirl knobs set the processor's knob-held flags. */
    EngineControls::KnobHeldAction knobHeldSetter (OrvanelAudioProcessor& processor, int engine)
    {
        // The lambda holds the processor by reference, so it must not outlive it. The engine index
        // is copied, and isSpace chooses which of the two flags is set.
        return [&processor, engine] (bool isSpace, bool held)
        {
            if (isSpace)
                processor.setSpaceGestureActive (engine, held);
            else
                processor.setSwirlGestureActive (engine, held);
        };
    }
}

//==============================================================================
OrvanelAudioProcessorEditor::OrvanelAudioProcessorEditor (OrvanelAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      processor (p),
      topBar (p, p.getParameterReferences().global.bypassOn, clickFlash),
      infoPanel (p, p.getParameterReferences().global, clickFlash, animator),
      advancedPanel (clickFlash),
      settingsPanel (p, clickFlash, animator, isClosing, [this] { refreshOverlayOrder(); }),
      engineControls { EngineControls { p.getParameterReferences().one, deferredCalls, knobHeldSetter (p, 0),
                                        [this] (auto menu, auto& anchor) { callouts.launchMenuCallout (std::move (menu), anchor, false); } },
                       EngineControls { p.getParameterReferences().two, deferredCalls, knobHeldSetter (p, 1),
                                        [this] (auto menu, auto& anchor) { callouts.launchMenuCallout (std::move (menu), anchor, false); } } },
      globalControls (p.getParameterReferences().global),
      callouts (*this, topBar, deferredCalls, isClosing, [this] { refreshOverlayOrder(); }),
      presets (p, *this, topBar, callouts, deferredCalls, isClosing, [this] { refreshOverlayOrder(); },
               [this] { infoPanel.showParameters(); }),
      slotMenu (p, *this, topBar, callouts, clickFlash, isClosing, [this] { presets.updatePresetNameDisplay(); })
{
    // setSize runs resized before most children are added; every layout step is guarded.
    setSize (WindowSize::width, WindowSize::height);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    setWantsKeyboardFocus (true);
    setLookAndFeel (&orvanelLookAndFeel);

    processor.addChangeListener (this);
    lastStateChangeCount = processor.getStateChangeCounter();

    const auto& pictures = EditorPictures::get();
    backgroundLayer = std::make_unique<SoftenBackgroundLayer>();
    backgroundLayer->setImages (pictures.background, pictures.background, pictures.backgroundAtWindowSize);
    backgroundLayer->setBounds (getLocalBounds());
    addAndMakeVisible (*backgroundLayer);
    // Sent to the back so that every control and overlay added afterwards draws over the picture.
    backgroundLayer->toBack();

    topBar.addTo (*this);
    setUpOverlays();
    wireSections();
    // The panels start hidden; the info panel is shown through the top bar's toggle, which
    // wireSections connects.
    addChildComponent (infoPanel);
    addChildComponent (advancedPanel);
    settingsPanel.addTo (*this);
    advancedPanel.updateAdvancedPanel();
    // Runs once the panels exist, because the stacking order it sets includes them.
    refreshOverlayOrder();

    for (auto& engine : engineControls)
        engine.addTo (*this);

    globalControls.addTo (*this);
    updateWidthControlState();

    if (! presets.isPresetListValid())
        presets.refreshPresetList();

    presets.updatePresetNameDisplay();
    // The look is set before syncBypassOverlay and before the listeners are registered, so the
    // first bypass callback finds the veil already matching the parameter.
    applyInitialBypassLook();
    syncBypassOverlay();
    registerParameterListeners();
    backgroundLayer->resetFade();
}

OrvanelAudioProcessorEditor::~OrvanelAudioProcessorEditor()
{
    // Set first so that call-out operations reposted from other threads, and the call-out listener
    // callbacks, see the window closing and do nothing.
    isClosing = true;
    deferredCalls.cancelAll();

    // A knob gesture still held when the window closes would otherwise leave the processor's held
    // flags set for that engine.
    for (int engine = 0; engine < ID::numEngines; ++engine)
    {
        processor.setSpaceGestureActive (engine, false);
        processor.setSwirlGestureActive (engine, false);
    }

    // The preset browser goes first, then the tracked menu, then any remaining call-out boxes, so
    // that none outlives the look-and-feel it draws with.
    callouts.closePresetBrowser();
    callouts.dismissCallout();
    callouts.sweepCalloutBoxes();

    for (auto& host : dialogStack)
    {
        if (host == nullptr)
            continue;

        // Each host drops the window's look and its result callback before it is removed, so
        // nothing calls back into a window being destroyed.
        host->setLookAndFeel (nullptr);

        if (auto* embedded = dynamic_cast<TovDialog::EmbeddedDialogHost*> (host.get()))
            embedded->setOnResult (nullptr);

        removeChildComponent (host.get());
    }

    dialogStack.clear();
    topDialog = nullptr;
    dialogCount = 0;

    // Animations stop without finishing, and cancelPendingUpdate keeps handleAsyncUpdate from
    // running after the window is gone.
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    animator.cancelAllAnimations (false);
    cancelPendingUpdate();

    processor.removeChangeListener (this);

    // Mirrors registerParameterListeners and covers every slot id as well as the bypass parameter.
    for (auto* id : ParameterTable::slotParameterIds)
        processor.getParameterState().removeParameterListener (id, this);

    processor.getParameterState().removeParameterListener (ID::bypassOn, this);

    // The sections let go of their own callbacks, drags, attachments and looks as they go.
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
void OrvanelAudioProcessorEditor::wireSections()
{
    topBar.onPresetStep = [this] (int direction) { presets.stepPreset (direction); };
    topBar.onPresetDisplay = [this] { presets.togglePresetBrowser(); };
    topBar.onSlotSwitched = [this] { presets.updatePresetNameDisplay(); };
    topBar.onSlotMenu = [this] (int slot, juce::Component& anchor) { slotMenu.openStateMenu (slot, anchor); };
    // Showing or hiding the info panel changes which layer is on top, so the stacking order is
    // refreshed afterwards.
    topBar.onInfoToggled = [this] (bool shown)
    {
        infoPanel.setShown (shown);
        refreshOverlayOrder();
    };
}

void OrvanelAudioProcessorEditor::setUpOverlays()
{
    addChildComponent (bypassOverlay);
    bypassOverlay.setVisible (false);
    // The veil lets clicks through to the controls beneath it and starts hidden;
    // applyInitialBypassLook decides whether it shows.
    bypassOverlay.setInterceptsMouseClicks (false, false);
    bypassOverlay.setFillColour (juce::Colours::black);
    bypassOverlay.setCornerRadius (0.0f);

    presets.addTo (*this);
}

void OrvanelAudioProcessorEditor::applyInitialBypassLook()
{
    juce::RangedAudioParameter* bypass = processor.getParameterReferences().global.bypassOn.parameter();
    // A missing parameter counts as not bypassed; otherwise a normalised value above 0.5 counts as
    // on.
    bypassShown = bypass != nullptr && bypass->getValue() > 0.5f;

    if (bypassShown)
    {
        bypassOverlay.setAlpha (bypassVeilAlpha);
        bypassOverlay.setVisible (true);
        // Brought to the front without taking keyboard focus.
        bypassOverlay.toFront (false);
    }
    else
    {
        // The veil stays hidden, as setUpOverlays left it, and fully transparent.
        bypassOverlay.setAlpha (0.0f);
    }
}

void OrvanelAudioProcessorEditor::registerParameterListeners()
{
    auto& state = processor.getParameterState();

    // Listeners are added only for parameters that exist in the state; missing ids are skipped.
    for (auto* id : ParameterTable::slotParameterIds)
        if (state.getParameter (id) != nullptr)
            state.addParameterListener (id, this);

    if (state.getParameter (ID::bypassOn) != nullptr)
        state.addParameterListener (ID::bypassOn, this);
}
