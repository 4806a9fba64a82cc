#include "ui/Typefaces.h"
#include "ui/GlyphFallbackTypeface.h"

#include <BinaryData.h>

#include <mutex>

namespace
{
    juce::Typeface::Ptr loadTypeface (const char* data, int size)
    {
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }

    juce::Font makeFont (const juce::Typeface::Ptr& typeface, float height)
    {
        // A font that failed to load leaves text in the default font rather than crashing.
        if (typeface == nullptr)
            return juce::Font (height);

        // Built from the typeface itself, the font always renders in it, whatever the
        // look-and-feel in charge.
        return juce::Font (typeface).withHeight (height);
    }
}

namespace
{
    /** The embedded faces, loaded once and released with JUCE's other shared objects when its
        GUI shuts down: a face kept for the life of the process still holds its glyphs when
        JUCE's leak detector counts them at exit. */
    struct EmbeddedFaces : private juce::DeletedAtShutdown
    {
        const juce::Typeface::Ptr montserratBold = loadTypeface (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
        const juce::Typeface::Ptr montserratLight = loadTypeface (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
        const juce::Typeface::Ptr montserratMedium = loadTypeface (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
        const juce::Typeface::Ptr jostBlack = loadTypeface (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);

        // The Montserrat faces once more with glyph fallback, for the texts that show what a user
        // typed (preset names); the plain faces stay strict for the window's own texts.
        const juce::Typeface::Ptr montserratBoldWithFallback = withFallback (montserratBold);
        const juce::Typeface::Ptr montserratLightWithFallback = withFallback (montserratLight);
        const juce::Typeface::Ptr montserratMediumWithFallback = withFallback (montserratMedium);

        ~EmbeddedFaces() override { instance() = nullptr; }

        static juce::Typeface::Ptr withFallback (const juce::Typeface::Ptr& face)
        {
            return face != nullptr ? withGlyphFallback (face) : nullptr;
        }

        static EmbeddedFaces*& instance()
        {
            static EmbeddedFaces* faces = nullptr;
            return faces;
        }

        static const EmbeddedFaces& get()
        {
            // A host may build windows on more than one thread: the first use takes a lock, as
            // the window's pictures do, so that exactly one set of faces is ever made.
            static std::mutex loading;
            const std::lock_guard<std::mutex> hold (loading);
            auto*& faces = instance();
            if (faces == nullptr)
                faces = new EmbeddedFaces();
            return *faces;
        }
    };
}

juce::Typeface::Ptr getMontserratBoldTypeface()   { return EmbeddedFaces::get().montserratBold; }
juce::Typeface::Ptr getMontserratLightTypeface()  { return EmbeddedFaces::get().montserratLight; }
juce::Typeface::Ptr getMontserratMediumTypeface() { return EmbeddedFaces::get().montserratMedium; }
juce::Typeface::Ptr getJostBlackTypeface()        { return EmbeddedFaces::get().jostBlack; }

const juce::String& getMontserratFamilyName()
{
    static const juce::String name ("Montserrat");
    return name;
}

const juce::String& getMontserratLightFamilyName()
{
    static const juce::String name ("Montserrat Light");
    return name;
}

const juce::String& getJostFamilyName()
{
    static const juce::String name ("Jost");
    return name;
}

juce::Font montserratBoldFont (float height)          { return makeFont (EmbeddedFaces::get().montserratBoldWithFallback, height); }
juce::Font montserratLightFont (float height)         { return makeFont (EmbeddedFaces::get().montserratLightWithFallback, height); }
juce::Font montserratMediumFont (float height)        { return makeFont (EmbeddedFaces::get().montserratMediumWithFallback, height); }
juce::Font jostBlackFont (float height)               { return makeFont (getJostBlackTypeface(), height); }
juce::Font montserratBoldFontStrict (float height)    { return makeFont (getMontserratBoldTypeface(), height); }
juce::Font montserratMediumFontStrict (float height)  { return makeFont (getMontserratMediumTypeface(), height); }

juce::Typeface::Ptr typefaceForFont (const juce::Font& font)
{
    const auto name = font.getTypefaceName().toLowerCase();

    if (name.contains ("montserrat"))
    {
        // JUCE 7 names the embedded light face "Montserrat" with the style "Light", so a font
        // asking for that style is light too.
        if (name.contains ("light") || font.getTypefaceStyle().toLowerCase().contains ("light"))
            return getMontserratLightTypeface();

        return font.isBold() ? getMontserratBoldTypeface() : getMontserratMediumTypeface();
    }

    if (name.contains ("jost"))
        return getJostBlackTypeface();

    return getMontserratMediumTypeface();
}

juce::Font withEmbeddedTypeface (const juce::Font& font)
{
    auto embedded = makeFont (typefaceForFont (font), font.getHeight());
    embedded.setHorizontalScale (font.getHorizontalScale());
    embedded.setExtraKerningFactor (font.getExtraKerningFactor());
    return embedded;
}
