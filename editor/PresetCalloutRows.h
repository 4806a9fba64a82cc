#pragma once

#include "editor/PresetListOrdering.h"

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace TovDialog
{

/** The kinds of row in the preset browser. */
enum class PresetRowKind : int
{
    header = 0,         // a category header; a click toggles the category
    preset = 1,         // one preset; a click loads it
    separator = 2,      // a thin line; a click does nothing
    saveAction = 3,     // "Save Preset"
    deleteAction = 4    // "Delete Current Preset"
};

/** One row of the preset browser. id is the category for a header and the preset path for a
    preset; name is what the row shows. */
struct PresetCalloutRow
{
    PresetRowKind kind = PresetRowKind::separator;
    juce::String id;
    juce::String name;
    bool current = false;

    /** What a header is remembered by in the expansion map. */
    juce::String key() const { return id.isNotEmpty() ? id : name; }
};

/** Which categories the browser shows opened, by header key; a key not in it counts as open. */
using PresetExpansionMap = std::map<juce::String, bool>;

/** Fixed sizes of the browser, in pixels and milliseconds. */
struct PresetCalloutMetrics
{
    static constexpr int rowHeight = 28;
    static constexpr int padding = 8;               // 4 px on each side around the list
    static constexpr int maxVisibleRows = 14;       // more rows scroll
    static constexpr int gapBelowTopBar = 6;
    static constexpr int reopenBlockMs = 220;       // after a toggle closed it
    static constexpr int reservedRows = 256;
};

/** The browser's rows from the grouped preset list: categories in browser order ("Factory"
    first), each in its name order; the category named exactly "User" becomes the User section
    after every other category, and any other spelling of "User" is dropped. The User header is
    there even without user presets; the loose presets follow it, in loose order. The rows end
    with a separator, "Save Preset" and "Delete Current Preset". A preset row is current when its
    id equals activePresetPath exactly. */
std::vector<PresetCalloutRow> buildPresetCalloutRows (PresetSections sections, const juce::String& activePresetPath);

/** True when the row's key is absent from the map or stored as open. */
bool isRowExpanded (const PresetCalloutRow& row, const PresetExpansionMap& expansion);

/** The rows the list shows: every row except presets under a collapsed header. Presets before
    the first header always show. */
std::vector<PresetCalloutRow> visiblePresetCalloutRows (const std::vector<PresetCalloutRow>& allRows,
                                                        const PresetExpansionMap& expansion);

/** Height of the call-out for this many visible rows: 28 px a row plus the padding, at most 14
    rows' worth. */
int presetCalloutHeight (int visibleRowCount);

/** Index of the first row that is a current preset, or -1. */
int firstCurrentPresetRow (const std::vector<PresetCalloutRow>& rows);

} // namespace TovDialog
