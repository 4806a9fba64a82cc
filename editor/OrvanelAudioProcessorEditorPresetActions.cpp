// Loading, naming, saving and deleting presets from the window.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/PresetActionRules.h"
#include "ui/DialogLaunchers.h"

#include <set>
#include "parameters/ParameterIds.h"

namespace
{
/** How the preset display flashes when a preset has loaded. */
struct PresetFlash
{
    // The display flashes up to 40% alpha in 50 ms and fades out over 300 ms.
    static constexpr float peakAlpha = 0.4f;
    static constexpr int inMs = 50;
    static constexpr int outMs = 300;
};

// Passed to suppressModifiedTracking before each load attempt.
constexpr int loadTrackingPauseMs = 250;

const juce::String deleteTitle ("Delete Preset");
}

//==============================================================================
std::vector<juce::String> OrvanelAudioProcessorEditor::listedPresetIds()
{
    // Rebuilds an invalid list first, then returns the ids in entry order.
    if (! presetListValid)
        refreshPresetList();

    std::vector<juce::String> ids;
    ids.reserve (presetEntries.size());
    for (const auto& entry : presetEntries)
        ids.push_back (entry.id);
    return ids;
}

juce::String OrvanelAudioProcessorEditor::currentPresetPath() const
{
    return processor.getSlotPresetPath (processor.getActiveSlot()).trim();
}

void OrvanelAudioProcessorEditor::loadPresetById (const juce::String& presetPath)
{
    if (presetStore == nullptr)
        return;

    // A file that exists but does not load (unreadable, not a preset, hostile) is passed over like
    // a missing one, so the slot never names a preset that is not what it plays.
    std::set<juce::String> failed;
    // Each path whose load fails goes into failed, so later rounds reject it.
    const auto isUsable = [this, &failed] (const juce::String& path)
    {
        return failed.count (path) == 0 && PresetActionRules::isUsablePreset (presetStore, path);
    };

    const auto slot = processor.getActiveSlot();
    const auto bypass = processor.getParameterState().getParameter (ID::bypassOn);
    // Bypass is read once before any load, so every round compares against the value from before
    // the first attempt.
    const auto bypassWasOn = bypass != nullptr && bypass->getValue() > 0.5f;
    std::vector<juce::String> listed;

    for (;;)
    {
        // The first choice is made without a list. The listed ids are fetched only when that finds
        // nothing, and then kept for later rounds.
        auto path = PresetActionRules::choosePresetToLoad (presetPath, isUsable, {});

        if (path.isEmpty())
        {
            if (listed.empty())
                listed = listedPresetIds();
            path = PresetActionRules::choosePresetToLoad (presetPath, isUsable, listed);
        }

        if (path.isEmpty())
        {
            // When no usable preset remains, nothing is loaded. The slot records the fallback path
            // and the display is updated.
            processor.notePresetLoaded (slot, PresetActionRules::fallbackPresetPath (isUsable, listedPresetIds()));
            updatePresetNameDisplay();
            return;
        }

        if (presetCallout != nullptr)
            closePresetBrowser();

        // The pause is started before each load attempt, failed ones included.
        processor.suppressModifiedTracking (loadTrackingPauseMs);

        if (! presetStore->loadPresetFile (presetStore->resolvePresetFile (path)))
        {
            failed.insert (path);
            continue;
        }

        // The store keeps the live bypass; should a load ever change it, it goes back, as a
        // gesture the host can see.
        if (bypass != nullptr && (bypass->getValue() > 0.5f) != bypassWasOn)
        {
            bypass->beginChangeGesture();
            bypass->setValueNotifyingHost (bypassWasOn ? 1.0f : 0.0f);
            bypass->endChangeGesture();
        }

        // The flash is placed over the preset display and raised before the full overlay order is
        // refreshed.
        presetFlashOverlay.setBounds (presetDisplay.getBounds());
        presetFlashOverlay.toFront (false);
        presetFlashOverlay.flash (PresetFlash::peakAlpha, PresetFlash::inMs, PresetFlash::outMs, 1);
        refreshOverlayOrder();

        // The slot records the path only after its file has loaded.
        processor.notePresetLoaded (slot, path);

        infoPanel.showParameters();
        presetDisplay.fadeOutHover();
        updatePresetNameDisplay();
        return;
    }
}

juce::String OrvanelAudioProcessorEditor::findFallbackPresetId()
{
    const auto isUsable = [this] (const juce::String& path) { return PresetActionRules::isUsablePreset (presetStore, path); };

    // The default preset wins when it is usable; otherwise the fallback is chosen from the listed
    // ids.
    if (isUsable (PresetActionRules::defaultPresetPath))
        return PresetActionRules::defaultPresetPath;

    return PresetActionRules::fallbackPresetPath (isUsable, listedPresetIds());
}

void OrvanelAudioProcessorEditor::updatePresetNameDisplay()
{
    // Uses presetEntries as they stand, without refreshing. presetListValid is passed on so the
    // rules can tell whether the ids are current.
    std::vector<juce::String> ids;
    ids.reserve (presetEntries.size());
    for (const auto& entry : presetEntries)
        ids.push_back (entry.id);

    const auto text = PresetActionRules::presetDisplayText (
        currentPresetPath(), presetListValid, ids, processor.isSlotModified (processor.getActiveSlot()));

    presetDisplay.setButtonText (text);
}

//==============================================================================
void OrvanelAudioProcessorEditor::showSavePresetDialog()
{
    if (isClosing)
        return;

    if (! presetListValid)
        refreshPresetList();

    // The SafePointer makes an answer that arrives after the editor is deleted do nothing.
    juce::Component::SafePointer<OrvanelAudioProcessorEditor> self (this);

    TovDialog::showPresetNameDialog (this, "Save Preset", "Enter a name for the new preset",
                                     PresetActionRules::initialSaveName (currentPresetPath()),
                                     [self] (int result, const juce::String& text)
                                     {
                                         if (self != nullptr)
                                             self->trySavePreset (result, text);
                                     });
}

void OrvanelAudioProcessorEditor::trySavePreset (int result, const juce::String& text)
{
    // Any result other than confirm only repaints.
    if (result != TovDialog::confirmResult)
    {
        repaint();
        return;
    }

    juce::String cleanName, error;

    // Both a store and a name that passes sanitising are needed. A missing store leaves error
    // empty, so the dialog falls back to the generic text.
    if (presetStore != nullptr && sanitisePresetName (text, cleanName, error))
    {
        const auto file = presetStore->getUserFolder().getChildFile (cleanName + ".tov");

        // An existing file with that name in the user folder triggers an overwrite question first.
        // The name is captured by value for the answer.
        if (file.existsAsFile())
        {
            juce::Component::SafePointer<OrvanelAudioProcessorEditor> self (this);
            TovDialog::showConfirmDialog (this, "Overwrite Preset",
                                          "\"" + cleanName + "\" already exists. Overwrite it?",
                                          "OVERWRITE", "CANCEL",
                                          [self, cleanName] (int answer)
                                          {
                                              if (self == nullptr || answer != TovDialog::confirmResult)
                                                  return;
                                              self->savePresetAs (cleanName);
                                              self->repaint();
                                          });
            return;
        }

        savePresetAs (cleanName);
        repaint();
        return;
    }

    TovDialog::showConfirmDialog (this, "Invalid Name",
                                  error.isNotEmpty() ? error
                                                     : juce::String ("This preset name can't be used. Please choose another name."),
                                  "OK", {}, nullptr);
    repaint();
}

void OrvanelAudioProcessorEditor::savePresetAs (const juce::String& cleanedName)
{
    if (presetStore == nullptr)
        return;

    juce::String savedPath;
    const auto result = presetStore->saveUserPreset (cleanedName, savedPath);

    // Code 0 means success. The list is rebuilt before loading the saved path, so the new preset
    // is among the listed ids.
    if (result.code == 0)
    {
        refreshPresetList();
        loadPresetById (savedPath);
        return;
    }

    // Any other code is turned into a title and message for an OK-only dialog.
    const auto texts = PresetActionRules::saveFailureTexts (result.code);
    TovDialog::showConfirmDialog (this, texts.title, texts.message, "OK", {}, nullptr);
}

//==============================================================================
void OrvanelAudioProcessorEditor::confirmDeletePreset()
{
    if (isClosing)
        return;

    if (! presetListValid)
        refreshPresetList();

    const auto current = currentPresetPath();

    // An empty path gets a notice instead of a question.
    if (current.isEmpty())
    {
        TovDialog::showConfirmDialog (this, deleteTitle, "No preset selected. Select a preset to delete.", "OK", {}, nullptr);
        return;
    }

    // Factory presets are refused before any question is asked.
    if (isFactoryPreset (current))
    {
        TovDialog::showConfirmDialog (this, deleteTitle, "Factory presets cannot be deleted.", "OK", {}, nullptr);
        return;
    }

    // The answer deletes the preset this question names, even if the slot moves on meanwhile
    // (a host restoring its state, a slot switch).
    juce::Component::SafePointer<OrvanelAudioProcessorEditor> self (this);
    TovDialog::showConfirmDialog (this, deleteTitle, PresetActionRules::deleteQuestion (current), "Delete", "Cancel",
                                  [self, current] (int result)
                                  {
                                      if (self != nullptr)
                                          self->deletePreset (result, current);
                                  });
}

void OrvanelAudioProcessorEditor::deletePreset (int result, const juce::String& askedPresetPath)
{
    if (result != TovDialog::confirmResult)
    {
        repaint();
        return;
    }

    const auto reportFailure = [this]
    {
        TovDialog::showConfirmDialog (this, deleteTitle, "We couldn't delete this preset. Please try again.", "OK", {}, nullptr);
    };

    juce::File file;
    // The rules decide from the store and the asked path. For deleteFile they also fill in the
    // file to remove.
    switch (PresetActionRules::checkPresetDeletion (presetStore, askedPresetPath, file))
    {
        case PresetActionRules::DeleteVerdict::notDeletable:
            repaint();
            return;

        case PresetActionRules::DeleteVerdict::refused:
            reportFailure();
            return;

        case PresetActionRules::DeleteVerdict::deleteFile:
            // A file that cannot be deleted reports failure and leaves the list and the slot as
            // they were.
            if (! file.deleteFile())
            {
                reportFailure();
                return;
            }
            break;

        // A file that is already gone counts as deleted, so the list and the slot still update.
        case PresetActionRules::DeleteVerdict::alreadyGone:
            break;
    }

    // The list is rebuilt before the slot check, so any fallback load sees the preset gone.
    refreshPresetList();

    // The slot falls back to the default only when it still plays the preset just deleted; a
    // slot that has moved on keeps its sound.
    if (currentPresetPath() == askedPresetPath.trim())
        loadPresetById (PresetActionRules::defaultPresetPath);
    else
        updatePresetNameDisplay();

    repaint();
}
