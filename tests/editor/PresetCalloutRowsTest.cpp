#include <gtest/gtest.h>

#include "editor/PresetCalloutRows.h"

using namespace TovDialog;

namespace
{
/** A row as one short text: "H:LUSH" a header, "P:Lush/Wide" a preset ("*" when current),
    "-" the separator, "save" and "delete" the actions. */
std::string describe (const PresetCalloutRow& row)
{
    switch (row.kind)
    {
        case PresetRowKind::header:       return "H:" + row.name.toStdString();
        case PresetRowKind::preset:       return "P:" + row.id.toStdString() + "=" + row.name.toStdString()
                                                 + (row.current ? "*" : "");
        case PresetRowKind::separator:    return "-";
        case PresetRowKind::saveAction:   return "save";
        case PresetRowKind::deleteAction: return "delete";
    }
    return "?";
}

std::vector<std::string> describeAll (const std::vector<PresetCalloutRow>& rows)
{
    std::vector<std::string> out;
    for (const auto& row : rows)
        out.push_back (describe (row));
    return out;
}

struct RowCase
{
    const char* name;
    std::vector<PresetBrowserCategory> categories;
    std::vector<PresetBrowserItem> uncategorised;
    const char* activePath;
    std::vector<std::string> expected;
};

const std::vector<RowCase> rowCases {
    { "EmptyListStillOffersUserHeaderAndActions", {}, {}, "Factory/Default",
      { "H:USER", "-", "save", "delete" } },

    { "OnlyExactUserKeyBecomesUserSection",
      { { "Factory", { { "Factory/Default", "Default" } } },
        { "Lush", { { "Lush/Wide", "Wide" } } },
        { "User", { { "User/Mine", "Mine" } } },
        { "user", { { "user/Other", "Other" } } } },
      {}, "User/Mine",
      { "H:FACTORY", "P:Factory/Default=Default", "H:LUSH", "P:Lush/Wide=Wide",
        "H:USER", "P:User/Mine=Mine*", "-", "save", "delete" } },

    { "LowerCaseUserAloneGivesEmptyUserSection",
      { { "Factory", { { "Factory/Default", "Default" } } },
        { "user", { { "user/Other", "Other" } } } },
      {}, "user/Other",
      { "H:FACTORY", "P:Factory/Default=Default", "H:USER", "-", "save", "delete" } },

    { "UncategorisedFollowTheUserPresets",
      { { "Factory", { { "Factory/Default", "Default" } } },
        { "User", { { "User/Mine", "Mine" } } } },
      { { "Loose", "Loose" }, { "Stray", "Stray" } }, "Loose",
      { "H:FACTORY", "P:Factory/Default=Default", "H:USER", "P:User/Mine=Mine",
        "P:Loose=Loose*", "P:Stray=Stray", "-", "save", "delete" } },

    { "CurrentMatchesTheExactPathOnly",
      { { "Factory", { { "Factory/Default", "Default" }, { "Factory/Aardvark", "Aardvark" } } } },
      {}, "factory/aardvark",
      { "H:FACTORY", "P:Factory/Default=Default", "P:Factory/Aardvark=Aardvark", "H:USER",
        "-", "save", "delete" } },

    { "DefaultStaysFirstAndAardvarkIsCurrent",
      { { "Factory", { { "Factory/Default", "Default" }, { "Factory/Aardvark", "Aardvark" } } },
        { "Bass", { { "Bass/Low", "Low" } } } },
      {}, "Factory/Aardvark",
      { "H:FACTORY", "P:Factory/Default=Default", "P:Factory/Aardvark=Aardvark*", "H:BASS", "P:Bass/Low=Low",
        "H:USER", "-", "save", "delete" } },
};

class PresetCalloutRowBuilder : public ::testing::TestWithParam<RowCase> {};

TEST_P (PresetCalloutRowBuilder, BuildsRowsInBrowserOrder)
{
    const auto& c = GetParam();
    const auto rows = buildPresetCalloutRows (c.categories, c.uncategorised, c.activePath);
    EXPECT_EQ (describeAll (rows), c.expected);

    // Ids: a header carries its category, a preset its path, the rest nothing.
    for (const auto& row : rows)
        if (row.kind != PresetRowKind::header && row.kind != PresetRowKind::preset)
            EXPECT_TRUE (row.id.isEmpty()) << describe (row);
}

INSTANTIATE_TEST_SUITE_P (Lists, PresetCalloutRowBuilder, ::testing::ValuesIn (rowCases),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
std::vector<PresetBrowserItem> numberedItems (const juce::String& category, int count)
{
    std::vector<PresetBrowserItem> items;
    for (int i = 1; i <= count; ++i)
        items.push_back ({ category + "/P" + juce::String (i), "P" + juce::String (i) });
    return items;
}

TEST (PresetCalloutHeight, GrowsWithRowsUpToFourteen)
{
    struct Case { int rows; int height; };
    for (const auto& c : { Case { 0, 8 }, Case { 1, 36 }, Case { 13, 372 }, Case { 14, 400 }, Case { 30, 400 } })
        EXPECT_EQ (presetCalloutHeight (c.rows), c.height) << c.rows << " rows";
}

TEST (PresetCalloutVisibleRows, CollapsedCategoryHidesItsPresetsOnly)
{
    // Factory with 3, Lush with 20 presets: headers 3 (incl. User) + 23 presets + 3 trailing rows.
    const auto rows = buildPresetCalloutRows ({ { "Factory", numberedItems ("Factory", 3) },
                                                { "Lush", numberedItems ("Lush", 20) } },
                                              {}, "Factory/P2");
    PresetExpansionMap expansion;
    EXPECT_EQ (visiblePresetCalloutRows (rows, expansion).size(), 29u);
    EXPECT_EQ (presetCalloutHeight ((int) visiblePresetCalloutRows (rows, expansion).size()), 400);

    expansion["Lush"] = false;
    const auto visible = visiblePresetCalloutRows (rows, expansion);
    EXPECT_EQ (describeAll (visible),
               (std::vector<std::string> { "H:FACTORY", "P:Factory/P1=P1", "P:Factory/P2=P2*", "P:Factory/P3=P3",
                                           "H:LUSH", "H:USER", "-", "save", "delete" }));
    EXPECT_EQ (presetCalloutHeight ((int) visible.size()), 28 * 9 + 8);

    // A later opening builds new rows; the same map keeps Lush collapsed.
    const auto reopened = buildPresetCalloutRows ({ { "Factory", numberedItems ("Factory", 3) },
                                                    { "Lush", numberedItems ("Lush", 20) } },
                                                  {}, "Lush/P7");
    EXPECT_EQ (visiblePresetCalloutRows (reopened, expansion).size(), 9u);
    EXPECT_EQ (firstCurrentPresetRow (visiblePresetCalloutRows (reopened, expansion)), -1);
    EXPECT_EQ (firstCurrentPresetRow (reopened), 11);   // header, 3 Factory presets, header, P1..P6
}

TEST (PresetCalloutVisibleRows, CollapsingUserAlsoHidesLoosePresets)
{
    const auto rows = buildPresetCalloutRows ({ { "User", { { "User/Mine", "Mine" } } } },
                                              { { "Loose", "Loose" } }, {});
    const auto visible = visiblePresetCalloutRows (rows, { { "User", false } });
    EXPECT_EQ (describeAll (visible), (std::vector<std::string> { "H:USER", "-", "save", "delete" }));
}

} // namespace
