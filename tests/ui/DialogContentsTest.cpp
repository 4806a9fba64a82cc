/*
 * Checks the two dialog content components and the dialog look-and-feel directly, without an owner
 * or window. ConfirmContent sizes itself from its message and lays out a header row, a message
 * label and one or two buttons. PresetNameContent keeps a fixed size and centres a clamped message
 * band and a one-line field under its header. TovDialogLookAndFeel paints text-field backgrounds
 * and maps font names to embedded typefaces. The geometry tests rebuild the expected rectangles
 * from the margins and gaps, so any layout change must move the numbers here and the formulas in
 * the content together.
 */
#include "ui/DialogContents.h"
#include "ui/Typefaces.h"
#include "ui/UiClock.h"

#include <gtest/gtest.h>

using namespace TovDialog;

namespace
{

// Builds long test messages by appending the same sentence; a count of zero or less gives an empty
// string.
juce::String repeated (const juce::String& sentence, int times)
{
    juce::String text;

    for (int i = 0; i < times; ++i)
        text << sentence;

    return text;
}

const juce::String oneLineMessage ("Delete the preset \"Wide Room\"?");
// The "medium" case expects this message to wrap enough to push the dialog above its 180 floor but
// not up to the 360 cap.
const juce::String fourLines = repeated ("The preset folder could not be written. ", 12);
// Long enough that the "long" case and the scrolling test expect the height to hit the 360 cap.
const juce::String veryLong = repeated ("The preset folder could not be written. ", 80);

struct ConfirmCase
{
    const char* name;
    juce::String message;
    juce::String confirmText;
    juce::String cancelText;
    int expectedHeight;                 // 0: between the clamps, from the message height
    // Always upper case, because the content upper-cases the confirm text; an empty confirm text
    // is expected to become "OK".
    juce::String expectedConfirm;
    // False exactly when cancelText is empty, since an empty cancel text hides the cancel button.
    bool cancelShown;
};

class ConfirmContentGeometry : public ::testing::TestWithParam<ConfirmCase> {};

// Width is fixed at 480 for every case; only the height depends on the message.
TEST_P (ConfirmContentGeometry, SizesItselfAndPlacesItsChildren)
{
    const auto& c = GetParam();
    ConfirmContent content ("Delete", c.message, c.confirmText, c.cancelText);
    const auto w = content.getWidth();
    const auto h = content.getHeight();

    EXPECT_EQ (w, 480);

    if (c.expectedHeight > 0)
        EXPECT_EQ (h, c.expectedHeight);
    else
    {
        EXPECT_GT (h, 180);
        EXPECT_LT (h, 360);
        // Between the clamps the height is the message text height at width 452 plus 112 of fixed
        // header, padding and button row; for example, a 90 px message gives a 202 px dialog.
        EXPECT_EQ (h, content.messageLabel.getTextHeightForWidth (452) + 112);
    }

    EXPECT_EQ (content.confirmButton.getButtonText(), c.expectedConfirm);
    // Even a hidden cancel button gets text: an empty cancel text falls back to "CANCEL", and any
    // other text is upper-cased.
    EXPECT_EQ (content.cancelButton.getButtonText(), c.cancelText.isEmpty() ? juce::String ("CANCEL")
                                                                            : c.cancelText.toUpperCase());
    EXPECT_EQ (content.cancelButton.isVisible(), c.cancelShown);

    // Header and title share the first row; the title takes what the header leaves.
    const auto header = content.headerLabel.getBounds();
    const auto title = content.titleLabel.getBounds();
    EXPECT_EQ (header.getPosition(), juce::Point<int> (12, 6));
    EXPECT_EQ (header.getHeight(), 28);
    EXPECT_GT (header.getWidth(), 40);
    // The title starts where the header ends and fills the rest of the 456 px row (480 minus 12 on
    // each side), so a wider header text narrows the title.
    EXPECT_EQ (title, juce::Rectangle<int> (header.getRight(), 6, 456 - header.getWidth(), 28));

    // jmin (h - 40, h - 100) - 12 always comes to h - 112, which mirrors the height formula above;
    // at h = 180 the label is 68 tall at y = 46, with 14 px side margins giving width 452.
    EXPECT_EQ (content.messageLabel.getBounds(),
               juce::Rectangle<int> (14, 46, 452, juce::jmin (h - 40, h - 100) - 12));

    if (c.cancelShown)
    {
        // Two 128 px buttons with a 20 px gap span 276 px, and (480 - 276) / 2 = 102 centres them;
        // cancel then starts at 102 + 128 + 20 = 250. The row sits 54 px above the bottom edge.
        EXPECT_EQ (content.confirmButton.getBounds(), juce::Rectangle<int> (102, h - 54, 128, 32));
        EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (250, h - 54, 128, 32));
    }
    else
    {
        // A lone confirm button is centred on its own: (480 - 128) / 2 = 176.
        EXPECT_EQ (content.confirmButton.getBounds(), juce::Rectangle<int> (176, h - 54, 128, 32));
    }
}

// The generator lambda turns each case's name into the test's suffix, so names must be unique and
// valid identifiers. "long" expects exactly the 360 cap, and the three one-line cases expect the
// 180 floor.
INSTANTIATE_TEST_SUITE_P (Cases, ConfirmContentGeometry, ::testing::Values (
    ConfirmCase { "short", oneLineMessage, "Delete", "Cancel", 180, "DELETE", true },
    ConfirmCase { "mixedCase", oneLineMessage, "oVeRwRiTe", "keep it", 180, "OVERWRITE", true },
    ConfirmCase { "noCancel", oneLineMessage, "ok", "", 180, "OK", false },
    ConfirmCase { "emptyConfirm", oneLineMessage, "", "", 180, "OK", false },
    ConfirmCase { "medium", fourLines, "Retry", "Cancel", 0, "RETRY", true },
    ConfirmCase { "long", veryLong, "OK", "", 360, "OK", false }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (ConfirmContent, ALongMessageScrollsInsideTheClampedDialog)
{
    ConfirmContent content ("Error", veryLong, "OK", "");
    EXPECT_EQ (content.getHeight(), 360);
    // Once the height is capped, the message label must show its scroll bar so the overflow stays
    // reachable.
    EXPECT_TRUE (content.messageLabel.getScrollBar().isVisible());
}

TEST (ConfirmContent, TextStylesFollowTheDialogLook)
{
    ConfirmContent content ("Overwrite", oneLineMessage, "Yes", "No");

    // The header text is fixed and does not depend on the title passed in.
    EXPECT_EQ (content.headerLabel.getText(), "tovrin  |");
    EXPECT_EQ (content.titleLabel.getText(), "Overwrite");
    EXPECT_EQ (content.messageLabel.getText(), oneLineMessage);

    struct LabelStyle { juce::Label* label; juce::Colour colour; juce::Justification justification; float height; bool bold; };
    // Each row pairs a label with its expected style; the label text is streamed into failures so
    // the failing row can be identified.
    const LabelStyle styles[] = {
        { &content.headerLabel, juce::Colour (0xfff2f0e9), juce::Justification::centredLeft, 16.0f, true },
        { &content.titleLabel, juce::Colour (0xfff2f0e9), juce::Justification::centredLeft, 16.0f, false },
        { &content.messageLabel, juce::Colour (0xffffffff), juce::Justification::centred, 15.0f, false },
    };

    for (const auto& s : styles)
    {
        EXPECT_EQ (s.label->findColour (juce::Label::textColourId), s.colour) << s.label->getText();
        EXPECT_EQ (s.label->getJustificationType(), s.justification) << s.label->getText();
        EXPECT_FLOAT_EQ (s.label->getFont().getHeight(), s.height) << s.label->getText();
        EXPECT_EQ (s.label->getFont().isBold(), s.bold) << s.label->getText();
    }

    // Not opaque, so whatever lies behind the content is painted before it.
    EXPECT_FALSE (content.isOpaque());
    // Return answers this content; the launcher tests show a content returning false here only
    // answers to Ctrl+Return.
    EXPECT_TRUE (content.confirmsOnReturn());
}

TEST (ConfirmContent, EveryDialogButtonIsAFilledBarThatHoversPink)
{
    // The hover animation reads time from this manual clock: advancing 250 ms and ticking once is
    // expected to land exactly on the full hover fill.
    tovrin::ui::UiClock::ManualClock clock;
    ConfirmContent confirm ("t", oneLineMessage, "Yes", "No");
    // The name dialog's buttons are checked in the same loop, so both content types must share one
    // button style.
    PresetNameContent name ("t", "m", "x");

    for (auto* button : { &confirm.confirmButton, &confirm.cancelButton, &name.confirmButton, &name.cancelButton })
    {
        EXPECT_EQ (button->getCurrentFillColour(), juce::Colour (0xff2d2d2d)) << button->getButtonText();
        EXPECT_EQ (button->getCurrentTextColour(), juce::Colours::white) << button->getButtonText();
        EXPECT_FLOAT_EQ (button->getCornerStyle().radius, 12.0f);

        button->animateHoverTo (1.0f);
        clock.advance (250.0);
        button->tick();
        EXPECT_EQ (button->getCurrentFillColour(), juce::Colour (0xffd368ac)) << button->getButtonText();
        EXPECT_FLOAT_EQ (button->getFont().getHeight(), 15.0f);
    }
}

TEST (ConfirmContent, LayoutNeverGoesNegativeInATinyArea)
{
    ConfirmContent content ("T", oneLineMessage, "OK", "Cancel");

    // Sizes smaller than the margins; the layout must clamp every child to zero width and height
    // rather than go negative.
    for (auto size : { juce::Point<int> (0, 0), juce::Point<int> (10, 10), juce::Point<int> (30, 45) })
    {
        content.setSize (size.x, size.y);

        for (auto* child : content.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
        }
    }
}

//==============================================================================
TEST (PresetNameContent, GeometryOfTheNameDialog)
{
    // Unlike ConfirmContent, this dialog keeps 640 by 224 whatever its message.
    PresetNameContent content ("Save preset", "Name your preset:", "Wide Room");

    EXPECT_EQ (content.getWidth(), 640);
    EXPECT_EQ (content.getHeight(), 224);

    // The message band is the text height at width 616 plus 12, clamped to 36..48.
    const auto messageBand = juce::jlimit (36, 48, content.messageLabel.getTextHeightForWidth (616) + 12);
    // Below the 48 px header row, the band plus a 94 px block is centred in what remains. With a
    // 36 px band, (224 - 48 - 36 - 94) / 2 = 23, so top is 71. Negative slack is clamped to 0 so
    // the band never climbs into the header.
    const auto top = 48 + juce::jmax ((224 - 48 - messageBand - 94) / 2, 0);

    const auto header = content.headerLabel.getBounds();
    EXPECT_EQ (header.getPosition(), juce::Point<int> (12, 6));
    EXPECT_EQ (header.getHeight(), 36);
    EXPECT_EQ (content.titleLabel.getBounds(), juce::Rectangle<int> (header.getRight(), 6, 616 - header.getWidth(), 36));
    EXPECT_EQ (content.messageLabel.getBounds(), juce::Rectangle<int> (12, top + 6, 616, messageBand - 12));
    // The field is inset 24 on each side (592 = 640 - 48) and starts 8 px below the band.
    EXPECT_EQ (content.textEditor.getBounds(), juce::Rectangle<int> (24, top + messageBand + 8, 592, 32));
    // The buttons sit at a fixed y of 170 = 224 - 54, centred like the confirm dialog's: (640 -
    // 276) / 2 = 182, and 182 + 148 = 330.
    EXPECT_EQ (content.confirmButton.getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (content.cancelButton.getBounds(), juce::Rectangle<int> (330, 170, 128, 32));
    // The confirm text is "SAVE" whatever the constructor arguments are.
    EXPECT_EQ (content.confirmButton.getButtonText(), "SAVE");
    EXPECT_EQ (content.cancelButton.getButtonText(), "CANCEL");
}

TEST (PresetNameContent, MessageBandIsClampedBetween36And48)
{
    struct Case { juce::String message; int expectedBand; };

    // An empty message falls to the 36 floor, so the label is 24 tall; the very long one hits the
    // 48 cap, so it is 36 tall.
    for (const auto& c : { Case { "", 36 }, Case { veryLong, 48 } })
    {
        PresetNameContent content ("Save", c.message, "x");
        EXPECT_EQ (content.messageLabel.getHeight(), c.expectedBand - 12) << c.message.length();
    }
}

TEST (PresetNameContent, TheFieldIsAOneLineCentredDarkField)
{
    // The leading and trailing spaces must survive: the field keeps the initial text verbatim.
    PresetNameContent content ("Save", "Name:", "  My Preset  ");
    auto& field = content.textEditor;

    EXPECT_EQ (field.getText(), "  My Preset  ");
    EXPECT_FALSE (field.isMultiLine());
    EXPECT_FALSE (field.getReturnKeyStartsNewLine());
    EXPECT_TRUE (field.isPopupMenuEnabled());
    EXPECT_EQ (field.getJustificationType(), juce::Justification::centred);
    EXPECT_FLOAT_EQ (field.getFont().getHeight(), 16.0f);
    // A password character of 0 means the text is shown unmasked.
    EXPECT_EQ (field.getPasswordCharacter(), 0u);

    // Compared as raw ARGB so alpha differences show; both outline colours are fully transparent,
    // and the selection highlight is partly transparent.
    const std::pair<int, juce::uint32> colours[] = {
        { juce::TextEditor::backgroundColourId, 0xff2d2d2d },
        { juce::TextEditor::textColourId, 0xffffffff },
        { juce::TextEditor::outlineColourId, 0x00000000 },
        { juce::TextEditor::focusedOutlineColourId, 0x00000000 },
        { juce::TextEditor::highlightColourId, 0x42d368ac },
        { juce::TextEditor::highlightedTextColourId, 0xffffffff },
        { juce::CaretComponent::caretColourId, 0xffd368ac },
        { juce::ScrollBar::thumbColourId, 0x80ffffff },
        { juce::ScrollBar::trackColourId, 0xff383838 },
    };

    // The colour id is printed in hex on failure to name the mismatching entry.
    for (auto [id, argb] : colours)
        EXPECT_EQ (field.findColour (id).getARGB(), argb) << std::hex << id;
}

TEST (PresetNameContent, ReturnInTheFieldCallsOnSubmitWhenSet)
{
    PresetNameContent content ("Save", "Name:", "x");
    ASSERT_NE (content.textEditor.onReturnKey, nullptr);
    // With no onSubmit set, Return in the field must do nothing rather than call an empty
    // function.
    content.textEditor.onReturnKey(); // no submit handler yet: nothing happens

    int submits = 0;
    content.onSubmit = [&submits] { ++submits; };
    content.textEditor.onReturnKey();
    EXPECT_EQ (submits, 1);
}

//==============================================================================
TEST (TovDialogLookAndFeel, FieldBackgroundIsARoundedFillAndTheOutlineNeedsFocus)
{
    TovDialogLookAndFeel laf;
    // The look-and-feel replaces the window background colour used behind dialogs.
    EXPECT_EQ (laf.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff4c4c4c));

    juce::TextEditor field;
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
    field.setSize (100, 32);

    // The image is created cleared, so any pixel the fill does not touch keeps alpha 0.
    juce::Image image (juce::Image::ARGB, 100, 32, true);
    {
        // The Graphics object is scoped so that it is destroyed before the pixels are read back.
        juce::Graphics g (image);
        laf.fillTextEditorBackground (g, 100, 32, field);
    }
    EXPECT_EQ (image.getPixelAt (50, 16), juce::Colour (0xff2d2d2d));
    // A transparent corner pixel shows that the fill is rounded rather than a full rectangle.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "rounded corner";

    juce::Image outline (juce::Image::ARGB, 100, 32, true);
    {
        juce::Graphics g (outline);
        // The field has no keyboard focus, so the outline must leave every pixel transparent.
        laf.drawTextEditorOutline (g, 100, 32, field); // not focused
    }

    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ (outline.getPixelAt (x, y).getAlpha(), 0);
}

TEST (TovDialogLookAndFeel, EveryFontEndsUpInAnEmbeddedTypeface)
{
    TovDialogLookAndFeel laf;
    struct Case { const char* name; int style; juce::Typeface::Ptr expected; };
    // Known names and styles map to embedded typefaces. Unknown names, including an empty one,
    // fall back to Montserrat medium even when bold is asked for.
    const Case cases[] = {
        { "Montserrat", juce::Font::plain, getMontserratMediumTypeface() },
        { "Montserrat", juce::Font::bold, getMontserratBoldTypeface() },
        { "Montserrat Light", juce::Font::plain, getMontserratLightTypeface() },
        { "Jost", juce::Font::plain, getJostBlackTypeface() },
        { "Arial", juce::Font::bold, getMontserratMediumTypeface() },
        { "", juce::Font::plain, getMontserratMediumTypeface() },
    };

    // Compared by pointer, so the look-and-feel must hand back the same typeface objects as these
    // getters.
    for (const auto& c : cases)
        EXPECT_EQ (laf.getTypefaceForFont (juce::Font (c.name, 12.0f, c.style)).get(), c.expected.get())
            << c.name << " " << c.style;
}

} // namespace
