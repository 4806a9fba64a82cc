/*
 * Gives the dialogs' look-and-feel its fonts and text-field painting: a font without its own
 * typeface resolves to an embedded face, pop-up menus get one too, and text fields paint as
 * rounded fills with a white outline only while focused.
 */
#include "ui/TovDialogLookAndFeel.h"

#include "ui/Typefaces.h"

namespace TovDialog
{

namespace
{
constexpr float fieldCornerSize = 12.0f;
}

TovDialogLookAndFeel::TovDialogLookAndFeel()
{
    setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xff4c4c4c));
}

juce::Typeface::Ptr TovDialogLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // A null result, from a face that failed to load, falls back to Montserrat Medium.
    if (auto typeface = typefaceForFont (font))
        return typeface;

    return getMontserratMediumTypeface();
}

juce::Font TovDialogLookAndFeel::getPopupMenuFont()
{
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getPopupMenuFont());
}

void TovDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& editor)
{
    g.setColour (editor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, fieldCornerSize);
}

void TovDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& editor)
{
    // Passing true also counts focus held by a child, so the outline stays while any part of the
    // editor is focused.
    if (! editor.hasKeyboardFocus (true))
        return;

    g.setColour (juce::Colours::white);
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, fieldCornerSize, 2.0f);
}

} // namespace TovDialog
