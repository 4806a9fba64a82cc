/*
 * Decides which preset to load, what name to show, what to propose when saving and whether a
 * delete may go ahead, as free functions on preset paths. Whether a path is usable is a test the
 * caller passes in; isUsablePreset is the store-backed version and requires a resolved file that
 * exists. Loading and fallback try the given path first, then defaultPresetPath, then the first
 * usable listed id. A deletion is checked before any file is touched, and the file is handed back
 * only on the deleteFile verdict.
 */
#include "editor/PresetActionRules.h"

#include "core/PresetStore.h"
#include "editor/PresetListOrdering.h"

namespace PresetActionRules
{

bool isUsablePreset (const PresetStore* store, const juce::String& presetPath)
{
    // A null store or an empty path is never usable, and the store is not asked to resolve it.
    if (store == nullptr || presetPath.isEmpty())
        return false;

    const auto file = store->resolvePresetFile (presetPath);
    // A default-constructed File means the store could not resolve the path.
    return file != juce::File() && file.existsAsFile();
}

namespace
{
juce::String firstUsableListed (const UsableTest& isUsable, const std::vector<juce::String>& listedIds)
{
    // Empty ids are skipped, and the list's order decides which usable id wins.
    for (const auto& id : listedIds)
        if (id.isNotEmpty() && isUsable (id))
            return id;

    return {};
}
} // namespace

juce::String choosePresetToLoad (const juce::String& requested, const UsableTest& isUsable,
                                 const std::vector<juce::String>& listedIds)
{
    auto path = requested.trim();

    // A blank or whitespace-only request falls back to the default preset.
    if (path.isEmpty())
        path = defaultPresetPath;

    if (isUsable (path))
        return path;

    // The default is not tested a second time when the request already was the default, ignoring
    // case.
    if (! path.equalsIgnoreCase (defaultPresetPath) && isUsable (defaultPresetPath))
        return defaultPresetPath;

    // This can return an empty string when nothing is usable.
    return firstUsableListed (isUsable, listedIds);
}

juce::String fallbackPresetPath (const UsableTest& isUsable, const std::vector<juce::String>& listedIds)
{
    if (isUsable (defaultPresetPath))
        return defaultPresetPath;

    const auto listed = firstUsableListed (isUsable, listedIds);
    // Unlike choosePresetToLoad, this never returns empty, and falls back to the default even when
    // the default is unusable.
    return listed.isNotEmpty() ? listed : defaultPresetPath;
}

juce::String presetDisplayName (const juce::String& path)
{
    // Backslashes count as separators, so "Bass\Deep" and "Bass/Deep" both give "Deep".
    auto name = path.replaceCharacter ('\\', '/').fromLastOccurrenceOf ("/", false, false);

    const juce::String extension (presetFileExtension);
    if (name.endsWithIgnoreCase (extension))
        name = name.dropLastCharacters (extension.length());

    name = name.trim();
    // If stripping the folder and extension leaves nothing, the whole path is shown.
    return name.isNotEmpty() ? name : path;
}

juce::String presetDisplayText (const juce::String& currentPath, bool listValid,
                                const std::vector<juce::String>& listedIds, bool modified)
{
    auto path = currentPath.trim();

    if (path.isEmpty())
        path = defaultPresetPath;

    if (listValid)
    {
        const auto listed = std::find_if (listedIds.begin(), listedIds.end(),
                                          [&path] (const juce::String& id) { return id.equalsIgnoreCase (path); });

        // A listed id that matches ignoring case supplies its own spelling for the display.
        if (listed != listedIds.end())
            path = *listed;
    }

    // A slot whose preset is gone keeps playing what it had: its own name says so, never the
    // name of a preset it does not play.
    auto name = presetDisplayName (path);

    if (modified)
        name << " *";

    // The name is padded with one space on each side.
    return " " + name + " ";
}

juce::String initialSaveName (const juce::String& currentPath)
{
    const auto current = currentPath.trim();

    // An empty or default path proposes "My Preset" instead of the default's name.
    if (current.isEmpty() || current.equalsIgnoreCase (defaultPresetPath))
        return "My Preset";

    juce::String category, name;
    // The proposal is the name after the category when the path splits, and otherwise the whole
    // trimmed path.
    return PresetListOrdering::splitPresetCategory (current, category, name) ? name : current;
}

DialogTexts saveFailureTexts (int code)
{
    static const juce::String tryAgain ("We couldn't save your preset. Please try again.");

    // Code 1 is a bad name. Codes 2 to 6 and code 7 ask the user to try again under different
    // titles. Any other code gives an empty message.
    if (code == 1)
        return { "Invalid Name", "This preset name can't be used. Please choose another name." };

    if (code >= 2 && code <= 6)
        return { "Preset not saved", tryAgain };

    if (code == 7)
        return { "Save Failed", tryAgain };

    return { "Save Failed", {} };
}

juce::String deleteQuestion (const juce::String& presetPath)
{
    juce::String category, name;
    if (! PresetListOrdering::splitPresetCategory (presetPath, category, name))
        name = presetPath;

    return "Are you sure you want to permanently delete\n\"" + name + "\"?";
}

DeleteVerdict checkPresetDeletion (const PresetStore* store, const juce::String& presetPath,
                                   juce::File& fileOut)
{
    fileOut = juce::File();
    const auto path = presetPath.trim();

    // An empty or factory path is not deletable, and this is decided before the store is checked.
    if (path.isEmpty() || PresetListOrdering::isFactoryPreset (path))
        return DeleteVerdict::notDeletable;

    // A path containing ".." or ':' is refused without being resolved.
    if (store == nullptr || path.contains ("..") || path.containsChar (':'))
        return DeleteVerdict::refused;

    const auto file = store->resolvePresetFile (path);

    // A path that does not resolve, or whose file no longer exists, counts as already gone.
    if (file == juce::File() || ! file.existsAsFile())
        return DeleteVerdict::alreadyGone;

    // Even a resolved file must lie inside the user folder and outside the factory folder.
    if (file.isAChildOf (store->getFactoryFolder()) || ! file.isAChildOf (store->getUserFolder()))
        return DeleteVerdict::refused;

    // fileOut is set only here; every other verdict leaves it as an empty File.
    fileOut = file;
    return DeleteVerdict::deleteFile;
}

} // namespace PresetActionRules
