/*
 * Tests that buildPresetCalloutRows turns preset sections into the call-out's flat row list:
 * category headers with their presets, a User section, loose presets after it, then a separator
 * and the save and delete actions. Each table case builds sections from paths as the store would
 * list them, marks the active path and compares one short text per row. Further tests check the
 * call-out's height for a row count, how an expansion map keyed by category hides a collapsed
 * category's presets, and where the current preset row falls.
 */
#include <gtest/gtest.h>

#include "editor/PresetCalloutRows.h"

using namespace TovDialog;

namespace
{
/** A row as one short text: "H:LUSH" a header, "P:Lush/Wide" a preset ("*" when current),
    "-" the separator, "save" and "delete" the actions. */
std::string describe (const PresetCalloutRow& row)
{
    // Header rows already carry the upper-cased category ("H:FACTORY" for the Factory section),
    // and a preset row prints both its path and its short name, so one string checks the id, the
    // display name and the current mark.
    switch (row.kind)
    {
        case PresetRowKind::header:       return "H:" + row.name.toStdString();
        case PresetRowKind::preset:       return "P:" + row.id.toStdString() + "=" + row.name.toStdString()
                                                 + (row.current ? "*" : "");
        case PresetRowKind::separator:    return "-";
        case PresetRowKind::saveAction:   return "save";
        case PresetRowKind::deleteAction: return "delete";
    }
    // Reached only for a kind value outside the enum; the "?" then makes the comparison fail
    // visibly.
    return "?";
}

std::vector<std::string> describeAll (const std::vector<PresetCalloutRow>& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back (describe (row));
    return out;
}

/** A preset list as the store lists it; noStore leaves the editor's list empty, as without a
    preset store. */
struct RowCase
{
    const char* name;
    std::vector<const char*> listed;
    // With noStore the entry list is empty, and buildSections files the fallback Factory/Default
    // as a loose preset, so it appears under USER with no FACTORY header.
    bool noStore;
    const char* activePath;
    std::vector<std::string> expected;
};

PresetSections sectionsOf (const RowCase& c)
{
    juce::StringArray listed;
    for (auto* path : c.listed)
        listed.add (path);

    // makeEntryList of an empty list still yields the Factory/Default entry, which is why the
    // first case shows a FACTORY section.
    const auto entries = c.noStore ? std::vector<PresetEntry>() : PresetListOrdering::makeEntryList (listed);
    return PresetListOrdering::buildSections (entries);
}

// Headers run FACTORY first, the other categories case-insensitively (AA before BASS), then USER.
// Only an exact "User" makes the User section, and "user/Other" disappears. Loose presets follow
// User's presets in natural order ("/Slashed", "loose", "Stray"), and Default leads only in
// Factory.
const std::vector<RowCase> rowCases {
    { "EmptyFolderShowsTheDefaultUnderFactory", {}, false, "Factory/Default",
      { "H:FACTORY", "P:Factory/Default=Default*", "H:USER", "-", "save", "delete" } },

    { "NoStoreShowsTheDefaultAsLoosePreset", {}, true, "Factory/Default",
      { "H:USER", "P:Factory/Default=Default*", "-", "save", "delete" } },

    { "OnlyExactUserKeyBecomesUserSection",
      { "user/Other", "Lush/Wide", "User/Mine", "Factory/Default", "Bass/Low" }, false, "User/Mine",
      { "H:FACTORY", "P:Factory/Default=Default", "H:BASS", "P:Bass/Low=Low", "H:LUSH", "P:Lush/Wide=Wide",
        "H:USER", "P:User/Mine=Mine*", "-", "save", "delete" } },

    { "LowerCaseUserAloneGivesEmptyUserSection", { "Factory/Default", "user/Other" }, false, "user/Other",
      { "H:FACTORY", "P:Factory/Default=Default", "H:USER", "-", "save", "delete" } },

    { "UncategorisedFollowTheUserPresets",
      { "Stray", "Factory/Default", "User/Mine", "loose", "/Slashed" }, false, "loose",
      { "H:FACTORY", "P:Factory/Default=Default", "H:USER", "P:User/Mine=Mine",
        "P:/Slashed=/Slashed", "P:loose=loose*", "P:Stray=Stray", "-", "save", "delete" } },

    { "CurrentMatchesTheExactPathOnly", { "Factory/Default", "Factory/Aardvark" }, false, "factory/aardvark",
      { "H:FACTORY", "P:Factory/Default=Default", "P:Factory/Aardvark=Aardvark", "H:USER",
        "-", "save", "delete" } },

    { "DefaultFirstInFactoryOnlyNaturalOrderElsewhere",
      { "Factory/Aardvark", "Factory/Default", "Bass/Preset 10", "Bass/Preset 2", "Bass/Default", "aa/Zed" },
      false, "Factory/Aardvark",
      { "H:FACTORY", "P:Factory/Default=Default", "P:Factory/Aardvark=Aardvark*", "H:AA", "P:aa/Zed=Zed",
        "H:BASS", "P:Bass/Default=Default", "P:Bass/Preset 2=Preset 2", "P:Bass/Preset 10=Preset 10",
        "H:USER", "-", "save", "delete" } },
};

class PresetCalloutRowBuilder : public ::testing::TestWithParam<RowCase> {};

TEST_P (PresetCalloutRowBuilder, BuildsRowsInBrowserOrder)
{
    const auto& c = GetParam();
    // The active path must match a row's id exactly: "factory/aardvark" marks no row, and an
    // active path that has no row marks nothing.
    const auto rows = buildPresetCalloutRows (sectionsOf (c), c.activePath);
    EXPECT_EQ (describeAll (rows), c.expected);

    // Ids: a header carries its category, a preset its path, the rest nothing.
    for (const auto& row : rows)
        if (row.kind != PresetRowKind::header && row.kind != PresetRowKind::preset)
        {
            // Streaming the row's description makes a failure name the offending row.
            EXPECT_TRUE (row.id.isEmpty()) << describe (row);
        }
}

// The generator turns each case's name into the test's name, so every name must be unique and a
// valid identifier.
INSTANTIATE_TEST_SUITE_P (Lists, PresetCalloutRowBuilder, ::testing::ValuesIn (rowCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
PresetSections numberedSections (std::initializer_list<std::pair<const char*, int>> categories)
{
    juce::StringArray listed;
    // Each pair adds "Category/P1" to "Category/Pn", so { "Lush", 20 } yields Lush/P1..Lush/P20.
    for (const auto& [category, count] : categories)
        for (int i = 1; i <= count; ++i)
            listed.add (juce::String (category) + "/P" + juce::String (i));

    return PresetListOrdering::buildSections (PresetListOrdering::makeEntryList (listed));
}

TEST (PresetCalloutHeight, GrowsWithRowsUpToFourteen)
{
    struct Case { int rows; int height; };
    // The height is 8 plus 28 per row: 1 row gives 36 and 13 rows give 372. It caps at 14 rows, 8
    // + 14 × 28 = 400, so 30 rows also give 400.
    for (const auto& c : { Case { 0, 8 }, Case { 1, 36 }, Case { 13, 372 }, Case { 14, 400 }, Case { 30, 400 } })
        EXPECT_EQ (presetCalloutHeight (c.rows), c.height) << c.rows << " rows";
}

TEST (PresetCalloutVisibleRows, CollapsedCategoryHidesItsPresetsOnly)
{
    // Factory with 3, Lush with 20 presets: headers 3 (incl. User) + 23 presets + 3 trailing rows.
    const auto rows = buildPresetCalloutRows (numberedSections ({ { "Factory", 3 }, { "Lush", 20 } }), "Factory/P2");
    PresetExpansionMap expansion;
    // An empty map leaves every category expanded: 3 headers + 23 presets + separator, save and
    // delete = 29 rows, past the 400 cap.
    EXPECT_EQ (visiblePresetCalloutRows (rows, expansion).size(), 29u);
    EXPECT_EQ (presetCalloutHeight ((int) visiblePresetCalloutRows (rows, expansion).size()), 400);

    // Collapsing keeps Lush's header and hides only its 20 presets, leaving 9 rows, height 9 × 28
    // + 8.
    expansion["Lush"] = false;
    const auto visible = visiblePresetCalloutRows (rows, expansion);
    EXPECT_EQ (describeAll (visible),
               (std::vector<std::string> { "H:FACTORY", "P:Factory/P1=P1", "P:Factory/P2=P2*", "P:Factory/P3=P3",
                                           "H:LUSH", "H:USER", "-", "save", "delete" }));
    EXPECT_EQ (presetCalloutHeight ((int) visible.size()), 28 * 9 + 8);

    // A later opening builds new rows; the same map keeps Lush collapsed.
    const auto reopened = buildPresetCalloutRows (numberedSections ({ { "Factory", 3 }, { "Lush", 20 } }), "Lush/P7");
    // The map is keyed by category name rather than by rows, so rows rebuilt for a later opening
    // stay collapsed the same way.
    EXPECT_EQ (visiblePresetCalloutRows (reopened, expansion).size(), 9u);
    // The current preset Lush/P7 is hidden, so the visible rows have no current row and the result
    // is -1.
    EXPECT_EQ (firstCurrentPresetRow (visiblePresetCalloutRows (reopened, expansion)), -1);
    // In the full list Factory's header is 0, its presets 1 to 3, Lush's header 4 and P1..P6 5 to
    // 10, so P7 is 11.
    EXPECT_EQ (firstCurrentPresetRow (reopened), 11);   // header, 3 Factory presets, header, P1..P6
}

TEST (PresetCalloutVisibleRows, CollapsingUserAlsoHidesLoosePresets)
{
    const auto rows = buildPresetCalloutRows (PresetListOrdering::buildSections (
                                                  PresetListOrdering::makeEntryList ({ "User/Mine", "Loose" })), {});
    // The map key is "User" though the header shows "USER"; loose presets sit in the User section,
    // so collapsing it hides "Loose" as well.
    const auto visible = visiblePresetCalloutRows (rows, { { "User", false } });
    EXPECT_EQ (describeAll (visible), (std::vector<std::string> { "H:USER", "-", "save", "delete" }));
}

} // namespace
