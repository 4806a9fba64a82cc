#include "ui/OrvanelLookAndFeel.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/TovDialogLookAndFeel.h"
#include "ui/Typefaces.h"

#include "tests/support/MissingGlyphs.h"
#include "tests/support/SamePixels.h"

#include <gtest/gtest.h>
#include <set>

namespace
{
struct Faces
{
    juce::Typeface* bold = getMontserratBoldTypeface().get();
    juce::Typeface* light = getMontserratLightTypeface().get();
    juce::Typeface* medium = getMontserratMediumTypeface().get();
    juce::Typeface* jost = getJostBlackTypeface().get();
};
} // namespace

TEST (Typefaces, FourDistinctEmbeddedFacesEachParsedOnce)
{
    const Faces f;

    for (auto* face : { f.bold, f.light, f.medium, f.jost })
        ASSERT_NE (face, nullptr);

    EXPECT_EQ (getMontserratBoldTypeface().get(), f.bold) << "shared, not parsed again";
    EXPECT_EQ (getJostBlackTypeface().get(), f.jost);

    const std::set<juce::Typeface*> distinct { f.bold, f.light, f.medium, f.jost };
    EXPECT_EQ (distinct.size(), 4u);

    EXPECT_TRUE (f.bold->getName().containsIgnoreCase ("montserrat"));
    EXPECT_TRUE (f.jost->getName().containsIgnoreCase ("jost"));

    // Real outlines: a capital is wider than a full stop.
    juce::Font font (getMontserratMediumTypeface());
    EXPECT_GT (font.getStringWidthFloat ("W"), font.getStringWidthFloat ("."));

    EXPECT_EQ (getMontserratFamilyName(), "Montserrat");
    EXPECT_EQ (getMontserratLightFamilyName(), "Montserrat Light");
    EXPECT_EQ (getJostFamilyName(), "Jost");
}

TEST (Typefaces, FontMakersUseTheirFaceAndHeight)
{
    const Faces f;
    // A font with fallback has a face of its own that draws the embedded face's glyphs.
    struct Row { const char* name; juce::Font font; juce::Typeface* face; bool fallback; };
    const Row rows[] = {
        { "montserratBoldFont", montserratBoldFont (17.0f), f.bold, true },
        { "montserratLightFont", montserratLightFont (17.0f), f.light, true },
        { "montserratMediumFont", montserratMediumFont (17.0f), f.medium, true },
        { "jostBlackFont", jostBlackFont (17.0f), f.jost, false },
        { "montserratBoldFontStrict", montserratBoldFontStrict (17.0f), f.bold, false },
        { "montserratMediumFontStrict", montserratMediumFontStrict (17.0f), f.medium, false },
    };

    for (const auto& r : rows)
    {
        const auto face = r.font.getTypefacePtr();
        ASSERT_NE (face, nullptr) << r.name;
        EXPECT_EQ (face.get() == r.face, ! r.fallback) << r.name;
        EXPECT_EQ (face->getName(), r.face->getName()) << r.name;
        EXPECT_EQ (face->getStyle(), r.face->getStyle()) << r.name;
        EXPECT_FLOAT_EQ (r.font.getHeight(), 17.0f) << r.name;
    }

    EXPECT_FLOAT_EQ (jostBlackFont (9.5f).getHeight(), 9.5f);
}

// A preset name in any script: the three fonts with fallback draw the characters their face
// lacks from an installed face that has them (scripts/deps installs one with CJK), while the
// strict fonts and Jost keep their missing-glyph box.
TEST (Typefaces, OnlyTheFontsWithFallbackDrawCharactersTheirFaceLacks)
{
    struct Row { const char* name; juce::Font font; bool fallback; };
    const Row rows[] = {
        { "montserratBoldFont", montserratBoldFont (17.0f), true },
        { "montserratLightFont", montserratLightFont (17.0f), true },
        { "montserratMediumFont", montserratMediumFont (17.0f), true },
        { "jostBlackFont", jostBlackFont (17.0f), false },
        { "montserratBoldFontStrict", montserratBoldFontStrict (17.0f), false },
        { "montserratMediumFontStrict", montserratMediumFontStrict (17.0f), false },
    };

    const auto name = testsupport::nameInAnyScript();

    for (const auto& r : rows)
    {
        EXPECT_EQ (testsupport::charactersDrawnAsMissingGlyph (r.font, name),
                   r.fallback ? juce::String() : testsupport::charactersTheEmbeddedFacesLack())
            << r.name << " (is fonts-droid-fallback installed? scripts/deps)";

        // A code point no face has stays the face's own box, not an empty space.
        EXPECT_EQ (testsupport::charactersDrawnAsMissingGlyph (r.font, juce::String::charToString ((juce::juce_wchar) 0x10ffff)),
                   juce::String::charToString ((juce::juce_wchar) 0x10ffff)) << r.name;
        EXPECT_GT (r.font.getStringWidthFloat (name), r.font.getStringWidthFloat ("F")) << r.name;
    }

    // The borrowed glyphs are the installed face's, at the font's size: wider than a full stop.
    const auto medium = montserratMediumFont (17.0f);
    EXPECT_FALSE (testsupport::glyphOutline (medium, name.getLastCharacter()).isEmpty());
    EXPECT_GT (medium.getStringWidthFloat (testsupport::charactersTheEmbeddedFacesLack()),
               2.0f * medium.getStringWidthFloat ("."));
}

// Fallback changes nothing of what the face has: the same text, every glyph from the embedded
// face, draws to the same pixels and width with fallback and without.
TEST (Typefaces, FontsWithFallbackDrawTheirFacesCharactersAsTheStrictOnes)
{
    struct Row { const char* name; juce::Font withFallback; juce::Font strict; };
    const Row rows[] = {
        { "bold", montserratBoldFont (17.0f), montserratBoldFontStrict (17.0f) },
        { "light", montserratLightFont (17.0f), juce::Font (getMontserratLightTypeface()).withHeight (17.0f) },
        { "medium", montserratMediumFont (17.0f), montserratMediumFontStrict (17.0f) },
    };

    const juce::String text = juce::CharPointer_UTF8 ("Airy Pad 42 * F\xc3\xbcr \xc3\x89lise \xe2\x80\x93 \xc5\x81\xc3\xb3" "d\xc5\xba");

    auto render = [&text] (const juce::Font& font)
    {
        juce::Image image (juce::Image::ARGB, 260, 30, true);
        juce::Graphics g (image);
        g.setColour (juce::Colours::white);
        g.setFont (font);
        g.drawText (text, 0, 0, 260, 30, juce::Justification::centredLeft, false);
        return image;
    };

    for (const auto& r : rows)
    {
        EXPECT_TRUE (testsupport::samePixels (render (r.withFallback), render (r.strict))) << r.name;
        EXPECT_FLOAT_EQ (r.withFallback.getStringWidthFloat (text), r.strict.getStringWidthFloat (text)) << r.name;
    }
}

TEST (Typefaces, RuleMapsEveryNameToAnEmbeddedFace)
{
    const Faces f;
    struct Row { juce::String name; int style; juce::Typeface* face; };
    const Row rows[] = {
        { juce::Font::getDefaultSansSerifFontName(), juce::Font::plain, f.medium },
        { juce::Font::getDefaultSansSerifFontName(), juce::Font::bold, f.medium },
        { juce::Font::getDefaultSerifFontName(), juce::Font::plain, f.medium },
        { "Montserrat", juce::Font::plain, f.medium },
        { "Montserrat", juce::Font::bold, f.bold },
        { "MONTSERRAT", juce::Font::bold | juce::Font::italic, f.bold },
        { "Montserrat Light", juce::Font::plain, f.light },
        { "montserrat light", juce::Font::bold, f.light },
        { "Jost", juce::Font::plain, f.jost },
        { "SomeJOSTfamily", juce::Font::bold, f.jost },
        { "Light", juce::Font::plain, f.medium },
        { "Arial", juce::Font::bold, f.medium },
    };

    OrvanelLookAndFeel orvanel;
    TovGlobalLNF global;

    for (const auto& r : rows)
    {
        const juce::Font font (r.name, 14.0f, r.style);
        EXPECT_EQ (typefaceForFont (font).get(), r.face) << r.name << " style " << r.style;
        EXPECT_EQ (orvanel.getTypefaceForFont (font).get(), r.face) << r.name;
        EXPECT_EQ (global.getTypefaceForFont (font).get(), r.face) << r.name;
    }

    // The embedded light face calls itself family "Montserrat", style "Light".
    EXPECT_EQ (typefaceForFont (juce::Font ("Montserrat", "Light", 14.0f)).get(), f.light);
    EXPECT_EQ (typefaceForFont (juce::Font ("Jost", "Light", 14.0f)).get(), f.jost);
}

TEST (Typefaces, DefaultLookAndFeelDrawsPlainLabelsInMontserratMedium)
{
    OrvanelLookAndFeel orvanel;
    juce::LookAndFeel::setDefaultLookAndFeel (&orvanel);
    juce::Typeface::clearTypefaceCache();

    auto render = [] (const juce::Font& font)
    {
        juce::Label label ({}, "Chorus 42");
        label.setFont (font);
        label.setColour (juce::Label::textColourId, juce::Colours::white);
        label.setBounds (0, 0, 140, 30);
        return label.createComponentSnapshot (label.getLocalBounds());
    };

    const auto asked = render (juce::Font (18.0f));
    const auto embedded = render (montserratMediumFont (18.0f));

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    juce::Typeface::clearTypefaceCache();

    int lit = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 140; ++x)
        {
            ASSERT_EQ (asked.getPixelAt (x, y).getARGB(), embedded.getPixelAt (x, y).getARGB()) << x << "," << y;
            lit += embedded.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }

    EXPECT_GT (lit, 50) << "the label drew its text";
}

// JUCE draws its own pop-ups (a text field's right-click menu) with the look-and-feel of the
// component they come from, asking it for a font; a font without a typeface would be resolved
// by the host process's default look-and-feel into a system face. Every look-and-feel of the
// window answers with Montserrat Medium of JUCE's menu height.
TEST (Typefaces, PopUpMenusOfEveryLookAndFeelUseMontserratMedium)
{
    OrvanelLookAndFeel orvanel;
    OrvanelKnobLAF knob ({});
    TovGlobalLNF global;
    TransparentCalloutLaf_Global callout;
    TovDialog::TovDialogLookAndFeel dialog;
    const auto juceHeight = juce::LookAndFeel_V4().getPopupMenuFont().getHeight();

    for (auto* lookAndFeel : std::initializer_list<juce::LookAndFeel*> { &orvanel, &knob, &global, &callout, &dialog })
    {
        const auto font = lookAndFeel->getPopupMenuFont();
        EXPECT_EQ (font.getTypefacePtr().get(), getMontserratMediumTypeface().get());
        EXPECT_FLOAT_EQ (font.getHeight(), juceHeight);
    }
}
