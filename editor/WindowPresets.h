#pragma once

#include "editor/DeferredCalls.h"
#include "editor/EditorCallouts.h"
#include "editor/PresetListOrdering.h"
#include "editor/TopBar.h"
#include "ui/EphemeralOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <vector>

class OrvanelAudioProcessor;
class PresetStore;

/** The presets as the window offers them: its cached list of the presets on disk and the
    orders derived from it, the preset browser that hangs from the top bar, the steps of "<" and
    ">", and the actions (load with fallbacks, the name in the display, save, overwrite, delete)
    with their dialogs, which show over the window. The disk is read only by refreshPresetList;
    grouping and ordering are recomputed from the cached list on every use. Message thread only. */
class WindowPresets
{
public:
    using PresetEntry = ::PresetEntry;
    using PresetCategoryMap = ::PresetCategoryMap;
    using PresetSections = ::PresetSections;

    /** window is where the browser and the dialogs show (a TovDialog::DialogOwner); closing is
        its flag, set while it is being destroyed; restack re-establishes its layers; onLoaded
        runs after a preset has loaded, before the display shows its name. */
    WindowPresets (OrvanelAudioProcessor& processor, juce::Component& window, TopBar& topBar, EditorCallouts& callouts,
                   DeferredCalls& deferredCalls, const std::atomic<bool>& closing, std::function<void()> restack,
                   std::function<void()> onLoaded);

    /** The display's flash, hidden, as a child of the window. */
    void addTo (juce::Component& window);
    EphemeralOverlay& getPresetFlash() noexcept { return presetFlashOverlay; }

    //==============================================================================
    // The cached list and its orders.
    void refreshPresetList();
    static bool isFactoryPreset (const juce::String& presetPath);
    static bool splitPresetCategory (const juce::String& presetPath, juce::String& category, juce::String& name);
    PresetSections buildPresetCategoryMap() const;
    std::vector<juce::String> buildPresetMenuOrder() const;

    const std::vector<PresetEntry>& getPresetEntries() const noexcept { return presetEntries; }
    bool isPresetListValid() const noexcept { return presetListValid; }

    //==============================================================================
    // The browser and the steps.
    void togglePresetBrowser();
    void openPresetBrowser();
    bool isMenuReopenBlocked() const;
    void blockMenuReopen();
    /** Loads the previous (-1) or next (+1) preset of the browser order, wrapping at the ends
        and passing over presets that do not load. */
    void stepPreset (int direction);

    //==============================================================================
    // The actions.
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

private:
    /** Loads the path or, when it does not load, the fallbacks of loadPresetById; paths in
        failed are known not to load and are not read again. */
    void loadWithFallbacks (const juce::String& presetPath, std::set<juce::String> failed);
    /** Loads exactly this preset into the active slot and shows it; false, with nothing
        loaded, when its file does not load. */
    bool tryLoadPreset (const juce::String& presetPath);
    /** The listed preset ids in list order, refreshing the list first when it is not valid. */
    std::vector<juce::String> listedPresetIds();
    /** The active slot's preset path, trimmed. */
    juce::String currentPresetPath() const;
    /** The box is put back in place once it has settled, then fades in. */
    void pinAndFadeInPresetBrowser (juce::CallOutBox& box, juce::Point<int> topLeft);

    OrvanelAudioProcessor& processor;
    PresetStore* presetStore = nullptr;
    juce::Component& window;
    TopBar& topBar;
    EditorCallouts& callouts;
    DeferredCalls& deferredCalls;
    const std::atomic<bool>& closing;
    std::function<void()> restack;
    std::function<void()> onLoaded;

    std::vector<PresetEntry> presetEntries;
    bool presetListValid = false;
    std::map<juce::String, bool> categoryExpanded;
    juce::uint32 reopenBlockedUntilMs = 0;

    EphemeralOverlay presetFlashOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WindowPresets)
};
