/*
 * Tests ModalTransitionHost, a component that owns a dialog's content, fades it in and out along a
 * smoothstep over 250 ms, and paints a dimming backdrop behind it. Time comes from a
 * UiClock::ManualClock, and run() advances it in 16 ms ticks while calling each running host's
 * timerCallback by hand, so every fade is deterministic. After each tick, checkSingleBackdrop
 * asserts that at most one host is painting the backdrop. When hosts stack, the backdrop passes to
 * the top host at its current level and passes back down when that host closes. A fadeOut
 * completion runs once, at the end, and may delete the host.
 */
#include "ui/ModalTransitionHost.h"

#include "ui/UiClock.h"

#include <gtest/gtest.h>

using tovrin::ui::ModalTransitionHost;

namespace
{

struct TrackedContent : juce::Component
{
    // The flag is set from the destructor, so tests can see when the host has deleted its content.
    explicit TrackedContent (bool& deletedFlag) : deleted (deletedFlag) { setSize (200, 100); }
    ~TrackedContent() override { deleted = true; }
    bool& deleted;
};

class ModalTransitionHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize (848, 640);
        parent.setVisible (true);
    }

    ModalTransitionHost& addHost (juce::Component* content = nullptr)
    {
        // The host is handed a raw pointer to the content; hosts live in the fixture's vector, so
        // a completion can reset one to delete it.
        hosts.push_back (std::make_unique<ModalTransitionHost> (content != nullptr ? content : new juce::Component()));
        auto& host = *hosts.back();
        parent.addAndMakeVisible (host);
        host.setBounds (parent.getLocalBounds());
        return host;
    }

    /** Advances the clock in 16 ms steps and runs every host's timer that is running. */
    void run (double ms)
    {
        // The last step is shorter when ms is not a multiple of 16: run(125) makes seven 16 ms
        // steps and then one of 13.
        for (double elapsed = 0.0; elapsed < ms; elapsed += 16.0)
        {
            clock.advance (juce::jmin (16.0, ms - elapsed));

            for (auto& host : hosts)
                if (host != nullptr && host->isTimerRunning())
                    host->timerCallback();

            checkSingleBackdrop();
        }
    }

    void checkSingleBackdrop()
    {
        int painting = 0;

        for (auto& host : hosts)
            if (host != nullptr && host->paintsBackdrop())
                ++painting;

        EXPECT_LE (painting, 1) << "the window must never be dimmed twice";
    }

    // Paints the host into a 4 x 4 image and returns the alpha at (1, 1), which is the backdrop's
    // own alpha.
    static int backdropAlphaPainted (ModalTransitionHost& host)
    {
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        {
            juce::Graphics g (image);
            host.paint (g);
        }
        return image.getPixelAt (1, 1).getAlpha();
    }

    juce::Component parent;
    // The hosts read time from this clock; tests move it with advance and set, and fadeIn right
    // after setup is taken to start at 1000 ms.
    tovrin::ui::UiClock::ManualClock clock;
    std::vector<std::unique_ptr<ModalTransitionHost>> hosts;
};

TEST_F (ModalTransitionHostTest, ConstructionPreparesTheHostAndHidesTheContent)
{
    auto* content = new juce::Component();
    ModalTransitionHost host (content);

    EXPECT_FALSE (host.isOpaque());
    EXPECT_FALSE (host.getMouseClickGrabsKeyboardFocus());
    EXPECT_TRUE (host.getWantsKeyboardFocus());
    // Seeded with the opposite of the expected values, so the checks below prove
    // getInterceptsMouseClicks wrote both.
    bool interceptsSelf = false, interceptsChildren = true;
    host.getInterceptsMouseClicks (interceptsSelf, interceptsChildren);
    EXPECT_TRUE (interceptsSelf);
    EXPECT_FALSE (interceptsChildren);

    EXPECT_EQ (content->getParentComponent(), &host);
    EXPECT_TRUE (content->isVisible());
    // The content is visible but fully transparent until a fade runs, and the host already owns
    // the backdrop at level 0.
    EXPECT_EQ (content->getAlpha(), 0.0f);
    EXPECT_TRUE (host.paintsBackdrop());
    EXPECT_EQ (host.getBackdropLevel(), 0.0f);
}

TEST_F (ModalTransitionHostTest, ClicksOnTheBackdropStopAtTheHostWhileTheContentGetsItsOwn)
{
    auto* content = new juce::Component();
    content->setBounds (100, 100, 200, 100);
    auto& host = addHost (content);

    // A point outside the content resolves to the host, which stops the click there; a point
    // inside resolves to the content.
    EXPECT_EQ (parent.getComponentAt (10, 10), &host);
    EXPECT_EQ (parent.getComponentAt (150, 150), content);
}

TEST_F (ModalTransitionHostTest, FadeInFollowsSmoothstepOnTheInjectedClock)
{
    auto* content = new juce::Component();
    auto& host = addHost (content);
    host.fadeIn();
    EXPECT_TRUE (host.isTimerRunning());

    struct Step { double atMs; float alpha; float backdrop; };
    // s(0.5) = 0.5; the alpha is stored as a byte.
    for (auto step : { Step { 0.0, 0.0f, 0.0f }, Step { 125.0, 128.0f / 255.0f, 0.5f }, Step { 250.0, 1.0f, 1.0f } })
    {
        clock.set (1000.0 + step.atMs);
        host.timerCallback();
        EXPECT_FLOAT_EQ (content->getAlpha(), step.alpha) << step.atMs;
        EXPECT_FLOAT_EQ (host.getBackdropLevel(), step.backdrop) << step.atMs;
    }

    // The timer stops itself once the fade reaches its end.
    EXPECT_FALSE (host.isTimerRunning());
}

TEST_F (ModalTransitionHostTest, FadeOutStartsFromTheCurrentAlphaAndCallsTheCompletionOnceAtTheEnd)
{
    auto* content = new juce::Component();
    auto& host = addHost (content);
    host.fadeIn();
    run (125.0); // half open: alpha 0.5, backdrop 0.5

    int calls = 0;
    host.fadeOut ([&calls] { ++calls; });
    EXPECT_TRUE (host.isClosing());
    // The content is disabled as soon as the host begins to close.
    EXPECT_FALSE (content->isEnabled());

    const auto startMs = clock.now();
    clock.set (startMs + 125.0);
    host.timerCallback();
    // The fade out starts from alpha 0.5: at half time the smoothstep gives 0.5, so 0.5 times (1 -
    // 0.5) = 0.25, within one byte step.
    EXPECT_NEAR (content->getAlpha(), 0.25f, 1.0f / 255.0f);
    EXPECT_NEAR (host.getBackdropLevel(), 0.25f, 1.0e-3f);
    EXPECT_EQ (calls, 0);

    clock.set (startMs + 250.0);
    host.timerCallback();
    EXPECT_EQ (content->getAlpha(), 0.0f);
    EXPECT_EQ (host.getBackdropLevel(), 0.0f);
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (host.isTimerRunning());

    // A stray tick after the end must not call the completion again.
    host.timerCallback();
    EXPECT_EQ (calls, 1);
}

TEST_F (ModalTransitionHostTest, ASecondFadeOutIsIgnoredAndItsCompletionDiscardedUncalled)
{
    auto& host = addHost();
    host.fadeIn();
    run (250.0);

    int first = 0, second = 0;
    auto sentinel = std::make_shared<int> (0);
    host.fadeOut ([&first] { ++first; });
    host.fadeOut ([&second, sentinel] { ++second; });
    // A use count of 1 means the second lambda, along with its copy of sentinel, was dropped at
    // once rather than stored.
    EXPECT_EQ (sentinel.use_count(), 1) << "the second completion is not kept";

    run (300.0);
    EXPECT_EQ (first, 1);
    EXPECT_EQ (second, 0);
}

TEST_F (ModalTransitionHostTest, ACompletionMayDeleteTheHost)
{
    bool contentDeleted = false;
    auto& host = addHost (new TrackedContent (contentDeleted));
    host.fadeIn();
    run (250.0);

    bool timerStoppedFirst = false;
    host.fadeOut ([this, &timerStoppedFirst]
    {
        // Records whether the timer had already stopped when the completion ran, then deletes the
        // host, which must also delete its content.
        timerStoppedFirst = ! hosts.front()->isTimerRunning();
        hosts.front().reset();
    });
    run (250.0);

    EXPECT_TRUE (timerStoppedFirst);
    EXPECT_EQ (hosts.front(), nullptr);
    EXPECT_TRUE (contentDeleted);
}

TEST_F (ModalTransitionHostTest, DestructionDeletesTheContentWithoutCallingThePendingCompletion)
{
    bool contentDeleted = false;
    int calls = 0;
    {
        ModalTransitionHost host (new TrackedContent (contentDeleted));
        // fadeOut is called without fadeIn, and the host is destroyed before any tick can run.
        host.fadeOut ([&calls] { ++calls; });
    }
    EXPECT_TRUE (contentDeleted);
    EXPECT_EQ (calls, 0);
}

TEST_F (ModalTransitionHostTest, ASecondHostContinuesTheBackdropFromItsCurrentLevel)
{
    struct Case { double firstOpenMs; float handedLevel; };

    // The lower host is either fully open, handing over level 1.0, or half open, handing over 0.5.
    for (auto c : { Case { 250.0, 1.0f }, Case { 125.0, 0.5f } })
    {
        hosts.clear();
        auto& lower = addHost();
        lower.fadeIn();
        run (c.firstOpenMs);

        auto& upper = addHost();
        upper.fadeIn();
        EXPECT_FALSE (lower.paintsBackdrop());
        EXPECT_TRUE (upper.paintsBackdrop());
        EXPECT_FLOAT_EQ (upper.getBackdropLevel(), c.handedLevel);

        float previous = upper.getBackdropLevel();

        // Sixteen ticks of 16 ms make 256 ms, enough to finish the 250 ms fade.
        for (int i = 0; i < 16; ++i)
        {
            run (16.0);
            EXPECT_GE (upper.getBackdropLevel(), previous) << "the backdrop only keeps rising";
            previous = upper.getBackdropLevel();
        }

        EXPECT_FLOAT_EQ (upper.getBackdropLevel(), 1.0f);
        EXPECT_EQ (backdropAlphaPainted (lower), 0);
        // The full level paints black at 0.55 times 255, about 140.25, stored as 140; the lower
        // host paints none.
        EXPECT_EQ (backdropAlphaPainted (upper), 140);
    }
}

TEST_F (ModalTransitionHostTest, ClosingTheTopHostHandsTheBackdropDownAtItsLevel)
{
    auto& lower = addHost();
    lower.fadeIn();
    run (250.0);
    auto* upperContent = new juce::Component();
    auto& upper = addHost (upperContent);
    upper.fadeIn();
    run (125.0);

    // Closing hands the backdrop to the lower host at once, at the level it has at that moment.
    upper.fadeOut ({});
    EXPECT_TRUE (lower.paintsBackdrop());
    EXPECT_FALSE (upper.paintsBackdrop());
    EXPECT_FLOAT_EQ (lower.getBackdropLevel(), 1.0f);

    run (250.0);
    EXPECT_FLOAT_EQ (lower.getBackdropLevel(), 1.0f) << "the lower dialog stays dimmed";
    EXPECT_EQ (upperContent->getAlpha(), 0.0f);
    EXPECT_EQ (backdropAlphaPainted (lower), 140);
}

TEST_F (ModalTransitionHostTest, AClosingHostDoesNotTakeBackTheBackdrop)
{
    auto& lower = addHost();
    lower.fadeIn();
    run (250.0);
    lower.fadeOut ({});           // no other host: it keeps the backdrop and fades it out

    auto& upper = addHost();      // e.g. a dialog opened from the lower one's answer
    upper.fadeIn();
    EXPECT_TRUE (upper.paintsBackdrop());
    // The new host takes the backdrop from the closing one at its current level, 1.0, since no
    // time has passed.
    EXPECT_FLOAT_EQ (upper.getBackdropLevel(), 1.0f);

    run (250.0);
    EXPECT_FLOAT_EQ (upper.getBackdropLevel(), 1.0f);
    EXPECT_FALSE (lower.paintsBackdrop());
}

TEST_F (ModalTransitionHostTest, TheOnlyHostFadesItsBackdropOutWithItsContent)
{
    auto& host = addHost();
    host.fadeIn();
    run (250.0);
    host.fadeOut ({});
    EXPECT_TRUE (host.paintsBackdrop());
    run (250.0);
    EXPECT_EQ (host.getBackdropLevel(), 0.0f);
    EXPECT_EQ (backdropAlphaPainted (host), 0);
}

TEST_F (ModalTransitionHostTest, BackdropPaintsBlackAtFiftyFivePercentOfItsLevel)
{
    auto& host = addHost();
    host.fadeIn();
    struct Case { double ms; int alpha; };

    // Half level gives 0.55 times 0.5 times 255, about 70.
    for (auto c : { Case { 0.0, 0 }, Case { 125.0, 70 }, Case { 250.0, 140 } })
    {
        clock.set (1000.0 + c.ms);
        host.timerCallback();
        EXPECT_EQ (backdropAlphaPainted (host), c.alpha) << c.ms;
    }

    juce::Image image (juce::Image::ARGB, 2, 2, true);
    {
        juce::Graphics g (image);
        host.paint (g);
    }
    // The backdrop colour is black, so red is 0.
    EXPECT_EQ (image.getPixelAt (0, 0).getRed(), 0);
}

TEST_F (ModalTransitionHostTest, AClosingHostCannotBeOpenedAgain)
{
    auto* content = new juce::Component();
    auto& host = addHost (content);
    host.fadeIn();
    run (250.0);
    host.fadeOut ({});
    run (100.0);
    const auto alpha = content->getAlpha();

    // fadeIn on a closing host is expected to do nothing: the alpha keeps falling and the host
    // stays closing.
    host.fadeIn();
    run (16.0);
    EXPECT_LT (content->getAlpha(), alpha);
    EXPECT_TRUE (host.isClosing());
}

} // namespace
