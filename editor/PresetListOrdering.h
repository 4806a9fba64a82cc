#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

/** The editor's view of the preset folders: which category each preset belongs to, its shown
    name, which presets are factory presets, and the one order in which the browser lists them
    and previous/next step through them. Pure functions of a list of preset paths, so they run
    without a window. */

/** One preset of the list. */
struct PresetEntry
{
    juce::String id;            // the preset path as listed ("Factory/Default")
    juce::String displayName;   // the path in the editor's list; the last path part inside a category
};

/** Category name (compared exactly) to its presets; a category exists only with entries. */
using PresetCategoryMap = std::map<juce::String, std::vector<PresetEntry>>;

struct PresetSections
{
    PresetCategoryMap categories;
    std::vector<PresetEntry> uncategorised;     // ids without a usable category
};

namespace PresetListOrdering
{
    /** The default preset's path and the display name of its fallback entry. */
    inline const juce::String defaultPresetId { "Factory/Default" };
    inline const juce::String defaultDisplayName { "Default" };

    /** Case-insensitive natural comparison: 'Preset 2' before 'Preset 10', 'alpha' equal to
        'Alpha'. Negative when a sorts before b. */
    int compareLoose (const juce::String& a, const juce::String& b);

    /** A preset path that names a category other than "User" (case ignored); backslashes count as
        "/" and white space at both ends is ignored. Paths without a "/" are not factory presets. */
    bool isFactoryPreset (const juce::String& presetPath);

    /** The first and last parts of a path ('A/B/C' gives 'A' and 'C'); false when there is no
        "/", the path starts or ends with it, or either part is empty. */
    bool splitPresetCategory (const juce::String& presetPath, juce::String& category, juce::String& name);

    /** The editor's cached list from the store's listing: sorted by id; the fallback entry
        ("Factory/Default", "Default") alone when the listing is empty. */
    std::vector<PresetEntry> makeEntryList (const juce::StringArray& listedPaths);

    /** Entry order: by id. Name order: by display name, with "Factory/Default" first when
        defaultFirst. Category order: by name. Loose order: by id. All case-insensitive natural. */
    void sortByEntryOrder (std::vector<PresetEntry>& entries);
    void sortByNameOrder (std::vector<PresetEntry>& entries, bool defaultFirst);
    void sortCategoryNames (juce::StringArray& names);
    void sortByLooseOrder (std::vector<PresetEntry>& entries);

    /** Groups entries by category, each category in name order ("Factory" with Default first),
        the uncategorised ones in entry order; only the fallback entry when nothing is left. */
    PresetSections buildSections (const std::vector<PresetEntry>& entries);

    /** The category names of the sections in browser order: case-insensitive natural order with
        the first "Factory" (case ignored) moved to the front. */
    juce::StringArray orderedCategoryNames (const PresetSections& sections);

    /** Every preset id in browser order: the categories (without any name equal to "User" when
        case is ignored), then the category keyed exactly "User", then the uncategorised ones. */
    std::vector<juce::String> buildMenuOrder (const std::vector<PresetEntry>& entries);
}
