#pragma once

#include "core/OrvanelAudioProcessor.h"
#include "editor/DeferredCalls.h"
#include "editor/AdvancedPanelSection.h"
#include "editor/ClickFlash.h"
#include "editor/EngineControls.h"
#include "editor/GlobalControls.h"
#include "editor/PresetListOrdering.h"
#include "editor/InfoPanelSection.h"
#include "editor/SettingsPanelSection.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/BarButton.h"
#include "ui/DialogOwner.h"
#include "ui/EmbeddedDialogHost.h"
#include "ui/EphemeralOverlay.h"
#include "ui/InfoPanel.h"
#include "ui/InteractiveSlider.h"
#include "ui/OrvanelButtonLAF.h"
#include "ui/OrvanelLookAndFeel.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/SoftenBackgroundLayer.h"
#include "ui/Typefaces.h"
#include "ui/VoskBpmAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

/** The plug-in window: a fixed 848 x 640 picture with two engines of controls, the global
    knobs and sliders, a top bar (preset navigation, A/B, info and bypass), three raised panels,
    translucent overlays, call-out menus and in-window dialogs.

    The implementation is split by concern:
      OrvanelAudioProcessorEditor.cpp            construction and tear-down
      EngineControls.*                           one engine's controls, held once per engine
      OrvanelAudioProcessorEditorLayout.cpp      the layout table, z-order, bypass veil, width cover
      OrvanelAudioProcessorEditorPresetList.cpp  the cached preset list and its orders
      OrvanelAudioProcessorEditorMeters.*        the level and gain-reduction meters
    and the files of the controls, call-outs, preset actions, menus and settings panel.
    Everything runs on the message thread except parameterChanged. */
class OrvanelAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::ComponentListener,
                                    public juce::Button::Listener,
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

    bool hasModalDialog() const noexcept { return dialogCount.load() > 0; }
    juce::Component* getTopModalDialog() const noexcept { return topDialog.getComponent(); }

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
    // Controls, keys and listener callbacks
    void buttonClicked (juce::Button*) override;
    bool keyPressed (const juce::KeyPress&) override;
    void handleCommandMessage (int commandId) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    /** Any thread: records a bypass change and triggers the asynchronous update. */
    void parameterChanged (const juce::String& parameterID, float newValue) override;
    void handleAsyncUpdate() override;

    bool handleTopBarClick (juce::Button& button);
    bool isTextEditorFocused() const;
    void toggleInfoPanel();
    /** Loads the previous (-1) or next (+1) preset of the browser order, wrapping at the ends. */
    void stepPreset (int direction);

    //==============================================================================
    // Preset list
    using PresetEntry = ::PresetEntry;
    using PresetCategoryMap = ::PresetCategoryMap;
    using PresetSections = ::PresetSections;

    void refreshPresetList();
    static bool isFactoryPreset (const juce::String& presetPath);
    static bool splitPresetCategory (const juce::String& presetPath, juce::String& category, juce::String& name);
    PresetSections buildPresetCategoryMap() const;
    std::vector<juce::String> buildPresetMenuOrder() const;

    const std::vector<PresetEntry>& getPresetEntries() const noexcept { return presetEntries; }
    bool isPresetListValid() const noexcept { return presetListValid; }

    //==============================================================================
    // Preset browser
    void togglePresetBrowser();
    void openPresetBrowser();
    bool isMenuReopenBlocked() const;
    void blockMenuReopen();

    //==============================================================================
    // Preset actions
    void loadPresetById (const juce::String& presetPath);
    juce::String findFallbackPresetId();
    void updatePresetNameDisplay();
    void showSavePresetDialog();
    void trySavePreset (int result, const juce::String& text);
    void savePresetAs (const juce::String& cleanedName);
    void confirmDeletePreset();
    /** Deletes the preset the question named (captured when asking), if it is still a user
        preset inside the User folder. */
    void deletePreset (int result, const juce::String& askedPresetPath);
    /** The listed preset ids in list order, refreshing the list first when it is not valid. */
    std::vector<juce::String> listedPresetIds();
    /** The active slot's preset path, trimmed. */
    juce::String currentPresetPath() const;

    //==============================================================================
    // Call-outs and the dialog stack
    void dismissCallout();
    void closePresetBrowser();
    void releaseMenuHoverLock();
    void resetNavButtonHover();
    /** Closes every call-out box of the window at once, tracked or not (the waveform menu, a
        menu still fading), so that none outlives the call-out look-and-feel. */
    void sweepCalloutBoxes();
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;
    juce::Component* pushModalDialog (std::unique_ptr<juce::Component> host) override;
    void popModalDialog (juce::Component* host) override;
    /** Shows a menu in a call-out anchored at a button (the box owns the content); the A/B
        menu's box is remembered as menuCallout. Returns the box, or null. */
    juce::CallOutBox* launchMenuCallout (std::unique_ptr<juce::Component> content, juce::Component& anchor,
                                         bool rememberAsMenuCallout);

    //==============================================================================
    // A/B state menu and state clipboard
    void openStateMenu (int slot, juce::Component& anchor);
    bool copyStateToClipboard (int slot);
    bool pasteStateFromClipboard (int slot);
    void showSlotToast (int slot);
    void refreshAfterSlotCopy();

    //==============================================================================
    // Meters: components of their own that poll the processor on the shared ticker.
    class OrvanelLEDBar;
    class OrvanelGRBar;

    //==============================================================================
    // Read-outs for tests.
    bool isClosingDown() const noexcept { return isClosing.load(); }
    bool isBypassShown() const noexcept { return bypassShown; }
    int getDialogCount() const noexcept { return dialogCount.load(); }
    juce::Component* getPresetCallout() const noexcept { return presetCallout.getComponent(); }
    juce::Component* getMenuCallout() const noexcept { return menuCallout.getComponent(); }

    OrvanelAudioProcessor& getProcessor() noexcept { return processor; }

private:
    /** Constructor steps, in the order they run. */
    void setUpTopBar();
    void setUpOverlays();
    void applyInitialBypassLook();
    void registerParameterListeners();

    /** Destructor steps. */
    void clearCallbacksAndListeners();

    /** openPresetBrowser's steps: the navigation buttons stay lit while the browser is open;
        the box is put back in place once it has settled, then fades in. */
    void lockPresetNavigationHover();
    void pinAndFadeInPresetBrowser (juce::CallOutBox& box, juce::Point<int> topLeft);

    OrvanelAudioProcessor& processor;
    PresetStore* presetStore = nullptr;
    std::atomic<bool> isClosing { false };
    DeferredCalls deferredCalls;
    juce::ComponentAnimator animator;
    ClickFlash clickFlash;

    //==============================================================================
    // Fields are declared so that the members are destroyed in the order tear-down needs:
    // overlays and look-and-feels first, then the controls, panels and pictures, and the
    // dialog stack and preset list last.
    std::vector<std::unique_ptr<juce::Component>> dialogStack;
    std::atomic<int> dialogCount { 0 };
    juce::Component::SafePointer<juce::Component> topDialog;

    std::vector<PresetEntry> presetEntries;
    bool presetListValid = false;
    std::map<juce::String, bool> categoryExpanded;

    juce::Component::SafePointer<juce::Component> presetCallout;
    juce::Component::SafePointer<juce::Component> menuCallout;
    juce::uint32 reopenBlockedUntilMs = 0;

    std::unique_ptr<TransparentCalloutLaf_Global> calloutLookAndFeel;

    std::unique_ptr<SoftenBackgroundLayer> backgroundLayer;

    //==============================================================================
    // Top bar
    BarButton prevPresetButton { "<", montserratMediumFontStrict (18.0f) };
    BarButton presetDisplay { "Default", montserratMediumFontStrict (17.0f) };
    BarButton nextPresetButton { ">", montserratMediumFontStrict (18.0f) };
    BarButton slotAButton { "A", montserratMediumFontStrict (18.0f) };
    BarButton slotBButton { "B", montserratMediumFontStrict (18.0f) };
    BarButton infoButton { "+", montserratMediumFontStrict (23.0f) };
    BarButton bypassButton { "BYP", montserratMediumFontStrict (18.0f) };

    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;
    std::unique_ptr<ButtonAttachment> bypassAttachment;

    //==============================================================================
    // The sections: the panels, each engine's controls, then the global controls.
    InfoPanelSection infoPanel;
    AdvancedPanelSection advancedPanel;
    SettingsPanelSection settingsPanel;
    std::array<EngineControls, ID::numEngines> engineControls;
    GlobalControls globalControls;

    OrvanelLookAndFeel orvanelLookAndFeel;

    // Overlays
    EphemeralOverlay bypassOverlay, presetFlashOverlay;
    /** How opaque the veil over the window is while the plug-in is bypassed. */
    static constexpr float bypassVeilAlpha = 0.8f;

    //==============================================================================
    // State shared with other threads, and window state.
    int lastStateChangeCount = 0;
    std::atomic<bool> pendingBypassUpdate { false };
    std::atomic<bool> pendingBypassValue { false };
    bool bypassShown = false;

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvanelAudioProcessorEditor)
};
