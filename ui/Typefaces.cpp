#include "ui/Typefaces.h"

#include <BinaryData.h>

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

juce::Typeface::Ptr getMontserratBoldTypeface()
{
    static const juce::Typeface::Ptr face = loadTypeface (BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize);
    return face;
}

juce::Typeface::Ptr getMontserratLightTypeface()
{
    static const juce::Typeface::Ptr face = loadTypeface (BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize);
    return face;
}

juce::Typeface::Ptr getMontserratMediumTypeface()
{
    static const juce::Typeface::Ptr face = loadTypeface (BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize);
    return face;
}

juce::Typeface::Ptr getJostBlackTypeface()
{
    static const juce::Typeface::Ptr face = loadTypeface (BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize);
    return face;
}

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

juce::Font montserratBoldFont (float height)          { return makeFont (getMontserratBoldTypeface(), height); }
juce::Font montserratLightFont (float height)         { return makeFont (getMontserratLightTypeface(), height); }
juce::Font montserratMediumFont (float height)        { return makeFont (getMontserratMediumTypeface(), height); }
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
