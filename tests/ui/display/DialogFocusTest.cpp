/*
 * Runs the modal dialogs in a real desktop window, so that keyboard focus and key routing go
 * through the window system instead of direct calls. Each test opens a confirm or preset-name
 * dialog on a TestOwner placed on the desktop and sends keys and clicks through the owner's peer.
 * Each answer callback is recorded in answers. Fades are run by hand with runFades, and pumpUntil
 * waits a bounded number of message rounds for focus or painting.
 */
#include "../DialogTestSupport.h"
#include "BareXServer.h"

#include <gtest/gtest.h>

// Before main: JUCE reads the window-manager atoms when its X11 layer starts.
static const bool xReady = bare_x_server::prepare();

using namespace TovDialog;
using dialogtest::TestOwner;

namespace
{

/** Waits for the window system (focus, painting) for at most a bounded number of message rounds. */
template <typename Condition>
bool pumpUntil (Condition condition)
{
    // At most 200 rounds of 5 ms; the condition is checked once more afterwards so the caller's
    // ASSERT sees the final state.
    for (int i = 0; i < 200 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return condition();
}

// One callback's result; text stays empty for the confirm dialog.
struct Answer
{
    int code;
    juce::String text;
};

/** A real window holding the dialog owner, so that keyboard focus and key routing are the window
    system's. */
class DialogFocusTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The owner is given the fixture's manual clock.
        owner = std::make_unique<TestOwner> (std::make_shared<dialogtest::OwnerLog>(), clock);
        owner->addToDesktop (0);
        owner->setVisible (true);
        owner->toFront (true);
        // Key and mouse input below goes through the peer, so the test stops here unless the
        // window has one and is showing.
        ASSERT_TRUE (pumpUntil ([this] { return owner->getPeer() != nullptr && owner->isShowing(); }));
    }

    void TearDown() override
    {
        // The owner is destroyed first, then pending messages are delivered before the next test
        // starts.
        owner.reset();
        dialogtest::pumpMessages();
    }

    void openConfirm()
    {
        showConfirmDialog (owner.get(), "Delete", "Delete the preset?", "Delete", "Cancel",
                           [this] (int code) { answers.push_back ({ code, {} }); });
        // Keys sent during a fade are swallowed, as the first test checks, so the opening fade is
        // run through before any input.
        owner->runFades (250.0);
    }

    void openName (const juce::String& text)
    {
        showPresetNameDialog (owner.get(), "Save preset", "Name your preset:", text,
                              [this] (int code, const juce::String& t) { answers.push_back ({ code, t }); });
        owner->runFades (250.0);
        dialogtest::pumpMessages(); // the field's pending text notification, as a running editor would have had
    }

    /** Sends a key through the window, as the keyboard would: to the focused component first. */
    void type (const juce::KeyPress& key)
    {
        // The peer offers the key to the focused component first, so it reaches the dialog only if
        // the dialog really holds focus.
        owner->getPeer()->handleKeyPress (key);
        dialogtest::pumpMessages();
    }

    void click (juce::Component& target, int clicks)
    {
        auto* peer = owner->getPeer();
        const auto centre = owner->getLocalPoint (&target, target.getLocalBounds().getCentre()).toFloat();
        // Each press and release is stamped 40 ms after the previous event, so repeated clicks
        // count as a double or triple click.
        auto time = juce::Time::currentTimeMillis();

        for (int i = 0; i < clicks; ++i)
        {
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre,
                                    juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time += 40);
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre,
                                    {}, 1.0f, 0.0f, time += 40);
        }

        dialogtest::pumpMessages();
    }

    static bool hasWhiteOutline (juce::TextEditor& field)
    {
        auto image = field.createComponentSnapshot (field.getLocalBounds());
        // Samples the top edge at mid-width; the outline counts as drawn when that pixel has red,
        // green and blue above 200 and alpha above 100.
        const auto p = image.getPixelAt (field.getWidth() / 2, 0);
        return p.getRed() > 200 && p.getGreen() > 200 && p.getBlue() > 200 && p.getAlpha() > 100;
    }

    tovrin::ui::UiClock::ManualClock clock;
    std::unique_ptr<TestOwner> owner;
    std::vector<Answer> answers;
};

TEST_F (DialogFocusTest, AConfirmDialogTakesTheKeyboardAndAnswersItsKeys)
{
    struct Case { juce::KeyPress key; int code; };
    // Return and Ctrl+Return answer 1, Escape answers 0.
    const Case cases[] = {
        { juce::KeyPress (juce::KeyPress::returnKey), 1 },
        { juce::KeyPress (juce::KeyPress::escapeKey), 0 },
        { juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0), 1 },
    };

    for (const auto& c : cases)
    {
        answers.clear();
        openConfirm();
        auto* host = owner->top();
        // The true argument counts focus on any child, so either the host or one of its buttons
        // may hold it.
        ASSERT_TRUE (pumpUntil ([host] { return host->hasKeyboardFocus (true); }));

        type (c.key);
        type (juce::KeyPress (juce::KeyPress::escapeKey)); // during the fade: swallowed
        // After the closing fade there must be exactly one answer and no dialog left on the owner.
        owner->runFades (260.0);

        ASSERT_EQ (answers.size(), 1u) << c.key.getTextDescription();
        EXPECT_EQ (answers[0].code, c.code) << c.key.getTextDescription();
        EXPECT_EQ (owner->size(), 0);
    }
}

TEST_F (DialogFocusTest, TheNameFieldHasTheFocusWithItsTextSelected)
{
    openName ("Wide Room");
    auto& field = owner->topContent<PresetNameContent>()->textEditor;

    ASSERT_TRUE (pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));
    // The whole 9-character "Wide Room" is selected, so the first typed key replaces it.
    EXPECT_EQ (field.getHighlightedRegion(), juce::Range<int> (0, 9));

    // Typing replaces the selected name.
    type (juce::KeyPress ('X', {}, 'X'));
    type (juce::KeyPress ('y', {}, 'y'));
    EXPECT_EQ (field.getText(), "Xy");

    type (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].code, 1);
    EXPECT_EQ (answers[0].text, "Xy");
}

TEST_F (DialogFocusTest, EscapeInTheNameFieldBacksOut)
{
    openName ("Wide Room");
    auto& field = owner->topContent<PresetNameContent>()->textEditor;
    ASSERT_TRUE (pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));

    type (juce::KeyPress (juce::KeyPress::escapeKey));
    // The second Escape arrives while the dialog is already closing and must not give a second
    // answer; the answer carries the untouched text.
    type (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].code, 0);
    EXPECT_EQ (answers[0].text, "Wide Room");
}

TEST_F (DialogFocusTest, CtrlReturnInTheNameFieldSaves)
{
    openName ("Wide Room");
    auto& field = owner->topContent<PresetNameContent>()->textEditor;
    ASSERT_TRUE (pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));

    // Ctrl+Return saves with code 1 even though focus is inside the text field.
    type (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    ASSERT_EQ (answers.size(), 1u);
    EXPECT_EQ (answers[0].code, 1);
}

TEST_F (DialogFocusTest, TheFieldOutlineShowsOnlyWhileItHasFocus)
{
    openName ("Wide Room");
    auto* host = owner->top();
    auto& field = owner->topContent<PresetNameContent>()->textEditor;
    ASSERT_TRUE (pumpUntil ([&field] { return field.hasKeyboardFocus (false); }));
    EXPECT_TRUE (hasWhiteOutline (field));

    // Moving focus to the host takes it from the field, and the next snapshot must show no
    // outline.
    host->grabKeyboardFocus();
    ASSERT_TRUE (pumpUntil ([&field] { return ! field.hasKeyboardFocus (false); }));
    EXPECT_FALSE (hasWhiteOutline (field));
}

TEST_F (DialogFocusTest, ARealDoubleClickOnAButtonAnswersOnce)
{
    // One, two and three quick clicks on Cancel must each give exactly one answer, code 0.
    for (int clicks : { 1, 2, 3 })
    {
        answers.clear();
        openConfirm();
        click (owner->topContent<ConfirmContent>()->cancelButton, clicks);
        owner->runFades (260.0);

        ASSERT_EQ (answers.size(), 1u) << clicks;
        EXPECT_EQ (answers[0].code, 0);
    }
}

TEST_F (DialogFocusTest, ClicksOnTheBackdropDoNothing)
{
    openConfirm();
    auto* peer = owner->getPeer();
    const juce::Point<float> corner (5.0f, 5.0f);
    auto time = juce::Time::currentTimeMillis();
    // Press and release at (5, 5) in the owner, on the backdrop outside the dialog.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, corner,
                            juce::ModifierKeys::leftButtonModifier, 1.0f, 0.0f, time);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, corner, {}, 1.0f, 0.0f, time + 40);
    dialogtest::pumpMessages();

    // The dialog stays open and has not started closing.
    EXPECT_EQ (owner->size(), 1);
    EXPECT_FALSE (owner->top()->isClosing());
}

} // namespace
