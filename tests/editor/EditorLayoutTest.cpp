// The fixed layout of the 848 x 640 window and the stacking order of its layers.

#include "EditorTestSupport.h"
#include "parameters/ParameterTable.h"
#include "ui/DialogLaunchers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <typeinfo>

namespace
{
class EditorLayout : public ::testing::Test
{
protected:
    OrvanelAudioProcessor processor;
    OpenEditor editor { processor };

    int indexOf (juce::Component& c) { return editor->getIndexOfChildComponent (&c); }
};
}

// Takes each row the inspector lists for the laid-out children and compares the component's actual
// bounds with the bounds that row records. The ASSERT stops the test at the first row with no
// component, so getBounds is never called on a null pointer.
TEST_F (EditorLayout, EveryChildSitsWhereTheTableSays)
{
    for (auto& row : EditorInspector::laidOutChildren (*editor))
    {
        ASSERT_NE (row.component, nullptr) << row.name;
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.name;
    }
}

TEST_F (EditorLayout, ALayoutPassKeepsTheBoundsAndTheLetterColours)
{
    // The caption's text colour is overwritten with red by hand before the layout pass runs.
    auto& w = EditorInspector::widthCaption (*editor);
    w.setColour (juce::Label::textColourId, juce::Colours::red);
    // After resized, every child must still sit at its table bounds. The caption must show its
    // designed colour again rather than the red set above, so the layout pass writes that colour
    // back each time. The expected value is the same one a fresh stereo window shows.
    editor->resized();

    for (auto& row : EditorInspector::laidOutChildren (*editor))
        EXPECT_EQ (row.component->getBounds(), row.bounds) << row.name;

    EXPECT_EQ (w.findColour (juce::Label::textColourId), juce::Colour (0xFF1D4E89));
}

TEST_F (EditorLayout, EveryChildOfTheWindowHasARow)
{
    // A control added to the window without a place in the table would go unchecked. The
    // flashes have no place of their own: they take the bounds of what they flash over.
    const auto named = EditorInspector::laidOutChildren (*editor);
    // Both flashes are compared by address, so they are skipped however they are named.
    const juce::Component* flashes[] { &EditorInspector::presetFlash (*editor), &EditorInspector::clickFlash (*editor) };
    for (auto* c : editor->getChildren())
    {
        if (std::find (std::begin (flashes), std::end (flashes), c) != std::end (flashes))
            continue;

        // This is a linear search through the named rows for each child. On failure, the message
        // gives the child's dynamic type, name and bounds, so the stray control can be found.
        const auto found = std::any_of (named.begin(), named.end(), [c] (const auto& n) { return n.component == c; });
        EXPECT_TRUE (found) << "a child of the window has no row in the table: " << typeid (*c).name()
                            << " \"" << c->getName() << "\" at " << c->getBounds().toString();
    }
}

TEST_F (EditorLayout, ControlsAndCaptionsArePlacedAsTheirTables)
{
    // Every number parameter has its slider (an engine's rate knob serves both its hertz and its
    // division parameter), every switch and choice of an engine its button, and every slider
    // but the two filter knobs its caption; each a visible child of the window.
    using ParameterTable::Kind;
    // Multisets are used so that a control created twice shows up as a count mismatch rather than
    // passing.
    const auto expectedSliders = sliderIdsFromTable();
    std::multiset<std::string> expectedButtons;
    size_t filterKnobs = 0;
    // Each engine gets one button for every engine row whose kind is not a number, named with that
    // engine's id. Number rows are left out because they get sliders.
    for (int engine = 0; engine < ID::numEngines; ++engine)
        for (int param = 0; param < ParameterTable::numEngineRows; ++param)
            if (ParameterTable::engineRow ((ID::EngineParam) param).kind != Kind::number)
                expectedButtons.insert (ID::engineId ((ID::EngineParam) param, engine));
    // This counts the global number rows whose knob style is filter. Those knobs have no caption,
    // so the expected caption count is sliders minus this count. For example, 20 sliders with 2
    // filter knobs expect 18 captions.
    for (const auto& row : ParameterTable::all)
        if (row.scope == ParameterTable::Scope::global && row.kind == Kind::number)
            filterKnobs += row.knob.style == ParameterTable::KnobText::Style::filter ? 1 : 0;

    std::multiset<std::string> sliders, buttons;
    for (auto& s : EditorInspector::sliders (*editor))
        sliders.insert (s.parameterId.toStdString());
    for (auto* b : EditorInspector::engineButtons (*editor))
        buttons.insert (b->getName().toStdString());

    // Multiset equality catches a missing, an extra or a duplicated id in either direction.
    EXPECT_EQ (sliders, expectedSliders);
    EXPECT_EQ (buttons, expectedButtons);
    EXPECT_EQ (EditorInspector::captions (*editor).size(), sliders.size() - filterKnobs);

    for (auto& s : EditorInspector::sliders (*editor))
    {
        // The parent must be the window itself, not a nested container. editor.editor.get() is the
        // window's raw pointer.
        EXPECT_EQ (s.slider->getParentComponent(), editor.editor.get()) << s.parameterId;
        EXPECT_TRUE (s.slider->isVisible()) << s.parameterId;
        EXPECT_FALSE (s.slider->getWantsKeyboardFocus()) << s.parameterId;
    }

    for (auto* c : EditorInspector::captions (*editor))
    {
        // Both flags start true, so the check passes only if the component reports both as false.
        bool self = true, children = true;
        c->getInterceptsMouseClicks (self, children);
        EXPECT_TRUE (c->isVisible()) << c->getText();
        EXPECT_FALSE (self || children) << "captions are click-through: " << c->getText();
    }
}

TEST_F (EditorLayout, EngineTwoMirrorsEngineOneAboutTheSlidersAxis)
{
    // These are the six per-engine controls. Each is found by the row name plus "One" or "Two",
    // and its caption by adding "Caption".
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
        // A positive gap means caption one lies left of its slider and caption two lies right of
        // its slider, each at the same distance.
        EXPECT_EQ (sliderOne.getX() - captionOne->getRight(), captionTwo->getX() - sliderTwo.getRight())
            << "both engines keep the same gap between caption and slider";
        // Each caption's text is justified towards its slider: right for engine one, left for
        // engine two.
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
    // idx gives the child's position in the window's child list. A higher index is drawn over a
    // lower one.
    auto idx = [&e] (juce::Component& c) { return e.getIndexOfChildComponent (&c); };
    auto& bypassVeil = EditorInspector::bypassOverlay (e);
    auto& cover = EditorInspector::widthCover (e);
    auto& settings = EditorInspector::settingsPanel (e);
    auto& layer = EditorInspector::settingsDismissLayer (e);
    auto& toggle = EditorInspector::settingsToggle (e);

    EXPECT_EQ (idx (*EditorInspector::background (e)), 0) << "the picture is backmost";

    const auto topBar = EditorInspector::topBar (e);
    int previous = -1;

    // previous starts at -1, so each top-bar button must have a strictly higher index than the one
    // listed before it.
    for (auto* b : topBar)
    {
        EXPECT_GT (idx (*b), previous) << "top bar in its order: " << b->getButtonText();
        previous = idx (*b);
    }

    for (juce::Component* panel : { (juce::Component*) &EditorInspector::infoPanel (e), (juce::Component*) &EditorInspector::advancedPanel (e),
                                    (juce::Component*) &settings })
    {
        // A hidden panel has no stacking rule to keep, so only the panels that are showing are
        // checked.
        if (! panel->isVisible())
            continue;

        // The settings panel is exempt because it must lie above the top bar, which the
        // dismiss-layer checks below enforce.
        if (panel != &settings)
        {
            EXPECT_LT (idx (*panel), idx (*topBar.front())) << "info and advanced panels lie under the top bar";
        }

        // A panel only has to lie over the veils that are actually visible.
        for (auto* veil : { &bypassVeil, &cover })
            if (veil->isVisible())
            {
                EXPECT_GT (idx (*panel), idx (*veil)) << "panels lie over the veils";
            }
    }

    // When settings is open, the dismiss layer covers the whole window directly below the panel
    // and above the last top-bar button. A click anywhere outside the panel therefore reaches the
    // layer unless it lands on something stacked higher, such as the settings toggle.
    if (settings.isVisible())
    {
        EXPECT_EQ (layer.getBounds(), e.getLocalBounds());
        EXPECT_EQ (idx (layer) + 1, idx (settings)) << "the dismiss layer lies directly behind the panel";
        EXPECT_GT (idx (layer), idx (*topBar.back()));
    }
    else
    {
        // With settings closed, the dismiss layer must be hidden so it cannot take clicks meant
        // for the controls beneath it.
        EXPECT_FALSE (layer.isVisible());
    }

    // jmax makes the toggle outrank whichever of the settings panel and the last top-bar button is
    // higher.
    EXPECT_GT (idx (toggle), juce::jmax (idx (settings), idx (*topBar.back())));

    // getTopModalDialog returns null when no dialog is open, which skips these checks.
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
    // The layer is shown first and then the panel. The order among children is left to
    // refreshOverlayOrder, which the test calls afterwards.
    EditorInspector::settingsDismissLayer (e).setVisible (true);
    EditorInspector::settingsPanel (e).setVisible (true);
}

// before runs on the processor before the window is built, so that state is present at
// construction. open then runs on the built window.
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
    // The parameter's before hook runs here, ahead of the window opening.
    GetParam().before (processor);
    OpenEditor editor (processor);
    // Fades are finished first so each veil is at its final visibility before the invariants are
    // checked.
    finishFades ({ &EditorInspector::bypassOverlay (*editor), &EditorInspector::widthCover (*editor) });
    expectStackingInvariants (*editor);

    // The invariants are checked three times: after opening, after the case's open action plus
    // refreshOverlayOrder, and after a layout pass. A resize therefore must not undo the stacking
    // order.
    GetParam().open (*editor);
    editor->refreshOverlayOrder();
    expectStackingInvariants (*editor);

    editor->resized();
    expectStackingInvariants (*editor);
}

// The last argument names each instantiation after its case. GoogleTest needs these names to be
// unique and made only of letters, digits and underscores.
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

// The bypassed window opens with its veil at alpha 0.8. Two stacked dialogs must hide it, and it
// must only come back once both are gone.
TEST (EditorDialogs, ABypassedWindowHidesItsVeilWhileDialogsAreOpenAndBringsItBackAfterTheLast)
{
    OrvanelAudioProcessor processor;
    setParameter (processor, "bypassOn", 1.0f);
    OpenEditor editor (processor);
    auto& veil = EditorInspector::bypassOverlay (*editor);
    finishFades ({ &veil });
    ASSERT_TRUE (veil.isVisible());
    EXPECT_FLOAT_EQ (veil.getAlpha(), 0.8f);

    // pushModalDialog returns the host it made, and that host is what getTopModalDialog reports.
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

    // Popping the last dialog lets the veil fade back in.
    editor->popModalDialog (upper);
    EXPECT_EQ (EditorInspector::dialogCount (*editor), 0);
    EXPECT_EQ (editor->getTopModalDialog(), nullptr);
    finishFades ({ &veil });
    EXPECT_TRUE (veil.isVisible());
    EXPECT_FLOAT_EQ (veil.getAlpha(), 0.8f);
    // The veil starts at y = 64 and is 576 high, ending at 640, the window's height. This leaves
    // the 64-pixel top bar uncovered.
    EXPECT_EQ (veil.getBounds(), juce::Rectangle<int> (0, 64, 848, 576));
    expectStackingInvariants (*editor);
}

//==============================================================================
// The veils never take a click: what lies under them does, or nothing when it is dimmed.

TEST (EditorHitTesting, ClicksGoThroughTheVeilsToWhatLiesBeneath)
{
    // With bypass on and a mono layout, both the bypass veil and the width cover are shown above
    // the controls.
    OrvanelAudioProcessor processor;
    setParameter (processor, "bypassOn", 1.0f);
    makeMono (processor);
    OpenEditor editor (processor);
    auto& e = *editor;
    // JUCE's getComponentAt finds nothing in a component that is not visible, so the window is
    // made visible first.
    e.setVisible (true);   // as the host shows it
    finishFades ({ &EditorInspector::bypassOverlay (e), &EditorInspector::widthCover (e) });
    ASSERT_TRUE (EditorInspector::bypassOverlay (e).isVisible());
    ASSERT_TRUE (EditorInspector::widthCover (e).isVisible());

    // Each point is in window coordinates. expected is the component that should receive the click
    // there. The window itself as expected means no child takes it.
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
