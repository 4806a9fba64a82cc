/*
 * Makes, styles and stacks the rows of the call-out menus: make gives a button in the menu font,
 * style applies the row look, and layOut stacks the rows from the top.
 */
#include "editor/MenuRow.h"

#include "ui/Typefaces.h"

namespace MenuRow
{
std::unique_ptr<BarButton> make (const juce::String& text)
{
    return std::make_unique<BarButton> (text, montserratMediumFontStrict (fontHeight));
}

void style (BarButton& row, bool isFirst, bool isLast)
{
    row.setBorderVisible (false);
    row.setBrightText (true);
    row.setTextJustification (juce::Justification::centredLeft);
    row.setTextInset (textInset);
    row.setGhostStyle();
    row.setHoverOutline (true);
    row.setCornerStyle (cornerRadius, isFirst, isFirst, isLast, isLast);
}

void layOut (const std::vector<BarButton*>& rows, juce::Rectangle<int> area)
{
    for (auto* row : rows)
        row->setBounds (area.removeFromTop (juce::jmin (height, area.getHeight())));
}
}
