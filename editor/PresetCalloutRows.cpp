/*
 * Builds and filters the rows of the preset browser. buildPresetCalloutRows flattens the grouped
 * preset list into rows. visiblePresetCalloutRows then drops presets under folded headers, going
 * by the expansion map. The call-out uses what remains to size itself and to find the current
 * preset.
 */
#include "editor/PresetCalloutRows.h"

namespace TovDialog
{

namespace
{
PresetCalloutRow headerRow (const juce::String& category)
{
    // The id keeps the category's own spelling, which key() uses for the expansion map; only the
    // shown name is upper-cased.
    return { PresetRowKind::header, category, category.toUpperCase(), false };
}

void appendPresetRows (std::vector<PresetCalloutRow>& rows, const std::vector<PresetEntry>& entries,
                       const juce::String& activePresetPath)
{
    for (const auto& entry : entries)
        rows.push_back ({ PresetRowKind::preset, entry.id, entry.displayName, entry.id == activePresetPath });
}
} // namespace

std::vector<PresetCalloutRow> buildPresetCalloutRows (PresetSections sections, const juce::String& activePresetPath)
{
    static const juce::String userCategory ("User");

    std::vector<PresetCalloutRow> rows;
    rows.reserve (PresetCalloutMetrics::reservedRows);

    for (const auto& category : PresetListOrdering::orderedCategoryNames (sections))
    {
        // Every spelling of User is skipped here; only the exact "User" entry is added below,
        // after all other categories.
        if (category.equalsIgnoreCase (userCategory))
            continue;

        rows.push_back (headerRow (category));
        appendPresetRows (rows, sections.categories[category], activePresetPath);
    }

    // The User header is added even when there are no user presets.
    rows.push_back (headerRow (userCategory));
    if (const auto user = sections.categories.find (userCategory); user != sections.categories.end())
        appendPresetRows (rows, user->second, activePresetPath);

    // Loose presets follow the User presets under the User header, so folding User hides them too.
    PresetListOrdering::sortByLooseOrder (sections.uncategorised);
    appendPresetRows (rows, sections.uncategorised, activePresetPath);

    rows.push_back ({ PresetRowKind::separator, {}, {}, false });
    rows.push_back ({ PresetRowKind::saveAction, {}, "Save Preset", false });
    rows.push_back ({ PresetRowKind::deleteAction, {}, "Delete Current Preset", false });
    return rows;
}

bool isRowExpanded (const PresetCalloutRow& row, const PresetExpansionMap& expansion)
{
    const auto found = expansion.find (row.key());
    return found == expansion.end() || found->second;
}

std::vector<PresetCalloutRow> visiblePresetCalloutRows (const std::vector<PresetCalloutRow>& allRows,
                                                        const PresetExpansionMap& expansion)
{
    std::vector<PresetCalloutRow> visible;
    visible.reserve (allRows.size());
    // Starts true so that presets before the first header always show.
    bool underOpenHeader = true;

    for (const auto& row : allRows)
    {
        if (row.kind == PresetRowKind::header)
            underOpenHeader = isRowExpanded (row, expansion);

        // Headers, separators and actions always show; presets show only under an open header.
        if (row.kind != PresetRowKind::preset || underOpenHeader)
            visible.push_back (row);
    }

    return visible;
}

int presetCalloutHeight (int visibleRowCount)
{
    // jlimit keeps the count in 0..14: 5 rows give 28 * 5 + 8 = 148 px, 20 rows give 400 px, and a
    // negative count gives 8 px.
    const auto shown = juce::jlimit (0, PresetCalloutMetrics::maxVisibleRows, visibleRowCount);
    return PresetCalloutMetrics::rowHeight * shown + PresetCalloutMetrics::padding;
}

int firstCurrentPresetRow (const std::vector<PresetCalloutRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].kind == PresetRowKind::preset && rows[i].current)
            return (int) i;

    return -1;
}

} // namespace TovDialog
