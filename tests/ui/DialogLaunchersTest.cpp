/*
 * Tests showConfirmDialog, showPresetNameDialog and showEmbeddedDialog against TestOwner, which
 * counts pushes and pops in a shared OwnerLog and runs fades from a manual clock. Each dialog is
 * pushed inside an EmbeddedDialogHost. An answer, whether a click, Return, Escape or Return in the
 * name field, calls the caller back at once, disables the content and starts a fade-out, and the
 * host asks its owner to pop it when the fade ends. The tests fix the rules: one callback per
 * dialog, no further answers while closing, no callback or pop once the owner is gone, and only
 * one host painting the backdrop when dialogs stack.
 */
#include "ui/DialogLaunchers.h"

#include "DialogTestSupport.h"

#include <gtest/gtest.h>

using namespace TovDialog;
using dialogtest::OwnerLog;
using dialogtest::TestOwner;

namespace
{

// One recorded callback; text stays empty for confirm dialogs.
struct Answer
{
    int code;
    juce::String text;
};

class DialogLaunchersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // log is a shared_ptr, so its counts can still be read after owner.reset() in the
        // owner-lifetime tests.
        owner = std::make_unique<TestOwner> (log, clock);
    }

    // Each helper checks that the expected content type is on top, then finishes the 250 ms
    // fade-in before the test acts.
    void openConfirm (const juce::String& cancelText = "Cancel")
    {
        showConfirmDialog (owner.get(), "Delete", "Delete the preset?", "Delete", cancelText,
                           [this] (int code) { answers.push_back ({ code, {} }); });
        ASSERT_NE (owner->topContent<ConfirmContent>(), nullptr);
        owner->runFades (250.0);
    }

    void openName (const juce::String& initialText = "Wide Room")
    {
        showPresetNameDialog (owner.get(), "Save preset", "Name your preset:", initialText,
                              [this] (int code, const juce::String& text) { answers.push_back ({ code, text }); });
        ASSERT_NE (owner->topContent<PresetNameContent>(), nullptr);
        owner->runFades (250.0);
    }

    // Returns whether the component consumed the key, which several tests assert on.
    static bool press (juce::Component& target, const juce::KeyPress& key) { return target.keyPressed (key); }

    // Builds a key press with no text character, only the key code and modifiers.
    static juce::KeyPress key (int code, juce::ModifierKeys mods = {}) { return juce::KeyPress (code, mods, 0); }

    tovrin::ui::UiClock::ManualClock clock;
    std::shared_ptr<OwnerLog> log = std::make_shared<OwnerLog>();
    std::unique_ptr<TestOwner> owner;
    std::vector<Answer> answers;
};

//==============================================================================
// Every way of answering a dialog gives exactly one callback with the right code; the dialog then
// fades out and is popped once.

enum class Dialog { confirm, name };

struct AnswerCase
{
    const char* name;
    Dialog dialog;
    // The gesture that answers the dialog, applied to the owner holding it.
    std::function<void(TestOwner&)> act;
    int expectedCode;
};

class EveryWayOfAnswering : public DialogLaunchersTest,
                            public ::testing::WithParamInterface<AnswerCase> {};

TEST_P (EveryWayOfAnswering, DeliversExactlyOneResultAndPopsOnce)
{
    const auto& c = GetParam();

    if (c.dialog == Dialog::confirm)
        openConfirm();
    else
        openName();

    // The host pointer is taken before answering, so it can still be inspected during the
    // fade-out.
    auto* host = owner->top();
    c.act (*owner);
    // Lets any queued message run, so that a delayed second callback would show up in the count
    // below.
    dialogtest::pumpMessages();

    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].code, c.expectedCode);
    // The host stays pushed while it fades out; only the pop at the end removes it.
    EXPECT_EQ (owner->size(), 1) << "still fading out";
    EXPECT_TRUE (host->isClosing());
    EXPECT_FALSE (host->getDialogContent()->isEnabled());

    // Anything more during the fade changes nothing.
    host->keyPressed (key (juce::KeyPress::escapeKey));
    host->keyPressed (key (juce::KeyPress::returnKey));
    dialogtest::pumpMessages();

    // The pop must not happen by 240 ms after the answer and must have happened by 260 ms, which
    // brackets the end of the fade-out.
    owner->runFades (240.0);
    EXPECT_EQ (log->pops, 0);
    owner->runFades (20.0);
    EXPECT_EQ (log->pops, 1);
    EXPECT_EQ (owner->size(), 0);
    EXPECT_EQ (answers.size(), 1u);
}

// Dereferences without a check, so it is only used after openConfirm or openName has asserted the
// content exists.
template <typename Content>
Content& top (TestOwner& o) { return *o.topContent<Content>(); }

INSTANTIATE_TEST_SUITE_P (Ways, EveryWayOfAnswering, ::testing::Values (
    AnswerCase { "confirmClick", Dialog::confirm, [] (TestOwner& o) { top<ConfirmContent> (o).confirmButton.triggerClick(); }, 1 },
    AnswerCase { "cancelClick", Dialog::confirm, [] (TestOwner& o) { top<ConfirmContent> (o).cancelButton.triggerClick(); }, 0 },
    AnswerCase { "confirmDoubleClick", Dialog::confirm, [] (TestOwner& o)
    {
        // The second click lands while the dialog is closing and must not produce a second result.
        top<ConfirmContent> (o).confirmButton.triggerClick();
        top<ConfirmContent> (o).confirmButton.triggerClick();
    }, 1 },
    AnswerCase { "handlerCalledTwice", Dialog::confirm, [] (TestOwner& o)
    {
        auto& content = top<ConfirmContent> (o);
        // Calling onClick directly bypasses button state, so the host itself must ignore the
        // second answer; the first one wins, which gives 0.
        content.cancelButton.onClick();
        content.confirmButton.onClick();
    }, 0 },
    AnswerCase { "return", Dialog::confirm, [] (TestOwner& o) { o.top()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1 },
    AnswerCase { "ctrlReturn", Dialog::confirm, [] (TestOwner& o)
    {
        // Ctrl+Return confirms too; the NoReturnContent test shows it works even when plain Return
        // is declined.
        o.top()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    }, 1 },
    AnswerCase { "escape", Dialog::confirm, [] (TestOwner& o) { o.top()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 },
    AnswerCase { "escapeWhileClosing", Dialog::confirm, [] (TestOwner& o)
    {
        top<ConfirmContent> (o).confirmButton.onClick();
        // Escape after the answer is still reported as consumed, but it must not change the code
        // already delivered.
        EXPECT_TRUE (o.top()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey))) << "consumed while closing";
    }, 1 },
    AnswerCase { "saveClick", Dialog::name, [] (TestOwner& o) { top<PresetNameContent> (o).confirmButton.triggerClick(); }, 1 },
    AnswerCase { "nameCancelClick", Dialog::name, [] (TestOwner& o) { top<PresetNameContent> (o).cancelButton.triggerClick(); }, 0 },
    AnswerCase { "saveDoubleClick", Dialog::name, [] (TestOwner& o)
    {
        top<PresetNameContent> (o).confirmButton.triggerClick();
        top<PresetNameContent> (o).confirmButton.triggerClick();
    }, 1 },
    AnswerCase { "returnInField", Dialog::name, [] (TestOwner& o)
    {
        // Return inside the field reaches the answer through the field's return handler and the
        // content's onSubmit.
        top<PresetNameContent> (o).textEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }, 1 },
    AnswerCase { "returnInFieldTwice", Dialog::name, [] (TestOwner& o)
    {
        top<PresetNameContent> (o).textEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        top<PresetNameContent> (o).textEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    }, 1 },
    AnswerCase { "escapeInField", Dialog::name, [] (TestOwner& o)
    {
        // Escape inside the field cancels, giving code 0.
        top<PresetNameContent> (o).textEditor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    }, 0 },
    AnswerCase { "returnInNameHost", Dialog::name, [] (TestOwner& o) { o.top()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }, 1 },
    AnswerCase { "ctrlReturnInNameHost", Dialog::name, [] (TestOwner& o)
    {
        o.top()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    }, 1 },
    AnswerCase { "escapeInNameHost", Dialog::name, [] (TestOwner& o) { o.top()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); }, 0 }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

//==============================================================================
TEST_F (DialogLaunchersTest, TheNameArrivesVerbatimAtTheMomentOfTheAnswer)
{
    // Covers inner and outer spaces, an empty name, a plain name and a UTF-8 byte sequence, each
    // of which must arrive unchanged.
    for (auto text : { juce::String ("  Spaced  Name  "), juce::String(), juce::String ("Wide Room"),
                       juce::String (juce::CharPointer_UTF8 ("Chor\xc3\xbcs / 2")) })
    {
        answers.clear();
        openName ("Wide Room");
        auto& content = top<PresetNameContent> (*owner);
        // Passing false changes the text without sending a change notification.
        content.textEditor.setText (text, false);
        content.confirmButton.onClick();
        // An edit after the answer must not reach the caller, so the name is taken at the moment
        // of the answer.
        content.textEditor.setText ("changed after the answer", false);
        // 260 ms finishes the fade-out and pops the host, so the next openName finds its own
        // dialog on top.
        owner->runFades (260.0);

        ASSERT_EQ (answers.size(), 1u);
        EXPECT_EQ (answers[0].code, 1);
        EXPECT_EQ (answers[0].text, text);
    }

    answers.clear();
    openName ("Kept");
    top<PresetNameContent> (*owner).cancelButton.onClick();
    ASSERT_EQ (answers.size(), 1u);
    // Cancelling still passes the current field text to the callback.
    EXPECT_EQ (answers[0].text, "Kept") << "cancel also reports the field";
}

TEST_F (DialogLaunchersTest, TheNameDialogOpensWithTheWholeTextSelected)
{
    openName ("Wide Room");
    auto& field = top<PresetNameContent> (*owner).textEditor;
    // The whole initial text is selected: "Wide Room" has 9 characters.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 9));
}

TEST_F (DialogLaunchersTest, OtherKeysAreNotConsumedByTheHost)
{
    openConfirm();

    // Keys that do not answer must return false so they can reach other handlers.
    for (auto code : { (int) 'a', juce::KeyPress::spaceKey, juce::KeyPress::tabKey, juce::KeyPress::F1Key })
        EXPECT_FALSE (owner->top()->keyPressed (key (code))) << code;

    EXPECT_TRUE (answers.empty());
}

TEST_F (DialogLaunchersTest, ReturnConfirmsOnlyWhenTheContentSaysSoButCtrlReturnAlways)
{
    // A minimal content that declines Return, to separate the content's choice from the host's
    // Ctrl+Return rule.
    struct NoReturnContent : TovModalContent
    {
        bool confirmsOnReturn() const override { return false; }
    };

    std::vector<int> codes;
    // Built directly without an owner, so only the key handling and the callback are involved.
    EmbeddedDialogHost host (new NoReturnContent(), [&codes] (int code) { codes.push_back (code); });
    // Plain Return is not consumed when the content declines it, while Ctrl+Return is consumed and
    // answers 1.
    EXPECT_FALSE (host.keyPressed (key (juce::KeyPress::returnKey)));
    EXPECT_TRUE (codes.empty());
    EXPECT_TRUE (host.keyPressed (key (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (codes, std::vector<int> { 1 });
}

TEST_F (DialogLaunchersTest, HostCentresItsContentAndFallsBackToTheDefaultSize)
{
    struct Case { int cw, ch; juce::Rectangle<int> expected; };

    // Inside the 848 by 640 host, a 480 by 180 content sits at (848 - 480) / 2 = 184 and (640 -
    // 180) / 2 = 230. An empty size falls back to 480 by 180, and content larger than the host
    // gets negative offsets, such as -76 and -30 for 1000 by 700.
    for (auto c : { Case { 480, 180, { 184, 230, 480, 180 } },
                    Case { 640, 224, { 104, 208, 640, 224 } },
                    Case { 0, 0, { 184, 230, 480, 180 } },
                    Case { 1000, 700, { -76, -30, 1000, 700 } } })
    {
        auto* content = new TovModalContent();
        content->setSize (c.cw, c.ch);
        EmbeddedDialogHost host (content, {});
        host.setBounds (0, 0, 848, 640);
        EXPECT_EQ (content->getBounds(), c.expected) << c.cw;
    }
}

TEST_F (DialogLaunchersTest, PushedHostsUseTheDialogLookAndFeel)
{
    openConfirm();
    auto* host = owner->top();
    auto* content = owner->topContent<ConfirmContent>();
    // Both the host and the buttons use the content's own dialogLookAndFeel member.
    EXPECT_EQ (&host->getLookAndFeel(), &content->dialogLookAndFeel);
    EXPECT_EQ (&content->confirmButton.getLookAndFeel(), &content->dialogLookAndFeel);
}

TEST_F (DialogLaunchersTest, NothingIsShownWithoutAnOwnerOrAContent)
{
    int results = 0;
    auto count = [&results] (ConfirmContent*, int) { ++results; };
    auto make = [] { return new ConfirmContent ("t", "m", "OK", ""); };
    juce::Component notAnOwner;

    // The rejected inputs, in order: a null owner, a component that is not a DialogOwner, a
    // factory that returns null, and an empty factory.
    showEmbeddedDialog<ConfirmContent> (nullptr, make, wireConfirmContent, count);
    showEmbeddedDialog<ConfirmContent> (&notAnOwner, make, wireConfirmContent, count);
    showEmbeddedDialog<ConfirmContent> (owner.get(), [] { return (ConfirmContent*) nullptr; }, wireConfirmContent, count);
    showEmbeddedDialog<ConfirmContent> (owner.get(), {}, wireConfirmContent, count);
    showConfirmDialog (nullptr, "t", "m", "OK", "", [&results] (int) { ++results; });

    // None of them may push a host, add a child to the plain component or call the callback.
    EXPECT_EQ (log->pushes, 0);
    EXPECT_EQ (notAnOwner.getNumChildComponents(), 0);
    EXPECT_EQ (results, 0);
}

TEST_F (DialogLaunchersTest, AnOwnerThatDropsTheHostLeavesNothingBehind)
{
    struct RefusingOwner : juce::Component, DialogOwner
    {
        // A null return means the owner refused the host; the launchers must then neither call
        // back nor ask for a pop.
        juce::Component* pushModalDialog (std::unique_ptr<juce::Component>) override { return nullptr; }
        void popModalDialog (juce::Component*) override { ADD_FAILURE() << "nothing was pushed"; }
    };

    RefusingOwner refusing;
    int results = 0;
    showConfirmDialog (&refusing, "t", "m", "OK", "", [&results] (int) { ++results; });
    showPresetNameDialog (&refusing, "t", "m", "x", [&results] (int, const juce::String&) { ++results; });
    EXPECT_EQ (refusing.getNumChildComponents(), 0);
    EXPECT_EQ (results, 0);
}

TEST_F (DialogLaunchersTest, EmptyCallbacksAreAllowed)
{
    // Two stacked dialogs with empty callbacks; both answers must still close and pop without
    // calling anything.
    showConfirmDialog (owner.get(), "t", "m", "OK", "", {});
    showPresetNameDialog (owner.get(), "t", "m", "x", {});
    ASSERT_EQ (owner->size(), 2);
    owner->runFades (250.0);
    // The top host is answered, then the lower one at once, so both fade out at the same time.
    owner->top()->keyPressed (key (juce::KeyPress::escapeKey));
    owner->host (0)->keyPressed (key (juce::KeyPress::returnKey));
    owner->runFades (260.0);
    EXPECT_EQ (owner->size(), 0);
    EXPECT_EQ (log->pops, 2);
}

//==============================================================================
// The owner may go away at any moment: nothing is called back and nothing is popped afterwards.

TEST_F (DialogLaunchersTest, OwnerDeletedBeforeTheAnswer)
{
    std::function<void(int)> lateAnswer;
    // The custom wiring keeps a copy of the route function, so it can be called after the owner is
    // gone.
    showEmbeddedDialog<ConfirmContent> (
        owner.get(), [] { return new ConfirmContent ("t", "m", "OK", "Cancel"); },
        [&lateAnswer] (ConfirmContent* content, juce::Component* host, std::function<void(int)> route)
        {
            wireConfirmContent (content, host, route);
            lateAnswer = route;
        },
        [this] (ConfirmContent*, int code) { answers.push_back ({ code, {} }); });

    // Once the owner is destroyed, the route becomes inert: neither answer reaches the callback,
    // and nothing is popped.
    owner.reset();
    lateAnswer (1);
    lateAnswer (0);

    EXPECT_TRUE (answers.empty());
    EXPECT_EQ (log->pops, 0);
}

TEST_F (DialogLaunchersTest, OwnerDeletedDuringTheFade)
{
    openConfirm();
    owner->top()->keyPressed (key (juce::KeyPress::returnKey));
    ASSERT_EQ (answers.size(), 1u);
    // 100 ms leaves the host partway through its fade-out when the owner is destroyed.
    owner->runFades (100.0);

    owner.reset();
    // Moves the clock well past the fade end and pumps messages, so any pending timer fires on a
    // host whose owner is gone.
    clock.advance (500.0);
    dialogtest::pumpMessages();

    EXPECT_EQ (answers.size(), 1u);
    EXPECT_EQ (log->pops, 0);
}

/** An owner whose hosts outlive it (they are kept elsewhere): the fade still ends, but neither the
    caller nor the dead owner hears of it. */
TEST_F (DialogLaunchersTest, HostOutlivingItsOwnerDropsTheAnswerAndSkipsThePop)
{
    struct LeakyOwner : juce::Component, DialogOwner
    {
        // Keeps the pushed hosts in an outside vector, so they survive the owner's destruction.
        explicit LeakyOwner (std::vector<std::unique_ptr<juce::Component>>& k, std::shared_ptr<OwnerLog> l)
            : kept (k), log (std::move (l)) {}

        juce::Component* pushModalDialog (std::unique_ptr<juce::Component> host) override
        {
            ++log->pushes;
            auto* raw = host.get();
            addAndMakeVisible (*raw);
            kept.push_back (std::move (host));
            return raw;
        }

        void popModalDialog (juce::Component*) override { ++log->pops; }

        std::vector<std::unique_ptr<juce::Component>>& kept;
        std::shared_ptr<OwnerLog> log;
    };

    std::vector<std::unique_ptr<juce::Component>> kept;
    auto leaky = std::make_unique<LeakyOwner> (kept, log);

    for (int i = 0; i < 2; ++i)
        showConfirmDialog (leaky.get(), "t", "m", "OK", "Cancel", [this] (int code) { answers.push_back ({ code, {} }); });

    ASSERT_EQ (kept.size(), 2u);
    auto* answeredHost = dynamic_cast<EmbeddedDialogHost*> (kept[0].get());
    auto* unansweredHost = dynamic_cast<EmbeddedDialogHost*> (kept[1].get());

    answeredHost->keyPressed (key (juce::KeyPress::returnKey)); // answered while the owner lives
    ASSERT_EQ (answers.size(), 1u);
    leaky.reset();

    clock.advance (300.0);
    // Called directly because no message loop runs; the fade completes, but the owner is dead, so
    // no pop is requested.
    answeredHost->timerCallback();      // fade-out ends with the owner gone: no pop
    unansweredHost->keyPressed (key (juce::KeyPress::escapeKey)); // answer after the owner is gone

    EXPECT_EQ (answers.size(), 1u);
    EXPECT_EQ (log->pops, 0);
    // An answer that arrives after the owner is gone is not accepted, so the host never starts
    // closing.
    EXPECT_FALSE (unansweredHost->isClosing());
}

TEST_F (DialogLaunchersTest, TheCallerMayDeleteTheOwnerFromItsCallback)
{
    showConfirmDialog (owner.get(), "t", "m", "OK", "Cancel", [this] (int code)
    {
        answers.push_back ({ code, {} });
        // The owner is destroyed from inside the callback, so the host must not touch it
        // afterwards.
        owner.reset();
    });
    owner->runFades (250.0);
    top<ConfirmContent> (*owner).confirmButton.triggerClick();
    dialogtest::pumpMessages();

    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (owner, nullptr);
    // No pop, because the owner was gone before the fade-out ended.
    EXPECT_EQ (log->pops, 0);
}

//==============================================================================
TEST_F (DialogLaunchersTest, ADialogOpenedFromAnAnswerStacksOverTheClosingOne)
{
    showConfirmDialog (owner.get(), "Overwrite", "Overwrite?", "Yes", "No", [this] (int code)
    {
        answers.push_back ({ code, {} });
        // The callback runs during the key press, while the first host is still pushed, so the new
        // dialog stacks above it.
        showConfirmDialog (owner.get(), "Saved", "Done.", "OK", "", [this] (int c) { answers.push_back ({ c, {} }); });
    });
    owner->runFades (250.0);

    auto* first = owner->top();
    first->keyPressed (key (juce::KeyPress::returnKey));
    // Both are pushed: the first is closing, and the second was opened from its answer.
    ASSERT_EQ (owner->size(), 2);
    auto* second = owner->top();
    ASSERT_NE (second, first);

    // The notice takes the backdrop at full level: the window is not darkened a second time.
    EXPECT_TRUE (second->paintsBackdrop());
    EXPECT_FALSE (first->paintsBackdrop());
    EXPECT_FLOAT_EQ (second->getBackdropLevel(), 1.0f);

    // Twenty 16 ms steps (320 ms) cover the first dialog's whole fade-out; at every step exactly
    // one host paints the backdrop.
    for (int i = 0; i < 20; ++i)
    {
        owner->runFades (16.0);
        int painting = 0;

        for (int h = 0; h < owner->size(); ++h)
            painting += owner->host (h)->paintsBackdrop() ? 1 : 0;

        EXPECT_EQ (painting, 1);
    }

    EXPECT_EQ (owner->size(), 1) << "the first dialog was popped after its fade";
    EXPECT_EQ (owner->top(), second);
    EXPECT_FLOAT_EQ (second->getBackdropLevel(), 1.0f);

    second->keyPressed (key (juce::KeyPress::escapeKey));
    owner->runFades (260.0);
    EXPECT_EQ (owner->size(), 0);
    ASSERT_EQ (answers.size(), 2u);
    EXPECT_EQ (answers[0].code, 1);
    EXPECT_EQ (answers[1].code, 0);
    EXPECT_EQ (log->pops, 2);
}

TEST_F (DialogLaunchersTest, AnsweringTheTopDialogLeavesTheOneBeneathOpenAndDimmed)
{
    openConfirm();
    openName();
    ASSERT_EQ (owner->size(), 2);
    auto* lower = owner->host (0);
    auto* upper = owner->host (1);

    // Answering the upper dialog must leave the lower one untouched.
    upper->keyPressed (key (juce::KeyPress::escapeKey));
    owner->runFades (260.0);

    ASSERT_EQ (owner->size(), 1);
    EXPECT_EQ (owner->top(), lower);
    // Once the upper host is popped, the lower one takes the backdrop back at full level and stays
    // enabled.
    EXPECT_TRUE (lower->paintsBackdrop());
    EXPECT_FLOAT_EQ (lower->getBackdropLevel(), 1.0f);
    EXPECT_FALSE (lower->isClosing());
    EXPECT_TRUE (lower->getDialogContent()->isEnabled());
    ASSERT_EQ (answers.size(), 1u);
}

} // namespace
