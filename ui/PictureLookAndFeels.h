#pragma once

#include "ui/OrvanelLookAndFeel.h"

/** Vertical sliders drawn as a thumb picture only (no track): flush with the bottom at the
    minimum and with the top at the maximum. */
class OrvanelThumbLAF : public OrvanelLookAndFeel
{
public:
    /** Only the width and height of thumbArea are used. */
    OrvanelThumbLAF (juce::Image thumbPicture, juce::Rectangle<int> thumbArea);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** Top-left of the thumb for a proportion p of the slider's length. */
    juce::Point<int> thumbPosition (int x, int y, int width, int height, double proportion) const;

private:
    juce::Image thumb;
    int thumbWidth, thumbHeight;
};

/** Horizontal sliders drawn as a dot picture only, its centre running from half a dot inside
    the left edge to half a dot inside the right edge; a 48 px white circle without a picture. */
class OrvanelHorizontalDotLAF : public OrvanelLookAndFeel
{
public:
    explicit OrvanelHorizontalDotLAF (juce::Image dotPicture);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;

    /** Centre of the dot for a proportion p of the slider's length. */
    juce::Point<float> dotCentre (int x, int y, int width, int height, double proportion) const;

private:
    juce::Image dot;
};

/** Rotary knobs drawn as a picture turned to the slider's angle and scaled to fit. */
class OrvanelKnobLAF : public OrvanelLookAndFeel
{
public:
    explicit OrvanelKnobLAF (juce::Image knobPicture);

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    /** The picture's transform into the box (x, y, width, height) at the given angle. */
    static juce::AffineTransform knobTransform (const juce::Image& picture, int x, int y, int width, int height, float angle);

private:
    juce::Image knob;
};

/** The small white knob, with its picture taken from the embedded resources; JUCE's own
    rotary knob when the picture is missing. */
class OrvanelSmallWhiteKnobLAF : public OrvanelLookAndFeel
{
public:
    OrvanelSmallWhiteKnobLAF();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    const juce::Image& getPicture() const noexcept { return knob; }

protected:
    /** For tests: a knob with any picture (or none). */
    explicit OrvanelSmallWhiteKnobLAF (juce::Image picture);

private:
    juce::Image knob;
};
