/*
 * Turns a flat list of preset paths into the order the browser shows them in. makeEntryList builds
 * id/name pairs sorted by id. buildSections splits each id at its first and last slash into a
 * category map and an uncategorised list, then sorts each part. orderedCategoryNames puts Factory
 * first, and buildMenuOrder walks the categories, then the exact "User" key, then the
 * uncategorised ids. Every sort goes through compareLoose, so case never decides order, and an
 * empty input yields the single fallback entry.
 */
#include "editor/PresetListOrdering.h"

#include <algorithm>

namespace PresetListOrdering
{
    namespace
    {
        const juce::String factoryCategory { "Factory" };
        const juce::String userCategory { "User" };

        bool sortsBefore (const juce::String& a, const juce::String& b)
        {
            // Adapts compareLoose to the less-than predicate std::sort needs; strings equal apart
            // from case compare equal, so their relative order after a sort is not fixed.
            return compareLoose (a, b) < 0;
        }
    }

    int compareLoose (const juce::String& a, const juce::String& b)
    {
        return a.toLowerCase().compareNatural (b.toLowerCase(), false);
    }

    bool isFactoryPreset (const juce::String& presetPath)
    {
        // Trimming and mapping backslashes first means " User\Pad " becomes "User/Pad" and is not
        // factory, "Factory/Default" is, and "Pad" (no slash) is not.
        const auto path = presetPath.trim().replaceCharacter ('\\', '/');

        if (! path.containsChar ('/'))
            return false;

        return ! path.startsWithIgnoreCase ("User/");
    }

    bool splitPresetCategory (const juce::String& presetPath, juce::String& category, juce::String& name)
    {
        const auto firstSlash = presetPath.indexOfChar ('/');

        // A result of -1 (no slash) or 0 (leading slash) fails the first test, and a slash as the
        // last character fails the second; for "A/B/C" firstSlash is 1 and length 5, so the path
        // passes.
        if (firstSlash <= 0 || firstSlash >= presetPath.length() - 1)
            return false;

        category = presetPath.substring (0, firstSlash);
        name = presetPath.substring (presetPath.lastIndexOfChar ('/') + 1);
        // Catches a name left empty by a later trailing slash: "A/B/" passes the index check, but
        // its last part is empty.
        return category.isNotEmpty() && name.isNotEmpty();
    }

    std::vector<PresetEntry> makeEntryList (const juce::StringArray& listedPaths)
    {
        std::vector<PresetEntry> entries;
        entries.reserve ((size_t) listedPaths.size());

        for (auto& path : listedPaths)
            entries.push_back ({ path, path });

        // The list is sorted before the empty check, so the fallback is only ever added alone and
        // never mixed into a real listing.
        sortByEntryOrder (entries);

        if (entries.empty())
            entries.push_back ({ defaultPresetId, defaultDisplayName });

        return entries;
    }

    void sortByEntryOrder (std::vector<PresetEntry>& entries)
    {
        std::sort (entries.begin(), entries.end(),
                   [] (const PresetEntry& a, const PresetEntry& b) { return sortsBefore (a.id, b.id); });
    }

    void sortByNameOrder (std::vector<PresetEntry>& entries, bool defaultFirst)
    {
        std::sort (entries.begin(), entries.end(), [defaultFirst] (const PresetEntry& a, const PresetEntry& b)
        {
            // Only when exactly one side is the default does it decide; when both or neither are,
            // the names decide, which keeps the comparison consistent for std::sort.
            if (defaultFirst)
            {
                const auto aDefault = a.id.equalsIgnoreCase (defaultPresetId);
                const auto bDefault = b.id.equalsIgnoreCase (defaultPresetId);

                if (aDefault != bDefault)
                    return aDefault;
            }

            return sortsBefore (a.displayName, b.displayName);
        });
    }

    void sortCategoryNames (juce::StringArray& names)
    {
        std::sort (names.begin(), names.end(), sortsBefore);
    }

    void sortByLooseOrder (std::vector<PresetEntry>& entries)
    {
        // Loose order is the same as entry order: by id.
        sortByEntryOrder (entries);
    }

    PresetSections buildSections (const std::vector<PresetEntry>& entries)
    {
        PresetSections sections;

        for (auto& entry : entries)
        {
            juce::String category, name;

            // A splittable id gets a fresh entry whose display name is the path's last part, so
            // any middle parts ("A/X/C" shows as "C") are not shown; other entries keep their
            // given display name.
            if (splitPresetCategory (entry.id, category, name))
                sections.categories[category].push_back ({ entry.id, name });
            else
                sections.uncategorised.push_back (entry);
        }

        for (auto& [category, categoryEntries] : sections.categories)
            sortByNameOrder (categoryEntries, category.equalsIgnoreCase (factoryCategory));

        sortByEntryOrder (sections.uncategorised);

        // Every entry lands in one of the two containers, so both are empty only for an empty
        // input.
        if (sections.categories.empty() && sections.uncategorised.empty())
            sections.uncategorised.push_back ({ defaultPresetId, defaultDisplayName });

        return sections;
    }

    juce::StringArray orderedCategoryNames (const PresetSections& sections)
    {
        juce::StringArray names;

        for (auto& [category, categoryEntries] : sections.categories)
            names.add (category);

        // Sorted first, then the first case-insensitive "Factory" is moved to index 0: ["Bass",
        // "factory", "Pads"] becomes ["factory", "Bass", "Pads"].
        sortCategoryNames (names);

        for (int i = 0; i < names.size(); ++i)
        {
            if (names[i].equalsIgnoreCase (factoryCategory))
            {
                names.move (i, 0);
                break;
            }
        }

        return names;
    }

    std::vector<juce::String> buildMenuOrder (const std::vector<PresetEntry>& entries)
    {
        auto sections = buildSections (entries);
        std::vector<juce::String> order;

        // Names come from the map's own keys, so the lookup below always finds an existing
        // category.
        for (auto& category : orderedCategoryNames (sections))
            if (! category.equalsIgnoreCase (userCategory))
                for (auto& entry : sections.categories[category])
                    order.push_back (entry.id);

        // Only the exact key counts: a 'user' folder contributes nothing.
        if (auto user = sections.categories.find (userCategory); user != sections.categories.end())
            for (auto& entry : user->second)
                order.push_back (entry.id);

        sortByLooseOrder (sections.uncategorised);

        for (auto& entry : sections.uncategorised)
            order.push_back (entry.id);

        return order;
    }
}
