#pragma once

#include <juce_graphics/juce_graphics.h>

/** The colours the toolkit and the editor share. */
namespace Palette
{
    inline const juce::Colour background  { 0xFF1C1C1C };  // dark text on light fills, hover shade, thin borders
    inline const juce::Colour ghostFill   { 0xFF383838 };  // idle fill of ghost bar buttons
    inline const juce::Colour panelFill   { 0xFF2D2D2D };  // default fill of bar buttons and off toggles
    inline const juce::Colour raisedFill  { 0xFF4C4C4C };  // hovered ghost fill, off-toggle hover, call-out background
    inline const juce::Colour mutedText   { 0xFF6D6E71 };  // text of disabled filled bar buttons, dim mode texts
    inline const juce::Colour greyText    { 0xFF8E8E8E };  // preset list rows
    inline const juce::Colour creamText   { 0xFFF2F0E9 };  // bright text on dark fills
    inline const juce::Colour accentPink  { 0xFFD368AC };  // active toggles, dialog accents
    inline const juce::Colour accentRose  { 0xFFEA7993 };  // mode buttons
    inline const juce::Colour dangerRed   { 0xFFB84444 };  // hover fill of destructive bar buttons

    // The engine buttons' teal family and the pink hover.
    inline const juce::Colour tealOn        { 0xFF64C6B1 };  // on fill of engine buttons
    inline const juce::Colour engineOffFill { 0xFF414042 };
    inline const juce::Colour engineOffText { 0xFF717376 };
    inline const juce::Colour tealHover     { 0xFF81D4C3 };
    inline const juce::Colour tealHoverPale { 0xFFA7E3D7 };
    inline const juce::Colour pinkHover     { 0xFFDC91C2 };
}
