#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testsupport
{
/** Stands in as the process's default look-and-feel for as long as it lives. JUCE 7 asks only
    that look-and-feel for the typeface of a font that carries none, which inside a host would
    be a system face: the probe notes every such request (name, style and height). */
struct SystemTypefaceProbe : juce::LookAndFeel_V4
{
    SystemTypefaceProbe()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (this);
        juce::Typeface::clearTypefaceCache();
    }

    ~SystemTypefaceProbe() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        asked.addIfNotAlreadyThere (font.getTypefaceName() + " " + font.getTypefaceStyle() + " "
                                    + juce::String (font.getHeight()));
        return juce::LookAndFeel_V4::getTypefaceForFont (font);
    }

    juce::StringArray asked;
};
} // namespace testsupport
