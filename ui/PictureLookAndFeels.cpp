/*
 * Draws sliders from pictures alone: a vertical thumb, a horizontal dot and rotary knobs. Each
 * draw method turns the slider's value into a proportion of its length and maps that proportion to
 * a pixel position or a rotation angle. The two knob classes share drawKnobPicture, which rotates
 * and fits the picture through the static knobTransform. When the picture is missing, each class
 * acts differently: the thumb and the plain knob draw nothing, the dot draws a 48 px white circle,
 * and the small white knob falls back to JUCE's own rotary drawing.
 */
#include "ui/PictureLookAndFeels.h"

#include <BinaryData.h>

namespace
{
    bool hasPixels (const juce::Image& image)
    {
        // A valid image with a positive size; the knob classes check it before drawing, so
        // knobTransform never divides by a zero picture width or height.
        return image.isValid() && image.getWidth() > 0 && image.getHeight() > 0;
    }

    void drawKnobPicture (juce::Graphics& g, const juce::Image& picture, int x, int y, int width, int height,
                          float proportion, float startAngle, float endAngle)
    {
        // Linear between the two angles: proportion 0 gives startAngle and 1 gives endAngle, so
        // with −2.4 and 2.4 radians a proportion of 0.5 gives 0.
        const auto angle = startAngle + proportion * (endAngle - startAngle);
        g.drawImageTransformed (picture, OrvanelKnobLAF::knobTransform (picture, x, y, width, height, angle));
    }
}

//==============================================================================
OrvanelThumbLAF::OrvanelThumbLAF (juce::Image thumbPicture, juce::Rectangle<int> thumbArea)
    : thumb (std::move (thumbPicture)), thumbWidth (thumbArea.getWidth()), thumbHeight (thumbArea.getHeight())
{
}

juce::Point<int> OrvanelThumbLAF::thumbPosition (int x, int y, int width, int height, double p) const
{
    // Centred horizontally in the slider's box.
    const auto left = x + (width - thumbWidth) / 2;
    // At p = 0 the top is y + height − thumbHeight, flush with the bottom; at p = 1 it is y. For y
    // = 0, height 200 and a 40 px thumb: p 0 → 160, p 0.5 → 80, p 1 → 0.
    const auto top = juce::roundToInt ((double) (y + height - thumbHeight) + p * (double) (thumbHeight - height));
    return { left, top };
}

void OrvanelThumbLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float, float,
                                        juce::Slider::SliderStyle, juce::Slider& slider)
{
    // Without a thumb picture nothing is drawn, because there is no track to fall back on.
    if (! thumb.isValid())
        return;

    const auto pos = thumbPosition (x, y, width, height, slider.valueToProportionOfLength (slider.getValue()));
    g.drawImageAt (thumb, pos.x, pos.y);
}

//==============================================================================
OrvanelHorizontalDotLAF::OrvanelHorizontalDotLAF (juce::Image dotPicture)
    : dot (std::move (dotPicture))
{
}

juce::Point<float> OrvanelHorizontalDotLAF::dotCentre (int x, int y, int width, int height, double p) const
{
    // Half the dot's width, or 24 for the 48 px fallback circle, so the dot's edge touches the box
    // edge at both ends.
    const auto e = dot.isValid() ? (float) dot.getWidth() / 2.0f : 24.0f;
    // The distance the centre can travel, at least 1. For width 200 and a 48 px dot, e = 24 and
    // track = 152, so p 0.5 puts the centre at x + 100.
    const auto track = juce::jmax ((float) width - 2.0f * e, 1.0f);
    return { (float) x + e + (float) juce::jlimit (0.0, 1.0, p) * track, (float) y + (float) height / 2.0f };
}

void OrvanelHorizontalDotLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float, float,
                                                float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto centre = dotCentre (x, y, width, height, slider.valueToProportionOfLength (slider.getValue()));

    if (dot.isValid())
    {
        // Converts the centre to a top-left corner rounded to whole pixels.
        g.drawImageAt (dot, juce::roundToInt (centre.x - (float) dot.getWidth() / 2.0f),
                       juce::roundToInt (centre.y - (float) dot.getHeight() / 2.0f));
        return;
    }

    g.setColour (juce::Colours::white);
    g.fillEllipse (centre.x - 24.0f, centre.y - 24.0f, 48.0f, 48.0f);
}

//==============================================================================
OrvanelKnobLAF::OrvanelKnobLAF (juce::Image knobPicture)
    : knob (std::move (knobPicture))
{
}

juce::AffineTransform OrvanelKnobLAF::knobTransform (const juce::Image& picture, int x, int y, int width, int height,
                                                     float angle)
{
    // The transform rotates the picture about its own centre, then scales it uniformly by the
    // smaller ratio so the whole picture fits, then centres it in the box. For a 200×200 picture
    // in a 100×80 box: s = 0.4, giving 80×80, placed at x + 10, y + 0.
    const auto pw = (float) picture.getWidth(), ph = (float) picture.getHeight();
    const auto s = juce::jmin ((float) width / pw, (float) height / ph);

    return juce::AffineTransform::rotation (angle, pw / 2.0f, ph / 2.0f)
        .scaled (s)
        .translated ((float) x + ((float) width - s * pw) / 2.0f, (float) y + ((float) height - s * ph) / 2.0f);
}

void OrvanelKnobLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float p,
                                       float startAngle, float endAngle, juce::Slider&)
{
    // An empty picture draws nothing, with no fallback.
    if (! hasPixels (knob))
        return;

    drawKnobPicture (g, knob, x, y, width, height, p, startAngle, endAngle);
}

//==============================================================================
OrvanelSmallWhiteKnobLAF::OrvanelSmallWhiteKnobLAF()
    : knob (juce::ImageCache::getFromMemory (BinaryData::Klem_KNOB_WHITE_png, BinaryData::Klem_KNOB_WHITE_pngSize))
{
}

// Accepts any picture, including an invalid one, so the fallback path can be exercised.
OrvanelSmallWhiteKnobLAF::OrvanelSmallWhiteKnobLAF (juce::Image picture)
    : knob (std::move (picture))
{
}

void OrvanelSmallWhiteKnobLAF::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float p,
                                                 float startAngle, float endAngle, juce::Slider& slider)
{
    if (! hasPixels (knob))
    {
        // The qualified call bypasses any override in OrvanelLookAndFeel and draws JUCE's default
        // knob.
        juce::LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, p, startAngle, endAngle, slider);
        return;
    }

    drawKnobPicture (g, knob, x, y, width, height, p, startAngle, endAngle);
}
