/*
 * Exercises the preset browser call-out opened from the top bar. It checks where the box sits and
 * how tall it is, which rows it lists and which is current and selected, scrolling, folding
 * categories, the reopen block after a toggle, hover tracking, row actions and the shipped-presets
 * notice. rowIndex and rowIndexOfKind search only the visible rows, so indexes must be looked up
 * again after every fold. click sends a synthetic single click on a row to the browser content.
 * The height checks assume 28-pixel rows plus an 8-pixel margin.
 */
#include "tests/editor/PresetWorkflowSupport.h"

#include "tests/ui/MouseEvents.h"
#include "ui/UiClock.h"

namespace
{
using presetworkflow::EditorFixture;
using namespace TovDialog;

struct PresetBrowser : EditorFixture
{
    // The toggle test advances this clock by hand to step across the reopen block.
    tovrin::ui::UiClock::ManualClock clock;

    // Returns -1 when no visible row matches, which click then rejects.
    int rowIndex (const juce::String& id, PresetRowKind kind = PresetRowKind::preset) const
    {
        const auto& rows = browserContent()->getVisibleRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind && rows[i].id == id)
                return (int) i;
        return -1;
    }

    int rowIndexOfKind (PresetRowKind kind) const
    {
        const auto& rows = browserContent()->getVisibleRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind)
                return (int) i;
        return -1;
    }

    void click (int row)
    {
        ASSERT_GE (row, 0);
        // The synthetic event is a single click with no modifiers.
        browserContent()->listBoxItemClicked (row, juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(),
                                                                     {}, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                     editor.get(), editor.get(), {}, {}, {}, 1, false));
    }
};

TEST_F (PresetBrowser, HangsUnderTheTopBarAcrossTheNavigationButtons)
{
    EditorInspector::presets (*editor).openPresetBrowser();
    auto* box = presetBox();
    ASSERT_NE (box, nullptr);

    auto* prev = findButton ("<");
    auto* next = findButton (">");
    // The box spans from the "<" button's left edge to the ">" button's right edge, starts 6
    // pixels below the display and is 400 pixels tall.
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (prev->getX(), presetDisplay().getBottom() + 6,
                                                        next->getRight() - prev->getX(), 400));
    EXPECT_EQ (browserContent()->getBounds(), box->getLocalBounds());

    // The factory set: Factory first with Default on top and current, User last, delete off.
    const auto& rows = browserContent()->getVisibleRows();
    ASSERT_GT (rows.size(), 139u);
    EXPECT_EQ (rows[0].name, "FACTORY");
    EXPECT_EQ (rows[1].id, "Factory/Default");
    EXPECT_TRUE (rows[1].current);
    // With no user presets, the USER header sits fourth from the end.
    EXPECT_EQ (rows[rows.size() - 4].name, "USER");
    EXPECT_FALSE (browserContent()->canDelete());
    EXPECT_EQ (browserContent()->getList().getSelectedRow(), 1);
    EXPECT_EQ (browserContent()->getList().getViewport()->getViewPositionY(), 0);
}

TEST_F (PresetBrowser, ScrollsAUserPresetCurrentIntoView)
{
    writeUserPreset ("Mine", { { "sat", "0.4" } });
    refreshList();
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).openPresetBrowser();

    const auto current = rowIndex ("User/Mine");
    ASSERT_GT (current, 0);
    EXPECT_TRUE (browserContent()->getVisibleRows()[(size_t) current].current);
    EXPECT_TRUE (browserContent()->canDelete());
    EXPECT_EQ (browserContent()->getList().getSelectedRow(), current);
    // Second row, unless the end of the list comes first.
    auto* viewport = browserContent()->getList().getViewport();
    const auto lastScroll = viewport->getViewedComponent()->getHeight() - viewport->getViewHeight();
    // The current row is scrolled to second place, (current - 1) * 28, capped at the last scroll
    // position. For example, a current row of 150 asks for 4172 before the cap.
    EXPECT_EQ (viewport->getViewPositionY(), juce::jmin ((current - 1) * 28, lastScroll));
    // This makes sure the cap actually applies in this test.
    EXPECT_GT (current * 28, lastScroll) << "the User section sits at the end of the list";
}

TEST_F (PresetBrowser, ToggleClosesAndBlocksReopeningFor220Ms)
{
    EditorInspector::presets (*editor).togglePresetBrowser();
    ASSERT_NE (presetBox(), nullptr);

    EditorInspector::presets (*editor).togglePresetBrowser();
    EXPECT_EQ (presetBox(), nullptr);

    struct Step { double advanceMs; bool open; };
    // The advances add up: the browser stays closed at +0 and +219 ms and opens at +221 ms. The
    // toggles that stay closed do not restart the block.
    for (const auto& step : { Step { 0, false }, Step { 219, false }, Step { 2, true } })
    {
        clock.advance (step.advanceMs);
        EditorInspector::presets (*editor).togglePresetBrowser();
        EXPECT_EQ (presetBox() != nullptr, step.open) << "at +" << clock.now() - 1000 << " ms";
    }
}

TEST_F (PresetBrowser, ClickOnTheDisplayWhileOpenClosesWithoutReopening)
{
    EditorInspector::presets (*editor).togglePresetBrowser();
    auto* box = presetBox();
    ASSERT_NE (box, nullptr);

    // What a press on the display does while the browser is modal: JUCE lets the box go (the
    // press is outside it), then delivers the press to the display, which clicks on mouse-down.
    box->inputAttemptWhenModal();
    EXPECT_FALSE (box->isVisible());
    EditorInspector::clickTopBar (*editor, presetDisplay());
    // Pumping delivers pending messages, so any reopen queued by the click would show before the
    // checks.
    pump();

    EXPECT_EQ (presetBox(), nullptr);
    for (auto* child : editor->getChildren())
        EXPECT_EQ (dynamic_cast<juce::CallOutBox*> (child), nullptr) << "no browser reopened";
}

/** Leaves only the Factory category and the user presets on disk while alive. */
struct OnlyFactoryCategory
{
    // Every category folder other than Factory and User is deleted. The destructor reinstalls the
    // embedded presets so the other categories return.
    explicit OnlyFactoryCategory (PresetStore& s) : store (s)
    {
        for (const auto& folder : store.getRootFolder().findChildFiles (juce::File::findDirectories, false))
            if (folder != store.getFactoryFolder() && folder != store.getUserFolder())
                folder.deleteRecursively();
    }

    ~OnlyFactoryCategory() { store.installEmbeddedPresets(); }

    PresetStore& store;
};

TEST_F (PresetBrowser, CollapsedCategoryShrinksTheBoxAndStaysCollapsed)
{
    OnlyFactoryCategory onlyFactory (store());
    for (int i = 1; i <= 6; ++i)
        writeUserPreset ("Mine " + juce::String (i), { { "sat", "0.4" } });
    refreshList();

    EditorInspector::presets (*editor).openPresetBrowser();
    auto* box = presetBox();
    const auto topLeft = box->getPosition();
    const auto factoryPresets = (int) store().getFactoryFolder().findChildFiles (juce::File::findFiles, false).size();
    // The count is the factory presets, the six user presets and five rows that are not presets.
    EXPECT_EQ (browserContent()->getVisibleRows().size(), (size_t) (factoryPresets + 6 + 5));
    // 400 is the height cap.
    EXPECT_EQ (box->getHeight(), 400);

    click (rowIndex ("Factory", PresetRowKind::header));
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 6u + 5u);
    // Folding Factory leaves 11 rows: 28 * 11 + 8 = 316, and only the height changes.
    EXPECT_EQ (box->getHeight(), 28 * 11 + 8);
    EXPECT_EQ (box->getPosition(), topLeft) << "the box stays under the top bar";

    click (rowIndex ("User", PresetRowKind::header));
    // Folding User as well leaves five rows: 28 * 5 + 8 = 148.
    EXPECT_EQ (box->getHeight(), 28 * 5 + 8);

    // Unfolding scrolls the header to the top (as far as the list allows).
    click (rowIndex ("Factory", PresetRowKind::header));
    EXPECT_EQ (browserContent()->getList().getViewport()->getViewPositionY(), 0);

    EditorInspector::callouts (*editor).closePresetBrowser();
    EditorInspector::presets (*editor).openPresetBrowser();
    // The fold state survives closing and reopening.
    EXPECT_EQ (browserContent()->getVisibleRows().size(), (size_t) (factoryPresets + 5)) << "User is still folded";
    // The height caps at 14 rows: 28 * 14 + 8 = 400.
    EXPECT_EQ (presetBox()->getHeight(), 28 * juce::jmin (14, factoryPresets + 5) + 8);
}

TEST_F (PresetBrowser, RowsLoadSaveAndDelete)
{
    writeUserPreset ("Mine", { { "sat", "0.4" } });
    refreshList();

    // Delete with a factory preset current: nothing but closing.
    EditorInspector::presets (*editor).openPresetBrowser();
    // With a factory preset current, the delete row only closes the browser and raises no dialog.
    click (rowIndexOfKind (PresetRowKind::deleteAction));
    EXPECT_EQ (presetBox(), nullptr);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 0);

    EditorInspector::presets (*editor).openPresetBrowser();
    click (rowIndex ("User/Mine"));
    EXPECT_EQ (presetBox(), nullptr);
    EXPECT_EQ (activePath(), "User/Mine");
    EXPECT_FLOAT_EQ (realValue ("sat"), 0.4f);
    EXPECT_EQ (displayText(), " Mine ");

    EditorInspector::presets (*editor).openPresetBrowser();
    click (rowIndexOfKind (PresetRowKind::deleteAction));
    EXPECT_EQ (presetBox(), nullptr);
    EXPECT_EQ (topDialogTexts(), "Delete Preset|Are you sure you want to permanently delete\n\"Mine\"?");
    answerTop (false);

    EditorInspector::presets (*editor).openPresetBrowser();
    // The save row closes the browser and opens the name dialog.
    click (rowIndexOfKind (PresetRowKind::saveAction));
    EXPECT_EQ (presetBox(), nullptr);
    EXPECT_NE (topContent<PresetNameContent>(), nullptr);
}

TEST_F (PresetBrowser, ListTracksTheRowUnderTheMouse)
{
    EditorInspector::presets (*editor).openPresetBrowser();
    auto& list = browserContent()->getList();
    auto* viewport = list.getViewport();
    viewport->setViewPosition (0, 5 * 28);   // scrolled: rows count from the top of the list

    struct Case { float x, y; int row; };
    // Rows are counted from the top of the list, not the view: y = 94 falls in visible row 3, plus
    // the five rows scrolled past, giving row 8. An x just outside either side of the list gives
    // -1.
    for (const auto& c : { Case { 20, 3 * 28 + 10, 8 }, Case { 20, 10, 5 }, Case { -3, 40, -1 },
                           Case { (float) list.getWidth() + 2, 40, -1 } })
    {
        list.mouseMove (testmouse::event (list, { c.x, c.y }, testmouse::noButton()));
        EXPECT_EQ (list.getHoveredRow(), c.row) << c.x << ", " << c.y;
    }

    list.mouseMove (testmouse::event (list, { 20, 10 }, testmouse::noButton()));
    // Leaving the list clears the hover.
    list.mouseExit (testmouse::event (list, { 20, 10 }, testmouse::noButton()));
    EXPECT_EQ (list.getHoveredRow(), -1);

}

TEST_F (PresetBrowser, NoticeTakesAtMostHalfTheBrowserWhenShippedPresetsFailed)
{
    shippedPresetsFailed = true;
    EditorInspector::presets (*editor).openPresetBrowser();
    auto* content = browserContent();
    auto& notice = content->getNoticeLabel();
    // The flag is reset as soon as the browser is open, so only this opening sees the failure.
    shippedPresetsFailed = false;

    EXPECT_TRUE (notice.isVisible());
    EXPECT_EQ (notice.getText(), PresetCalloutContent::shippedPresetsNotice);
    EXPECT_GT (notice.getHeight(), 0);
    // The notice takes at most half the content height minus the 8-pixel margin. The list starts
    // right under it and ends 4 pixels above the content's bottom.
    EXPECT_LE (notice.getHeight(), (content->getHeight() - 8) / 2);
    EXPECT_EQ (content->getList().getY(), notice.getBottom());
    EXPECT_EQ (content->getList().getBottom(), content->getHeight() - 4);
}

} // namespace
