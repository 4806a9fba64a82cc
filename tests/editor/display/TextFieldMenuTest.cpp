// The name field's right-click menu on a real display: JUCE shows it as a window of its own,
// drawn by the field's look-and-feel. Its items draw in Montserrat Medium, and nothing in it
// asks for a system typeface.

#include "../../ui/display/BareXServer.h"
#include "../../ui/MouseEvents.h"
#include "../../ui/SystemTypefaceProbe.h"
#include "../../support/SamePixels.h"
#include "../EditorTestSupport.h"
#include "ui/DialogContents.h"
#include "ui/EmbeddedDialogHost.h"
#include "ui/TovDialogLookAndFeel.h"
#include "ui/Typefaces.h"

#include <gtest/gtest.h>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

namespace
{
template <typename Condition>
bool pumpUntilTrue (Condition condition)
{
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

/** The dialogs' look, with the pop-up menu's font made Montserrat Medium of JUCE's menu height. */
struct MontserratMediumMenus : TovDialog::TovDialogLookAndFeel
{
    juce::Font getPopupMenuFont() override
    {
        return juce::Font (getMontserratMediumTypeface()).withHeight (juce::LookAndFeel_V4::getPopupMenuFont().getHeight());
    }
};

/** The newest window on the desktop that is not the given one. */
juce::Component* newestWindowBut (const juce::Component& other)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* c = desktop.getComponent (i); c != &other)
            return c;
    return nullptr;
}
}

TEST (TextFieldMenu, TheNameFieldsMenuDrawsInMontserratMedium)
{
    ASSERT_TRUE (xReady) << "needs an X server (run under xvfb-run)";
    testsupport::SystemTypefaceProbe probe;

    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);
    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    ASSERT_TRUE (pumpUntilTrue ([&] { return editor->isShowing(); }));

    EditorInspector::presets (*editor).showSavePresetDialog();
    auto* host = dynamic_cast<TovDialog::EmbeddedDialogHost*> (editor->getTopModalDialog());
    ASSERT_NE (host, nullptr);
    auto* content = dynamic_cast<TovDialog::TextInputContent*> (host->getDialogContent());
    ASSERT_NE (content, nullptr);
    auto& field = content->textEditor;
    ASSERT_TRUE (pumpUntilTrue ([&] { return field.hasKeyboardFocus (false); })) << "the dialog focuses its field";

    field.mouseDown (testmouse::at (field, testmouse::rightButton()));
    auto* menu = newestWindowBut (*editor);
    ASSERT_NE (menu, nullptr) << "the field's menu opens";
    ASSERT_TRUE (pumpUntilTrue ([&] { return menu->isShowing(); }));

    const auto shown = menu->createComponentSnapshot (menu->getLocalBounds());
    MontserratMediumMenus reference;
    menu->setLookAndFeel (&reference);
    const auto expected = menu->createComponentSnapshot (menu->getLocalBounds());
    menu->setLookAndFeel (nullptr);

    EXPECT_TRUE (testsupport::samePixels (shown, expected)) << "the menu's items draw in Montserrat Medium";
    EXPECT_TRUE (probe.asked.isEmpty()) << "system typefaces asked for: " << probe.asked.joinIntoString (", ");

    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
    editor->removeFromDesktop();
}
