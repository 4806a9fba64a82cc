#pragma once

#include <juce_graphics/juce_graphics.h>

namespace testsupport
{
/** "Für Élise – 日本": letters the embedded faces have, and two they lack. */
inline juce::String nameInAnyScript()
{
    return juce::CharPointer_UTF8 ("F\xc3\xbcr \xc3\x89lise \xe2\x80\x93 \xe6\x97\xa5\xe6\x9c\xac");
}

/** "日本", the part of nameInAnyScript the embedded faces lack. */
inline juce::String charactersTheEmbeddedFacesLack()
{
    return juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac");
}

/** The outline a font draws for one character, as its face lays the character out. */
inline juce::Path glyphOutline (const juce::Font& font, juce::juce_wchar character)
{
    auto face = font.getTypefacePtr();
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    face->getGlyphPositions (juce::String::charToString (character), glyphs, offsets);

    juce::Path outline;
    if (! glyphs.isEmpty())
        face->getOutlineForGlyph (glyphs.getFirst(), outline);
    return outline;
}

/** The font's missing-glyph box: what it draws for a code point no font has. */
inline juce::Path missingGlyphOutline (const juce::Font& font)
{
    return glyphOutline (font, (juce::juce_wchar) 0x10ffff);
}

/** The characters of text (blanks aside) that the font draws as its missing-glyph box. */
inline juce::String charactersDrawnAsMissingGlyph (const juce::Font& font, const juce::String& text)
{
    const auto box = missingGlyphOutline (font);
    juce::String missing;

    for (auto character : text)
        if (! juce::CharacterFunctions::isWhitespace (character) && glyphOutline (font, character) == box)
            missing += juce::String::charToString (character);

    return missing;
}
} // namespace testsupport
