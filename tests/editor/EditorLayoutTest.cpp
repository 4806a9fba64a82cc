// The fixed layout of the 848 x 640 window and the stacking order of its layers.

#include "EditorTestSupport.h"
#include "ui/DialogLaunchers.h"

#include <gtest/gtest.h>

namespace
{
struct ExpectedBounds { const char* child; int x, y, w, h; };

// Every child the layout places, in its parent's coordinates (the panel buttons inside their
// panels), written out as the layout table gives them for the 848 x 640 window.
const ExpectedBounds layoutTable[] {
    { "backgroundLayer", 0, 0, 848, 640 }, { "settingsDismissLayer", 0, 0, 848, 640 },
    { "prevPreset", 172, 15, 34, 34 }, { "bypass", 750, 15, 50, 34 }, { "info", 704, 15, 34, 34 },
    { "slotB", 658, 15, 34, 34 }, { "slotA", 624, 15, 34, 34 }, { "nextPreset", 578, 15, 34, 34 },
    { "presetDisplay", 206, 15, 372, 34 },
    { "infoPanel", 616, 72, 224, 216 }, { "advancedPanel", 408, 164, 192, 192 },
    { "lock", 48, 20, 128, 32 }, { "randomise", 48, 60, 128, 32 }, { "vintage", 48, 100, 128, 32 },
    { "limiterMode", 48, 140, 128, 32 }, { "versionLabel", 16, 184, 192, 16 },
    { "engineOneMode", 32, 24, 128, 32 }, { "engineTwoMode", 32, 64, 128, 32 }, { "filterMode", 32, 104, 128, 32 },
    { "settingsToggle", 32, 0, 128, 64 }, { "settingsPanel", 8, 72, 240, 288 },
    { "manual", 56, 152, 128, 32 }, { "website", 56, 192, 128, 32 }, { "shortcuts", 56, 232, 128, 32 },
    { "powerOne", 48, 128, 32, 32 }, { "phaseOne", 256, 128, 32, 32 },
    { "timeOne", 112, 360, 48, 48 }, { "waveformOne", 176, 360, 48, 48 }, { "voskOne", 240, 360, 48, 48 },
    { "powerTwo", 560, 128, 32, 32 }, { "phaseTwo", 768, 128, 32, 32 },
    { "timeTwo", 560, 360, 48, 48 }, { "waveformTwo", 624, 360, 48, 48 }, { "voskTwo", 688, 360, 48, 48 },
    { "rateOne", 96, 203, 224, 48 }, { "depthOne", 96, 251, 224, 48 }, { "detuneOne", 96, 299, 224, 48 },
    { "weaveOne", 96, 427, 224, 48 }, { "spaceOne", 96, 475, 224, 48 }, { "swirlOne", 96, 523, 224, 48 },
    { "rateTwo", 544, 203, 224, 48 }, { "depthTwo", 544, 251, 224, 48 }, { "detuneTwo", 544, 299, 224, 48 },
    { "weaveTwo", 544, 427, 224, 48 }, { "spaceTwo", 544, 475, 224, 48 }, { "swirlTwo", 544, 523, 224, 48 },
    { "sat", 360, 96, 48, 168 }, { "width", 440, 96, 48, 168 }, { "widthCover", 440, 96, 48, 168 },
    { "panOne", 96, 112, 64, 64 }, { "levelOne", 176, 112, 64, 64 },
    { "panTwo", 608, 112, 64, 64 }, { "levelTwo", 688, 112, 64, 64 },
    { "level", 352, 288, 64, 64 }, { "mix", 432, 288, 64, 64 },
    { "depth", 352, 400, 64, 64 }, { "tilt", 432, 400, 64, 64 },
    { "hpf", 352, 512, 64, 64 }, { "lpf", 432, 512, 64, 64 },
    // Engine captions: 7 px above their row, One right-aligned against its sliders, Two mirrored
    // about the sliders' axis (x = 432), left-aligned beside them.
    { "rateOneCaption", 16, 196, 80, 48 }, { "depthOneCaption", 16, 244, 80, 48 },
    { "detuneOneCaption", 16, 292, 80, 48 }, { "weaveOneCaption", 16, 420, 80, 48 },
    { "spaceOneCaption", 16, 468, 80, 48 }, { "swirlOneCaption", 16, 516, 80, 48 },
    { "rateTwoCaption", 768, 196, 80, 48 }, { "depthTwoCaption", 768, 244, 80, 48 },
    { "detuneTwoCaption", 768, 292, 80, 48 }, { "weaveTwoCaption", 768, 420, 80, 48 },
    { "spaceTwoCaption", 768, 468, 80, 48 }, { "swirlTwoCaption", 768, 516, 80, 48 },
    { "panOneCaption", 96, 180, 64, 24 }, { "levelOneCaption", 176, 180, 64, 24 },
    { "panTwoCaption", 608, 180, 64, 24 }, { "levelTwoCaption", 688, 180, 64, 24 },
    { "levelCaption", 344, 363, 80, 24 }, { "mixCaption", 424, 363, 80, 24 },
    { "depthCaption", 344, 475, 80, 24 }, { "tiltCaption", 424, 475, 80, 24 },
    { "satCaption", 344, 248, 80, 24 }, { "widthCaption", 424, 248, 80, 24 },
    { "bypassOverlay", 0, 64, 848, 576 },
};

class EditorLayout : public ::testing::Test
{
protected:
    OrvanelAudioProcessor processor;
    OpenEditor editor { processor };

    int indexOf (juce::Component& c) { return editor->getIndexOfChildComponent (&c); }
};
}

TEST_F (EditorLayout, EveryChildSitsWhereTheTableSays)
{
    const auto children = EditorInspector::laidOutChildren (*editor);
    ASSERT_EQ (children.size(), std::size (layoutTable)) << "a laid-out child has no row in the table";

    for (auto& row : layoutTable)
    {
        auto* child = EditorInspector::child (*editor, row.child);
        ASSERT_NE (child, nullptr) << row.child;
        EXPECT_EQ (child->getBounds(), juce::Rectangle<int> (row.x, row.y, row.w, row.h)) << row.child;
    }
}

TEST_F (EditorLayout, ALayoutPassKeepsTheBoundsAndTheLetterColours)
{
    auto& w = EditorInspector::widthCaption (*editor);
    w.setColour (juce::Label::textColourId, juce::Colours::red);
    editor->resized();

    for (auto& row : layoutTable)
        EXPECT_EQ (EditorInspector::child (*editor, row.child)->getBounds(),
                   juce::Rectangle<int> (row.x, row.y, row.w, row.h)) << row.child;

    EXPECT_EQ (w.findColour (juce::Label::textColourId), juce::Colour (0xFF1D4E89));
}

TEST_F (EditorLayout, ControlsAndCaptionsArePlacedAsTheirTables)
{
    // 24 sliders, 10 engine buttons, 22 captions, each a visible child of the window.
    EXPECT_EQ (EditorInspector::sliders (*editor).size(), 24u);
    EXPECT_EQ (EditorInspector::engineButtons (*editor).size(), 10u);
    EXPECT_EQ (EditorInspector::captions (*editor).size(), 22u);

    for (auto& s : EditorInspector::sliders (*editor))
    {
        EXPECT_EQ (s.slider->getParentComponent(), editor.editor.get()) << s.parameterId;
        EXPECT_TRUE (s.slider->isVisible()) << s.parameterId;
        EXPECT_FALSE (s.slider->getWantsKeyboardFocus()) << s.parameterId;
    }

    for (auto* c : EditorInspector::captions (*editor))
    {
        bool self = true, children = true;
        c->getInterceptsMouseClicks (self, children);
        EXPECT_TRUE (c->isVisible()) << c->getText();
        EXPECT_FALSE (self || children) << "captions are click-through: " << c->getText();
    }
}

TEST_F (EditorLayout, EngineTwoMirrorsEngineOneAboutTheSlidersAxis)
{
    const char* const rows[] { "rate", "depth", "detune", "weave", "space", "swirl" };

    for (auto* row : rows)
    {
        SCOPED_TRACE (row);
        const auto name = juce::String (row);
        const auto sliderOne = EditorInspector::child (*editor, name + "One")->getBounds();
        const auto sliderTwo = EditorInspector::child (*editor, name + "Two")->getBounds();
        auto* captionOne = dynamic_cast<juce::Label*> (EditorInspector::child (*editor, name + "OneCaption"));
        auto* captionTwo = dynamic_cast<juce::Label*> (EditorInspector::child (*editor, name + "TwoCaption"));
        ASSERT_TRUE (captionOne != nullptr && captionTwo != nullptr);

        // Mirroring about the axis x = a maps [l, r) to [2a - r, 2a - l).
        const auto twiceAxis = sliderOne.getX() + sliderTwo.getRight();
        EXPECT_EQ (twiceAxis, 2 * 432);
        EXPECT_EQ (sliderTwo.getX(), twiceAxis - sliderOne.getRight());
        EXPECT_EQ (captionTwo->getX(), twiceAxis - captionOne->getRight());
        EXPECT_EQ (captionTwo->getWidth(), captionOne->getWidth());
        EXPECT_EQ (captionTwo->getY(), captionOne->getY());
        EXPECT_EQ (sliderOne.getX() - captionOne->getRight(), captionTwo->getX() - sliderTwo.getRight())
            << "both engines keep the same gap between caption and slider";
        EXPECT_TRUE (captionOne->getJustificationType().testFlags (juce::Justification::right));
        EXPECT_TRUE (captionTwo->getJustificationType().testFlags (juce::Justification::left));
    }
}

//==============================================================================
// Stacking order.

namespace
{
/** The stacking rules that hold after every refresh, whatever is open. */
void expectStackingInvariants (OrvanelAudioProcessorEditor& e)
{
    auto idx = [&e] (juce::Component& c) { return e.getIndexOfChildComponent (&c); };
    auto& bypassVeil = EditorInspector::bypassOverlay (e);
    auto& cover = EditorInspector::widthCover (e);
    auto& settings = EditorInspector::settingsPanel (e);
    auto& layer = EditorInspector::settingsDismissLayer (e);
    auto& toggle = EditorInspector::settingsToggle (e);

    EXPECT_EQ (idx (*EditorInspector::background (e)), 0) << "the picture is backmost";

    const auto topBar = EditorInspector::topBar (e);
    int previous = -1;

    for (auto* b : topBar)
    {
        EXPECT_GT (idx (*b), previous) << "top bar in its order: " << b->getButtonText();
        previous = idx (*b);
    }

    for (juce::Component* panel : { (juce::Component*) &EditorInspector::infoPanel (e), (juce::Component*) &EditorInspector::advancedPanel (e),
                                    (juce::Component*) &settings })
    {
        if (! panel->isVisible())
            continue;

        if (panel != &settings)
        {
            EXPECT_LT (idx (*panel), idx (*topBar.front())) << "info and advanced panels lie under the top bar";
        }

        for (auto* veil : { &bypassVeil, &cover })
            if (veil->isVisible())
            {
                EXPECT_GT (idx (*panel), idx (*veil)) << "panels lie over the veils";
            }
    }

    if (settings.isVisible())
    {
        EXPECT_EQ (layer.getBounds(), e.getLocalBounds());
        EXPECT_EQ (idx (layer) + 1, idx (settings)) << "the dismiss layer lies directly behind the panel";
        EXPECT_GT (idx (layer), idx (*topBar.back()));
    }
    else
    {
        EXPECT_FALSE (layer.isVisible());
    }

    EXPECT_GT (idx (toggle), juce::jmax (idx (settings), idx (*topBar.back())));

    if (auto* top = e.getTopModalDialog())
    {
        EXPECT_EQ (idx (*top), e.getNumChildComponents() - 1) << "the top dialog is topmost";
        EXPECT_EQ (top->getBounds(), e.getLocalBounds());
        EXPECT_FALSE (bypassVeil.isVisible()) << "no veil while a dialog is open";
    }
}

/** What opening the settings panel leaves: the panel and its dismiss layer visible. */
void openSettings (OrvanelAudioProcessorEditor& e)
{
    EditorInspector::settingsDismissLayer (e).setVisible (true);
    EditorInspector::settingsPanel (e).setVisible (true);
}

struct StackingCase
{
    const char* name;
    std::function<void (OrvanelAudioProcessor&)> before;
    std::function<void (OrvanelAudioProcessorEditor&)> open;
};
/** Tables print their case names, not their bytes. */
void PrintTo (const StackingCase& c, std::ostream* os) { *os << c.name; }


class EditorStacking : public ::testing::TestWithParam<StackingCase> {};
}

TEST_P (EditorStacking, HoldsItsOrderAfterEveryRefresh)
{
    OrvanelAudioProcessor processor;
    GetParam().before (processor);
    OpenEditor editor (processor);
    finishFades ({ &EditorInspector::bypassOverlay (*editor), &EditorInspector::widthCover (*editor) });
    expectStackingInvariants (*editor);

    GetParam().open (*editor);
    editor->refreshOverlayOrder();
    expectStackingInvariants (*editor);

    editor->resized();
    expectStackingInvariants (*editor);
}

INSTANTIATE_TEST_SUITE_P (Open, EditorStacking, ::testing::Values (
    StackingCase { "nothing", [] (auto&) {}, [] (auto&) {} },
    StackingCase { "settingsPanel", [] (auto&) {}, [] (auto& e) { openSettings (e); } },
    StackingCase { "infoAndAdvancedPanels", [] (auto& p) { setParameter (p, "bypassOn", 1.0f); makeMono (p); },
                   [] (auto& e)
                   {
                       EditorInspector::infoPanel (e).setVisible (true);
                       EditorInspector::advancedPanel (e).setVisible (true);
                   } },
    StackingCase { "everyPanelBypassed", [] (auto& p) { setParameter (p, "bypassOn", 1.0f); },
                   [] (auto& e)
                   {
                       EditorInspector::infoPanel (e).setVisible (true);
                       EditorInspector::advancedPanel (e).setVisible (true);
                       openSettings (e);
                   } },
    StackingCase { "dialogOverSettings", [] (auto& p) { setParameter (p, "bypassOn", 1.0f); },
                   [] (auto& e)
                   {
                       openSettings (e);
                       TovDialog::showConfirmDialog (&e, "Title", "Message", "OK", {}, [] (int) {});
                   } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (EditorDialogs, ABypassedWindowHidesItsVeilWhileDialogsAreOpenAndBringsItBackAfterTheLast)
{
    OrvanelAudioProcessor processor;
    setParameter (processor, "bypassOn", 1.0f);
    OpenEditor editor (processor);
    auto& veil = EditorInspector::bypassOverlay (*editor);
    finishFades ({ &veil });
    ASSERT_TRUE (veil.isVisible());
    EXPECT_FLOAT_EQ (veil.getAlpha(), 0.8f);

    auto lower = editor->pushModalDialog (std::make_unique<juce::Component>());
    auto upper = editor->pushModalDialog (std::make_unique<juce::Component>());
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 2);
    EXPECT_FALSE (veil.isVisible());
    expectStackingInvariants (*editor);

    // Popping out of order leaves the upper host on top; the veil stays away while one is open.
    editor->popModalDialog (lower);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 1);
    EXPECT_EQ (editor->getTopModalDialog(), upper);
    EXPECT_FALSE (veil.isVisible());
    expectStackingInvariants (*editor);

    editor->popModalDialog (lower);   // not on the stack any more: nothing changes
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 1);

    editor->popModalDialog (upper);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 0);
    EXPECT_EQ (editor->getTopModalDialog(), nullptr);
    finishFades ({ &veil });
    EXPECT_TRUE (veil.isVisible());
    EXPECT_FLOAT_EQ (veil.getAlpha(), 0.8f);
    EXPECT_EQ (veil.getBounds(), juce::Rectangle<int> (0, 64, 848, 576));
    expectStackingInvariants (*editor);
}

//==============================================================================
// The veils never take a click: what lies under them does, or nothing when it is dimmed.

TEST (EditorHitTesting, ClicksGoThroughTheVeilsToWhatLiesBeneath)
{
    OrvanelAudioProcessor processor;
    setParameter (processor, "bypassOn", 1.0f);
    makeMono (processor);
    OpenEditor editor (processor);
    auto& e = *editor;
    e.setVisible (true);   // as the host shows it
    finishFades ({ &EditorInspector::bypassOverlay (e), &EditorInspector::widthCover (e) });
    ASSERT_TRUE (EditorInspector::bypassOverlay (e).isVisible());
    ASSERT_TRUE (EditorInspector::widthCover (e).isVisible());

    struct Case { const char* what; juce::Point<int> at; juce::Component* expected; };
    const Case cases[] {
        { "a knob under the bypass veil", { 128, 144 }, EditorInspector::child (e, "panOne") },
        { "a slider under the bypass veil", { 200, 227 }, EditorInspector::child (e, "rateOne") },
        { "the bypass button above the veil", { 775, 32 }, EditorInspector::child (e, "bypass") },
        { "the caption 'S' is click-through, its slider takes it", { 384, 255 }, EditorInspector::child (e, "sat") },
        { "the dimmed width slider takes nothing", { 464, 150 }, &e },
    };

    for (auto& c : cases)
    {
        auto* hit = e.getComponentAt (c.at);

        // A hit inside a control's own children counts as the control.
        while (hit != nullptr && hit != c.expected && hit != &e)
            hit = hit->getParentComponent();

        EXPECT_EQ (hit, c.expected) << c.what;
    }
}
