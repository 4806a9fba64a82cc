#pragma once

#include "editor/PresetListOrdering.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <functional>
#include <vector>

class PresetStore;

/** The decisions behind loading, naming, saving and deleting presets, apart from the window so
    that they can be checked against a preset folder alone. */
namespace PresetActionRules
{
    inline const juce::String& defaultPresetPath = PresetListOrdering::defaultPresetId;

    /** Answers whether a preset path names an existing preset file. */
    using UsableTest = std::function<bool (const juce::String&)>;

    /** True when the store resolves the path to a file that exists (not a folder). */
    bool isUsablePreset (const PresetStore* store, const juce::String& presetPath);

    /** The path to load for a request: the request itself (trimmed; empty means the default
        preset) when usable, else the default preset, else the first usable listed id. Empty when
        nothing is usable. */
    juce::String choosePresetToLoad (const juce::String& requested, const UsableTest& isUsable,
                                     const std::vector<juce::String>& listedIds);

    /** What a slot records when nothing can be loaded: the default preset when usable, else the
        first usable listed id, else the default preset's path anyway. */
    juce::String fallbackPresetPath (const UsableTest& isUsable, const std::vector<juce::String>& listedIds);

    /** The name a preset path shows: its last element without the ".tov" extension (the
        whole path when that leaves nothing). */
    juce::String presetDisplayName (const juce::String& presetPath);

    /** What the preset display shows for the active slot: the listed spelling of the path (case
        ignored), the default preset for an empty path, otherwise the path's own name (also when
        it is neither listed nor a file), " *" when the slot is modified, and a space on each
        side. */
    juce::String presetDisplayText (const juce::String& currentPath, bool listValid,
                                    const std::vector<juce::String>& listedIds, bool modified);

    /** The text the save dialog starts with for the active slot's preset path. */
    juce::String initialSaveName (const juce::String& currentPath);

    struct DialogTexts
    {
        juce::String title, message;
    };

    /** The dialog for a failed save, chosen by the result code alone. */
    DialogTexts saveFailureTexts (int code);

    /** The question asked before a user preset is deleted. */
    juce::String deleteQuestion (const juce::String& presetPath);

    enum class DeleteVerdict
    {
        notDeletable,   // no preset, or a factory preset: nothing to do
        alreadyGone,    // nothing on disk any more: counts as deleted
        refused,        // no store, or the path leads outside the user presets: report a failure
        deleteFile      // fileOut is a user preset inside the User folder
    };

    /** Whether the preset at presetPath may be deleted, and which file that is. Only a file inside
        the store's User folder and outside its Factory folder is ever offered; paths with ".." or
        ":" are refused before they are resolved. */
    DeleteVerdict checkPresetDeletion (const PresetStore* store, const juce::String& presetPath,
                                       juce::File& fileOut);
}
