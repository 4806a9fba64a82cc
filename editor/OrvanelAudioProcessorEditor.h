#pragma once

#include "core/OrvanelAudioProcessor.h"
#include "editor/AdvancedPanelSection.h"
#include "editor/ClickFlash.h"
#include "editor/DeferredCalls.h"
#include "editor/EditorCallouts.h"
#include "editor/EngineControls.h"
#include "editor/GlobalControls.h"
#include "editor/InfoPanelSection.h"
#include "editor/SettingsPanelSection.h"
#include "editor/SlotStateMenu.h"
#include "editor/TopBar.h"
#include "editor/WindowPresets.h"
#include "ui/DialogOwner.h"
#include "ui/EphemeralOverlay.h"
#include "ui/OrvanelLookAndFeel.h"
#include "ui/SoftenBackgroundLayer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

/** The plug-in window: a fixed 848 x 640 picture composed of sections, each of which owns its
    controls, their looks and attachments: the top bar, the info, advanced and settings panels,
    each engine's controls and the global controls. The window lays them out, keeps the one
    stacking order of its layers (the picture, the controls, the bypass veil, the panels, the top
    bar, the call-outs and the dialogs), owns the stack of in-window dialogs, the key table and
    the timers, and carries the processor's state to the sections.

    The implementation is split by concern:
      OrvanelAudioProcessorEditor.cpp           construction and tear-down
      OrvanelAudioProcessorEditorLayout.cpp     the layout, z-order and bypass veil
      OrvanelAudioProcessorEditorListeners.cpp  how the processor's state reaches the window
      OrvanelAudioProcessorEditorShortcuts.cpp  the keys and their commands
      OrvanelAudioProcessorEditorDialogs.cpp    the dialog stack
      OrvanelAudioProcessorEditorMeters.*       the level and gain-reduction meters
    Everything runs on the message thread except parameterChanged. */
class OrvanelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::ChangeListener,
                                    public juce::AudioProcessorValueTreeState::Listener,
                                    public juce::AsyncUpdater,
                                    public TovDialog::DialogOwner
{
public:
    /** Commands of handleCommandMessage; the shortcut keys call it directly. */
    enum CommandId
    {
        toggleInfoCommand = 65233,
        switchSlotCommand = 65234,
        toggleBypassCommand = 65235,
        copySlotCommand = 65236,
        togglePresetBrowserCommand = 65242,
        nextPresetCommand = 65243,
        previousPresetCommand = 65244,
        swallowedKeyCommand = 65245
    };

    explicit OrvanelAudioProcessorEditor (OrvanelAudioProcessor&);
    ~OrvanelAudioProcessorEditor() override;

    //==============================================================================
    // Window
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;

    //==============================================================================
    // Layout and overlays
    void resized() override;
    /** The single routine that re-establishes the stacking order of layers, panels, the top
        bar, call-outs and the top dialog. Safe before every child exists. */
    void refreshOverlayOrder();
    /** Brings the bypass veil and button in line with bypassOn. */
    void syncBypassOverlay();
    /** Dims the width control while the processor runs a mono layout. */
    void updateWidthControlState();

    //==============================================================================
    // Keys and listener callbacks
    bool keyPressed (const juce::KeyPress&) override;
    void handleCommandMessage (int commandId) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Any thread: records a bypass change and triggers the asynchronous update. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    //==============================================================================
    // The dialog stack
    juce::Component* pushModalDialog (std::unique_ptr<juce::Component> host) override;
    void popModalDialog (juce::Component* host) override;
    bool hasModalDialog() const noexcept { return dialogCount.load() > 0; }
    juce::Component* getTopModalDialog() const noexcept { return topDialog.getComponent(); }

    //==============================================================================
    // Meters: components of their own that poll the processor on the shared ticker.
    class OrvanelLEDBar;
    class OrvanelGRBar;

private:
    /** Construction steps that are the window's own. */
    void wireSections();
    void setUpOverlays();
    void applyInitialBypassLook();
    void registerParameterListeners();

    /** How opaque the veil over the window is while the plug-in is bypassed. */
    static constexpr float bypassVeilAlpha = 0.8f;

    OrvanelAudioProcessor& processor;

    //==============================================================================
    // What the sections share with the window. Fields are declared so that the members are
    // destroyed in the order tear-down needs: the window's own state and overlays first, then
    // the sections (the top bar, whose bypass attachment goes last among the attachments,
    // after the others), then the dialog stack, the flash and the timers.
    std::atomic<bool> isClosing { false };
    DeferredCalls deferredCalls;
    juce::ComponentAnimator animator;
    ClickFlash clickFlash;

    std::vector<std::unique_ptr<juce::Component>> dialogStack;
    std::atomic<int> dialogCount { 0 };
    juce::Component::SafePointer<juce::Component> topDialog;

    std::unique_ptr<SoftenBackgroundLayer> backgroundLayer;

    //==============================================================================
    // The sections, and what the window does with them: its call-outs, presets and A/B menu.
    TopBar topBar;
    InfoPanelSection infoPanel;
    AdvancedPanelSection advancedPanel;
    SettingsPanelSection settingsPanel;
    std::array<EngineControls, ID::numEngines> engineControls;
    GlobalControls globalControls;
    EditorCallouts callouts;
    WindowPresets presets;
    SlotStateMenu slotMenu;

    OrvanelLookAndFeel orvanelLookAndFeel;
    EphemeralOverlay bypassOverlay;

    //==============================================================================
    // State shared with other threads, and window state.
    int lastStateChangeCount = 0;
    std::atomic<bool> pendingBypassUpdate { false };
    std::atomic<bool> pendingBypassValue { false };
    bool bypassShown = false;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelAudioProcessorEditor)
};
