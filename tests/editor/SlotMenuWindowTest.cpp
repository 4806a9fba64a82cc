/*
 * Tests for the A/B slot menu in editor windows, using two processor instances in one process that
 * share the process-wide StateClipboard. Each Instance builds a processor on the fake clock and
 * opens its editor. openMenu right-clicks a slot button and finds the menu inside the menu
 * call-out. choose clicks one row and then delivers the processor's pending change messages, so
 * the checks that follow see the updated masks and display. The TwoWindows fixture empties the
 * shared clipboard before and after every test, so a copy made in one test never enables paste in
 * another.
 */
#include "tests/core/SlotTestSupport.h"
#include "tests/editor/EditorTestSupport.h"
#include "tests/ui/MouseEvents.h"

#include "core/ParameterTrees.h"
#include "editor/StateClipboard.h"
#include "editor/TovStateMenu.h"

// The A/B menu in open windows: two instances of one process share the clipboard, and every
// row acts on its own slot and confirms with the flash over that slot's button.

using namespace slottest;

namespace
{

/** Runs what the message loop would run for the processor's pending change message. */
void deliverChanges (OrvanelAudioProcessor& p)
{
    // The test has no running message loop, so both pending-update steps run here; checks that
    // follow a set() or a menu click rely on them.
    p.handleUpdateNowIfNeeded();
    p.dispatchPendingMessages();
}

/** One instance with its window open. */
struct Instance
{
    Instance()
    {
        // On the fake clock, a test can advance fakeNow past the quiet window that slot operations
        // open.
        useFakeClock (processor);
    }

    ~Instance()
    {
        // The processor is told before the editor is destroyed. The reset happens here, inside the
        // body, rather than in member destruction, which would run after it.
        processor.editorBeingDeleted (editor.get());
        editor.reset();

        // A menu closes with a fade whose end is a delayed call: let it run, so that nothing is
        // left pending when the test run ends.
        if (menuOpened)
            pump (menuFadeMs + 50);
    }

    /** Right-clicks "A" (0) or "B" (1) and returns the menu that opened, or null. */
    TovDialog::TovStateMenu* openMenu (int slot)
    {
        // Any slot other than 0 takes the B button.
        auto& button = slot == 0 ? EditorInspector::slotA (*editor) : EditorInspector::slotB (*editor);
        button.mouseDown (testmouse::at (button, testmouse::rightButton()));
        button.mouseUp (testmouse::at (button, testmouse::rightButton()));
        // This is set even when no menu is found, so the destructor still waits out a possible
        // fade.
        menuOpened = true;

        // This yields null when there is no menu call-out or when none of its children is a
        // TovStateMenu.
        if (auto* box = dynamic_cast<juce::CallOutBox*> (EditorInspector::callouts (*editor).getMenuCallout()))
            for (auto* child : box->getChildren())
                if (auto* menu = dynamic_cast<TovDialog::TovStateMenu*> (child))
                    return menu;
        return nullptr;
    }

    /** Opens the slot's menu and clicks one of its rows. */
    void choose (int slot, BarButton TovDialog::TovStateMenu::* row)
    {
        auto* menu = openMenu (slot);
        ASSERT_NE (menu, nullptr);
        // Because the row is a pointer to member, one helper can click copy, paste, reset or
        // copy-to-other.
        testmouse::press (menu->*row, testmouse::leftButton(), false);
        EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), nullptr) << "a row closes its menu";
        // This runs after the menu has closed, so display and mask checks see the finished
        // operation.
        deliverChanges (processor);
    }

    juce::String display() { return EditorInspector::presetDisplay (*editor).getButtonText(); }

    /** The toast is running over exactly this button. */
    void expectToastOver (BarButton& button)
    {
        auto& toast = EditorInspector::slotToastOverlay (*editor);
        EXPECT_EQ (toast.getParentComponent(), button.getParentComponent());
        EXPECT_EQ (toast.getBounds(), button.getBounds());
        // Two flashes left and target alpha 0.4 are the values expected right after a toast
        // starts; a toast that has already run would fail here.
        EXPECT_EQ (toast.getFlashesLeft(), 2);
        EXPECT_EQ (toast.getTargetAlpha(), 0.4f);
        EXPECT_TRUE (toast.isTimerRunning());
        EXPECT_EQ (toast.getCornerStyle().topLeft, button.getCornerStyle().topLeft);
        EXPECT_EQ (toast.getCornerStyle().topRight, button.getCornerStyle().topRight);
        auto* parent = toast.getParentComponent();
        ASSERT_NE (parent, nullptr);
        // The last child is painted last, so the toast sits above the button it covers.
        EXPECT_EQ (parent->getIndexOfChildComponent (&toast), parent->getNumChildComponents() - 1) << "on top";
    }

    // Stopping and hiding the toast lets the next showSlotToast start from scratch, so the
    // flashes-left check holds again.
    void stopToast()
    {
        auto& toast = EditorInspector::slotToastOverlay (*editor);
        toast.stopTimer();
        toast.setVisible (false);
    }

    // The destructor pumps this long plus 50 ms of margin.
    static constexpr int menuFadeMs = 250;
    bool menuOpened = false;

    // The processor is declared before the editor, so the editor's initialiser can call
    // createEditor on a built processor. The dynamic_cast gives null if the editor is of another
    // type.
    OrvanelAudioProcessor processor;
    std::unique_ptr<OrvanelAudioProcessorEditor> editor {
        dynamic_cast<OrvanelAudioProcessorEditor*> (processor.createEditor()) };
};

struct TwoWindows : ::testing::Test
{
    // Emptying the shared clipboard makes paste start disabled, as the first check of the copy
    // test expects.
    void SetUp() override { StateClipboard::getInstance().store ({}); }
    void TearDown() override
    {
        StateClipboard::getInstance().store ({});
        // This drains delayed calls left by either window before the next test.
        pump();
    }

    // Both instances live in one process and so share StateClipboard::getInstance().
    Instance first, second;
};
}

TEST_F (TwoWindows, CopyInOneWindowPastesIntoTheOtherInstance)
{
    // The baselines are read before any edit, so restoring them later must clear the marks.
    const auto mixBaseline = real (first.processor, "mix");
    const auto levelBaseline = real (first.processor, "levelOne");
    set (first.processor, "mix", 0.25f);
    set (first.processor, "levelOne", 4.5f);
    first.processor.getSlots().setSlotPresetPath (0, "Bass/Mono Moon");
    const auto copied = slotValues (first.processor);
    const auto copiedMask = first.processor.getModifiedMask (0);
    // Exactly the two edited parameters are marked, and this mask is what must travel with the
    // copy.
    ASSERT_EQ (copiedMask, bitOf ("mix") | bitOf ("levelOne"));

    // Before anything is copied, the second window's B menu must offer no paste, and its copy row
    // names the B to A direction.
    auto* before = second.openMenu (1);
    ASSERT_NE (before, nullptr);
    EXPECT_FALSE (before->pasteButton.isEnabled()) << "nothing copied yet";
    EXPECT_EQ (before->copyToOtherButton.getButtonText(), "Copy B to A");
    // Closing the call-out lets the next openMenu start with no menu open.
    EditorInspector::callouts (*second.editor).dismissCallout();

    first.choose (0, &TovDialog::TovStateMenu::copyButton);
    first.expectToastOver (EditorInspector::slotA (*first.editor));

    // Into the second window's slot B: its live slot A and its display stay as they were.
    const auto secondLive = snapshot (second.processor);
    // The live sound and the display are captured before the paste into B, to prove that pasting
    // into the other slot leaves them alone.
    const auto secondDisplay = second.display();
    auto* menu = second.openMenu (1);
    ASSERT_NE (menu, nullptr);
    EXPECT_TRUE (menu->pasteButton.isEnabled());
    // The press happens on the already opened menu rather than through choose, so paste's enabled
    // state can be checked first.
    testmouse::press (menu->pasteButton, testmouse::leftButton(), false);
    deliverChanges (second.processor);
    second.expectToastOver (EditorInspector::slotB (*second.editor));

    // Slot B received values, preset path and modified mask, while the live state stayed as it
    // was.
    EXPECT_EQ (snapshot (second.processor), secondLive);
    EXPECT_EQ (second.display(), secondDisplay);
    juce::MemoryBlock slotB;
    ASSERT_TRUE (second.processor.getSlotState (1, slotB));
    EXPECT_EQ (valuesIn (slotB), copied);
    EXPECT_EQ (second.processor.getSlotPresetPath (1), "Bass/Mono Moon");
    EXPECT_EQ (second.processor.getModifiedMask (1), copiedMask);

    // Into the live slot: the display marks it, and the mark follows the remaining differences.
    second.choose (0, &TovDialog::TovStateMenu::pasteButton);
    EXPECT_EQ (slotValues (second.processor), copied);
    // Pasting into the live slot changes the sound and marks the name with an asterisk, because
    // the pasted mask is non-zero.
    EXPECT_EQ (second.display(), " Mono Moon * ");

    fakeNow += 1000;  // past the quiet window of the paste
    set (second.processor, "mix", mixBaseline);
    deliverChanges (second.processor);
    // With mix back at its baseline, only levelOne's bit remains, and the mark stays.
    EXPECT_EQ (second.processor.getModifiedMask (0), bitOf ("levelOne"));
    EXPECT_EQ (second.display(), " Mono Moon * ");

    set (second.processor, "levelOne", levelBaseline);
    deliverChanges (second.processor);
    // With both parameters restored, the mask reaches zero and the asterisk goes away.
    EXPECT_EQ (second.processor.getModifiedMask (0), 0u);
    EXPECT_EQ (second.display(), " Mono Moon ");
}

TEST_F (TwoWindows, ClipboardsThatHoldNoSlotStateOfferNoPaste)
{
    // A tree with a root this processor does not use, encoded in AudioProcessor's binary XML form.
    juce::XmlElement foreign ("SomeoneElsesParams");
    foreign.createNewChildElement ("PARAM")->setAttribute ("id", "mix");
    juce::MemoryBlock foreignTree;
    juce::AudioProcessor::copyXmlToBinary (foreign, foreignTree);

    const std::vector<std::pair<const char*, juce::MemoryBlock>> clipboards {
        { "garbage", juce::MemoryBlock ("\x01\x02 not a state", 14) },
        { "foreign tree", foreignTree },
    };

    // Editing mix makes the live state and mask non-default, so any accidental paste would show up
    // in the snapshot.
    set (second.processor, "mix", 0.4f);
    const auto live = snapshot (second.processor);
    const auto mask = second.processor.getModifiedMask (0);

    for (const auto& [what, data] : clipboards)
    {
        // Full mask, flag and a full-length baseline leave the state data as the only reason for
        // refusal.
        StateClipboard::getInstance().store ({ data, "User/Else", ~std::uint64_t (0), true, std::vector<float> (slotParameterIds.size(), 0.0f) });

        auto* menu = second.openMenu (0);
        ASSERT_NE (menu, nullptr) << what;
        EXPECT_FALSE (menu->pasteButton.isEnabled()) << what;
        EditorInspector::callouts (*second.editor).dismissCallout();

        // Calling paste directly, bypassing the disabled button, must also fail for both slots.
        EXPECT_FALSE (EditorInspector::slotMenu (*second.editor).pasteStateFromClipboard (0)) << what;
        EXPECT_FALSE (EditorInspector::slotMenu (*second.editor).pasteStateFromClipboard (1)) << what;
        EXPECT_EQ (snapshot (second.processor), live) << what;
        EXPECT_EQ (second.processor.getModifiedMask (0), mask) << what;
        // Slot B keeps its default path, so nothing was half-applied.
        EXPECT_EQ (second.processor.getSlotPresetPath (1), "Factory/Default") << what;
    }
}

namespace
{
// name is printed by PrintTo and becomes the test-name suffix. activeSlot is live before the
// reset, and resetSlot is the slot whose menu is used.
struct ResetCase
{
    const char* name;
    int activeSlot;
    int resetSlot;

    friend void PrintTo (const ResetCase& c, std::ostream* os) { *os << c.name; }
};

class ResetRow : public ::testing::TestWithParam<ResetCase> {};
}

TEST_P (ResetRow, ResetsItsOwnSlotOnly)
{
    const auto c = GetParam();
    Instance instance;
    auto& p = instance.processor;
    // Switching makes B live for the cases that need it.
    if (c.activeSlot == 1)
        p.switchToSlotB();

    set (p, "levelTwo", 6.0f);
    set (p, "bypassOn", 1.0f);
    p.getSlots().setSlotPresetPath (c.activeSlot, "User/Mine");
    // Once both slots carry the edit and a user path, resetting either one shows up against the
    // other.
    ASSERT_TRUE (p.copySlot (c.activeSlot, 1 - c.activeSlot));  // both slots hold the edit
    const auto live = snapshot (p);

    instance.choose (c.resetSlot, &TovDialog::TovStateMenu::resetButton);

    EXPECT_EQ (p.getSlotPresetPath (c.resetSlot), "Factory/Default");
    EXPECT_EQ (p.getModifiedMask (c.resetSlot), 0u);
    EXPECT_EQ (p.getSlotPresetPath (1 - c.resetSlot), "User/Mine");
    instance.expectToastOver (c.resetSlot == 0 ? EditorInspector::slotA (*instance.editor)
                                               : EditorInspector::slotB (*instance.editor));

    juce::MemoryBlock reset;
    ASSERT_TRUE (p.getSlotState (c.resetSlot, reset));
    auto& state = p.getParameterState();
    // Every slot parameter of the reset slot must equal its default real value.
    for (auto* id : slotParameterIds)
        EXPECT_EQ (valuesIn (reset)[id], (float) defaultRealValue (*state.getParameter (id))) << id;

    if (c.resetSlot == c.activeSlot)
    {
        // bypassOn was set before the reset and survives it.
        EXPECT_EQ (real (p, "bypassOn"), 1.0f) << "the bypass belongs to no slot";
        EXPECT_EQ (instance.display(), " Default ");
    }
    else
    {
        // Resetting the slot that is not live changes the stored slot only.
        EXPECT_EQ (snapshot (p), live) << "the live sound is untouched";
    }
}

// The four cases reset each slot once while it is live and once while it is not.
INSTANTIATE_TEST_SUITE_P (
    AbMenu, ResetRow,
    ::testing::Values (ResetCase { "LiveSlotA", 0, 0 }, ResetCase { "OtherSlotB", 0, 1 },
                       ResetCase { "LiveSlotB", 1, 1 }, ResetCase { "OtherSlotA", 1, 0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST_F (TwoWindows, CopyToTheOtherSlotFlashesTheDestination)
{
    set (first.processor, "width", 0.5f);
    first.processor.getSlots().setSlotPresetPath (0, "Bass/Mono Moon");
    // copyToOther in A's menu fills B with A's values, path and mask.
    first.choose (0, &TovDialog::TovStateMenu::copyToOtherButton);

    juce::MemoryBlock slotB;
    ASSERT_TRUE (first.processor.getSlotState (1, slotB));
    EXPECT_EQ (valuesIn (slotB), slotValues (first.processor));
    EXPECT_EQ (first.processor.getSlotPresetPath (1), "Bass/Mono Moon");
    EXPECT_EQ (first.processor.getModifiedMask (1), first.processor.getModifiedMask (0));
    first.expectToastOver (EditorInspector::slotB (*first.editor));
}

TEST_F (TwoWindows, TheToastFindsTheSlotButtonWhereverTheFlashWasLastUsed)
{
    // A click on a panel button flashes over that button, inside its panel.
    auto& lock = EditorInspector::bar (*first.editor, "lock");
    // Opening the info panel and then clicking lock flashes the toast inside that panel, so it
    // starts parented away from the slot buttons.
    auto& infoPanel = EditorInspector::infoPanel (*first.editor);
    testmouse::press (EditorInspector::bar (*first.editor, "info"), testmouse::leftButton(), false);
    ASSERT_TRUE (infoPanel.isVisible());
    testmouse::press (lock, testmouse::leftButton(), false);
    ASSERT_EQ (EditorInspector::slotToastOverlay (*first.editor).getParentComponent(), &infoPanel);

    // Showing a slot toast moves it back over slot B's button.
    EditorInspector::slotMenu (*first.editor).showSlotToast (1);
    first.expectToastOver (EditorInspector::slotB (*first.editor));

    // Any value but 0 and 1 means the slot that is not live.
    for (int slot : { 2, -1 })
    {
        // This resets the toast so its flash count starts fresh for each value.
        first.stopToast();
        EditorInspector::slotMenu (*first.editor).showSlotToast (slot);
        first.expectToastOver (EditorInspector::slotB (*first.editor));
    }

    // With B live, the out-of-range value 7 now means A.
    first.processor.switchToSlotB();
    EditorInspector::slotMenu (*first.editor).showSlotToast (7);
    first.expectToastOver (EditorInspector::slotA (*first.editor));
}

TEST_F (TwoWindows, OpeningTheMenuClosesTheBrowserAndAnOlderMenu)
{
    EditorInspector::presets (*first.editor).openPresetBrowser();
    ASSERT_NE (EditorInspector::callouts (*first.editor).getPresetCallout(), nullptr);

    auto* menuA = first.openMenu (0);
    ASSERT_NE (menuA, nullptr);
    // Opening the A/B menu closes the preset browser's call-out.
    EXPECT_EQ (EditorInspector::callouts (*first.editor).getPresetCallout(), nullptr);
    auto* boxA = EditorInspector::callouts (*first.editor).getMenuCallout();

    auto* menuB = first.openMenu (1);
    ASSERT_NE (menuB, nullptr);
    // Opening B's menu replaces A's call-out instead of adding a second one, and its copy row
    // reads B to A.
    EXPECT_NE (EditorInspector::callouts (*first.editor).getMenuCallout(), boxA);
    EXPECT_EQ (menuB->copyToOtherButton.getButtonText(), "Copy B to A");
}
