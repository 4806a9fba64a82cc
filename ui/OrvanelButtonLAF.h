#pragma once

#include "ui/OrvanelLookAndFeel.h"

#include <optional>

/** A stroked vector icon: one path, one line width (curved joints, rounded caps). */
struct OrvanelIcon
{
    juce::Path path;
    float strokeWidth = 1.0f;
};

/** The icon that the "orvanelIcon" name selects ("power", "phase", "vosk", "wave") drawn in a
    button of the given bounds, or nothing for an empty or unknown name. waveformIndex picks
    the wave (a ParameterTable::Waveform); an index outside the waveforms shows the random one. */
std::optional<OrvanelIcon> makeOrvanelIcon (const juce::String& name, int waveformIndex,
                                            juce::Rectangle<float> buttonBounds);

/** The engine buttons: rounded fills in teal or grey (or an AnimatedOrvanelTextButton's own
    animated colours) with a vector icon or a text label. */
class OrvanelButtonLAF : public OrvanelLookAndFeel
{
public:
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The colours a button that is not animated shows in the given state. */
    static juce::Colour plainFillColour (const juce::Button&, bool highlighted, bool down);
    static juce::Colour plainTextColour (const juce::Button&, bool highlighted, bool down);

    /** The text font: Jost Black for exactly "Hz" or "BPM", Montserrat Medium otherwise. */
    static juce::Font textFontFor (const juce::String& text, float height);
};
