#pragma once

// Opens the real window on a real processor for editor tests, and reaches its children.

#include "editor/OrvanelAudioProcessorEditor.h"
#include "parameters/ParameterTable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <set>
#include <string>

/** Friend of the editor and of its sections: the tests' view of their children and fields. */
struct EditorInspector
{
    using Editor = OrvanelAudioProcessorEditor;

    struct NamedChild { const char* name; juce::Component* component; juce::Rectangle<int> bounds; };

    /** Every child the fixed layout places, by a readable name, with its bounds in its parent's
        coordinates (the panel buttons inside their panels) as the layout gives them for the
        848 x 640 window: the one table of the window's children, which the layout test holds
        the window to. */
    static std::vector<NamedChild> laidOutChildren (Editor& e)
    {
        return {
            { "backgroundLayer", e.backgroundLayer.get(), { 0, 0, 848, 640 } },
            { "settingsDismissLayer", &e.settingsPanel.settingsDismissLayer, { 0, 0, 848, 640 } },
            { "prevPreset", &e.topBar.prevPresetButton, { 172, 15, 34, 34 } },
            { "bypass", &e.topBar.bypassButton, { 750, 15, 50, 34 } },
            { "info", &e.topBar.infoButton, { 704, 15, 34, 34 } },
            { "slotB", &e.topBar.slotBButton, { 658, 15, 34, 34 } },
            { "slotA", &e.topBar.slotAButton, { 624, 15, 34, 34 } },
            { "nextPreset", &e.topBar.nextPresetButton, { 578, 15, 34, 34 } },
            { "presetDisplay", &e.topBar.presetDisplay, { 206, 15, 372, 34 } },
            { "infoPanel", &e.infoPanel, { 616, 72, 224, 216 } },
            { "advancedPanel", &e.advancedPanel, { 408, 164, 192, 192 } },
            { "lock", &e.infoPanel.lockButton, { 48, 20, 128, 32 } },
            { "randomise", &e.infoPanel.randomiseButton, { 48, 60, 128, 32 } },
            { "vintage", &e.infoPanel.vintageButton, { 48, 100, 128, 32 } },
            { "limiterMode", &e.infoPanel.limiterModeButton, { 48, 140, 128, 32 } },
            { "versionLabel", &e.infoPanel.versionLabel, { 16, 184, 192, 16 } },
            { "engineOneMode", &e.advancedPanel.engineOneModeButton, { 32, 24, 128, 32 } },
            { "engineTwoMode", &e.advancedPanel.engineTwoModeButton, { 32, 64, 128, 32 } },
            { "filterMode", &e.advancedPanel.filterModeButton, { 32, 104, 128, 32 } },
            { "settingsToggle", &e.settingsPanel.settingsToggle, { 32, 0, 128, 64 } },
            { "settingsPanel", &e.settingsPanel, { 8, 72, 240, 288 } },
            { "manual", &e.settingsPanel.manualButton, { 56, 152, 128, 32 } },
            { "website", &e.settingsPanel.websiteButton, { 56, 192, 128, 32 } },
            { "shortcuts", &e.settingsPanel.shortcutsButton, { 56, 232, 128, 32 } },
            { "powerOne", &e.engineControls[0].powerButton, { 48, 128, 32, 32 } },
            { "phaseOne", &e.engineControls[0].phaseButton, { 256, 128, 32, 32 } },
            { "timeOne", &e.engineControls[0].timeButton, { 112, 360, 48, 48 } },
            { "waveformOne", &e.engineControls[0].waveformButton, { 176, 360, 48, 48 } },
            { "voskOne", &e.engineControls[0].voskButton, { 240, 360, 48, 48 } },
            { "powerTwo", &e.engineControls[1].powerButton, { 560, 128, 32, 32 } },
            { "phaseTwo", &e.engineControls[1].phaseButton, { 768, 128, 32, 32 } },
            { "timeTwo", &e.engineControls[1].timeButton, { 560, 360, 48, 48 } },
            { "waveformTwo", &e.engineControls[1].waveformButton, { 624, 360, 48, 48 } },
            { "voskTwo", &e.engineControls[1].voskButton, { 688, 360, 48, 48 } },
            { "rateOne", &e.engineControls[0].rateSlider, { 96, 203, 224, 48 } },
            { "depthOne", &e.engineControls[0].depthSlider, { 96, 251, 224, 48 } },
            { "detuneOne", &e.engineControls[0].detuneSlider, { 96, 299, 224, 48 } },
            { "weaveOne", &e.engineControls[0].weaveSlider, { 96, 427, 224, 48 } },
            { "spaceOne", &e.engineControls[0].spaceSlider, { 96, 475, 224, 48 } },
            { "swirlOne", &e.engineControls[0].swirlSlider, { 96, 523, 224, 48 } },
            { "rateTwo", &e.engineControls[1].rateSlider, { 544, 203, 224, 48 } },
            { "depthTwo", &e.engineControls[1].depthSlider, { 544, 251, 224, 48 } },
            { "detuneTwo", &e.engineControls[1].detuneSlider, { 544, 299, 224, 48 } },
            { "weaveTwo", &e.engineControls[1].weaveSlider, { 544, 427, 224, 48 } },
            { "spaceTwo", &e.engineControls[1].spaceSlider, { 544, 475, 224, 48 } },
            { "swirlTwo", &e.engineControls[1].swirlSlider, { 544, 523, 224, 48 } },
            { "sat", &e.globalControls.satSlider, { 360, 96, 48, 168 } },
            { "width", &e.globalControls.widthSlider, { 440, 96, 48, 168 } },
            { "widthCover", &e.globalControls.widthCoverOverlay, { 440, 96, 48, 168 } },
            { "panOne", &e.engineControls[0].panSlider, { 96, 112, 64, 64 } },
            { "levelOne", &e.engineControls[0].levelSlider, { 176, 112, 64, 64 } },
            { "panTwo", &e.engineControls[1].panSlider, { 608, 112, 64, 64 } },
            { "levelTwo", &e.engineControls[1].levelSlider, { 688, 112, 64, 64 } },
            { "level", &e.globalControls.levelSlider, { 352, 288, 64, 64 } },
            { "mix", &e.globalControls.mixSlider, { 432, 288, 64, 64 } },
            { "depth", &e.globalControls.depthSlider, { 352, 400, 64, 64 } },
            { "tilt", &e.globalControls.tiltSlider, { 432, 400, 64, 64 } },
            { "hpf", &e.globalControls.hpfSlider, { 352, 512, 64, 64 } },
            { "lpf", &e.globalControls.lpfSlider, { 432, 512, 64, 64 } },
            // Engine captions: 7 px above their row, One right-aligned against its sliders, Two
            // mirrored about the sliders' axis (x = 432), left-aligned beside them.
            { "rateOneCaption", &e.engineControls[0].rateCaption, { 16, 196, 80, 48 } },
            { "depthOneCaption", &e.engineControls[0].depthCaption, { 16, 244, 80, 48 } },
            { "detuneOneCaption", &e.engineControls[0].detuneCaption, { 16, 292, 80, 48 } },
            { "weaveOneCaption", &e.engineControls[0].weaveCaption, { 16, 420, 80, 48 } },
            { "spaceOneCaption", &e.engineControls[0].spaceCaption, { 16, 468, 80, 48 } },
            { "swirlOneCaption", &e.engineControls[0].swirlCaption, { 16, 516, 80, 48 } },
            { "rateTwoCaption", &e.engineControls[1].rateCaption, { 768, 196, 80, 48 } },
            { "depthTwoCaption", &e.engineControls[1].depthCaption, { 768, 244, 80, 48 } },
            { "detuneTwoCaption", &e.engineControls[1].detuneCaption, { 768, 292, 80, 48 } },
            { "weaveTwoCaption", &e.engineControls[1].weaveCaption, { 768, 420, 80, 48 } },
            { "spaceTwoCaption", &e.engineControls[1].spaceCaption, { 768, 468, 80, 48 } },
            { "swirlTwoCaption", &e.engineControls[1].swirlCaption, { 768, 516, 80, 48 } },
            { "panOneCaption", &e.engineControls[0].panCaption, { 96, 180, 64, 24 } },
            { "levelOneCaption", &e.engineControls[0].levelCaption, { 176, 180, 64, 24 } },
            { "panTwoCaption", &e.engineControls[1].panCaption, { 608, 180, 64, 24 } },
            { "levelTwoCaption", &e.engineControls[1].levelCaption, { 688, 180, 64, 24 } },
            { "levelCaption", &e.globalControls.levelCaption, { 344, 363, 80, 24 } },
            { "mixCaption", &e.globalControls.mixCaption, { 424, 363, 80, 24 } },
            { "depthCaption", &e.globalControls.depthCaption, { 344, 475, 80, 24 } },
            { "tiltCaption", &e.globalControls.tiltCaption, { 424, 475, 80, 24 } },
            { "satCaption", &e.globalControls.satCaption, { 344, 248, 80, 24 } },
            { "widthCaption", &e.globalControls.widthCaption, { 424, 248, 80, 24 } },
            { "bypassOverlay", &e.bypassOverlay, { 0, 64, 848, 576 } },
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

/** The parameter of every slider the window must have, as the parameter table gives them: every
    number parameter (an engine's rate knob serves both its hertz and its division parameter). */
inline std::multiset<std::string> sliderIdsFromTable()
{
    using ParameterTable::Kind;
    std::multiset<std::string> ids;

    for (int engine = 0; engine < ID::numEngines; ++engine)
    {
        for (int param = 0; param < ParameterTable::numEngineRows; ++param)
        {
            const auto p = (ID::EngineParam) param;
            if (ParameterTable::engineRow (p).kind == Kind::number && p != ID::EngineParam::rateBpm)
                ids.insert (ID::engineId (p, engine));
        }
    }

    for (const auto& row : ParameterTable::all)
        if (row.scope == ParameterTable::Scope::global && row.kind == Kind::number)
            ids.insert (row.id);

    return ids;
}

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

/** Runs the message loop in short steps until the condition holds or the rounds run out;
    returns whether it holds. */
template <typename Condition>
bool pumpUntilHolds (Condition condition, int rounds = 200)
{
    for (int i = 0; i < rounds && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return condition();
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
