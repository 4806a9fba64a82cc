/*
 * Maps font requests to the embedded typefaces for two look-and-feel families and draws the hover
 * shade of the invisible hitbox buttons.
 */
#include "ui/OrvanelLookAndFeel.h"
#include "ui/HoverAnimation.h"
#include "ui/Palette.h"
#include "ui/Typefaces.h"

namespace
{
    // Falls back to Montserrat Medium when typefaceForFont finds nothing, so the LookAndFeel_V4
    // fallback only runs if that also gives null.
    juce::Typeface::Ptr embeddedTypefaceFor (const juce::Font& font)
    {
        if (auto face = typefaceForFont (font))
            return face;

        return getMontserratMediumTypeface();
    }
}

juce::Typeface::Ptr OrvanelLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = embeddedTypefaceFor (font))
        return face;

    // JUCE requires a typeface; only a font that failed to load ends up here.
    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font OrvanelLookAndFeel::getPopupMenuFont()
{
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getPopupMenuFont());
}

// Same lookup as OrvanelLookAndFeel, for the separate TovGlobalLNF family.
juce::Typeface::Ptr TovGlobalLNF::getTypefaceForFont (const juce::Font& font)
{
    if (auto face = embeddedTypefaceFor (font))
        return face;

    return juce::LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Font TovGlobalLNF::getPopupMenuFont()
{
    return withEmbeddedTypeface (juce::LookAndFeel_V4::getPopupMenuFont());
}

void TovrinHitboxLNF::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&,
                                            bool highlighted, bool down)
{
    float amount = 0.0f;

    // Animated buttons supply their own eased hover amount; other buttons shade fully only while
    // highlighted or down.
    if (auto* animated = dynamic_cast<const AnimatedHoverButton*> (&button))
        amount = animated->getAnimatedHover();
    else if (highlighted || down)
        amount = 1.0f;

    // Nothing is drawn below 0.001; above it, the shade reaches at most 80 percent opacity.
    if (amount <= 0.001f)
        return;

    g.setColour (Palette::background.withAlpha (0.8f * juce::jmin (amount, 1.0f)));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat(), 12.0f);
}
