/*
 * Checks the A/B state menu and the waveform menu as bare components. It covers row labels, which
 * rows are enabled, full-width 32-px stacked rows with only the outer corners rounded, and the
 * order of callbacks when a row is clicked. It also checks which waveform row is marked, including
 * out-of-range indices, and that a waveform choice with no dismiss action closes its CallOutBox.
 * The parameterised suites run the same checks for both A/B slots with and without clipboard
 * content, and for several waveform indices.
 */
#include "../ui/MouseEvents.h"
#include "editor/TovStateMenu.h"
#include "editor/WaveformMenu.h"
#include "parameters/ParameterTable.h"
#include "ui/Palette.h"

#include <gtest/gtest.h>

// The contents of the A/B menu and the waveform menu on their own; the window tests open them
// in their call-outs.

namespace
{
// Simulates a left-button press on the button through the shared mouse helper.
void click (juce::Button& b)
{
    testmouse::press (b, testmouse::leftButton(), false);
}

struct Corners
{
    // Each flag tells whether that corner of a row is rounded.
    bool topLeft, topRight, bottomLeft, bottomRight;
    bool operator== (const Corners& o) const
    {
        return topLeft == o.topLeft && topRight == o.topRight && bottomLeft == o.bottomLeft && bottomRight == o.bottomRight;
    }
};

Corners cornersOf (const BarButton& b)
{
    // Besides returning the flags, this checks that every row uses the same 12-px radius.
    const auto& c = b.getCornerStyle();
    EXPECT_EQ (c.radius, 12.0f);
    return { c.topLeft, c.topRight, c.bottomLeft, c.bottomRight };
}

/** The corners of row i of n: only the first rounds its top, only the last its bottom. */
Corners expectedCorners (int i, int n)
{
    // With n = 4, row 0 rounds only its top corners, row 3 only its bottom ones, and rows 1 and 2
    // none. With n = 1, the single row rounds all four.
    const bool first = i == 0, last = i == n - 1;
    return { first, first, last, last };
}

/** Rows stacked at full width from the top, 32 px each. */
void expectStackedRows (const std::vector<BarButton*>& rows, int width)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        // Row i starts at y = 32 * i, so with four rows the last spans 96 to 128, which is the
        // height used for the menu below.
        EXPECT_EQ (rows[i]->getBounds(), juce::Rectangle<int> (0, 32 * (int) i, width, 32)) << i;
        EXPECT_EQ (cornersOf (*rows[i]), expectedCorners ((int) i, (int) rows.size())) << i;
        EXPECT_TRUE (rows[i]->isVisible());
    }
}
}

//==============================================================================
namespace
{
struct StateMenuCase
{
    const char* name;
    const char* copyLabel;
    bool pasteEnabled;

    // Lets gtest print the case name instead of the raw bytes of the struct.
    friend void PrintTo (const StateMenuCase& c, std::ostream* os) { *os << c.name; }
};

class StateMenus : public ::testing::TestWithParam<StateMenuCase> {};
}

TEST_P (StateMenus, RowsRunTheirActionThenClose)
{
    const auto c = GetParam();
    std::vector<std::string> log;
    // Each callback appends its label to log. The log outlives the menu, so capturing it by
    // reference holds for the whole test.
    auto logged = [&log] (const char* what) { return [&log, what] { log.push_back (what); }; };

    // Arguments run as label, paste enabled, then the copy-to-other, copy, paste, reset and
    // dismiss callbacks.
    TovDialog::TovStateMenu menu (c.copyLabel, c.pasteEnabled, logged ("copyToOther"), logged ("copy"),
                                  logged ("paste"), logged ("reset"), logged ("dismiss"));
    menu.setSize (TovDialog::TovStateMenu::menuWidth, TovDialog::TovStateMenu::menuHeight);
    EXPECT_FALSE (menu.isOpaque());

    const std::vector<BarButton*> rows { &menu.copyToOtherButton, &menu.copyButton, &menu.pasteButton, &menu.resetButton };
    juce::StringArray texts;
    for (auto* row : rows)
        texts.add (row->getButtonText());
    EXPECT_EQ (texts, juce::StringArray ({ c.copyLabel, "Copy state", "Paste state", "Reset to default" }));
    EXPECT_EQ (menu.pasteButton.isEnabled(), c.pasteEnabled);
    for (auto* row : { &menu.copyToOtherButton, &menu.copyButton, &menu.resetButton })
        EXPECT_TRUE (row->isEnabled());
    expectStackedRows (rows, 160);

    // All four rows are clicked, including a disabled paste row. The expected log leaves out paste
    // and its dismissal when paste is disabled, so that click must run nothing.
    for (auto* row : rows)
        click (*row);

    std::vector<std::string> expected { "copyToOther", "dismiss", "copy", "dismiss" };
    if (c.pasteEnabled)
        expected.insert (expected.end(), { "paste", "dismiss" });
    expected.insert (expected.end(), { "reset", "dismiss" });
    EXPECT_EQ (log, expected);
}

INSTANTIATE_TEST_SUITE_P (
    AbMenu, StateMenus,
    ::testing::Values (StateMenuCase { "SlotAWithClipboard", "Copy A to B", true },
                       StateMenuCase { "SlotBWithClipboard", "Copy B to A", true },
                       StateMenuCase { "SlotAEmptyClipboard", "Copy A to B", false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (AbMenu, AnActionThatClosesTheMenuSkipsTheDismissal)
{
    // As when the window that holds the menu closes inside the action.
    int dismissals = 0;
    // The pointer is declared before the menu is built so that the reset callback can capture it
    // and destroy the menu from inside its own click.
    std::unique_ptr<TovDialog::TovStateMenu> menu;
    menu = std::make_unique<TovDialog::TovStateMenu> ("Copy A to B", true, [] {}, [] {}, [] {},
                                                      [&menu] { menu.reset(); }, [&dismissals] { ++dismissals; });
    menu->setSize (160, 128);

    click (menu->resetButton);
    // The menu is gone after the click and the dismiss callback never ran, so the menu must not
    // touch itself after running an action that deleted it.
    EXPECT_EQ (menu, nullptr);
    EXPECT_EQ (dismissals, 0);
}

//==============================================================================
namespace
{
struct WaveformCase
{
    const char* name;
    int current;
    int marked;

    friend void PrintTo (const WaveformCase& c, std::ostream* os) { *os << c.name; }
};

class WaveformMenus : public ::testing::TestWithParam<WaveformCase> {};
}

TEST_P (WaveformMenus, MarkTheCurrentWaveformOnly)
{
    // Both callbacks are empty; only the marking and layout are checked here.
    TovDialog::WaveformMenu menu (GetParam().current, {}, {});
    menu.setSize (TovDialog::WaveformMenu::menuWidth, TovDialog::WaveformMenu::menuHeight);
    // An index outside the range is clamped to the nearest end, as the last two cases show.
    EXPECT_EQ (menu.getCurrentIndex(), GetParam().marked);

    std::vector<BarButton*> rows;
    for (int i = 0; i < ParameterTable::numWaveforms; ++i)
    {
        rows.push_back (&menu.getEntry (i));
        EXPECT_EQ (menu.getEntry (i).getButtonText(), TovDialog::WaveformMenu::waveformNames[(size_t) i]);
        EXPECT_EQ (menu.getEntry (i).isSelected(), i == GetParam().marked) << i;
    }
    expectStackedRows (rows, 160);

    // All rows have bright text, so the mark is what shows the running waveform.
    const auto mark = menu.getMarkArea();
    EXPECT_TRUE (menu.getEntry (GetParam().marked).getBounds().toFloat().contains (mark));
    const auto image = menu.createComponentSnapshot (menu.getLocalBounds());
    // The pixel at the centre of the mark must be the accent colour, which shows that the mark is
    // actually painted and not only placed.
    EXPECT_EQ (image.getPixelAt ((int) mark.getCentreX(), (int) mark.getCentreY()), Palette::accentPink);
}

INSTANTIATE_TEST_SUITE_P (
    WaveformMenu, WaveformMenus,
    ::testing::Values (WaveformCase { "Sine", ParameterTable::sineWave, ParameterTable::sineWave },
                       WaveformCase { "Saw", ParameterTable::sawWave, ParameterTable::sawWave },
                       WaveformCase { "Random", ParameterTable::randomWave, ParameterTable::randomWave },
                       WaveformCase { "BelowRangeMarksTheFirst", -1, 0 },
                       WaveformCase { "AboveRangeMarksTheLast", 9, ParameterTable::numWaveforms - 1 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (WaveformMenu, EntryTextsAreTheWaveformNames)
{
    const auto& names = TovDialog::WaveformMenu::waveformNames;
    EXPECT_EQ (juce::StringArray (names.data(), (int) names.size()),
               juce::StringArray ({ "Sine", "Triangle", "Saw", "Square", "Random" }));
}

TEST (WaveformMenu, AChoiceIsReportedThenTheMenuCloses)
{
    std::vector<std::string> log;
    TovDialog::WaveformMenu withDismiss (1, [&log] (int i) { log.push_back ("choice " + std::to_string (i)); },
                                         [&log] { log.push_back ("dismiss"); });
    click (withDismiss.getEntry (3));
    click (withDismiss.getEntry (1));  // the marked entry is a choice too
    EXPECT_EQ (log, (std::vector<std::string> { "choice 3", "dismiss", "choice 1", "dismiss" }));
}

TEST (WaveformMenu, WithoutADismissActionAChoiceClosesItsCallOutBox)
{
    juce::Component window;
    window.setSize (400, 300);

    int chosen = -1;
    // An empty std::function as the dismiss action makes the menu close the CallOutBox it sits in.
    auto content = std::make_unique<TovDialog::WaveformMenu> (0, [&chosen] (int i) { chosen = i; }, std::function<void()>());
    content->setSize (160, 160);
    auto* menu = content.get();
    // The SafePointer turns null once the box is deleted, which lets the loop below wait for it.
    juce::Component::SafePointer<juce::CallOutBox> box (
        &juce::CallOutBox::launchAsynchronously (std::move (content), { 100, 100, 40, 20 }, &window));
    ASSERT_NE (box, nullptr);

    click (menu->getEntry (4));
    EXPECT_EQ (chosen, 4);

    // The box is deleted asynchronously, so the message loop is pumped in 5 ms steps, for at most
    // 100 steps (about half a second), until the box is gone.
    for (int i = 0; i < 100 && box != nullptr; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    EXPECT_EQ (box, nullptr);
}
