#include "tests/editor/PresetWorkflowSupport.h"

#include "ui/UiClock.h"

#include <thread>

namespace
{
using presetworkflow::EditorFixture;

struct CalloutsAndDialogs : EditorFixture
{
    void TearDown() override
    {
        // A faded menu is deleted by a delayed call 250 ms later: let it run, so that nothing is
        // left pending when the test's process ends (the leak checker reports it otherwise).
        pump (300);
        EditorFixture::TearDown();
    }

    /** A menu like the A/B menu, anchored at "A". */
    juce::CallOutBox* openMenu (bool tracked)
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (160, 128);
        return EditorInspector::callouts (*editor).launchMenuCallout (std::move (content), *findButton ("A"), tracked);
    }

    std::vector<BarButton*> navButtons() const
    {
        return { findButton ("<"), &presetDisplay(), findButton (">") };
    }

    bool navButtonsLocked() const
    {
        for (auto* b : navButtons())
            if (! (bool) b->getProperties().getWithDefault ("menuHoverLock", false))
                return false;
        return true;
    }

    bool anyNavButtonLocked() const
    {
        for (auto* b : navButtons())
            if ((bool) b->getProperties().getWithDefault ("menuHoverLock", false))
                return true;
        return false;
    }
};

TEST_F (CalloutsAndDialogs, DialogStackKeepsOrderAndCount)
{
    auto a = std::make_unique<juce::Component> ("A");
    auto b = std::make_unique<juce::Component> ("B");
    auto* hostA = a.get();
    auto* hostB = b.get();
    juce::Component::SafePointer<juce::Component> watchA (hostA);

    EXPECT_EQ (editor->pushModalDialog (std::move (a)), hostA);
    EXPECT_EQ (editor->pushModalDialog (std::move (b)), hostB);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 2);
    EXPECT_EQ (editor->getTopModalDialog(), hostB);
    EXPECT_EQ (hostB->getBounds(), editor->getLocalBounds());
    EXPECT_GT (editor->getIndexOfChildComponent (hostB), editor->getIndexOfChildComponent (hostA));

    editor->popModalDialog (hostA);
    EXPECT_EQ (watchA, nullptr) << "popping deletes the host";
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 1);
    EXPECT_EQ (editor->getTopModalDialog(), hostB);
    EXPECT_TRUE (editor->hasModalDialog());

    editor->popModalDialog (hostA);   // no longer on the stack: nothing happens
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 1);
    EXPECT_EQ (editor->getTopModalDialog(), hostB);

    EXPECT_EQ (editor->pushModalDialog (nullptr), nullptr);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 1);

    editor->popModalDialog (hostB);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 0);
    EXPECT_EQ (editor->getTopModalDialog(), nullptr);
    EXPECT_FALSE (editor->hasModalDialog());
}

TEST_F (CalloutsAndDialogs, PushingADialogClosesTheBrowserButNotAMenu)
{
    auto* menu = openMenu (true);
    ASSERT_NE (menu, nullptr);
    EditorInspector::presets (*editor).openPresetBrowser();   // a menu gives way to the browser...
    ASSERT_NE (presetBox(), nullptr);
    EXPECT_FALSE (menu->isVisible());

    auto* menuAgain = openMenu (true);
    editor->pushModalDialog (std::make_unique<juce::Component>());
    EXPECT_EQ (EditorInspector::callouts (*editor).getPresetCallout(), nullptr);
    EXPECT_FALSE (navButtonsLocked());
    EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), menuAgain);   // ...but a dialog leaves the menu alone
    EXPECT_TRUE (menuAgain->isVisible());
}

TEST_F (CalloutsAndDialogs, MenuFadesOutAtOnceWhenDismissed)
{
    auto* menu = openMenu (true);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), menu);
    EXPECT_EQ (menu->getParentComponent(), editor.get());
    EXPECT_TRUE (menu->isCurrentlyModal());

    EditorInspector::callouts (*editor).dismissCallout();
    EXPECT_FALSE (menu->isVisible()) << "the box goes at once; only its picture fades";
    EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), nullptr);

    EditorInspector::callouts (*editor).dismissCallout();   // nothing left to dismiss
    EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), nullptr);
}

TEST_F (CalloutsAndDialogs, DismissFromAnotherThreadActsOnTheMessageThread)
{
    EditorInspector::presets (*editor).openPresetBrowser();
    auto* menu = openMenu (true);
    ASSERT_NE (presetBox(), nullptr);
    juce::Component::SafePointer<juce::Component> browser (presetBox());

    std::thread worker ([this]
    {
        EditorInspector::callouts (*editor).dismissCallout();
        EditorInspector::callouts (*editor).closePresetBrowser();
    });
    worker.join();

    // Nothing moved on the worker thread.
    EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), menu);
    EXPECT_TRUE (menu->isVisible());
    EXPECT_EQ (EditorInspector::callouts (*editor).getPresetCallout(), browser.getComponent());

    pump();
    EXPECT_EQ (EditorInspector::callouts (*editor).getMenuCallout(), nullptr);
    EXPECT_EQ (EditorInspector::callouts (*editor).getPresetCallout(), nullptr);
    EXPECT_TRUE (browser == nullptr || ! browser->isVisible());
    EXPECT_FALSE (anyNavButtonLocked());
}

TEST_F (CalloutsAndDialogs, BrowserLocksTheNavigationHighlightUntilItCloses)
{
    EditorInspector::presets (*editor).openPresetBrowser();
    EXPECT_TRUE (navButtonsLocked());
    for (auto* b : navButtons())
        EXPECT_EQ (b->getHoverTarget(), 1.0f);

    EditorInspector::callouts (*editor).closePresetBrowser();
    EXPECT_FALSE (anyNavButtonLocked());
    for (auto* b : navButtons())
        EXPECT_EQ (b->getHoverTarget(), 0.0f) << "the mouse is over none of them";

    // JUCE closing the box (a click elsewhere) releases the lock as well.
    EditorInspector::presets (*editor).openPresetBrowser();
    presetBox()->exitModalState (0);
    presetBox()->setVisible (false);
    pump();
    EXPECT_EQ (EditorInspector::callouts (*editor).getPresetCallout(), nullptr);
    EXPECT_FALSE (anyNavButtonLocked());
}

TEST_F (CalloutsAndDialogs, ClosingTheWindowWithEverythingOpenCallsNothingLate)
{
    int answers = 0;
    writeUserPreset ("Mine", { { "sat", "0.4" } });
    refreshList();

    auto* untracked = openMenu (false);            // like the waveform menu
    EditorInspector::presets (*editor).openPresetBrowser();
    auto* tracked = openMenu (true);               // like the A/B menu
    juce::Component::SafePointer<juce::Component> boxes[] { untracked, tracked, presetBox() };
    EditorInspector::presets (*editor).loadPresetById ("User/Mine");
    EditorInspector::presets (*editor).openPresetBrowser();
    juce::Component::SafePointer<juce::Component> browser (presetBox());
    ASSERT_NE (browserContent(), nullptr);

    TovDialog::showConfirmDialog (editor.get(), "Q", "Question", "Yes", "No", [&answers] (int) { ++answers; });
    auto* dialog = topContent<TovDialog::ConfirmContent>();
    ASSERT_NE (dialog, nullptr);
    auto answer = dialog->confirmButton.onClick;

    // A dialog still fading out when the window closes.
    EditorInspector::presets (*editor).confirmDeletePreset();
    answerTop (false);

    closeEditor();

    // Every box has left at once: none stays modal over the host, none keeps drawing with the
    // window's look-and-feel (the process is in the background here, so JUCE itself would also
    // close them a little later).
    for (auto& box : boxes)
        if (box != nullptr)
        {
            EXPECT_FALSE (box->isVisible() || box->isCurrentlyModal());
        }

    answer();       // a click that reaches the dialog's button after the window has gone
    pump (400);

    EXPECT_EQ (answers, 0);
    for (auto& box : boxes)
        EXPECT_EQ (box, nullptr) << "every call-out box is gone";
    EXPECT_EQ (browser, nullptr);
    EXPECT_TRUE (userFile ("Mine").existsAsFile());
}

} // namespace
