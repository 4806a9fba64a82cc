#pragma once

#include "ui/BarButton.h"

/** The look that the rows of the window's small call-out menus share: a borderless ghost bar
    with bright left-aligned text and a hover outline, in stacked rows of 32 px. */
namespace MenuRow
{
    constexpr int height = 32;
    constexpr int textInset = 16;
    constexpr float fontHeight = 18.0f;
    constexpr float cornerRadius = 12.0f;

    /** A new row button with the menu font. */
    std::unique_ptr<BarButton> make (const juce::String& text);

    /** Applies the row look; only the first row rounds its top corners and only the last its
        bottom corners, so the rows read as one rounded menu. */
    void style (BarButton& row, bool isFirst, bool isLast);

    /** Stacks the rows from the top at full width, each min(32, remaining height) high. */
    void layOut (const std::vector<BarButton*>& rows, juce::Rectangle<int> area);
}
