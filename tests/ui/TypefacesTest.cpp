#include "ui/OrvanelLookAndFeel.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/TovDialogLookAndFeel.h"
#include "ui/Typefaces.h"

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
    struct Row { const char* name; juce::Font font; juce::Typeface* face; };
    const Row rows[] = {
        { "montserratBoldFont", montserratBoldFont (17.0f), f.bold },
        { "montserratLightFont", montserratLightFont (17.0f), f.light },
        { "montserratMediumFont", montserratMediumFont (17.0f), f.medium },
        { "jostBlackFont", jostBlackFont (17.0f), f.jost },
        { "montserratBoldFontStrict", montserratBoldFontStrict (17.0f), f.bold },
        { "montserratMediumFontStrict", montserratMediumFontStrict (17.0f), f.medium },
    };

    for (const auto& r : rows)
    {
        EXPECT_EQ (r.font.getTypefacePtr().get(), r.face) << r.name;
        EXPECT_FLOAT_EQ (r.font.getHeight(), 17.0f) << r.name;
    }

    EXPECT_FLOAT_EQ (jostBlackFont (9.5f).getHeight(), 9.5f);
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
