// The editor's preset list: which presets are factory presets, how paths split into category and
// name, and the one browser order that previous/next step through.

#include "EditorTestSupport.h"
#include "editor/PresetListOrdering.h"

#include <gtest/gtest.h>

using namespace PresetListOrdering;

namespace
{
// One path and whether isFactoryPreset should call it a factory preset.
struct FactoryCase { const char* path; bool factory; };

// Factory means a category other than User in any case: a backslash also separates, surrounding
// spaces are trimmed, "Users" is its own category, and a path without a category, empty or blank,
// is not factory.
const FactoryCase factoryCases[] {
    { "Lush/Wide", true }, { "Factory/Default", true }, { "Lush\\Wide", true },
    { "User/Mine", false }, { "user/Mine", false }, { " User\\Mine ", false }, { "USER/x", false },
    { "Mine", false }, { "", false }, { "   ", false }, { "Users/Mine", true },
};

struct SplitCase { const char* path; bool ok; const char* category; const char* name; };

// The category is the first part and the name the last, so "A/B/C" gives A and C. Splitting fails
// with no slash, an empty category or an empty last part.
const SplitCase splitCases[] {
    { "Factory/Default", true, "Factory", "Default" }, { "A/B/C", true, "A", "C" },
    { "Mine", false, "", "" }, { "/Mine", false, "", "" }, { "Factory/", false, "", "" },
    { "A//", false, "", "" }, { "A/B/", false, "", "" },
};

struct OrderCase
{
    const char* name;
    std::vector<juce::String> listed;     // as the store lists them, any order
    std::vector<juce::String> expected;   // browser order
};
/** Tables print their case names, not their bytes. */
void PrintTo (const OrderCase& c, std::ostream* os) { *os << c.name; }


// Factory comes first whatever its case, other categories sort case-insensitively, User is last,
// and loose paths follow in natural order ("Loose 2" before "Loose 10"). A lower-case "user/..."
// path is dropped, and an empty store gives just Factory/Default.
const OrderCase orderCases[] {
    { "DefaultFirstOnlyInFactory",
      { "Factory/Default", "Factory/Aardvark", "Lush/Aardvark", "Lush/Default", "Factory/Zed" },
      { "Factory/Default", "Factory/Aardvark", "Factory/Zed", "Lush/Aardvark", "Lush/Default" } },
    { "NaturalCaseInsensitiveNames",
      { "Keys/Preset 10", "Keys/preset 2", "Keys/Preset 1", "Keys/beta", "Keys/Alpha" },
      { "Keys/Alpha", "Keys/beta", "Keys/Preset 1", "Keys/preset 2", "Keys/Preset 10" } },
    { "FactoryFirstUserLastLooseAfter",
      { "Mine", "User/B", "zeta/X", "User/a", "Bass/Y", "Factory/Q", "alpha/Z", "Loose 2", "Loose 10" },
      { "Factory/Q", "alpha/Z", "Bass/Y", "zeta/X", "User/a", "User/B", "Loose 2", "Loose 10", "Mine" } },
    { "FactoryFirstWhateverItsCase",
      { "Bass/A", "factory/B", "Aa/C" },
      { "factory/B", "Aa/C", "Bass/A" } },
    { "OnlyTheExactUserKeyCounts",
      { "user/Lost", "User/Kept", "Drums/D" },
      { "Drums/D", "User/Kept" } },
    { "DeepPathsKeepFirstAndLastParts",
      { "A/B/C", "A/Z" },
      { "A/B/C", "A/Z" } },
    { "EmptyStoreGivesTheDefault", {}, { "Factory/Default" } },
};

// Each OrderCase runs as its own test, named by the generator on the instantiation below.
class BrowserOrder : public ::testing::TestWithParam<OrderCase> {};
}

TEST (PresetListRules, FactoryPresetsAreThoseWithACategoryOtherThanUser)
{
    for (auto& c : factoryCases)
    {
        EXPECT_EQ (isFactoryPreset (c.path), c.factory) << "'" << c.path << "'";
        // The window's own rule must agree with PresetListOrdering for every path.
        EXPECT_EQ (WindowPresets::isFactoryPreset (c.path), c.factory) << "'" << c.path << "'";
    }
}

TEST (PresetListRules, PathsSplitIntoTheirFirstAndLastParts)
{
    for (auto& c : splitCases)
    {
        juce::String category, name;
        EXPECT_EQ (splitPresetCategory (c.path, category, name), c.ok) << "'" << c.path << "'";

        // Category and name are checked only when splitting succeeds; on failure this test expects
        // nothing of them.
        if (c.ok)
        {
            EXPECT_EQ (category, c.category) << c.path;
            EXPECT_EQ (name, c.name) << c.path;
        }
    }
}

TEST_P (BrowserOrder, ListsEveryPresetOnceInItsPlace)
{
    juce::StringArray listed;

    for (auto& p : GetParam().listed)
        listed.add (p);

    const auto entries = makeEntryList (listed);
    const auto order = buildMenuOrder (entries);

    EXPECT_EQ (order, GetParam().expected);

    // The same result whatever order the store lists them in.
    juce::StringArray reversed;

    // Counts from size() - 1 down to 0, copying the list in reverse.
    for (int i = listed.size(); --i >= 0;)
        reversed.add (listed[i]);

    // The order must not depend on the listing order, so the sort has to break every tie, as with
    // "User/a" and "User/B".
    EXPECT_EQ (buildMenuOrder (makeEntryList (reversed)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, BrowserOrder, ::testing::ValuesIn (orderCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (PresetListSections, GroupsByCategoryWithShortNamesAndKeepsLooseEntriesApart)
{
    // "Mine" has no category, so it is kept apart as uncategorised with its whole path as display
    // name; the two categories are Factory and Lush, and Default sorts first within Factory.
    const auto sections = buildSections (makeEntryList ({ "Factory/Zed", "Factory/Default", "Lush/Wide", "Mine" }));

    ASSERT_EQ (sections.categories.size(), 2u);
    const auto& factory = sections.categories.at ("Factory");
    ASSERT_EQ (factory.size(), 2u);
    EXPECT_EQ (factory[0].id, "Factory/Default");
    EXPECT_EQ (factory[0].displayName, "Default");
    EXPECT_EQ (factory[1].displayName, "Zed");
    EXPECT_EQ (sections.categories.at ("Lush")[0].displayName, "Wide");
    ASSERT_EQ (sections.uncategorised.size(), 1u);
    EXPECT_EQ (sections.uncategorised[0].id, "Mine");
    EXPECT_EQ (sections.uncategorised[0].displayName, "Mine");
}

TEST (PresetListSections, AnEmptyListIsTheDefaultEntryFiledUnderFactory)
{
    // An empty store listing still gives one entry, the fallback Factory/Default.
    const auto entries = makeEntryList ({});
    ASSERT_EQ (entries.size(), 1u);
    EXPECT_EQ (entries[0].id, "Factory/Default");
    EXPECT_EQ (entries[0].displayName, "Default");

    const auto sections = buildSections (entries);
    ASSERT_EQ (sections.categories.count ("Factory"), 1u);
    EXPECT_EQ (sections.categories.at ("Factory")[0].displayName, "Default");

    // Nothing at all (not even the fallback entry): the fallback is loose.
    const auto none = buildSections ({});
    EXPECT_TRUE (none.categories.empty());
    ASSERT_EQ (none.uncategorised.size(), 1u);
    EXPECT_EQ (none.uncategorised[0].id, "Factory/Default");
    EXPECT_EQ (buildMenuOrder ({}), std::vector<juce::String> { "Factory/Default" });
}

TEST (PresetListInEditor, TheWindowListsTheShippedPresetsWithDefaultFirst)
{
    OrvanelAudioProcessor processor;
    OpenEditor window (processor);
    auto& editor = *window;

    ASSERT_TRUE (EditorInspector::presets (editor).isPresetListValid());
    // With the shipped presets the editor has exactly one entry per listed preset, none added or
    // dropped.
    EXPECT_EQ (EditorInspector::presets (editor).getPresetEntries().size(), (size_t) processor.getPresetStore().listPresets().size());

    const auto order = EditorInspector::presets (editor).buildPresetMenuOrder();
    ASSERT_FALSE (order.empty());
    EXPECT_EQ (order.front(), "Factory/Default");
    // The menu order holds each entry once and begins with Factory/Default.
    EXPECT_EQ (order.size(), EditorInspector::presets (editor).getPresetEntries().size());
}
