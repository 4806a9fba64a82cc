// The window on a real display: keyboard focus goes to the top dialog and stays there while the
// window re-stacks its layers.

#include "../../ui/display/BareXServer.h"
#include "../EditorTestSupport.h"
#include "ui/DialogLaunchers.h"

#include <gtest/gtest.h>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

namespace
{
template <typename Condition>
bool pumpUntil (Condition condition)
{
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

/** The window in a desktop window of its own, as a host shows it. */
struct ShownEditor
{
    explicit ShownEditor (OrvanelAudioProcessor& p) : editor (p)
    {
        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
        editor->toFront (true);
    }

    ~ShownEditor() { editor->removeFromDesktop(); }

    OpenEditor editor;
};

/** Lets the window system deliver what it still owes (focus events arrive late). */
void settle()
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}

bool holdsFocus (juce::Component* c)
{
    return c != nullptr && c->hasKeyboardFocus (true);
}
}

TEST (EditorFocus, ADialogHoldsTheKeyboardFocusThroughRefreshesAndBypassChanges)
{
    ASSERT_TRUE (xReady) << "needs an X server (run under xvfb-run)";

    OrvanelAudioProcessor processor;
    ShownEditor shown (processor);
    auto& e = *shown.editor;
    ASSERT_TRUE (pumpUntil ([&] { return e.isShowing(); }));

    // The window system settles the focus of the new window first (it would otherwise hand it
    // to the window late, after the dialog below).
    e.grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&] { return e.hasKeyboardFocus (true); }));
    settle();

    TovDialog::showConfirmDialog (&e, "Delete Preset", "Sure?", "Delete", "Cancel", [] (int) {});
    auto* dialog = e.getTopModalDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (pumpUntil ([&] { return holdsFocus (dialog); })) << "a pushed dialog takes the keyboard focus";
    settle();

    // A layout pass and a bypass change by automation re-stack the layers; the focus stays.
    e.resized();
    setParameter (processor, "bypassOn", 1.0f);
    settle();
    EXPECT_TRUE (holdsFocus (dialog));
    EXPECT_FALSE (EditorInspector::bypassOverlay (e).isVisible()) << "no veil over an open dialog";

    e.popModalDialog (dialog);
    EXPECT_EQ (e.getTopModalDialog(), nullptr);
    finishFades ({ &EditorInspector::bypassOverlay (e) });
    EXPECT_TRUE (EditorInspector::bypassOverlay (e).isVisible()) << "the veil returns with the last dialog gone";
}
