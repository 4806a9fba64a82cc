#pragma once

#include <juce_graphics/juce_graphics.h>

/** The four typefaces compiled into the module. Each is parsed once per process on first use
    and shared; every accessor returns a new reference to the same object, from any thread. */
juce::Typeface::Ptr getMontserratBoldTypeface();
juce::Typeface::Ptr getMontserratLightTypeface();
juce::Typeface::Ptr getMontserratMediumTypeface();
juce::Typeface::Ptr getJostBlackTypeface();

const juce::String& getMontserratFamilyName();        // "Montserrat"
const juce::String& getMontserratLightFamilyName();   // "Montserrat Light"
const juce::String& getJostFamilyName();              // "Jost"

/** Fonts of a given height in the embedded typefaces. The three Montserrat makers without
    "Strict" draw a character their face lacks from an installed face that has it (a name in
    any script reads); the strict ones and Jost draw only their own glyphs, a box for a missing
    one. Both kinds draw every character their face has to the same pixels. */
juce::Font montserratBoldFont (float height);
juce::Font montserratLightFont (float height);
juce::Font montserratMediumFont (float height);
juce::Font jostBlackFont (float height);
juce::Font montserratBoldFontStrict (float height);
juce::Font montserratMediumFontStrict (float height);

/** The embedded typeface for a font that names none: any name containing "montserrat" maps to
    Light (name or style contains "light"), Bold (bold flag) or Medium; any name containing "jost" to
    Jost Black; everything else, the default sans-serif font included, to Montserrat Medium.
    Case is ignored. */
juce::Typeface::Ptr typefaceForFont (const juce::Font& font);

/** The same font (height, horizontal scale, kerning) in the embedded face typefaceForFont picks.
    JUCE's own widgets and pop-ups ask their look-and-feel for fonts that carry no typeface, and
    JUCE resolves such a font through the process's default look-and-feel, which in a host is
    JUCE's own: a system face. */
juce::Font withEmbeddedTypeface (const juce::Font& font);
