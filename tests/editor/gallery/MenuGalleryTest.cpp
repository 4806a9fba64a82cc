// The window with each of its small call-outs and the settings panel open, for reviewers'
// eyes (build/gallery): the A/B menu under its slot button, the waveform menu of each engine
// with its marked entry, and the settings panel over the window. The assertions check that
// each picture was written and that the menu or panel is drawn where it is laid out.

#include "../../ui/Gallery.h"
#include "../EditorTestSupport.h"

#include "editor/StateClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
/** The open call-out box of the window (the last one when several exist), or null. */
juce::CallOutBox* openBox (OrvanelAudioProcessorEditor& editor)
{
    juce::CallOutBox* found = nullptr;
    for (auto* child : editor.getChildren())
        if (auto* box = dynamic_cast<juce::CallOutBox*> (child); box != nullptr && box->isVisible())
            found = box;
    return found;
}

/** Ends the fade-ins at once, as the user sees them a moment later. */
void finishOpening (OrvanelAudioProcessorEditor& editor)
{
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);
    if (auto* box = openBox (editor))
        box->setAlpha (1.0f);
    EditorInspector::settingsPanel (editor).setAlpha (1.0f);
}

struct MenuShot
{
    const char* name;
    std::function<void (OrvanelAudioProcessorEditor&)> open;
    std::function<juce::Rectangle<int> (OrvanelAudioProcessorEditor&)> shownArea;

    friend void PrintTo (const MenuShot& c, std::ostream* os) { *os << c.name; }
};

class MenuGallery : public ::testing::TestWithParam<MenuShot> {};

juce::Rectangle<int> boxArea (OrvanelAudioProcessorEditor& editor)
{
    auto* box = openBox (editor);
    return box != nullptr ? box->getBounds() : juce::Rectangle<int>();
}
}

TEST_P (MenuGallery, WindowWithItOpen)
{
    OrvanelAudioProcessor processor;
    setParameter (processor, "waveformOne", 2.0f);   // Saw
    setParameter (processor, "waveformTwo", 3.0f);   // Square
    StateClipboard::getInstance().store ({});
    ASSERT_TRUE (StateClipboard::getInstance().copyFromSlot (processor, 0));  // Paste is offered

    {
        OpenEditor editor (processor);
        const auto closed = editor->createComponentSnapshot (editor->getLocalBounds());

        GetParam().open (*editor);
        finishOpening (*editor);
        const auto area = GetParam().shownArea (*editor);
        ASSERT_FALSE (area.isEmpty());

        const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
        EXPECT_TRUE (gallery::save ("editor-open", GetParam().name, image));
        EXPECT_TRUE (gallery::save ("editor-open", juce::String (GetParam().name) + "-2x",
                                    editor->createComponentSnapshot (area.expanded (24).getIntersection (editor->getLocalBounds()),
                                                                     true, 2.0f)));

        // Something new is drawn inside the area where the menu or panel lies.
        int changed = 0;
        for (int y = area.getY(); y < area.getBottom(); y += 4)
            for (int x = area.getX(); x < area.getRight(); x += 4)
                if (image.getPixelAt (x, y) != closed.getPixelAt (x, y))
                    ++changed;
        EXPECT_GT (changed, area.getWidth() * area.getHeight() / 16 / 2) << "most of the area changed";

        EditorInspector::callouts (*editor).dismissCallout();
    }

    // Past the end of the menu's fade-out, whose last step is a delayed call.
    StateClipboard::getInstance().store ({});
    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
}

INSTANTIATE_TEST_SUITE_P (Menus, MenuGallery, ::testing::Values (
    MenuShot { "ab-menu-slotA",
               [] (OrvanelAudioProcessorEditor& e) { EditorInspector::slotMenu (e).openStateMenu (0, EditorInspector::slotA (e)); }, boxArea },
    MenuShot { "ab-menu-slotB",
               [] (OrvanelAudioProcessorEditor& e) { EditorInspector::slotMenu (e).openStateMenu (1, EditorInspector::slotB (e)); }, boxArea },
    MenuShot { "waveform-menu-one",
               [] (OrvanelAudioProcessorEditor& e) { EditorInspector::engine (e, 0).openWaveformMenu(); },
               boxArea },
    MenuShot { "waveform-menu-two",
               [] (OrvanelAudioProcessorEditor& e) { EditorInspector::engine (e, 1).openWaveformMenu(); },
               boxArea },
    MenuShot { "settings-panel",
               [] (OrvanelAudioProcessorEditor& e) { EditorInspector::settingsSection (e).toggleSettingsPanel(); },
               [] (OrvanelAudioProcessorEditor& e) { return EditorInspector::settingsPanel (e).getBounds(); } }),
    [] (const auto& testCase)
    {
        auto name = std::string (testCase.param.name);
        std::replace (name.begin(), name.end(), '-', '_');
        return name;
    });
