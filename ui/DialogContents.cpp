/*
 * Builds the contents of the in-window dialogs: a confirm or notice panel, a one-line text input
 * panel, and a preset-name panel derived from the text input. Each constructor styles its labels
 * and buttons through the shared helpers below and adds the children. Where the content decides
 * its own size, the constructor calls setSize so the host can centre it. resized then puts the
 * header and title in a top row, the message under them, and the buttons a fixed distance above
 * the bottom edge. PresetNameContent reuses the text input with a fixed size, a SAVE label and its
 * own layout.
 */
#include "ui/DialogContents.h"

#include "ui/SoftPanel.h"
#include "ui/Typefaces.h"

#include <cmath>

namespace TovDialog
{

namespace
{
const juce::String headerText ("tovrin  |");
const juce::Colour labelTextColour (0xfff2f0e9);
const juce::Colour messageTextColour (0xffffffff);
const juce::Colour buttonHoverColour (0xffd368ac);

constexpr float panelCornerRadius = 12.0f;
// Two buttons plus the gap span 2 * 128 + 20 = 276 px. Each button's top sits 54 px above the
// bottom edge, which leaves 54 - 32 = 22 px under it.
constexpr int buttonWidth = 128;
constexpr int buttonHeight = 32;
constexpr int buttonGap = 20;
constexpr int buttonBottomOffset = 54;

// The message may quote a preset name and the field holds one: those two draw any script.
juce::Font headerFont()  { return montserratBoldFontStrict (16.0f); }
juce::Font titleFont()   { return montserratMediumFontStrict (16.0f); }
juce::Font messageFont() { return montserratMediumFont (15.0f); }
juce::Font buttonFont()  { return montserratMediumFontStrict (15.0f); }
juce::Font fieldFont()   { return montserratMediumFont (16.0f); }

int measureTextWidth (const juce::String& text, const juce::Font& font)
{
    // Rounds the float width up, so a width of 87.2 becomes 88 and a label sized from it is not
    // short by a fraction of a pixel.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

// Fonts go in before the text: Label does not lay out again when only its font changes.
void styleLabel (juce::Label& label, const juce::Font& font, juce::Colour colour,
                 juce::Justification justification, const juce::String& text)
{
    label.setFont (font);
    label.setColour (juce::Label::textColourId, colour);
    label.setJustificationType (justification);
    label.setText (text, juce::dontSendNotification);
}

void styleButton (BarButton& button)
{
    // Every dialog button is upper-cased, borderless, filled and rounded to 12 px, with the shared
    // hover colour. A text set after this call is not upper-cased.
    button.setButtonText (button.getButtonText().toUpperCase());
    button.setBorderVisible (false);
    button.setBrightText (true);
    button.setFilledStyle();
    button.setDangerHover (false);
    button.setCustomHoverColour (buttonHoverColour);
    button.setCornerRadius (12.0f);
}

juce::String orDefault (const juce::String& text, const char* fallback)
{
    // Only a truly empty string selects the fallback; a string of spaces is kept as given.
    return text.isEmpty() ? juce::String (fallback) : text;
}

/** Header and title share the first row; the title gets what the header leaves. */
void layoutTopRow (juce::Label& header, juce::Label& title, int w, int topBand)
{
    // The row starts 6 px down, is topBand - 12 high, and keeps 12 px free on each side. At w =
    // 480 with a header measuring 90 px, the header takes 100 px at x = 12, and the title takes
    // the remaining 356 px from x = 112. jmin keeps the header within the available width, so on a
    // narrow dialog the title gets zero width rather than a negative one.
    const auto rowHeight = juce::jmax (topBand - 12, 0);
    const auto available = juce::jmax (w - 24, 0);
    const auto headerWidth = juce::jmin (available, measureTextWidth (headerText, headerFont()) + 10);
    header.setBounds (12, 6, headerWidth, rowHeight);
    title.setBounds (headerWidth + 12, 6, available - headerWidth, rowHeight);
}

void layoutButtonPair (juce::Component& confirm, juce::Component& cancel, int w, int h)
{
    const auto y = h - buttonBottomOffset;
    // At w = 480, x0 = (480 - 276) / 2 = 102, so confirm spans 102..230 and cancel spans 250..378.
    // A width under 276 gives a negative x0, and the pair then hangs over both edges.
    const auto x0 = (w - (2 * buttonWidth + buttonGap)) / 2;
    confirm.setBounds (x0, y, buttonWidth, buttonHeight);
    cancel.setBounds (x0 + buttonWidth + buttonGap, y, buttonWidth, buttonHeight);
}
} // namespace

//==============================================================================
TovModalContent::TovModalContent()
{
    // Non-opaque, so JUCE paints the components behind before this one; the rounded panel corners
    // depend on that.
    setOpaque (false);
}

TovModalContent::~TovModalContent() = default;

bool TovModalContent::confirmsOnReturn() const
{
    // Return in the host confirms unless a subclass overrides this.
    return true;
}

void TovModalContent::paint (juce::Graphics& g)
{
    // Starts from the shared default panel style and changes only the corner radius.
    auto style = PanelStyle::defaultStyle();
    style.cornerRadius = panelCornerRadius;
    drawRaisedPanel (g, getLocalBounds().toFloat(), style);
}

//==============================================================================
ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& confirmText, const juce::String& cancelText)
    : confirmButton (orDefault (confirmText, "OK"), buttonFont()),
      cancelButton (orDefault (cancelText, "CANCEL"), buttonFont())
{
    // The buttons already hold their texts from the initialiser, and styleButton upper-cases
    // whatever text they hold.
    styleButton (confirmButton);
    styleButton (cancelButton);

    styleLabel (headerLabel, headerFont(), labelTextColour, juce::Justification::centredLeft, headerText);
    styleLabel (titleLabel, titleFont(), labelTextColour, juce::Justification::centredLeft, title);
    styleLabel (messageLabel, messageFont(), messageTextColour, juce::Justification::centred, message);
    addAndMakeVisible (headerLabel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);
    // An empty cancelText still gives the button a text through orDefault, but the button is
    // hidden here. resized checks this visibility to centre the confirm button alone.
    cancelButton.setVisible (cancelText.isNotEmpty());

    // The message is measured after styleLabel has set its font and text, at the label's width of
    // 480 - 28 = 452 px. The extra 112 px covers the rest of the layout, and the total is clamped
    // to 180..360. A 40 px message gives 152, raised to 180; a 300 px message gives 412, cut to
    // 360.
    const auto messageHeight = messageLabel.getTextHeightForWidth (contentWidth - 28);
    setSize (contentWidth, juce::jlimit (minHeight, maxHeight, messageHeight + 112));
}

ConfirmContent::~ConfirmContent() = default;

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Capping the band at h keeps the subtractions below from going past the component on a very
    // short dialog.
    const auto topBand = juce::jmin (h, 40);

    layoutTopRow (headerLabel, titleLabel, w, topBand);
    // At h = 180 the message gets min(140, 80) - 12 = 68 px from y = 46, so it ends at 114, 12 px
    // above the buttons at 180 - 54 = 126. Each jmax keeps sizes at zero or more.
    messageLabel.setBounds (14, topBand + 6, juce::jmax (w - 28, 0),
                            juce::jmax (juce::jmin (h - topBand, juce::jmax (h - 100, 0)) - 12, 0));

    // A lone confirm button is centred: at w = 480 it sits at x = (480 - 128) / 2 = 176.
    if (cancelButton.isVisible())
        layoutButtonPair (confirmButton, cancelButton, w, h);
    else
        confirmButton.setBounds ((w - buttonWidth) / 2, h - buttonBottomOffset, buttonWidth, buttonHeight);
}

//==============================================================================
TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText)
    : confirmButton ("OK", buttonFont()),
      cancelButton ("CANCEL", buttonFont())
{
    styleButton (confirmButton);
    styleButton (cancelButton);

    styleLabel (headerLabel, headerFont(), labelTextColour, juce::Justification::centredLeft, headerText);
    styleLabel (titleLabel, titleFont(), labelTextColour, juce::Justification::centredLeft, title);
    styleLabel (messageLabel, messageFont(), messageTextColour, juce::Justification::centred, message);

    // Return does not add a line, so it reaches onReturnKey below.
    textEditor.setMultiLine (false, false);
    textEditor.setReturnKeyStartsNewLine (false);
    textEditor.setPopupMenuEnabled (true);
    textEditor.setFont (fieldFont());
    textEditor.setJustification (juce::Justification::centred);
    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff2d2d2d));
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colour (0xffffffff));
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    textEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42d368ac));
    textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colour (0xffffffff));
    textEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xffd368ac));
    textEditor.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0x80ffffff));
    textEditor.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));

    addAndMakeVisible (headerLabel);
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (messageLabel);
    addAndMakeVisible (textEditor);
    addAndMakeVisible (confirmButton);
    addAndMakeVisible (cancelButton);

    textEditor.setText (initialText, true);
    textEditor.onReturnKey = [this]
    {
        // Return in the field does nothing until onSubmit is set, which wirePresetNameContent does
        // after the host is pushed.
        if (onSubmit != nullptr)
        {
            auto submit = onSubmit; // the answer may delete this content
            submit();
        }
    };
}

TextInputContent::~TextInputContent() = default;

bool TextInputContent::confirmsOnReturn() const
{
    return true;
}

//==============================================================================
PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& initialText)
    : TextInputContent (title, message, initialText)
{
    // The fixed 640 x 224 size replaces the base's size, and the host centres the content at that
    // size. The message font is set again and its layout refreshed explicitly, because a font
    // change alone does not lay the label out again.
    setSize (contentWidth, contentHeight);
    messageLabel.setFont (messageFont());
    messageLabel.updateLayout();
    // styleButton has already run, so this text is given upper-case here.
    confirmButton.setButtonText ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto topBand = juce::jmin (h, 48);

    layoutTopRow (headerLabel, titleLabel, w, topBand);

    // The message band is the measured height plus 12, held to 36..48. The space left under the
    // top band, after the band and another 94 px, is halved to centre the block. At h = 224 with a
    // 20 px message, the band is 36 and top = 48 + (224 - 48 - 36 - 94) / 2 = 71.
    const auto messageBand = juce::jlimit (36, 48, messageLabel.getTextHeightForWidth (w - 24) + 12);
    const auto top = topBand + juce::jmax ((h - topBand - messageBand - 94) / 2, 0);

    messageLabel.setBounds (12, top + 6, juce::jmax (w - 24, 0), juce::jmax (messageBand - 12, 0));
    // The field is inset 24 px on each side and sits 8 px below the band. In the trace above it
    // spans y = 115..147, clear of the buttons at 170.
    textEditor.setBounds (24, top + messageBand + 8, juce::jmax (w - 48, 0), 32);
    layoutButtonPair (confirmButton, cancelButton, w, h);
}

} // namespace TovDialog
