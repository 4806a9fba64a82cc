// The knob-held flags of the space and swirl knobs, and drags cut short by the window closing.

#include <gtest/gtest.h>

#include "EditorTestSupport.h"
#include "HostGestureLog.h"
#include "engine/SignalChain.h"
#include "../ui/MouseEvents.h"

namespace
{
    using I = EditorInspector;

    // The held flags of the space and swirl knobs, with index 0 for the knobs named One and 1 for
    // those named Two. Equality compares all four flags, so a stray flag on any other knob also
    // fails.
    struct Flags
    {
        bool space[2];
        bool swirl[2];
        bool operator== (const Flags& o) const
        {
            return space[0] == o.space[0] && space[1] == o.space[1] && swirl[0] == o.swirl[0] && swirl[1] == o.swirl[1];
        }
    };

    // Reads the four flags from the processor's signal chain at the moment of the call.
    Flags flagsOf (OrvanelAudioProcessor& p)
    {
        const auto& chain = p.getSignalChain();
        return { { chain.isSpaceGestureActive (0), chain.isSpaceGestureActive (1) },
                 { chain.isSwirlGestureActive (0), chain.isSwirlGestureActive (1) } };
    }

    // Prints each flag as a digit, so a failed comparison shows, for example, "space 10 swirl 00".
    std::ostream& operator<< (std::ostream& os, const Flags& f)
    {
        return os << "space " << f.space[0] << f.space[1] << " swirl " << f.swirl[0] << f.swirl[1];
    }

    // Each row pairs a knob with the flags a press on it should set. The depth knob is expected to
    // set none.
    struct Held { const char* slider; const char* parameter; Flags whileHeld; };
    const Held heldKnobs[] = {
        { "spaceOne", "spaceOne", { { true, false }, { false, false } } },
        { "spaceTwo", "spaceTwo", { { false, true }, { false, false } } },
        { "swirlOne", "swirlOne", { { false, false }, { true, false } } },
        { "swirlTwo", "swirlTwo", { { false, false }, { false, true } } },
        { "depthOne", "depthOne", { { false, false }, { false, false } } },
    };
    constexpr Flags noFlags { { false, false }, { false, false } };
}

TEST (EditorKnobHeld, PressSetsOnlyThatKnobsFlagAndReleaseClearsIt)
{
    OrvanelAudioProcessor processor;
    OpenEditor editor (processor);

    for (const auto& k : heldKnobs)
    {
        SCOPED_TRACE (k.slider);
        auto& slider = I::slider (*editor, k.slider);
        // Press and release go straight to the slider with no drag between, so the flags can only
        // follow the button state.
        slider.mouseDown (testmouse::at (slider, testmouse::leftButton()));
        EXPECT_EQ (flagsOf (processor), k.whileHeld);
        slider.mouseUp (testmouse::at (slider, testmouse::leftButton()));
        EXPECT_EQ (flagsOf (processor), noFlags);
    }
}

TEST (EditorKnobHeld, ClosingTheWindowMidDragClearsTheFlagAndEndsTheGesture)
{
    for (const auto& k : heldKnobs)
    {
        SCOPED_TRACE (k.slider);
        OrvanelAudioProcessor processor;
        // The log is built before the editor and outlives it, so it still records the events sent
        // while the window closes.
        HostGestureLog host (processor);
        {
            OpenEditor editor (processor);
            auto& slider = I::slider (*editor, k.slider);
            const auto centre = slider.getLocalBounds().getCentre().toFloat();
            slider.mouseDown (testmouse::event (slider, centre, testmouse::leftButton()));
            slider.mouseDrag (testmouse::event (slider, centre + juce::Point<float> (30.0f, 0.0f), testmouse::leftButton(), true));
            ASSERT_EQ (flagsOf (processor), k.whileHeld);
            // The drag must already have reached the host before the window goes, so a gesture is
            // truly open when the close cuts it short.
            ASSERT_FALSE (host.eventsOf (k.parameter).empty());
        }

        // Leaving the inner scope destroyed the editor mid-drag. Every flag must now be clear, and
        // the knob's last host event must be an end that balances its begin.
        EXPECT_EQ (flagsOf (processor), noFlags);
        EXPECT_EQ (host.eventsOf (k.parameter).back(), "end");
        EXPECT_TRUE (host.gesturesBalanced());
    }
}
