/*
 * Tests the settings panel's two parts on their own: the dismiss layer that covers the window, and
 * the toggle button's hover shade. The layer tests build a bare window with the layer and a panel
 * as children. They check that the layer's hit test claims every point except those on a visible
 * panel, and that mouseDown calls the dismiss callback only while one is set. The toggle tests run
 * a ManualClock and call the ticker's timerCallback directly, so the shade moves only when tickAt
 * runs. They also check when the toggle is registered with the ticker.
 */
#include "../ui/MouseEvents.h"
#include "editor/SettingsPanelDismissLayer.h"
#include "editor/SettingsPanelToggleButton.h"
#include "ui/OrvanelLookAndFeel.h"
#include "ui/UiClock.h"

#include <gtest/gtest.h>

using tovrin::ui::UiClock;

//==============================================================================
// The dismiss layer: which clicks are its own.
namespace
{
// One case: a name for gtest to print, whether the layer is given the panel, whether that panel is
// shown, the click point, and the hitTest result the case expects.
struct LayerHit
{
    const char* name;
    bool hasPanel;
    bool panelVisible;
    juce::Point<int> click;
    bool layerTakesIt;

    friend void PrintTo (const LayerHit& c, std::ostream* os) { *os << c.name; }
};

class DismissLayerHits : public ::testing::TestWithParam<LayerHit> {};

// Covers x 10 to 109 and y 10 to 69, because the right and bottom edges are exclusive; so (109,
// 69) is inside while (110, 40) and (50, 70) are outside.
const juce::Rectangle<int> panelArea { 10, 10, 100, 60 };
}

TEST_P (DismissLayerHits, SparesOnlyTheVisiblePanel)
{
    const auto c = GetParam();
    juce::Component window, panel;
    SettingsPanelDismissLayer layer;
    window.setSize (300, 200);
    // addChildComponent leaves both children hidden, so the layer is shown explicitly and the
    // panel only as the case says.
    window.addChildComponent (layer);
    window.addChildComponent (panel);
    layer.setBounds (window.getLocalBounds());
    layer.setVisible (true);
    panel.setBounds (panelArea);
    panel.setVisible (c.panelVisible);
    if (c.hasPanel)
        layer.setPanel (&panel);

    EXPECT_EQ (layer.hitTest (c.click.x, c.click.y), c.layerTakesIt);
}

// The lambda names each instance after its case's name field.
INSTANTIATE_TEST_SUITE_P (
    SettingsPanel, DismissLayerHits,
    ::testing::Values (
        LayerHit { "InsideVisiblePanel", true, true, { 50, 40 }, false },
        LayerHit { "PanelTopLeftCorner", true, true, { 10, 10 }, false },
        LayerHit { "PanelLastPixel", true, true, { 109, 69 }, false },
        LayerHit { "JustRightOfPanel", true, true, { 110, 40 }, true },
        LayerHit { "JustBelowPanel", true, true, { 50, 70 }, true },
        LayerHit { "FarOutside", true, true, { 250, 150 }, true },
        LayerHit { "InsideHiddenPanel", true, false, { 50, 40 }, true },
        LayerHit { "NoPanelAtAll", false, true, { 50, 40 }, true }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (SettingsPanel, AClickOutsideThePanelReachesOnlyTheLayer)
{
    // Window children back to front: a control, the layer, the panel (as the window stacks them).
    juce::Component window, control, panel;
    SettingsPanelDismissLayer layer;
    window.setSize (300, 200);
    window.setVisible (true);
    // Added back to front, so the panel is frontmost and the layer sits above the control;
    // getComponentAt searches the frontmost children first.
    for (auto* c : { &control, static_cast<juce::Component*> (&layer), &panel })
        window.addAndMakeVisible (c);
    control.setBounds (150, 100, 100, 60);
    layer.setBounds (window.getLocalBounds());
    panel.setBounds (panelArea);
    layer.setPanel (&panel);

    int dismissals = 0;
    layer.setOnDismiss ([&dismissals] { ++dismissals; });

    // (200, 130) lies inside the control's 150..249 by 100..159 area, yet the layer in front of it
    // answers.
    EXPECT_EQ (window.getComponentAt (200, 130), &layer);   // over the control: the layer takes it
    EXPECT_EQ (window.getComponentAt (50, 40), &panel);     // blank part of the panel: the panel's
    EXPECT_FALSE (layer.getWantsKeyboardFocus());
    EXPECT_FALSE (layer.getMouseClickGrabsKeyboardFocus());

    layer.mouseDown (testmouse::event (layer, { 200.0f, 130.0f }, testmouse::leftButton()));
    EXPECT_EQ (dismissals, 1);

    // An empty function clears the callback, so the second press must leave the count at 1.
    layer.setOnDismiss ({});
    layer.mouseDown (testmouse::event (layer, { 200.0f, 130.0f }, testmouse::leftButton()));
    EXPECT_EQ (dismissals, 1);
}

//==============================================================================
// The toggle's hover shade.
namespace
{
// Sets the manual clock first and then runs one ticker pass, so every running fade steps to
// exactly that time.
void tickAt (UiClock::ManualClock& clock, double ms)
{
    clock.set (ms);
    TovUiTicker::getInstance().timerCallback();
}

// Smoothstep, 3t² − 2t³; for example, smooth (0.4) = 0.352 and smooth (0.5) = 0.5.
float smooth (float t) { return t * t * (3.0f - 2.0f * t); }
}

TEST (SettingsPanel, ToggleHoverReversesFromTheValueReached)
{
    UiClock::ManualClock clock (10000);
    SettingsPanelToggleButton toggle ("settings");
    toggle.setBounds (0, 0, 40, 40);

    toggle.mouseEnter (testmouse::at (toggle, testmouse::noButton()));
    EXPECT_TRUE (TovUiTicker::getInstance().isRegistered (&toggle));
    // 100 of 250 ms gives t = 0.4, so the shade should be about 0.352.
    tickAt (clock, 10100);  // 100 ms of the 250 ms fade in
    const auto reached = toggle.getAnimatedHover();
    EXPECT_NEAR (reached, smooth (0.4f), 1.0e-4f);

    toggle.mouseExit (testmouse::at (toggle, testmouse::noButton()));
    // A tick at the same instant has zero elapsed time, so the fade-out must still hold the value
    // already reached.
    tickAt (clock, 10100);
    EXPECT_NEAR (toggle.getAnimatedHover(), reached, 1.0e-6f);  // no jump back to 1 or to 0
    // 125 ms into the fade-out gives t = 0.5, so the shade is about 0.352 × 0.5 = 0.176.
    tickAt (clock, 10225);
    EXPECT_NEAR (toggle.getAnimatedHover(), reached * (1.0f - smooth (0.5f)), 1.0e-4f);
    tickAt (clock, 10350);
    EXPECT_EQ (toggle.getAnimatedHover(), 0.0f);
    EXPECT_FALSE (TovUiTicker::getInstance().isRegistered (&toggle));

    // A press lights it too (a touch screen has no hover before the press).
    toggle.mouseDown (testmouse::at (toggle, testmouse::leftButton()));
    // 250 ms after the press the fade-in is complete.
    tickAt (clock, 10600);
    EXPECT_EQ (toggle.getAnimatedHover(), 1.0f);
    toggle.mouseUp (testmouse::at (toggle, testmouse::leftButton()));
    EXPECT_EQ (toggle.getHoverTarget(), 1.0f);
}

TEST (SettingsPanel, TheHitBoxLookDrawsTheAnimatedShade)
{
    UiClock::ManualClock clock (10000);
    TovrinHitboxLNF hitbox;
    SettingsPanelToggleButton toggle ("settings");
    toggle.setLookAndFeel (&hitbox);
    toggle.setBounds (0, 0, 40, 40);

    // Alpha of the pixel at the centre of the 40 by 40 toggle, read from a fresh snapshot.
    auto centreAlpha = [&toggle]
    {
        return toggle.createComponentSnapshot (toggle.getLocalBounds()).getPixelAt (20, 20).getAlpha();
    };

    EXPECT_EQ (centreAlpha(), 0);
    toggle.mouseEnter (testmouse::at (toggle, testmouse::noButton()));
    tickAt (clock, 10300);
    EXPECT_GT (centreAlpha(), 150);
    // Detaches the local look-and-feel so the toggle keeps no pointer to it.
    toggle.setLookAndFeel (nullptr);
}

TEST (SettingsPanel, ADestroyedToggleLeavesTheTicker)
{
    UiClock::ManualClock clock (10000);
    // The count is taken relative to this value because other clients may already be registered.
    const auto clientsBefore = TovUiTicker::getInstance().getNumClients();
    {
        SettingsPanelToggleButton toggle ("settings");
        toggle.mouseEnter (testmouse::at (toggle, testmouse::noButton()));
        EXPECT_EQ (TovUiTicker::getInstance().getNumClients(), clientsBefore + 1);
    }
    EXPECT_EQ (TovUiTicker::getInstance().getNumClients(), clientsBefore);
}
