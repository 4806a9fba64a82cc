/*
 * Google Tests for BarButton and AnimatedOrvanelTextButton. They cover right presses on both
 * classes, hover and colour fades, colours per style and state, named colour sets, and painted
 * corners and text placement. Timing tests create a UiClock::ManualClock, set it to a chosen time
 * and then tick the shared TovUiTicker singleton by hand, so each fade is read at exact
 * milliseconds without a message loop. Painting tests render a button into a cleared ARGB image
 * and inspect single pixels or the span of bright pixels.
 */
#include "MouseEvents.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/BarButton.h"
#include "ui/HoverAnimation.h"
#include "ui/Palette.h"
#include "ui/UiClock.h"

#include <gtest/gtest.h>

using tovrin::ui::UiClock;

namespace
{
// Calls the ticker's timer callback directly, so one animation step runs synchronously at whatever
// time the manual clock holds.
void tickTicker()
{
    TovUiTicker::getInstance().timerCallback();
}

/** Advances the manual clock and ticks once. */
void stepTo (UiClock::ManualClock& clock, double msSinceStart, double startMs)
{
    // Times are given relative to the animation's start: with startMs 5000 and msSinceStart 125,
    // the clock is set to 5125.
    clock.set (startMs + msSinceStart);
    tickTicker();
}

// Counts only onClick calls; replacing onClick drops any handler the button already had.
struct ClickCounter
{
    explicit ClickCounter (juce::Button& b)
    {
        b.onClick = [this] { ++clicks; };
    }

    int clicks = 0;
};
} // namespace

//==============================================================================
// Right presses: a table over both button classes, with and without a callback, with and
// without a drag before the release.
namespace
{
// One row of the right-press table; the seven rows instantiated below are a subset of the sixteen
// possible combinations.
struct RightPressCase
{
    bool animatedButton;
    bool withCallback;
    // Passed to setClickingTogglesState before any press.
    bool toggleable;
    // Forwarded to testmouse::press so that the mouse moves between the right press and its
    // release.
    bool dragBeforeRelease;
};

class RightPress : public ::testing::TestWithParam<RightPressCase> {};

std::unique_ptr<juce::Button> makeButton (bool animated)
{
    if (animated)
        return std::make_unique<AnimatedOrvanelTextButton> ("powerOne");

    return std::make_unique<BarButton> ("BYP", juce::Font (14.0f));
}

// onRightClick belongs to each class separately, not to juce::Button, so the concrete type is
// found by dynamic_cast; a button of any other type is left unchanged.
void setRightClick (juce::Button& b, std::function<void (const juce::MouseEvent&)> f)
{
    if (auto* bar = dynamic_cast<BarButton*> (&b))
        bar->onRightClick = std::move (f);
    else if (auto* anim = dynamic_cast<AnimatedOrvanelTextButton*> (&b))
        anim->onRightClick = std::move (f);
}
} // namespace

TEST_P (RightPress, NeverClicksTogglesOrLeavesTheButtonPressed)
{
    const auto c = GetParam();
    auto button = makeButton (c.animatedButton);
    button->setBounds (0, 0, 80, 30);
    button->setVisible (true);
    button->setClickingTogglesState (c.toggleable);

    ClickCounter counter (*button);
    int rightClicks = 0;
    juce::ModifierKeys seenMods;

    if (c.withCallback)
        setRightClick (*button, [&] (const juce::MouseEvent& e) { ++rightClicks; seenMods = e.mods; });

    // A right press, which must not act like a click whether or not a handler is set.
    testmouse::press (*button, testmouse::rightButton(), c.dragBeforeRelease);

    EXPECT_EQ (counter.clicks, 0);
    EXPECT_FALSE (button->getToggleState());
    // The button must not be left stuck in the held-down state once the right press ends.
    EXPECT_NE (button->getState(), juce::Button::buttonDown);
    EXPECT_EQ (rightClicks, c.withCallback ? 1 : 0);
    if (c.withCallback)
    {
        EXPECT_TRUE (seenMods.isRightButtonDown());
    }

    // The next left click works normally.
    testmouse::press (*button, testmouse::leftButton(), false);
    EXPECT_EQ (counter.clicks, 1);
    // The button started off, so the left click turns it on only when clicking toggles its state.
    EXPECT_EQ (button->getToggleState(), c.toggleable);
}

// Models a menu that takes the mouse on a right press: the button receives mouseDown but never the
// matching mouseUp.
TEST_P (RightPress, ALostReleaseDoesNotSwallowTheNextClick)
{
    const auto c = GetParam();
    auto button = makeButton (c.animatedButton);
    button->setBounds (0, 0, 80, 30);
    button->setVisible (true);
    ClickCounter counter (*button);

    // A menu opened by the right press took the mouse: the release never reaches the button.
    static_cast<juce::Component&> (*button).mouseDown (testmouse::at (*button, testmouse::rightButton()));
    testmouse::press (*button, testmouse::leftButton(), false);
    EXPECT_EQ (counter.clicks, 1);
}

// The name lambda joins four words per row, for example the first row becomes
// "BarWithCallbackPlainStill".
INSTANTIATE_TEST_SUITE_P (BothButtonClasses, RightPress, ::testing::Values (
    RightPressCase { false, true, false, false }, RightPressCase { false, true, true, true },
    RightPressCase { false, false, true, false }, RightPressCase { false, false, false, true },
    RightPressCase { true, true, true, false }, RightPressCase { true, true, true, true },
    RightPressCase { true, false, false, true }),
    [] (const ::testing::TestParamInfo<RightPressCase>& testCase)
    {
        const auto& c = testCase.param;
        return std::string (c.animatedButton ? "Animated" : "Bar") + (c.withCallback ? "WithCallback" : "NoCallback")
             + (c.toggleable ? "Toggle" : "Plain") + (c.dragBeforeRelease ? "Dragged" : "Still");
    });

TEST (BarButton, RightPressHighlightsTheButton)
{
    UiClock::ManualClock clock;
    BarButton button ("A", juce::Font (14.0f));
    button.setVisible (true);
    button.setSize (40, 30);

    // Even without a handler, a right press moves the hover target to 1, the same highlight a
    // mouse entering the button gives.
    button.mouseDown (testmouse::at (button, testmouse::rightButton()));
    EXPECT_TRUE (button.isHoverAnimating());
    EXPECT_FLOAT_EQ (button.getHoverTarget(), 1.0f);
    // Releases the right button so the test does not end with the button held down.
    button.mouseUp (testmouse::at (button, testmouse::rightButton()));
}

//==============================================================================
TEST (BarButton, HoverFadesWithSmoothstepOver250MsAndLeavesTheTicker)
{
    // Starts at 5000 ms rather than 0, so the checks show that the fade is timed from its own
    // start.
    UiClock::ManualClock clock (5000);
    auto& ticker = TovUiTicker::getInstance();
    BarButton button ("<", juce::Font (14.0f));
    button.setVisible (true);
    button.setSize (40, 30);

    button.mouseEnter (testmouse::at (button, testmouse::noButton()));
    EXPECT_TRUE (ticker.isRegistered (&button));

    struct Step { double ms; float hover; };
    // The fade lasts 250 ms and follows smoothstep01 of elapsed/250: at 50 ms that is
    // smoothstep01(0.2), at 125 ms the midpoint value is exactly 0.5, and only at 250 ms does it
    // reach 1.
    const Step steps[] = { { 0, 0.0f }, { 50, smoothstep01 (0.2f) }, { 125, 0.5f }, { 249, smoothstep01 (249.0f / 250.0f) },
                           { 250, 1.0f } };

    for (const auto& s : steps)
    {
        stepTo (clock, s.ms, 5000);
        EXPECT_FLOAT_EQ (button.getHover(), s.hover) << "at " << s.ms << " ms";
    }

    EXPECT_FALSE (ticker.isRegistered (&button)) << "a finished fade leaves the ticker";
    // A later tick leaves the finished value at 1.
    clock.advance (100);
    tickTicker();
    EXPECT_FLOAT_EQ (button.getHover(), 1.0f);
}

TEST (BarButton, QuickEnterAndExitFadesBackFromTheValueReached)
{
    UiClock::ManualClock clock (0);
    BarButton button ("<", juce::Font (14.0f));
    button.setVisible (true);
    button.setSize (40, 30);

    button.mouseEnter (testmouse::at (button, testmouse::noButton()));
    stepTo (clock, 100, 0);
    const auto reached = button.getHover();
    // 100 ms into a 250 ms fade-in, the value reached is smoothstep01(0.4).
    EXPECT_FLOAT_EQ (reached, smoothstep01 (0.4f));

    button.mouseExit (testmouse::at (button, testmouse::noButton()));
    stepTo (clock, 100 + 125, 0);
    // The fade-out runs a full 250 ms from the value reached, starting at 100 ms. Halfway through,
    // at 225 ms, the hover is reached times 0.5, and it first hits 0 at 350 ms.
    EXPECT_FLOAT_EQ (button.getHover(), reached * 0.5f);
    stepTo (clock, 100 + 249, 0);
    EXPECT_GT (button.getHover(), 0.0f);
    stepTo (clock, 100 + 250, 0);
    EXPECT_EQ (button.getHover(), 0.0f);
    EXPECT_FALSE (button.isHoverAnimating());
}

TEST (BarButton, MenuHoverLockKeepsTheHighlightOnExit)
{
    UiClock::ManualClock clock (0);
    BarButton button ("preset", juce::Font (14.0f));
    button.setVisible (true);
    button.setSize (40, 30);

    button.mouseEnter (testmouse::at (button, testmouse::noButton()));
    stepTo (clock, 300, 0);
    // With the property set, leaving the button keeps the highlight at full, as when a menu opened
    // from it holds the mouse.
    button.getProperties().set ("menuHoverLock", true);
    button.mouseExit (testmouse::at (button, testmouse::noButton()));
    stepTo (clock, 600, 0);
    EXPECT_EQ (button.getHover(), 1.0f);

    button.getProperties().set ("menuHoverLock", false);
    // Clearing the lock does not fade the highlight by itself; fadeOutHover starts the fade at 600
    // ms, so it reaches 0 at 850 ms.
    button.fadeOutHover();
    stepTo (clock, 850, 0);
    EXPECT_EQ (button.getHover(), 0.0f);
}

TEST (BarButton, HidingAHoveredButtonDropsItsHighlight)
{
    UiClock::ManualClock clock (0);
    BarButton button ("x", juce::Font (14.0f));
    button.setVisible (true);
    button.mouseEnter (testmouse::at (button, testmouse::noButton()));
    stepTo (clock, 100, 0);

    button.setVisible (false);
    // Hiding the button drops the hover at once, before any tick, and removes the button from the
    // ticker.
    EXPECT_EQ (button.getHover(), 0.0f);
    EXPECT_FALSE (TovUiTicker::getInstance().isRegistered (&button));
}

TEST (BarButton, AnimateHoverClampsItsTarget)
{
    UiClock::ManualClock clock (0);
    BarButton button ("x", juce::Font (14.0f));

    // Values outside 0..1 are clamped: 3 fades to 1 by 250 ms, then -2 fades back to 0 by 500 ms.
    button.animateHoverTo (3.0f);
    stepTo (clock, 250, 0);
    EXPECT_EQ (button.getHover(), 1.0f);

    button.animateHoverTo (-2.0f);
    stepTo (clock, 500, 0);
    EXPECT_EQ (button.getHover(), 0.0f);
}

TEST (BarButton, DestroyedWhileAnimatingLeavesTheTicker)
{
    UiClock::ManualClock clock (0);
    auto& ticker = TovUiTicker::getInstance();
    // The count is compared with the one taken at the start, because the ticker is shared across
    // all tests in the process.
    const auto before = ticker.getNumClients();

    {
        BarButton button ("x", juce::Font (14.0f));
        button.animateHoverTo (1.0f);
        EXPECT_EQ (ticker.getNumClients(), before + 1);
    }

    EXPECT_EQ (ticker.getNumClients(), before);
    // A tick after the button is destroyed must not reach it.
    tickTicker();
}

//==============================================================================
// Colours per style and state.
namespace
{
// plain is the style a BarButton has when no style setter is called.
enum class Style { plain, filled, ghost };

struct ColourCase
{
    const char* name;
    Style style;
    bool enabled;
    float hover;
    // Extra set-up applied after the style and before the hover is set.
    std::function<void (BarButton&)> setUp;
    juce::uint32 fill;
    juce::uint32 text;
};

// Uses its own manual clock at 0 and ticks at 250 ms, a full fade later, so the hover ends exactly
// at value.
void setHoverTo (BarButton& b, float value)
{
    UiClock::ManualClock clock (0);
    b.animateHoverTo (value);
    clock.set (250);
    tickTicker();
}

juce::uint32 mix (juce::Colour a, juce::Colour b, float t) { return a.interpolatedWith (b, t).getARGB(); }
} // namespace

TEST (BarButton, ColoursFollowStyleStateAndHover)
{
    const auto none = [] (BarButton&) {};
    const juce::uint32 white = 0xFFFFFFFF;

    // Plain buttons ignore hover, and filled buttons change on hover only when given a danger or
    // custom hover colour, with the custom colour taking priority. Custom colours persist when
    // disabled. Bright text forces white or cream text. Ghost buttons switch fill on hover and
    // text on selection, toggling or bright text, but not when disabled.
    const ColourCase cases[] = {
        { "plain idle", Style::plain, true, 0.0f, none, Palette::panelFill.getARGB(), white },
        { "plain hovered", Style::plain, true, 1.0f, none, Palette::panelFill.getARGB(), white },
        { "filled idle", Style::filled, true, 0.0f, none, Palette::panelFill.getARGB(), white },
        { "filled hovered, no hover colour", Style::filled, true, 1.0f, none, Palette::panelFill.getARGB(), white },
        { "filled danger hovered", Style::filled, true, 1.0f, [] (BarButton& b) { b.setDangerHover (true); },
          Palette::dangerRed.getARGB(), white },
        { "filled danger half", Style::filled, true, 0.5f, [] (BarButton& b) { b.setDangerHover (true); },
          mix (Palette::panelFill, Palette::dangerRed, 0.5f), white },
        { "filled custom hover beats danger", Style::filled, true, 1.0f,
          [] (BarButton& b) { b.setDangerHover (true); b.setCustomHoverColour (juce::Colour (0xFF112233)); }, 0xFF112233, white },
        { "filled disabled", Style::filled, false, 0.0f, none, Palette::panelFill.getARGB(), Palette::mutedText.getARGB() },
        { "filled disabled custom", Style::filled, false, 0.0f,
          [] (BarButton& b) { b.setCustomColours (juce::Colour (0xFFD368AC), juce::Colour (0xFF101010)); }, 0xFFD368AC, 0xFF101010 },
        { "filled custom bright", Style::filled, true, 0.0f,
          [] (BarButton& b) { b.setCustomColours (juce::Colour (0xFFD368AC), juce::Colour (0xFF101010)); b.setBrightText (true); },
          0xFFD368AC, white },
        { "pink toggle on, hovered", Style::filled, true, 1.0f,
          [] (BarButton& b) { auto c = pinkToggleColours (true); b.setCustomColours (c.fill, c.text); b.setCustomHoverColour (c.hover); },
          0xFFDC91C2, white },
        { "ghost idle", Style::ghost, true, 0.0f, none, Palette::ghostFill.getARGB(), Palette::background.getARGB() },
        { "ghost hovered", Style::ghost, true, 1.0f, none, Palette::raisedFill.getARGB(), Palette::background.getARGB() },
        { "ghost selected", Style::ghost, true, 0.0f, [] (BarButton& b) { b.setSelected (true); },
          Palette::ghostFill.getARGB(), Palette::creamText.getARGB() },
        { "ghost toggled", Style::ghost, true, 0.0f, [] (BarButton& b) { b.setToggleState (true, juce::dontSendNotification); },
          Palette::ghostFill.getARGB(), Palette::creamText.getARGB() },
        { "ghost bright", Style::ghost, true, 0.0f, [] (BarButton& b) { b.setBrightText (true); },
          Palette::ghostFill.getARGB(), Palette::creamText.getARGB() },
        { "ghost disabled ignores hover and selection", Style::ghost, false, 1.0f, [] (BarButton& b) { b.setSelected (true); },
          Palette::ghostFill.getARGB(), Palette::background.getARGB() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Component parent;
        BarButton button ("A", juce::Font (14.0f));
        parent.addAndMakeVisible (button);

        if (c.style == Style::filled) button.setFilledStyle();
        if (c.style == Style::ghost)  button.setGhostStyle();
        c.setUp (button);
        // The hover is set while the button is still enabled; disabling afterwards checks the
        // disabled colours with the hover already in place.
        setHoverTo (button, c.hover);

        // Disabling the parent disables the button too.
        parent.setEnabled (c.enabled);

        // On failure the actual colour is printed in hex.
        EXPECT_EQ (button.getCurrentFillColour().getARGB(), c.fill)
            << juce::String::toHexString ((int) button.getCurrentFillColour().getARGB());
        EXPECT_EQ (button.getCurrentTextColour().getARGB(), c.text)
            << juce::String::toHexString ((int) button.getCurrentTextColour().getARGB());
    }
}

TEST (BarButtonColours, NamedSetsGiveTheTabledColours)
{
    struct Row { const char* name; BarButtonColours c; juce::uint32 fill, text, hover; };
    // threeStateColours gives the teal-on set for 1, a set with fill and text swapped for 2, and
    // the off set for every other value, including 5 and -1.
    const Row rows[] = {
        { "pink on", pinkToggleColours (true), 0xFFD368AC, 0xFFFFFFFF, 0xFFDC91C2 },
        { "pink off", pinkToggleColours (false), 0xFF2D2D2D, 0xFFFFFFFF, 0xFF4C4C4C },
        { "teal on", tealToggleColours (true), 0xFF64C6B1, 0xFFFFFFFF, 0xFF81D4C3 },
        { "teal off", tealToggleColours (false), 0xFF2D2D2D, 0xFFFFFFFF, 0xFF4C4C4C },
        { "three 1", threeStateColours (1), 0xFF64C6B1, 0xFFFFFFFF, 0xFF81D4C3 },
        { "three 2", threeStateColours (2), 0xFFFFFFFF, 0xFF64C6B1, 0xFFA7E3D7 },
        { "three 0", threeStateColours (0), 0xFF2D2D2D, 0xFFFFFFFF, 0xFF4C4C4C },
        { "three 5", threeStateColours (5), 0xFF2D2D2D, 0xFFFFFFFF, 0xFF4C4C4C },
        { "three -1", threeStateColours (-1), 0xFF2D2D2D, 0xFFFFFFFF, 0xFF4C4C4C },
    };

    for (const auto& r : rows)
    {
        EXPECT_EQ (r.c.fill.getARGB(), r.fill) << r.name;
        EXPECT_EQ (r.c.text.getARGB(), r.text) << r.name;
        EXPECT_EQ (r.c.hover.getARGB(), r.hover) << r.name;
    }
}

//==============================================================================
namespace
{
// The image is cleared to transparent, so any pixel the button does not paint keeps zero alpha.
juce::Image paintButton (juce::Component& c, int w, int h)
{
    c.setSize (w, h);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, true);
    return image;
}
} // namespace

TEST (BarButton, CornerFlagsShapeTheFill)
{
    struct Row { const char* name; std::function<void (BarButton&)> setUp; bool topLeft; bool topRight; };
    // An opaque corner pixel means that corner is square. The default rounding leaves both top
    // corners transparent, radius 0 fills both, and the left-side and right-side styles each round
    // only their own top corner.
    const Row rows[] = {
        { "default rounded", [] (BarButton&) {}, false, false },
        { "radius 0", [] (BarButton& b) { b.setCornerRadius (0.0f); }, true, true },
        { "left side only", [] (BarButton& b) { b.setCornerStyle (12.0f, true, false, true, false); }, false, true },
        { "right side only", [] (BarButton& b) { b.setCornerStyle (12.0f, false, true, false, true); }, true, false },
    };

    for (const auto& r : rows)
    {
        BarButton button ("", juce::Font (14.0f));
        r.setUp (button);
        const auto image = paintButton (button, 60, 30);
        EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() > 0xF0, r.topLeft) << r.name;
        EXPECT_EQ (image.getPixelAt (59, 0).getAlpha() > 0xF0, r.topRight) << r.name;
        // The centre pixel shows the default fill in every row.
        EXPECT_EQ (image.getPixelAt (30, 15).getARGB(), Palette::panelFill.getARGB()) << r.name;
    }
}

TEST (BarButton, LongPresetNameIsCentredWithAMarginAndEllipsis)
{
    BarButton button ("An Exceedingly Long Preset Name That Will Not Fit", juce::Font (17.0f));
    button.getProperties().set ("isPresetDisplay", true);
    button.setTextJustification (juce::Justification::centredLeft);
    // Text does not fit in 120 px, so it is laid out differently from what centredLeft would give.
    const auto image = paintButton (button, 120, 30);

    int minX = 1000, maxX = -1;

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 120; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
            {
                minX = juce::jmin (minX, x);
                maxX = juce::jmax (maxX, x);
            }

    ASSERT_GE (maxX, 0) << "text was drawn";
    // Pixels brighter than 0.5 are taken to be text. They must stay 8 px from each edge and be
    // centred within 6 px of x = 60 even though the justification is centredLeft.
    EXPECT_GE (minX, 8);
    EXPECT_LE (maxX, 120 - 8);
    EXPECT_LT (std::abs ((minX + maxX) / 2 - 60), 6) << "centred";
}

TEST (BarButton, ShortTextUsesItsOwnJustificationAndInset)
{
    BarButton button ("Mono", juce::Font (17.0f));
    button.getProperties().set ("isPresetDisplay", true);
    button.setTextJustification (juce::Justification::centredLeft);
    button.setTextInset (16);
    const auto image = paintButton (button, 200, 30);

    int minX = 1000;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.5f)
                minX = juce::jmin (minX, x);

    // Short text that fits keeps centredLeft, so its first bright column lies just after the 16 px
    // inset, before 24 px.
    EXPECT_GE (minX, 16);
    EXPECT_LT (minX, 24) << "left-justified after the inset";
}

//==============================================================================
TEST (AnimatedOrvanelTextButton, ToggledWhilePressedFadesBetweenTheHoveredPairs)
{
    UiClock::ManualClock clock (0);
    AnimatedOrvanelTextButton button ("voskOne");
    button.setVisible (true);
    button.setSize (40, 40);
    // The animated button registers with the ticker on construction and stays registered whether
    // or not it is fading.
    EXPECT_TRUE (TovUiTicker::getInstance().isRegistered (&button)) << "registered for its whole life";

    EXPECT_EQ (button.getCurrentFillColour().getARGB(), 0xFF414042u);
    EXPECT_EQ (button.getCurrentTextColour().getARGB(), 0xFF717376u);

    // Held down counts as hovered: off -> hovered off.
    button.setState (juce::Button::buttonDown);
    stepTo (clock, 0, 0);
    stepTo (clock, 250, 0);
    EXPECT_EQ (button.getCurrentFillColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_EQ (button.getCurrentTextColour().getARGB(), 0xFF1C1C1Cu);
    EXPECT_FALSE (button.isFading());

    // Toggling while held starts a fade from the hovered-off pair to the hovered-on pair. At 425
    // ms, halfway through, the text is the even mix of the two text colours, and the fade ends at
    // 550 ms.
    button.setToggleState (true, juce::dontSendNotification);
    stepTo (clock, 300, 0);
    EXPECT_TRUE (button.isFading());
    stepTo (clock, 300 + 125, 0);
    EXPECT_EQ (button.getCurrentTextColour().getARGB(),
               juce::Colour (0xFF1C1C1C).interpolatedWith (juce::Colour (0xFF64C6B1), 0.5f).getARGB());
    stepTo (clock, 300 + 250, 0);
    EXPECT_EQ (button.getCurrentTextColour().getARGB(), 0xFF64C6B1u);
    EXPECT_EQ (button.getCurrentFillColour().getARGB(), 0xFFFFFFFFu);
    EXPECT_FALSE (button.isFading());

    // Releasing the button fades it to the plain on pair, which is complete by 850 ms.
    button.setState (juce::Button::buttonNormal);
    stepTo (clock, 600, 0);
    stepTo (clock, 850, 0);
    EXPECT_EQ (button.getCurrentFillColour().getARGB(), 0xFF64C6B1u) << "on pair";
    EXPECT_EQ (button.getCurrentTextColour().getARGB(), 0xFFFFFFFFu);
}

TEST (AnimatedOrvanelTextButton, SetColoursSnapsAtOnceAndHoverColoursFade)
{
    UiClock::ManualClock clock (0);
    AnimatedOrvanelTextButton button ("phaseOne");
    button.setSize (40, 40);
    button.setToggleState (true, juce::dontSendNotification);
    // With the toggle on, the second colour becomes the fill and the first the text, applied at
    // once with no fade.
    button.setColours (juce::Colours::black, juce::Colours::red, juce::Colours::grey, juce::Colours::blue);

    EXPECT_EQ (button.getCurrentFillColour(), juce::Colours::red);
    EXPECT_EQ (button.getCurrentTextColour(), juce::Colours::black);
    EXPECT_FALSE (button.isFading());

    button.setState (juce::Button::buttonDown);
    // Setting hover colours while the button is held starts a fade, and after 250 ms the button
    // shows the new hovered colours.
    button.setHoverColours (juce::Colours::yellow, juce::Colours::green, juce::Colours::white, juce::Colours::white);
    EXPECT_TRUE (button.isFading());
    stepTo (clock, 250, 0);
    EXPECT_EQ (button.getCurrentFillColour(), juce::Colours::green);
    EXPECT_EQ (button.getCurrentTextColour(), juce::Colours::yellow);
}
