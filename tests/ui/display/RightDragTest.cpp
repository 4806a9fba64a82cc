// Right presses with a real pointer over the button: JUCE's Button::mouseDrag marks a hovered
// button as pressed for any mouse button, so the drag of a right press must be filtered too.

#include "../MouseEvents.h"
#include "BareXServer.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/BarButton.h"

#include <gtest/gtest.h>

// Before main: JUCE reads the atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

namespace
{
/** Filters only the press and the release of a right click, as a naive button would. */
struct PressOnlyFilteringButton : juce::TextButton
{
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.mods.isRightButtonDown()) { swallow = true; return; }
        juce::TextButton::mouseDown (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (swallow) { swallow = false; return; }
        juce::TextButton::mouseUp (e);
    }

    bool swallow = false;
};

/** Puts the button in a window and the real pointer over it. */
bool hoverOver (juce::Component& window, juce::Button& button)
{
    window.setBounds (100, 100, 200, 100);
    button.setBounds (20, 20, 120, 40);
    window.addAndMakeVisible (button);
    window.addToDesktop (0);
    window.setVisible (true);

    auto* mm = juce::MessageManager::getInstance();
    mm->runDispatchLoopUntil (200);
    // Move from outside the window onto the button, so that the window sees the pointer enter.
    const auto outside = window.getScreenBounds().getBottomRight() + juce::Point<int> (50, 50);
    const auto centre = button.getScreenBounds().getCentre();

    for (int attempt = 0; attempt < 5 && ! button.isMouseOver (true); ++attempt)
    {
        bare_x_server::movePointer (outside.x, outside.y);
        mm->runDispatchLoopUntil (30);
        bare_x_server::movePointer (centre.x, centre.y);

        for (int i = 0; i < 10 && ! button.isMouseOver (true); ++i)
            mm->runDispatchLoopUntil (20);
    }

    return button.isMouseOver (true);
}

struct Row
{
    const char* name;
    std::function<std::unique_ptr<juce::Button>()> make;
    juce::ModifierKeys buttons;
    bool expectClick;
    bool expectStuckDown;
};
} // namespace

TEST (RightPressWithRealHover, DragAndReleaseNeverClickOrLeaveTheButtonPressed)
{
    const Row rows[] = {
        { "bar button, right", [] { return std::make_unique<BarButton> ("BYP", juce::Font (14.0f)); },
          testmouse::rightButton(), false, false },
        { "animated button, right", [] { return std::make_unique<AnimatedOrvanelTextButton> ("powerOne"); },
          testmouse::rightButton(), false, false },
        { "bar button, left (control: the hover is real)", [] { return std::make_unique<BarButton> ("BYP", juce::Font (14.0f)); },
          testmouse::leftButton(), true, false },
        { "press-only filtering (control: the fault is real)", [] { return std::make_unique<PressOnlyFilteringButton>(); },
          testmouse::rightButton(), false, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        juce::Component window;
        auto button = row.make();
        ASSERT_TRUE (hoverOver (window, *button)) << "the pointer did not reach the button";

        int clicks = 0;
        button->onClick = [&] { ++clicks; };

        auto& c = static_cast<juce::Component&> (*button);
        c.mouseDown (testmouse::at (*button, row.buttons));
        c.mouseDrag (testmouse::event (*button, button->getLocalBounds().getCentre().toFloat() + juce::Point<float> (4.0f, 1.0f),
                                       row.buttons, true));
        const auto stateAfterDrag = button->getState();
        c.mouseUp (testmouse::at (*button, row.buttons, true));

        EXPECT_EQ (clicks, row.expectClick ? 1 : 0);
        EXPECT_EQ (button->getState() == juce::Button::buttonDown, row.expectStuckDown);

        if (row.buttons.isRightButtonDown() && ! row.expectStuckDown)
        {
            EXPECT_NE (stateAfterDrag, juce::Button::buttonDown);
        }

        window.removeFromDesktop();
    }
}
