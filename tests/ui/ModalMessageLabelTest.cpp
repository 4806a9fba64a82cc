/*
 * Tests ModalMessageLabel, a label that lays out its own text, centres it when it fits, and
 * otherwise draws from the top with a vertical scroll bar in a right-hand gutter that the mouse
 * wheel moves. The fixture puts the label inside a WheelRecorder parent so each test can also
 * check that the wheel is never handed up, and SetUp fixes the font and text colour. The show
 * helper sizes the label and sets its text, and paintedInk reports where text pixels landed. Wheel
 * events are built with the testmouse helpers and sent straight to mouseWheelMove.
 */
#include "ui/ModalMessageLabel.h"

#include "MouseEvents.h"
#include "ui/Typefaces.h"

#include <gtest/gtest.h>

using tovrin::ui::ModalMessageLabel;

namespace
{

// Fits on a single line at width 400, as the height test below expects.
const juce::String shortText ("Delete this preset?");

// Sixty copies of a long sentence, far taller than 100 px when laid out at width 300.
juce::String longText()
{
    juce::String text;

    for (int i = 0; i < 60; ++i)
        text << "This preset could not be written to the folder you chose. ";

    return text;
}

/** Records wheel events that reach it: a label must not hand its wheel to the window. */
struct WheelRecorder : juce::Component
{
    // Counts wheel events that reach the parent; every test expects this to stay at 0.
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    int wheels = 0;
};

class ModalMessageLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize (600, 400);
        parent.addAndMakeVisible (label);
        label.setFont (montserratMediumFontStrict (15.0f));
        label.setColour (juce::Label::textColourId, juce::Colours::white);
    }

    // Places the label at the parent's origin at w x h, then replaces its text without notifying
    // listeners.
    void show (const juce::String& text, int w, int h)
    {
        label.setBounds (0, 0, w, h);
        label.setText (text, juce::dontSendNotification);
    }

    void wheel (float deltaY, bool smooth)
    {
        // The fields in order are deltaX 0, deltaY, not reversed, smooth or notched, and not
        // inertial.
        juce::MouseWheelDetails details { 0.0f, deltaY, false, smooth, false };
        // Called directly on the label, so only its own handler runs; the event is at (10, 10)
        // with no button held.
        label.mouseWheelMove (testmouse::event (label, { 10.0f, 10.0f }, testmouse::noButton()), details);
    }

    /** Rows (top, bottom exclusive) and rightmost column that the painted text covers. */
    struct Ink { int top = -1, bottom = -1, right = -1; };

    // Paints only the label into a transparent image of its size; any pixel with alpha above zero
    // is ink. The top is the first such row, the bottom is one past the last, and the right is the
    // largest column.
    Ink paintedInk()
    {
        juce::Image image (juce::Image::ARGB, label.getWidth(), label.getHeight(), true);
        {
            juce::Graphics g (image);
            label.paint (g);
        }
        Ink ink;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 0)
                {
                    if (ink.top < 0) ink.top = y;
                    ink.bottom = y + 1;
                    ink.right = juce::jmax (ink.right, x);
                }

        return ink;
    }

    WheelRecorder parent;
    ModalMessageLabel label;
};

TEST_F (ModalMessageLabelTest, ConstructionSetsUpAQuietVerticalScrollBar)
{
    ModalMessageLabel fresh;
    EXPECT_TRUE (fresh.getText().isEmpty());
    EXPECT_EQ (fresh.getMinimumHorizontalScale(), 1.0f);
    EXPECT_FALSE (fresh.isEditableOnSingleClick());
    EXPECT_FALSE (fresh.isEditableOnDoubleClick());

    auto& bar = fresh.getScrollBar();
    EXPECT_EQ (bar.getParentComponent(), &fresh);
    EXPECT_TRUE (bar.isVertical());
    EXPECT_TRUE (bar.autoHides());
    EXPECT_EQ (bar.findColour (juce::ScrollBar::thumbColourId), juce::Colour (0x80ffffff));
    EXPECT_EQ (bar.findColour (juce::ScrollBar::trackColourId), juce::Colour (0x00000000));
    EXPECT_EQ (bar.getSingleStepSize(), 20.0);
}

TEST_F (ModalMessageLabelTest, TextHeightIsTheLaidOutHeightRoundedUpPlusFour)
{
    label.setText (shortText, juce::dontSendNotification);
    const auto oneLine = label.getTextHeightForWidth (400);
    // One line is expected to be the ceiling of the font height plus 4.
    EXPECT_EQ (oneLine, (int) std::ceil (montserratMediumFontStrict (15.0f).getHeight()) + 4);

    // A wider label never needs more height; a narrow one wraps onto more lines.
    EXPECT_EQ (label.getTextHeightForWidth (600), oneLine);
    EXPECT_GT (label.getTextHeightForWidth (80), oneLine);

    // The right-hand 14 pixels are the scroll bar's: widths of 15 or less lay out at width 1.
    const auto atOne = label.getTextHeightForWidth (15);
    EXPECT_EQ (label.getTextHeightForWidth (0), atOne);
    EXPECT_EQ (label.getTextHeightForWidth (-20), atOne);
    EXPECT_GT (atOne, label.getTextHeightForWidth (100));
}

TEST_F (ModalMessageLabelTest, TextThatFitsIsCentredWithoutAScrollBar)
{
    show (shortText, 300, 120);
    EXPECT_FALSE (label.getScrollBar().isVisible());

    const auto ink = paintedInk();
    ASSERT_GE (ink.top, 0);
    const auto above = ink.top;
    const auto below = label.getHeight() - ink.bottom;
    // Equal margins within 6 px, each more than 30, show the text is centred rather than drawn
    // from the top.
    EXPECT_NEAR (above, below, 6) << "vertically centred";
    EXPECT_GT (above, 30);
    EXPECT_LT (ink.right, label.getWidth() - ModalMessageLabel::scrollBarGutter);
}

TEST_F (ModalMessageLabelTest, TextTooTallShowsTheScrollBarAndDrawsFromTheTop)
{
    show (longText(), 300, 100);
    auto& bar = label.getScrollBar();
    const auto needed = (double) label.getLayout().getHeight() + 4.0;

    EXPECT_TRUE (bar.isVisible());
    // The bar sits at the right edge: 300 - 10 = 290, with the full label height.
    EXPECT_EQ (bar.getBounds(), juce::Rectangle<int> (290, 0, 10, 100));
    EXPECT_EQ (bar.getMinimumRangeLimit(), 0.0);
    // The scroll range is the laid-out height plus 4; the visible range is the label's 100 px.
    EXPECT_DOUBLE_EQ (bar.getMaximumRangeLimit(), needed);
    EXPECT_EQ (bar.getCurrentRange(), juce::Range<double> (0.0, 100.0));

    const auto ink = paintedInk();
    EXPECT_LE (ink.top, 4);
    EXPECT_LT (ink.right, label.getWidth() - ModalMessageLabel::scrollBarGutter);
}

TEST_F (ModalMessageLabelTest, WheelScrollsByItsStepAndStopsAtTheEnds)
{
    show (longText(), 300, 100);
    auto& bar = label.getScrollBar();
    const auto maxStart = bar.getMaximumRangeLimit() - 100.0;
    ASSERT_GT (maxStart, 700.0);

    struct Step { float deltaY; bool smooth; double expectedStart; };
    // Each step starts from where the last one left off. -0.5 notched is 70 down, so 70; -0.25
    // smooth adds 128 to reach 198; +1 notched takes off 140 to leave 58; +5 smooth clamps at 0;
    // and -50 clamps at maxStart.
    const Step steps[] = {
        { -0.5f, false, 70.0 },     // notched wheel: 140 px per unit
        { -0.25f, true, 198.0 },    // smooth wheel: 512 px per unit
        { 1.0f, false, 58.0 },
        { 5.0f, true, 0.0 },        // clamped at the top
        { -50.0f, false, maxStart } // clamped at the bottom
    };

    for (auto step : steps)
    {
        wheel (step.deltaY, step.smooth);
        EXPECT_DOUBLE_EQ (bar.getCurrentRangeStart(), step.expectedStart) << step.deltaY;
        EXPECT_DOUBLE_EQ (bar.getCurrentRange().getLength(), 100.0);
    }

    const auto ink = paintedInk();
    EXPECT_GE (ink.top, 0);
    // No step may leak to the parent, including the clamped ones.
    EXPECT_EQ (parent.wheels, 0);
}

TEST_F (ModalMessageLabelTest, WheelIsIgnoredAndNotPassedOnWhenTheTextFits)
{
    show (shortText, 300, 120);
    wheel (-1.0f, false);
    // Text that fits has nothing to scroll, and the wheel still must not reach the parent.
    EXPECT_EQ (label.getScrollBar().getCurrentRangeStart(), 0.0);
    EXPECT_EQ (parent.wheels, 0);
}

TEST_F (ModalMessageLabelTest, ChangingTheTextScrollsBackToTheTop)
{
    show (longText(), 300, 100);
    wheel (-2.0f, false);
    ASSERT_GT (label.getScrollBar().getCurrentRangeStart(), 0.0);

    label.setText (longText() + "Again.", juce::dontSendNotification);
    // New text is expected to reset the scroll position to the top.
    EXPECT_EQ (label.getScrollBar().getCurrentRangeStart(), 0.0);

    label.setText (shortText, juce::dontSendNotification);
    // Short text hides the bar again.
    EXPECT_FALSE (label.getScrollBar().isVisible());
}

TEST_F (ModalMessageLabelTest, TheLayoutUsesTheLabelsTextColour)
{
    show (shortText, 300, 60);
    label.setColour (juce::Label::textColourId, juce::Colour (0xffff0000));

    juce::Image image (juce::Image::ARGB, 300, 60, true);
    {
        juce::Graphics g (image);
        label.paint (g);
    }

    bool foundRed = false;

    for (int y = 0; y < 60 && ! foundRed; ++y)
        for (int x = 0; x < 300 && ! foundRed; ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // An opaque pure red pixel shows the layout used the colour set after SetUp, not the
            // white set there.
            foundRed = p.getAlpha() == 255 && p.getRed() == 255 && p.getGreen() == 0;
        }

    EXPECT_TRUE (foundRed);
}

} // namespace
