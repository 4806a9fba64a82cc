#include "ui/GlyphFallbackTypeface.h"

#if JUCE_LINUX || JUCE_BSD

#include <fontconfig/fontconfig.h>

#include <map>

namespace
{
    /** A code point no font maps to a glyph of its own: any face answers it with its missing-glyph box. */
    constexpr juce::juce_wchar noCharacter = 0x10ffff;

    float advanceOf (juce::Typeface& face, juce::juce_wchar character)
    {
        return face.getStringWidth (juce::String::charToString (character));
    }

    /** Family and style of the installed face fontconfig picks for one character in a sans-serif
        face of the given style, or nothing when no installed face has the character. */
    std::pair<juce::String, juce::String> systemFaceNameFor (juce::juce_wchar character, const juce::String& style)
    {
        std::pair<juce::String, juce::String> found;
        auto* pattern = FcPatternCreate();
        auto* characters = FcCharSetCreate();

        if (pattern != nullptr && characters != nullptr)
        {
            FcCharSetAddChar (characters, (FcChar32) character);
            FcPatternAddCharSet (pattern, FC_CHARSET, characters);
            FcPatternAddString (pattern, FC_FAMILY, reinterpret_cast<const FcChar8*> ("sans-serif"));
            FcPatternAddString (pattern, FC_STYLE, reinterpret_cast<const FcChar8*> (style.toRawUTF8()));
            FcConfigSubstitute (nullptr, pattern, FcMatchPattern);
            FcDefaultSubstitute (pattern);

            FcResult result = FcResultNoMatch;

            if (auto* match = FcFontMatch (nullptr, pattern, &result))
            {
                // The best match is a face without the character when no installed face has it.
                FcCharSet* matchCharacters = nullptr;
                FcChar8* family = nullptr;
                FcChar8* matchStyle = nullptr;

                if (FcPatternGetCharSet (match, FC_CHARSET, 0, &matchCharacters) == FcResultMatch
                     && FcCharSetHasChar (matchCharacters, (FcChar32) character)
                     && FcPatternGetString (match, FC_FAMILY, 0, &family) == FcResultMatch)
                {
                    found.first = juce::String::fromUTF8 (reinterpret_cast<const char*> (family));

                    if (FcPatternGetString (match, FC_STYLE, 0, &matchStyle) == FcResultMatch)
                        found.second = juce::String::fromUTF8 (reinterpret_cast<const char*> (matchStyle));
                }

                FcPatternDestroy (match);
            }
        }

        if (characters != nullptr) FcCharSetDestroy (characters);
        if (pattern != nullptr)    FcPatternDestroy (pattern);
        return found;
    }

    /** Copies each glyph of the embedded face on first use; a glyph that face lacks (it answers
        with its missing-glyph box) is copied from an installed face instead. The copies keep the
        embedded face's outlines and advances, so text it covers draws to the same pixels. */
    class GlyphFallbackTypeface final : public juce::CustomTypeface
    {
    public:
        explicit GlyphFallbackTypeface (juce::Typeface::Ptr embeddedFace)
            : embedded (std::move (embeddedFace))
        {
            setCharacteristics (embedded->getName(), embedded->getStyle(), embedded->getAscent(), L' ');
            embedded->getOutlineForGlyph ((int) noCharacter, missingGlyph);
            missingAdvance = advanceOf (*embedded, noCharacter);
        }

    protected:
        bool loadGlyphIfPossible (juce::juce_wchar character) override
        {
            juce::Path outline;
            embedded->getOutlineForGlyph ((int) character, outline);
            auto advance = advanceOf (*embedded, character);

            if (outline == missingGlyph && advance == missingAdvance)
                if (auto system = systemFaceFor (character))
                    if (system->getOutlineForGlyph ((int) character, outline))
                        advance = advanceOf (*system, character);

            addGlyph (character, outline, advance);
            return true;
        }

    private:
        juce::Typeface::Ptr systemFaceFor (juce::juce_wchar character)
        {
            const auto [family, systemStyle] = systemFaceNameFor (character, getStyle());

            if (family.isEmpty())
                return nullptr;

            auto& face = systemFaces[family + "\n" + systemStyle];

            if (face == nullptr)
                face = juce::Typeface::createSystemTypefaceFor (juce::Font (family, systemStyle, 10.0f));

            // JUCE lists only the font folders of the system's fonts.conf; a face outside them
            // comes back empty and would fall back through JUCE's process-wide font.
            return face != nullptr && face->getName().isNotEmpty() ? face : nullptr;
        }

        juce::Typeface::Ptr embedded;
        juce::Path missingGlyph;
        float missingAdvance = 0.0f;
        std::map<juce::String, juce::Typeface::Ptr> systemFaces;
    };
}

juce::Typeface::Ptr withGlyphFallback (const juce::Typeface::Ptr& face)
{
    // JUCE's own outline faces number their glyphs by character, which the copies rely on.
    if (dynamic_cast<juce::CustomTypeface*> (face.get()) == nullptr)
        return face;

    return new GlyphFallbackTypeface (face);
}

#else

juce::Typeface::Ptr withGlyphFallback (const juce::Typeface::Ptr& face)
{
    return face;
}

#endif
