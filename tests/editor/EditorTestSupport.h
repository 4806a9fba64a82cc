#pragma once

// Opens the real window on a real processor for editor tests, and reaches its children.

#include "editor/OrvanelAudioProcessorEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Friend of the editor and of its sections: the tests' view of their children and fields. */
struct EditorInspector
{
    using Editor = OrvanelAudioProcessorEditor;

    struct NamedChild { const char* name; juce::Component* component; };

    /** Every child the fixed layout places, by a readable name. */
    static std::vector<NamedChild> laidOutChildren (Editor& e)
    {
        return {
            { "backgroundLayer", e.backgroundLayer.get() }, { "settingsDismissLayer", &e.settingsPanel.settingsDismissLayer },
            { "prevPreset", &e.topBar.prevPresetButton }, { "bypass", &e.topBar.bypassButton }, { "info", &e.topBar.infoButton },
            { "slotB", &e.topBar.slotBButton }, { "slotA", &e.topBar.slotAButton }, { "nextPreset", &e.topBar.nextPresetButton },
            { "presetDisplay", &e.topBar.presetDisplay },
            { "infoPanel", &e.infoPanel }, { "advancedPanel", &e.advancedPanel },
            { "lock", &e.infoPanel.lockButton }, { "randomise", &e.infoPanel.randomiseButton }, { "vintage", &e.infoPanel.vintageButton },
            { "limiterMode", &e.infoPanel.limiterModeButton }, { "versionLabel", &e.infoPanel.versionLabel },
            { "engineOneMode", &e.advancedPanel.engineOneModeButton }, { "engineTwoMode", &e.advancedPanel.engineTwoModeButton },
            { "filterMode", &e.advancedPanel.filterModeButton }, { "settingsToggle", &e.settingsPanel.settingsToggle },
            { "settingsPanel", &e.settingsPanel }, { "manual", &e.settingsPanel.manualButton }, { "website", &e.settingsPanel.websiteButton },
            { "shortcuts", &e.settingsPanel.shortcutsButton },
            { "powerOne", &e.engineControls[0].powerButton }, { "phaseOne", &e.engineControls[0].phaseButton }, { "timeOne", &e.engineControls[0].timeButton },
            { "waveformOne", &e.engineControls[0].waveformButton }, { "voskOne", &e.engineControls[0].voskButton },
            { "powerTwo", &e.engineControls[1].powerButton }, { "phaseTwo", &e.engineControls[1].phaseButton }, { "timeTwo", &e.engineControls[1].timeButton },
            { "waveformTwo", &e.engineControls[1].waveformButton }, { "voskTwo", &e.engineControls[1].voskButton },
            { "rateOne", &e.engineControls[0].rateSlider }, { "depthOne", &e.engineControls[0].depthSlider }, { "detuneOne", &e.engineControls[0].detuneSlider },
            { "weaveOne", &e.engineControls[0].weaveSlider }, { "spaceOne", &e.engineControls[0].spaceSlider }, { "swirlOne", &e.engineControls[0].swirlSlider },
            { "rateTwo", &e.engineControls[1].rateSlider }, { "depthTwo", &e.engineControls[1].depthSlider }, { "detuneTwo", &e.engineControls[1].detuneSlider },
            { "weaveTwo", &e.engineControls[1].weaveSlider }, { "spaceTwo", &e.engineControls[1].spaceSlider }, { "swirlTwo", &e.engineControls[1].swirlSlider },
            { "sat", &e.globalControls.satSlider }, { "width", &e.globalControls.widthSlider }, { "widthCover", &e.globalControls.widthCoverOverlay },
            { "panOne", &e.engineControls[0].panSlider }, { "levelOne", &e.engineControls[0].levelSlider },
            { "panTwo", &e.engineControls[1].panSlider }, { "levelTwo", &e.engineControls[1].levelSlider },
            { "level", &e.globalControls.levelSlider }, { "mix", &e.globalControls.mixSlider }, { "depth", &e.globalControls.depthSlider }, { "tilt", &e.globalControls.tiltSlider },
            { "hpf", &e.globalControls.hpfSlider }, { "lpf", &e.globalControls.lpfSlider },
            { "rateOneCaption", &e.engineControls[0].rateCaption }, { "depthOneCaption", &e.engineControls[0].depthCaption },
            { "detuneOneCaption", &e.engineControls[0].detuneCaption }, { "weaveOneCaption", &e.engineControls[0].weaveCaption },
            { "spaceOneCaption", &e.engineControls[0].spaceCaption }, { "swirlOneCaption", &e.engineControls[0].swirlCaption },
            { "rateTwoCaption", &e.engineControls[1].rateCaption }, { "depthTwoCaption", &e.engineControls[1].depthCaption },
            { "detuneTwoCaption", &e.engineControls[1].detuneCaption }, { "weaveTwoCaption", &e.engineControls[1].weaveCaption },
            { "spaceTwoCaption", &e.engineControls[1].spaceCaption }, { "swirlTwoCaption", &e.engineControls[1].swirlCaption },
            { "panOneCaption", &e.engineControls[0].panCaption }, { "levelOneCaption", &e.engineControls[0].levelCaption },
            { "panTwoCaption", &e.engineControls[1].panCaption }, { "levelTwoCaption", &e.engineControls[1].levelCaption },
            { "levelCaption", &e.globalControls.levelCaption }, { "mixCaption", &e.globalControls.mixCaption },
            { "depthCaption", &e.globalControls.depthCaption }, { "tiltCaption", &e.globalControls.tiltCaption },
            { "satCaption", &e.globalControls.satCaption }, { "widthCaption", &e.globalControls.widthCaption },
            { "bypassOverlay", &e.bypassOverlay },
        };
    }

    static juce::Component* child (Editor& e, const juce::String& name)
    {
        for (auto& c : laidOutChildren (e))
            if (name == c.name)
                return c.component;

        return nullptr;
    }

    // A/B menu, waveform menus and settings panel.
    static EphemeralOverlay& slotToastOverlay (Editor& e) { return e.clickFlash.getOverlay(); }
    static SettingsPanelToggleButton& settingsHitBox (Editor& e) { return e.settingsPanel.settingsToggle; }
    static AnimatedOrvanelTextButton& waveformButton (Editor& e, int engine)
    {
        return e.engineControls[(size_t) engine].waveformButton;
    }

    static BarButton& slotA (Editor& e)             { return e.topBar.slotAButton; }
    static BarButton& slotB (Editor& e)             { return e.topBar.slotBButton; }
    static BarButton& bypassButton (Editor& e)      { return e.topBar.bypassButton; }
    static BarButton& vintageButton (Editor& e)     { return e.infoPanel.vintageButton; }
    static BarButton& limiterModeButton (Editor& e) { return e.infoPanel.limiterModeButton; }
    static BarButton& presetDisplay (Editor& e)     { return e.topBar.presetDisplay; }
    static InfoPanel& infoPanel (Editor& e)         { return e.infoPanel; }
    static InfoPanel& advancedPanel (Editor& e)     { return e.advancedPanel; }
    static InfoPanel& settingsPanel (Editor& e)     { return e.settingsPanel; }
    static SettingsPanelSection& settingsSection (Editor& e) { return e.settingsPanel; }
    static juce::Component& settingsDismissLayer (Editor& e) { return e.settingsPanel.settingsDismissLayer; }
    static juce::Component& settingsToggle (Editor& e) { return e.settingsPanel.settingsToggle; }
    static EphemeralOverlay& bypassOverlay (Editor& e) { return e.bypassOverlay; }
    static EphemeralOverlay& widthCover (Editor& e)    { return e.globalControls.widthCoverOverlay; }
    static EphemeralOverlay& presetFlash (Editor& e)   { return e.presets.getPresetFlash(); }
    static InteractiveSlider& widthSlider (Editor& e)  { return e.globalControls.widthSlider; }
    static InteractiveSlider& spaceOneSlider (Editor& e) { return e.engineControls[0].spaceSlider; }
    static juce::Label& widthCaption (Editor& e)       { return e.globalControls.widthCaption; }
    static SoftenBackgroundLayer* background (Editor& e) { return e.backgroundLayer.get(); }
    static std::vector<BarButton*> topBar (Editor& e)
    {
        auto& bar = e.topBar;
        return { &bar.prevPresetButton, &bar.presetDisplay, &bar.nextPresetButton, &bar.slotAButton, &bar.slotBButton,
                 &bar.infoButton, &bar.bypassButton };
    }
    /** The engines' slider captions (One, then Two), their knob captions, then the global ones. */
    static std::vector<juce::Label*> captions (Editor& e)
    {
        std::vector<juce::Label*> all;
        for (auto& engine : e.engineControls)
            for (auto* l : engine.sliderCaptions())
                all.push_back (l);
        for (auto& engine : e.engineControls)
            for (auto* l : engine.knobCaptions())
                all.push_back (l);
        for (auto* l : e.globalControls.captions())
            all.push_back (l);
        return all;
    }
    /** All 24 sliders with the parameter each controls ("rateOne"/"rateTwo" for the rate knobs). */
    static std::vector<SliderRef> sliders (Editor& e)
    {
        std::vector<SliderRef> all;
        for (auto& engine : e.engineControls)
            for (auto& ref : engine.sliders())
                all.push_back (ref);
        for (auto& ref : e.globalControls.sliders())
            all.push_back (ref);
        return all;
    }
    static std::vector<AnimatedOrvanelTextButton*> engineButtons (Editor& e)
    {
        std::vector<AnimatedOrvanelTextButton*> all;
        for (auto& engine : e.engineControls)
            for (auto* b : engine.buttons())
                all.push_back (b);
        return all;
    }

    // The sections and the parts the window is composed of, and its own state.
    static EngineControls& engine (Editor& e, int engine) { return e.engineControls[(size_t) engine]; }
    static WindowPresets& presets (Editor& e)       { return e.presets; }
    static EditorCallouts& callouts (Editor& e)     { return e.callouts; }
    static SlotStateMenu& slotMenu (Editor& e)      { return e.slotMenu; }
    static OrvanelAudioProcessor& processorOf (Editor& e) { return e.processor; }
    static int dialogCount (Editor& e)              { return e.dialogCount.load(); }
    static bool isBypassShown (Editor& e)           { return e.bypassShown; }
    static bool isWidthDimmed (Editor& e)           { return e.globalControls.isWidthDimmed(); }
    /** A click on a top-bar button as the bar hears it, at once (triggerClick posts it). */
    static void clickTopBar (Editor& e, juce::Button& button)
    {
        static_cast<juce::Button::Listener&> (e.topBar).buttonClicked (&button);
    }
    /** How the window opens its menus, for a menu opened by hand. */
    static EngineControls::MenuLauncher menuLauncher (Editor& e)
    {
        return [&e] (std::unique_ptr<juce::Component> menu, juce::Component& anchor)
        { e.callouts.launchMenuCallout (std::move (menu), anchor, false); };
    }

    // Controls, shortcuts and rate knobs.
    static EphemeralOverlay& clickFlash (Editor& e)    { return e.clickFlash.getOverlay(); }
    static BarButton& bar (Editor& e, const juce::String& name) { return *dynamic_cast<BarButton*> (child (e, name)); }
    static InteractiveSlider& slider (Editor& e, const juce::String& name) { return *dynamic_cast<InteractiveSlider*> (child (e, name)); }
    /** Whichever attachment binds an engine's rate knob now (null when none). */
    static const void* rateAttachment (Editor& e, int engine)
    {
        auto& controls = e.engineControls[(size_t) engine];
        return controls.rateSliderAttachment != nullptr ? (const void*) controls.rateSliderAttachment.get()
                                                        : (const void*) controls.rateBpmAttachment.get();
    }
    static juce::String attachedRateId (Editor& e, int engine) { return e.engineControls[(size_t) engine].attachedRateId; }
};

/** Lets every running overlay fade run to its end without waiting for the timers. */
inline void finishFades (std::initializer_list<EphemeralOverlay*> overlays)
{
    for (int i = 0; i < 64; ++i)
        for (auto* o : overlays)
            if (o->isTimerRunning())
                o->timerCallback();
}

/** A processor in the mono-in, mono-out layout, prepared so that it knows it. */
inline void makeMono (OrvanelAudioProcessor& processor)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::mono());
    layout.outputBuses.add (juce::AudioChannelSet::mono());
    processor.setBusesLayout (layout);
    processor.prepareToPlay (48000.0, 256);
}

/** Sets a parameter through the host path, as automation does. */
inline void setParameter (OrvanelAudioProcessor& processor, const juce::String& id, float realValue)
{
    auto* p = processor.getParameterState().getParameter (id);
    p->setValueNotifyingHost (p->convertTo0to1 (realValue));
}

/** Runs the message loop for a while, delivering what the window and the processor posted. */
inline void pump (int ms = 20)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (ms);
}

/** Opens the window the way a host does and closes it on destruction. */
struct OpenEditor
{
    explicit OpenEditor (OrvanelAudioProcessor& p)
        : processor (p), editor (dynamic_cast<OrvanelAudioProcessorEditor*> (p.createEditorIfNeeded())) {}

    ~OpenEditor()
    {
        processor.editorBeingDeleted (editor.get());
        editor.reset();
    }

    OrvanelAudioProcessorEditor& operator*() { return *editor; }
    OrvanelAudioProcessorEditor* operator->() { return editor.get(); }

    OrvanelAudioProcessor& processor;
    std::unique_ptr<OrvanelAudioProcessorEditor> editor;
};
