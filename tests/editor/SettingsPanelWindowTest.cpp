#include "tests/editor/EditorTestSupport.h"
#include <gtest/gtest.h>
#include "tests/ui/MouseEvents.h"

#include "editor/EditorLinks.h"
#include "ui/DialogContents.h"
#include "ui/EmbeddedDialogHost.h"
#include "ui/UiClock.h"

// The settings panel in an open window: the hit box opens and closes it, the layer behind it
// closes it on a click anywhere else, its links open only the maker's fixed pages, and the
// shortcuts switch is the processor's saved flag.

namespace
{
struct SettingsWindow : ::testing::Test
{
    ~SettingsWindow() override
    {
        close();
        pump();
    }

    void close()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor.get());
            editor.reset();
        }
    }

    void open()
    {
        close();
        editor.reset (dynamic_cast<OrvanelAudioProcessorEditor*> (processor.createEditor()));
        editor->setVisible (true);  // found by hit-testing like a window on screen
    }

    InfoPanel& panel() { return EditorInspector::settingsPanel (*editor); }
    juce::Component& layer() { return EditorInspector::settingsDismissLayer (*editor); }
    BarButton& bar (const char* name) { return EditorInspector::bar (*editor, name); }

    /** A left click at a point of the window, delivered to whatever the window's hit test finds. */
    juce::Component* clickAt (juce::Point<int> point)
    {
        auto* target = editor->getComponentAt (point);
        if (target != nullptr)
        {
            const auto local = target->getLocalPoint (editor.get(), point).toFloat();
            target->mouseDown (testmouse::event (*target, local, testmouse::leftButton()));
            target->mouseUp (testmouse::event (*target, local, testmouse::leftButton()));
        }
        return target;
    }

    void clickHitBox()
    {
        testmouse::press (EditorInspector::settingsHitBox (*editor), testmouse::leftButton(), false);
    }

    OrvanelAudioProcessor processor;
    std::unique_ptr<OrvanelAudioProcessorEditor> editor;
};
}

TEST_F (SettingsWindow, HitBoxAndOutsideClicksOpenAndClose)
{
    open();
    ASSERT_FALSE (panel().isVisible());
    ASSERT_FALSE (layer().isVisible());

    clickHitBox();
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (panel().getAlpha(), 0.0f) << "it fades in from nothing";
    EXPECT_TRUE (layer().isVisible());
    EXPECT_EQ (layer().getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getIndexOfChildComponent (&layer()) + 1, editor->getIndexOfChildComponent (&panel()))
        << "the layer lies directly behind the panel";

    // A blank part of the panel keeps it open; a click over the mix knob closes it and never
    // reaches the knob.
    const auto mixBefore = processor.getParameterState().getParameter ("mix")->getValue();
    EXPECT_EQ (clickAt (panel().getBounds().getTopLeft() + juce::Point<int> (20, 20)), &panel());
    EXPECT_TRUE (panel().isVisible());
    EXPECT_EQ (clickAt ({ 464, 320 }), &layer());
    EXPECT_FALSE (panel().isVisible());
    EXPECT_FALSE (layer().isVisible());
    EXPECT_EQ (processor.getParameterState().getParameter ("mix")->getValue(), mixBefore);

    // The hit box lies above the layer, so with the panel open it closes it; a second click
    // during the fade-in closes the panel at once, the layer with it.
    clickHitBox();
    ASSERT_TRUE (panel().isVisible());
    EXPECT_EQ (editor->getComponentAt (juce::Point<int> (60, 20)), &EditorInspector::settingsHitBox (*editor));
    clickHitBox();
    EXPECT_FALSE (panel().isVisible());
    EXPECT_FALSE (layer().isVisible());
}

// MANUAL opens the page inside the bundle the plug-in runs from (wherever it is installed, any
// characters in the path), WEBSITE the maker's fixed address; the panel stays open.
TEST_F (SettingsWindow, LinksOpenTheBundledManualAndTheWebsiteAndLeaveThePanelOpen)
{
    const auto install = juce::File::createTempFile ("orvanel it's $(x); a&b");
    const auto contents = install.getChildFile ("orvanel.vst3").getChildFile ("Contents");
    const auto manual = contents.getChildFile ("Resources").getChildFile (EditorLinks::manualFileName);
    ASSERT_TRUE (manual.create().wasOk());
    EditorLinks::setModuleFileForTesting (contents.getChildFile ("x86_64-linux").getChildFile ("orvanel.so"));

    open();
    clickHitBox();

    juce::Array<juce::URL> opened;
    EditorLinks::setOpenerForTesting ([&opened] (const juce::URL& url) { opened.add (url); return true; });

    struct Case { const char* button; juce::URL expected; };
    const std::vector<Case> cases {
        { "manual", juce::URL (manual) },
        { "website", juce::URL (juce::String (EditorLinks::websiteHome)) },
    };

    for (const auto& c : cases)
    {
        opened.clear();
        testmouse::press (bar (c.button), testmouse::leftButton(), false);
        ASSERT_EQ (opened.size(), 1) << c.button;
        EXPECT_EQ (opened[0].toString (true), c.expected.toString (true)) << c.button;
        EXPECT_TRUE (panel().isVisible()) << c.button;
        EXPECT_EQ (editor->getTopModalDialog(), nullptr) << c.button;
    }

    EXPECT_TRUE (opened[0].isWellFormed());
    EXPECT_EQ (cases[0].expected.getLocalFile(), manual);

    // The address is fixed: nothing in it may be special to a shell or a browser's command line.
    const juce::String website (EditorLinks::websiteHome);
    EXPECT_TRUE (website.startsWith ("https://"));
    EXPECT_TRUE (website.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/:"));

    // A bundle without its manual opens nothing rather than a wrong page.
    ASSERT_TRUE (manual.deleteFile());
    opened.clear();
    testmouse::press (bar ("manual"), testmouse::leftButton(), false);
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_EQ (editor->getTopModalDialog(), nullptr);

    EditorLinks::setOpenerForTesting ({});
    EditorLinks::setModuleFileForTesting ({});
    install.deleteRecursively();
}

// When nothing on the system can open a link (no browser, no xdg-open), the window says so in a
// notice instead of doing nothing; the panel stays open behind it.
TEST_F (SettingsWindow, WithNothingToOpenALinkTheWindowSaysSo)
{
    const auto install = juce::File::createTempFile ("orvanel-no-browser");
    const auto contents = install.getChildFile ("orvanel.vst3").getChildFile ("Contents");
    ASSERT_TRUE (contents.getChildFile ("Resources").getChildFile (EditorLinks::manualFileName).create().wasOk());
    EditorLinks::setModuleFileForTesting (contents.getChildFile ("x86_64-linux").getChildFile ("orvanel.so"));
    EditorLinks::setOpenerForTesting ([] (const juce::URL&) { return false; });

    open();
    clickHitBox();

    struct Case { const char* button; const char* message; };
    const std::vector<Case> cases {
        { "manual", "We couldn't find a web browser to open the manual." },
        { "website", "We couldn't find a web browser to open tovrin.invalid." },
    };

    for (const auto& c : cases)
    {
        testmouse::press (bar (c.button), testmouse::leftButton(), false);
        auto* host = dynamic_cast<TovDialog::EmbeddedDialogHost*> (editor->getTopModalDialog());
        ASSERT_NE (host, nullptr) << c.button;
        auto* notice = dynamic_cast<TovDialog::ConfirmContent*> (host->getDialogContent());
        ASSERT_NE (notice, nullptr) << c.button;
        EXPECT_EQ (notice->titleLabel.getText(), "No Browser") << c.button;
        EXPECT_EQ (notice->messageLabel.getText(), c.message) << c.button;
        EXPECT_TRUE (panel().isVisible()) << c.button;

        ASSERT_TRUE (notice->confirmButton.onClick != nullptr);
        auto ok = notice->confirmButton.onClick;
        ok();
        for (int i = 0; i < 100 && editor->hasModalDialog(); ++i)
            pump();   // the notice fades out
        EXPECT_FALSE (editor->hasModalDialog()) << c.button;
    }

    EditorLinks::setOpenerForTesting ({});
    EditorLinks::setModuleFileForTesting ({});
    install.deleteRecursively();
}

// Where the manual sits for a module file: both platforms' bundle layouts, and modules that are
// not in a bundle at all.
TEST (EditorLinksManual, FoundInTheBundleAroundTheModule)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory);
    struct Case { const char* module; const char* manual; };
    const std::vector<Case> cases {
        { ".vst3/orvanel.vst3/Contents/x86_64-linux/orvanel.so", ".vst3/orvanel.vst3/Contents/Resources/manual.html" },
        { "VST3/orvanel.vst3/Contents/x86_64-win/orvanel.vst3", "VST3/orvanel.vst3/Contents/Resources/manual.html" },
        { "a b/orvanel.vst3/Contents/x86_64-linux/orvanel.so", "a b/orvanel.vst3/Contents/Resources/manual.html" },
        { "bin/orvanel_tests_editor", "" },
        { "orvanel/Contents/x86_64-linux/orvanel.so", "" },
        { "orvanel.vst3/Other/x86_64-linux/orvanel.so", "" },
    };

    for (const auto& c : cases)
    {
        const auto expected = juce::String (c.manual).isEmpty() ? juce::File() : root.getChildFile (c.manual);
        EXPECT_EQ (EditorLinks::manualInBundle (root.getChildFile (c.module)), expected) << c.module;
    }
}

TEST_F (SettingsWindow, ShortcutsSwitchIsTheProcessorsSavedFlag)
{
    open();
    ASSERT_TRUE (processor.areUiShortcutsEnabled());
    EXPECT_TRUE (bar ("shortcuts").getToggleState());

    // With shortcuts on, "N" randomises; that is what the switch must silence.
    const auto values = [this]
    {
        std::vector<float> v;
        for (auto* p : processor.getParameters())
            v.push_back (p->getValue());
        return v;
    };
    const auto n = juce::KeyPress ('n', juce::ModifierKeys(), 'n');

    testmouse::press (bar ("shortcuts"), testmouse::leftButton(), false);
    EXPECT_FALSE (processor.areUiShortcutsEnabled());
    EXPECT_FALSE (bar ("shortcuts").getToggleState());
    const auto off = pinkToggleColours (false);
    EXPECT_EQ (bar ("shortcuts").getCurrentFillColour(), off.fill);
    EXPECT_EQ (bar ("shortcuts").getCurrentTextColour(), off.text);

    const auto before = values();
    EXPECT_FALSE (editor->keyPressed (n));
    EXPECT_EQ (values(), before);

    // Closing and reopening the window keeps it; so does the host's project.
    open();
    EXPECT_FALSE (bar ("shortcuts").getToggleState());
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("uiShortcutsEnabled"), "0");

    OrvanelAudioProcessor restored;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_FALSE (restored.areUiShortcutsEnabled());

    // And back on: "N" works again.
    testmouse::press (bar ("shortcuts"), testmouse::leftButton(), false);
    EXPECT_TRUE (processor.areUiShortcutsEnabled());
    EXPECT_EQ (bar ("shortcuts").getCurrentFillColour(), pinkToggleColours (true).fill);
    EXPECT_TRUE (editor->keyPressed (n));
    EXPECT_NE (values(), before);
}

TEST_F (SettingsWindow, ClosingTheWindowWhileTheHitBoxFadesLeavesNoTickerClient)
{
    const auto clientsBefore = TovUiTicker::getInstance().getNumClients();
    open();
    tovrin::ui::UiClock::ManualClock clock (5000);
    auto& hitBox = EditorInspector::settingsHitBox (*editor);
    hitBox.mouseEnter (testmouse::at (hitBox, testmouse::noButton()));
    clickHitBox();
    ASSERT_TRUE (TovUiTicker::getInstance().isRegistered (&hitBox));

    close();
    EXPECT_EQ (TovUiTicker::getInstance().getNumClients(), clientsBefore);
}
