/*
 * Checks the custom look-and-feels and icon geometry by painting into off-screen ARGB images and
 * measuring what landed there. The helpers at the top find the bounds of painted pixels, compare
 * two images pixel by pixel, render only a button's text layer, stroke an icon as a reference
 * image, and measure how far a point is from a flattened path. The tests feed these helpers the
 * output of makeOrvanelIcon, OrvanelButtonLAF, the picture-based slider and knob look-and-feels,
 * the hover-only hitbox look-and-feel and the transparent callout look-and-feel. Expected
 * rectangles and points are worked out by hand from each test's box size, so a changed layout
 * constant shows up as a mismatch.
 */
#include "parameters/ParameterTable.h"
#include "ui/AnimatedOrvanelTextButton.h"
#include "ui/HoverAnimation.h"
#include "ui/OrvanelButtonLAF.h"
#include "ui/Palette.h"
#include "ui/PictureLookAndFeels.h"
#include "ui/Typefaces.h"

#include <gtest/gtest.h>

namespace
{
/** Bounds of the pixels whose alpha exceeds threshold, or empty. */
juce::Rectangle<int> paintedBounds (const juce::Image& image, int threshold = 0x40)
{
    // Min starts at the far edge and max at -1, so the first painted pixel sets both; maxX still
    // being -1 afterwards marks an image with nothing above the threshold.
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > threshold)
            {
                minX = juce::jmin (minX, x); maxX = juce::jmax (maxX, x);
                minY = juce::jmin (minY, y); maxY = juce::jmax (maxY, y);
            }

    // Max is inclusive, hence the +1: painted columns 3 to 7 give x 3 and width 5.
    return maxX < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (minX, minY, maxX - minX + 1, maxY - minY + 1);
}

// Compares bounds first, then every pixel's packed ARGB, and stops at the first difference;
// equality is exact, so any change in antialiasing counts as different.
bool sameImage (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y).getARGB() != b.getPixelAt (x, y).getARGB())
                return false;

    return true;
}

// Draws only the text layer, with highlighted and down both false, into a transparent image the
// size of the button; no background is painted, so the image holds just the text or icon.
juce::Image drawText (juce::LookAndFeel_V4& lf, juce::TextButton& button)
{
    juce::Image image (juce::Image::ARGB, button.getWidth(), button.getHeight(), true);
    juce::Graphics g (image);
    lf.drawButtonText (g, button, false, false);
    return image;
}

// Strokes the icon with its own stroke width, curved joints and rounded caps in one flat colour;
// this is the reference that the look-and-feel's icon drawing must match pixel for pixel.
juce::Image strokeIcon (const OrvanelIcon& icon, int w, int h, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.setColour (colour);
    g.strokePath (icon.path, juce::PathStrokeType (icon.strokeWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    return image;
}

// Flattens the path into straight segments at tolerance 0.01 and keeps the smallest distance from
// p to any of them; an empty path leaves the float maximum.
float distanceToPath (const juce::Path& path, juce::Point<float> p)
{
    float best = std::numeric_limits<float>::max();

    for (juce::PathFlatteningIterator it (path, {}, 0.01f); it.next();)
    {
        const juce::Line<float> segment (it.x1, it.y1, it.x2, it.y2);
        juce::Point<float> nearest;
        best = juce::jmin (best, segment.getDistanceFromPoint (p, nearest));
    }

    return best;
}

// Checks all four edges rather than position and size, so both a shifted rectangle and a resized
// one fail on whichever edge moved.
void expectRectNear (juce::Rectangle<float> got, juce::Rectangle<float> expected, float tolerance, const char* what)
{
    EXPECT_NEAR (got.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (got.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (got.getRight(), expected.getRight(), tolerance) << what;
    EXPECT_NEAR (got.getBottom(), expected.getBottom(), tolerance) << what;
}
} // namespace

//==============================================================================
TEST (OrvanelIcons, GeometryFollowsTheIconBox)
{
    // Button 50 x 40: box L = 10, T = 8, bw = 30, bh = 24, centre (25, 20).
    const juce::Rectangle<float> button (0.0f, 0.0f, 50.0f, 40.0f);
    // A is 0.35 of the box height 24, so 8.4; the first four wave rows expect the path to span cy
    // plus or minus A, from 11.6 to 28.4.
    const float L = 10.0f, T = 8.0f, R = 40.0f, cx = 25.0f, cy = 20.0f, A = 0.35f * 24.0f;
    // t1 is 6.5% of the button width with a floor of 1.4, here 3.25; t2 is t1 raised to at least
    // 2.7, here also 3.25.
    const float t1 = juce::jmax (0.065f * 50.0f, 1.4f), t2 = juce::jmax (t1, 2.7f);

    struct Row { const char* name; int wave; juce::Rectangle<float> bounds; float stroke; };
    // The vosk row expects the path to reach d = 10.08 on every side of the centre, a square 20.16
    // across.
    const auto d = 0.42f * 24.0f;       // vosk circle diameter
    // The phase row expects the path to reach 1.12 times 10.08, about 11.29, on every side of the
    // centre.
    const auto rPhase = 0.42f * 24.0f;
    // Index 4 expects a lower, flatter span, from cy minus 0.75A = 13.7 with height 0.95A, about
    // 7.98, and index -3 is expected to give that same span.
    const Row rows[] = {
        { "vosk", 0, { cx - d, cy - d, 2 * d, 2 * d }, t1 },
        { "phase", 0, { cx - 1.12f * rPhase, cy - 1.12f * rPhase, 2.24f * rPhase, 2.24f * rPhase }, t2 },
        { "wave", 0, { L, cy - A, 30.0f, 2 * A }, t1 },
        { "wave", 1, { L, cy - A, 30.0f, 2 * A }, t1 },
        { "wave", 2, { L, cy - A, 30.0f, 2 * A }, t1 },
        { "wave", 3, { L, cy - A, 30.0f, 2 * A }, t1 },
        { "wave", 4, { L, cy - 0.75f * A, 30.0f, 0.95f * A }, t1 },
        { "wave", -3, { L, cy - 0.75f * A, 30.0f, 0.95f * A }, t1 },
    };

    for (const auto& r : rows)
    {
        // Tags each failure with the name and wave index, since several rows share the name
        // "wave".
        SCOPED_TRACE (juce::String (r.name) + " " + juce::String (r.wave));
        const auto icon = makeOrvanelIcon (r.name, r.wave, button);
        ASSERT_TRUE (icon.has_value());
        EXPECT_FLOAT_EQ (icon->strokeWidth, r.stroke);
        // The 0.05 tolerance absorbs float rounding in the path while still catching a shift of a
        // tenth of a pixel.
        expectRectNear (icon->path.getBounds(), r.bounds, 0.05f, r.name);
    }

    // Power: the arc's gap is at the top, where the stem runs from the box top to the centre.
    const auto power = makeOrvanelIcon ("power", 0, button);
    ASSERT_TRUE (power.has_value());
    EXPECT_FLOAT_EQ (power->strokeWidth, t2);
    // rPower = 0.43 times 24 = 10.32; the arc centre sits 0.08 times that, about 0.83, below the
    // box centre, so the expected bottom is 20 + 0.83 + 10.32, about 31.15.
    const auto rPower = 0.43f * 24.0f;
    const auto bounds = power->path.getBounds();
    EXPECT_NEAR (bounds.getY(), T, 0.05f) << "the stem reaches the top of the box";
    EXPECT_NEAR (bounds.getBottom(), cy + 0.08f * rPower + rPower, 0.05f);
    EXPECT_NEAR (bounds.getCentreX(), cx, 0.05f);
    const auto arcCentre = juce::Point<float> (cx, cy + 0.08f * rPower);
    // Maps a fraction of a turn to a point on the arc, going clockwise from twelve o'clock: 0.25
    // gives the three o'clock point and 0.5 the bottom.
    auto onArc = [&] (float turns) { return arcCentre + juce::Point<float> (std::sin (turns * 2.0f * juce::MathConstants<float>::pi),
                                                                           -std::cos (turns * 2.0f * juce::MathConstants<float>::pi)) * rPower; };
    // At 0.06 turn the point lies on the circle but inside the gap, so it must be more than a
    // pixel from every segment; the stem at cx is still about 3.8 px away.
    EXPECT_GT (distanceToPath (power->path, onArc (0.06f)), 1.0f) << "gap just right of twelve o'clock";
    EXPECT_GT (distanceToPath (power->path, onArc (0.94f)), 1.0f) << "gap just left of twelve o'clock";
    // 0.12 turn is 0.24 pi, just past the 0.22 pi (0.11 turn) where the arc begins, so the point
    // must lie on the path.
    EXPECT_LT (distanceToPath (power->path, onArc (0.12f)), 0.05f) << "the arc starts at 0.22 pi";
    EXPECT_LT (distanceToPath (power->path, onArc (0.5f)), 0.05f);

    // Triangle peaks at the middle; square steps at the middle; saw ends on a vertical drop.
    EXPECT_TRUE (makeOrvanelIcon ("wave", 2, button)->path.getBounds().getRight() <= R + 0.01f);

    // Past the end the button shows the last waveform, the one the waveform menu marks then.
    EXPECT_EQ (makeOrvanelIcon ("wave", 99, button)->path.toString(),
               makeOrvanelIcon ("wave", ParameterTable::numWaveforms - 1, button)->path.toString());
}

TEST (OrvanelIcons, StrokeWidthsHaveFloors)
{
    const auto small = makeOrvanelIcon ("vosk", 0, { 0.0f, 0.0f, 10.0f, 10.0f });
    EXPECT_FLOAT_EQ (small->strokeWidth, 1.4f);
    EXPECT_FLOAT_EQ (makeOrvanelIcon ("power", 0, { 0.0f, 0.0f, 10.0f, 10.0f })->strokeWidth, 2.7f);
    EXPECT_FLOAT_EQ (makeOrvanelIcon ("phase", 0, { 0.0f, 0.0f, 60.0f, 10.0f })->strokeWidth, 3.9f);
}

TEST (OrvanelIcons, UnknownOrEmptyNamesGiveNoIcon)
{
    // Names must match exactly and case counts: "Power" and "waves" are rejected just like "" and
    // "random".
    for (auto* name : { "", "Power", "waves", "random" })
        EXPECT_FALSE (makeOrvanelIcon (name, 0, { 0.0f, 0.0f, 40.0f, 40.0f }).has_value()) << name;
}

//==============================================================================
TEST (OrvanelButtonLAF, WaveIconFollowsTheWaveformProperty)
{
    OrvanelButtonLAF lf;
    juce::TextButton button ("waveformOne");
    button.setSize (48, 40);
    button.getProperties().set ("orvanelIcon", "wave");
    // The colour the look-and-feel is expected to use for an untoggled, unhovered icon; the
    // reference stroke must use it for an exact match.
    const auto idleOff = juce::Colour (0xFF717376);

    // waveformIndex is not set yet, so the button is expected to draw the icon for index 0.
    const auto withoutIndex = drawText (lf, button);
    EXPECT_TRUE (sameImage (withoutIndex, strokeIcon (*makeOrvanelIcon ("wave", 0, button.getLocalBounds().toFloat()), 48, 40, idleOff)))
        << "a missing index draws the sine";

    // numWaveforms + 2 is out of range; the expected image is the last waveform, as in the icon
    // factory test.
    button.getProperties().set ("waveformIndex", ParameterTable::numWaveforms + 2);
    const auto last = makeOrvanelIcon ("wave", ParameterTable::numWaveforms - 1, button.getLocalBounds().toFloat());
    EXPECT_TRUE (sameImage (drawText (lf, button), strokeIcon (*last, 48, 40, idleOff)))
        << "an index past the end draws the last waveform";
}

TEST (OrvanelButtonLAF, UnknownIconNameDrawsTheText)
{
    OrvanelButtonLAF lf;
    juce::TextButton button ("timeOne");
    button.setButtonText ("Hz");
    button.setSize (60, 30);

    // Drawn with no orvanelIcon property; this is the baseline text image.
    const auto plain = drawText (lf, button);
    button.getProperties().set ("orvanelIcon", "nonsense");
    // An unrecognised icon name must fall back to drawing the text, pixel for pixel; the next
    // check makes sure the baseline is not blank, or this comparison would pass for any two empty
    // images.
    EXPECT_TRUE (sameImage (drawText (lf, button), plain));
    EXPECT_FALSE (paintedBounds (plain).isEmpty());

    button.getProperties().set ("orvanelIcon", "vosk");
    EXPECT_FALSE (sameImage (drawText (lf, button), plain));
}

TEST (OrvanelButtonLAF, HzAndBpmUseJostEverythingElseMontserratMedium)
{
    // The font's typeface pointer must be the very object these getters return, not merely an
    // equal-looking face.
    const auto jost = getJostBlackTypeface().get();
    const auto medium = getMontserratMediumTypeface().get();

    struct Row { const char* text; juce::Typeface* face; };
    // Only exactly "Hz" and "BPM" get Jost: a trailing space, lower case or empty text all fall to
    // Montserrat Medium.
    const Row rows[] = { { "Hz", jost }, { "BPM", jost }, { "Hz ", medium }, { "bpm", medium }, { "ONE", medium }, { "", medium } };

    for (const auto& r : rows)
    {
        const auto font = OrvanelButtonLAF::textFontFor (r.text, 18.0f);
        EXPECT_EQ (font.getTypefacePtr().get(), r.face) << "'" << r.text << "'";
        EXPECT_FLOAT_EQ (font.getHeight(), 18.0f);
    }
}

// Fill and text colours depend on the toggle state and on whether the button is highlighted or
// down; when lit, the fill turns white, and a toggled-on button takes the on fill colour as its
// text colour.
TEST (OrvanelButtonLAF, PlainButtonColoursByToggleAndActivity)
{
    juce::TextButton button ("b");
    struct Row { bool on; bool highlighted; juce::uint32 fill; juce::uint32 text; };
    const Row rows[] = {
        { true, false, 0xFF64C6B1, 0xFFFFFFFF },
        { true, true, 0xFFFFFFFF, 0xFF64C6B1 },
        { false, false, 0xFF414042, 0xFF717376 },
        { false, true, 0xFFFFFFFF, 0xFF1C1C1C },
    };

    for (const auto& r : rows)
    {
        button.setToggleState (r.on, juce::dontSendNotification);
        EXPECT_EQ (OrvanelButtonLAF::plainFillColour (button, r.highlighted, false).getARGB(), r.fill);
        EXPECT_EQ (OrvanelButtonLAF::plainTextColour (button, r.highlighted, false).getARGB(), r.text);
        // Passing down instead of highlighted must give the same fill.
        EXPECT_EQ (OrvanelButtonLAF::plainFillColour (button, false, r.highlighted).getARGB(), r.fill) << "down counts too";
    }
}

TEST (OrvanelButtonLAF, AnimatedButtonsPaintTheirCurrentColoursInsetByOnePixel)
{
    OrvanelButtonLAF lf;
    AnimatedOrvanelTextButton button ("powerOne");
    button.setSize (40, 30);
    // Of the four colours, the fourth is the one expected at the centre below.
    button.setColours (juce::Colours::white, juce::Colour (0xFF112233), juce::Colours::black, juce::Colour (0xFF445566));

    juce::Image image (juce::Image::ARGB, 40, 30, true);
    {
        juce::Graphics g (image);
        // Highlighted and down are both true and the suggested colour is red, yet neither shows
        // up: the animated button's own current fill is expected instead.
        lf.drawButtonBackground (g, button, juce::Colours::red, true, true);
    }

    EXPECT_EQ (image.getPixelAt (20, 15).getARGB(), 0xFF445566u) << "the animated fill, not the highlight white";
    EXPECT_EQ (image.getPixelAt (20, 0).getAlpha(), 0) << "1 px inset";
    // A 40 x 30 button inset by 1 px on every side fills columns 1 to 38 and rows 1 to 28, which
    // gives 38 x 28.
    EXPECT_EQ (paintedBounds (image, 0), juce::Rectangle<int> (1, 1, 38, 28));
}

//==============================================================================
namespace
{
// Fills every pixel with c, so the picture's painted bounds equal its full size.
juce::Image solidPicture (int w, int h, juce::Colour c)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    image.clear (image.getBounds(), c);
    return image;
}

// Draws a vertical slider with range 0 to 1 into a w x h image, with the slider box covering the
// whole image unless x, y, bw and bh are given. The position, minimum and maximum are all passed
// as 0, so the expected positions below show the look-and-feel placing the thumb from the slider's
// own value.
juce::Image drawLinear (juce::LookAndFeel_V4& lf, double value, int w, int h, int x = 0, int y = 0, int bw = -1, int bh = -1)
{
    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setRange (0.0, 1.0);
    slider.setValue (value, juce::dontSendNotification);
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    lf.drawLinearSlider (g, x, y, bw < 0 ? w : bw, bh < 0 ? h : bh, 0.0f, 0.0f, 0.0f, juce::Slider::LinearVertical, slider);
    return image;
}
} // namespace

TEST (OrvanelThumbLAF, ThumbRunsFromFlushBottomToFlushTop)
{
    // The thumb is a 10 x 10 white picture, and the source rectangle is the whole picture.
    OrvanelThumbLAF lf (solidPicture (10, 10, juce::Colours::white), { 0, 0, 10, 10 });

    struct Row { double value; juce::Rectangle<int> bounds; };
    // Box 20 x 100 with a thumb 10 high gives 90 px of travel: value 0 puts the top at 90, flush
    // with the bottom, 1 puts it at 0, and 0.5 at 45. The left edge is (20 - 10) / 2 = 5.
    const Row rows[] = { { 0.0, { 5, 90, 10, 10 } }, { 1.0, { 5, 0, 10, 10 } }, { 0.5, { 5, 45, 10, 10 } } };

    for (const auto& r : rows)
        EXPECT_EQ (paintedBounds (drawLinear (lf, r.value, 20, 100)), r.bounds) << r.value;

    // The left edge is 4 + 11 / 2 in integer division, so 9; at value 0 the top is 10 + 100 - 10 =
    // 100.
    EXPECT_EQ (paintedBounds (drawLinear (lf, 0.0, 30, 120, 4, 10, 21, 100)), juce::Rectangle<int> (9, 100, 10, 10))
        << "offset box, odd width: left = 4 + (21 - 10) / 2";

    // With an invalid picture, nothing at all is expected to be painted.
    OrvanelThumbLAF none ({}, { 0, 0, 10, 10 });
    EXPECT_TRUE (paintedBounds (drawLinear (none, 0.5, 20, 100)).isEmpty());
}

TEST (OrvanelHorizontalDotLAF, DotCentreRunsHalfADotInsideTheEdges)
{
    // A 20 px dot in a 200 x 40 box: its centre runs from 10 to 190, so the left edge goes from 0
    // to 180 and is 90 at 0.5; the top is (40 - 20) / 2 = 10.
    OrvanelHorizontalDotLAF withPicture (solidPicture (20, 20, juce::Colours::white));
    EXPECT_EQ (paintedBounds (drawLinear (withPicture, 0.0, 200, 40)), juce::Rectangle<int> (0, 10, 20, 20));
    EXPECT_EQ (paintedBounds (drawLinear (withPicture, 1.0, 200, 40)), juce::Rectangle<int> (180, 10, 20, 20));
    EXPECT_EQ (paintedBounds (drawLinear (withPicture, 0.5, 200, 40)), juce::Rectangle<int> (90, 10, 20, 20));

    // Without a picture a dot is still drawn; in a 200 x 60 box it is expected to be about 48
    // wide, centred at 24 to 176 (half a dot in from each edge) and at 30 vertically.
    OrvanelHorizontalDotLAF none ({});
    const auto atMin = paintedBounds (drawLinear (none, 0.0, 200, 60));
    const auto atMax = paintedBounds (drawLinear (none, 1.0, 200, 60));
    EXPECT_NEAR (atMin.getCentreX(), 24, 1);
    EXPECT_NEAR (atMax.getCentreX(), 176, 1);
    EXPECT_NEAR (atMin.getWidth(), 48, 1);
    EXPECT_NEAR (atMin.getCentreY(), 30, 1);
}

//==============================================================================
namespace
{
/** 40 x 40 grey disc-less picture with a red marker block at the top centre. */
juce::Image markerPicture()
{
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    image.clear ({ 16, 0, 8, 8 }, juce::Colours::red);
    return image;
}

// Averages the pixel centres of strongly red, mostly opaque pixels; returns (-1, -1) when there
// are none.
juce::Point<float> markerCentre (const juce::Image& image)
{
    double sx = 0, sy = 0, n = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            if (p.getAlpha() > 0x80 && p.getRed() > 0x80)
            {
                sx += x + 0.5; sy += y + 0.5; n += 1;
            }
        }

    return n > 0 ? juce::Point<float> ((float) (sx / n), (float) (sy / n)) : juce::Point<float> (-1.0f, -1.0f);
}

// The start angle is 0 and the end angle pi, so proportion 0.5 is a quarter turn clockwise.
juce::Image drawRotary (juce::LookAndFeel_V4& lf, float proportion, int w, int h)
{
    juce::Slider slider;
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    lf.drawRotarySlider (g, 0, 0, w, h, proportion, 0.0f, juce::MathConstants<float>::pi, slider);
    return image;
}

// Hands a chosen picture to OrvanelSmallWhiteKnobLAF in place of its built-in one.
struct TestWhiteKnobLAF : OrvanelSmallWhiteKnobLAF
{
    explicit TestWhiteKnobLAF (juce::Image picture) : OrvanelSmallWhiteKnobLAF (std::move (picture)) {}
};
} // namespace

TEST (OrvanelKnobLAF, PictureTurnsAboutItsCentreAndScalesToFit)
{
    OrvanelKnobLAF lf (markerPicture());

    // Box 120 x 80: scale 2, picture centred at (60, 40); marker centre 16 px above it unturned.
    struct Row { float proportion; juce::Point<float> marker; };
    // Scale is min(120 / 40, 80 / 40) = 2 and the picture centre is at (60, 40), so the marker is
    // 32 px from the centre. At 0 it is at (60, 8), at a quarter turn (92, 40), and at a half turn
    // (60, 72).
    const Row rows[] = { { 0.0f, { 60.0f, 8.0f } }, { 0.5f, { 92.0f, 40.0f } }, { 1.0f, { 60.0f, 72.0f } } };

    for (const auto& r : rows)
    {
        const auto c = markerCentre (drawRotary (lf, r.proportion, 120, 80));
        EXPECT_NEAR (c.x, r.marker.x, 1.0f) << r.proportion;
        EXPECT_NEAR (c.y, r.marker.y, 1.0f) << r.proportion;
    }

    OrvanelKnobLAF none ({});
    EXPECT_TRUE (paintedBounds (drawRotary (none, 0.3f, 60, 60), 0).isEmpty()) << "no picture draws nothing";
}

TEST (OrvanelSmallWhiteKnobLAF, LoadsItsEmbeddedPictureAndFallsBackToJuceKnob)
{
    OrvanelSmallWhiteKnobLAF embedded;
    EXPECT_TRUE (embedded.getPicture().isValid());
    EXPECT_FALSE (paintedBounds (drawRotary (embedded, 0.5f, 40, 40)).isEmpty());

    TestWhiteKnobLAF marker (markerPicture());
    // In 80 x 80 the scale is 2 and the centre is (40, 40); a quarter turn moves the marker 32 px
    // right, to (72, 40).
    const auto c = markerCentre (drawRotary (marker, 0.5f, 80, 80));
    EXPECT_NEAR (c.x, 72.0f, 1.0f);
    EXPECT_NEAR (c.y, 40.0f, 1.0f);

    TestWhiteKnobLAF none ({});
    // An invalid picture is expected to fall back to JUCE's default knob, so something is painted.
    EXPECT_FALSE (paintedBounds (drawRotary (none, 0.5f, 40, 40)).isEmpty()) << "JUCE's own knob";
}

//==============================================================================
namespace
{
// A text button that reports a fixed hover amount through AnimatedHoverButton, so the test can set
// the fade directly.
struct FadingButton : juce::TextButton, AnimatedHoverButton
{
    float getAnimatedHover() const noexcept override { return hover; }
    float hover = 0.0f;
};
} // namespace

TEST (TovrinHitboxLNF, DrawsOnlyAHoverShade)
{
    TovrinHitboxLNF lf;
    juce::TextButton plain ("hit");
    plain.setSize (40, 30);

    auto draw = [&] (juce::Button& b, bool highlighted, bool down)
    {
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (image);
        // The red colour is passed in but is expected to be ignored; only the hover shade may
        // appear.
        lf.drawButtonBackground (g, b, juce::Colours::red, highlighted, down);
        if (auto* tb = dynamic_cast<juce::TextButton*> (&b))
            lf.drawButtonText (g, *tb, highlighted, down);
        return image;
    };

    // When not highlighted, a plain button draws nothing: no background and no text.
    EXPECT_TRUE (paintedBounds (draw (plain, false, false), 0).isEmpty());
    const auto lit = draw (plain, true, false);
    const auto shade = lit.getPixelAt (20, 15);
    // Full hover is expected to be the background colour at 0.8 alpha.
    EXPECT_EQ (shade.getAlpha(), Palette::background.withAlpha (0.8f).getAlpha());
    EXPECT_NEAR (shade.getRed(), 0x1C, 1);
    // The corner pixel stays transparent because the shade has rounded corners.
    EXPECT_EQ (lit.getPixelAt (0, 0).getAlpha(), 0) << "rounded corners";

    FadingButton fading;
    fading.setSize (40, 30);
    fading.hover = 0.0005f;
    // With hover at 0.0005, nothing is expected to be drawn even though highlighted and down are
    // true; the button's own hover amount counts, not the flags.
    EXPECT_TRUE (paintedBounds (draw (fading, true, true), 0).isEmpty()) << "its own hover amount decides";
    fading.hover = 0.5f;
    // Half hover halves the shade, from 0.8 down to 0.4 alpha, even with both flags false.
    EXPECT_EQ (draw (fading, false, false).getPixelAt (20, 15).getAlpha(), Palette::background.withAlpha (0.4f).getAlpha());
}

TEST (TransparentCalloutLaf, HasNoBorderAndDrawsNoBackground)
{
    TransparentCalloutLaf_Global lf;
    juce::Component parent;
    parent.setSize (200, 200);
    juce::Label content ({}, "x");
    content.setSize (50, 20);
    juce::CallOutBox box (content, { 0, 0, 10, 10 }, &parent);   // inside a parent: no window needed

    // A zero border means the box adds no space around its content.
    EXPECT_EQ (lf.getCallOutBoxBorderSize (box), 0);

    juce::Image image (juce::Image::ARGB, 60, 40, true);
    juce::Graphics g (image);
    juce::Path outline;
    outline.addRectangle (0.0f, 0.0f, 60.0f, 40.0f);
    juce::Image cache;
    lf.drawCallOutBoxBackground (box, g, outline, cache);
    // Filling the image-sized outline must leave every pixel fully transparent.
    EXPECT_TRUE (paintedBounds (image, 0).isEmpty());
}
