/*
 * Exercises EphemeralOverlay's timed fades, flashes and corner painting, then the painting of
 * SoftenBackgroundLayer and InfoPanel. No real timer is used: runToEnd calls timerCallback
 * directly until isTimerRunning turns false, so each test counts ticks rather than waiting on the
 * clock. The fixture puts the overlay over a sibling that fills a visible parent, which lets hit
 * tests show whether clicks pass through. Painting tests call paint directly into a cleared ARGB
 * image through paintOpaque and then read single pixels, so no window or peer is needed.
 */
#include "ui/EphemeralOverlay.h"
#include "ui/InfoPanel.h"
#include "ui/SoftenBackgroundLayer.h"

#include <gtest/gtest.h>

namespace
{
/** Ticks until the overlay's timer stops (or a limit), recording the alpha after each tick. */
std::vector<float> runToEnd (EphemeralOverlay& overlay, int limit = 1000)
{
    // One entry per tick, so the size of the result is the number of ticks the fade took.
    std::vector<float> alphas;

    // The limit stops the loop if a fade never ends, so a broken timer fails an assertion instead
    // of hanging the test.
    while (overlay.isTimerRunning() && (int) alphas.size() < limit)
    {
        overlay.timerCallback();
        alphas.push_back (overlay.getAlpha());
    }

    return alphas;
}

// Counts rises to the peak, with hysteresis: a pulse counts when alpha first comes within 0.003 of
// the peak, and the next one can count only after alpha has fallen back to 0.003 or below. For
// example, 0, 0.2, 0.4, 0.1, 0, 0.4 with peak 0.4 gives 2.
int countPulses (const std::vector<float>& alphas, float peak)
{
    int pulses = 0;
    bool high = false;

    for (auto a : alphas)
    {
        // The 0.003 margin is just under 1/255, so a peak that misses the target by less than one
        // 8-bit step still counts.
        if (! high && a >= peak - 0.003f)
        {
            ++pulses;
            high = true;
        }
        else if (high && a <= 0.003f)
        {
            high = false;
        }
    }

    return pulses;
}

class OverlayTest : public ::testing::Test
{
protected:
    // The parent must be sized and visible for getComponentAt to find children. The overlay is
    // added with addChildComponent, so it starts hidden, and its bounds (20, 20, 100, 40) lie
    // wholly on top of below.
    void SetUp() override
    {
        parent.setSize (200, 100);
        parent.setVisible (true);
        parent.addAndMakeVisible (below);
        below.setBounds (0, 0, 200, 100);
        parent.addChildComponent (overlay);
        overlay.setBounds (20, 20, 100, 40);
    }

    juce::Component parent, below;
    EphemeralOverlay overlay;
};
} // namespace

TEST_F (OverlayTest, StartsHiddenTransparentAndClickThrough)
{
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    bool self = true, children = true;
    overlay.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    overlay.fadeIn (1.0f);
    runToEnd (overlay);
    ASSERT_TRUE (overlay.isVisible());
    // (50, 40) falls inside the overlay's bounds of x 20 to 120 and y 20 to 60, so getting below
    // back means the overlay does not take the hit.
    EXPECT_EQ (parent.getComponentAt (50, 40), &below) << "clicks pass through the visible overlay";
}

TEST_F (OverlayTest, FadeOf250MsTakesFifteenTicksWhateverTheRealTime)
{
    overlay.fadeIn (1.0f);
    EXPECT_TRUE (overlay.isVisible());
    // Tick counts in these tests match ceil(ms × 60 / 1000): 250 ms gives exactly 15 ticks,
    // whatever the 16 ms interval measures in real time.
    EXPECT_EQ (overlay.getTimerInterval(), 16);

    const auto alphas = runToEnd (overlay);
    ASSERT_EQ (alphas.size(), 15u);
    EXPECT_LT (alphas[13], 1.0f);
    EXPECT_EQ (alphas[14], 1.0f);
    // Index 6 is the seventh tick, so a linear fade over 15 ticks stands at 7/15 there.
    EXPECT_NEAR (alphas[6], 7.0f / 15.0f, 1.0f / 255.0f) << "linear in ticks";
    EXPECT_TRUE (overlay.isVisible()) << "a fade-in holds at its target";

    overlay.fadeOut();
    const auto out = runToEnd (overlay);
    EXPECT_EQ (out.size(), 15u);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (OverlayTest, FadeInTargetIsClamped)
{
    // Each pair is a requested target and the value it should clamp to in the range 0 to 1.
    const std::pair<float, float> cases[] = { { 1.7f, 1.0f }, { -1.0f, 0.0f }, { 0.4f, 0.4f } };

    for (auto [requested, reached] : cases)
    {
        overlay.fadeIn (requested);
        runToEnd (overlay);
        EXPECT_FLOAT_EQ (overlay.getTargetAlpha(), reached);
        // Half an 8-bit step of tolerance, since alpha may be stored with 8-bit precision.
        EXPECT_NEAR (overlay.getAlpha(), reached, 0.5f / 255.0f) << "requested " << requested;
    }
}

TEST_F (OverlayTest, RepeatedFadeInToTheSameTargetIsIgnoredAndADifferentOneRestarts)
{
    overlay.fadeIn (0.6f);

    for (int i = 0; i < 5; ++i)
        overlay.timerCallback();

    overlay.fadeIn (0.6f);
    // Five of the fifteen ticks had already run, so 10 are left if the second fadeIn neither
    // restarts nor extends the fade.
    EXPECT_EQ (runToEnd (overlay).size(), 10u) << "the running fade went on unchanged";

    overlay.fadeIn (0.6f);
    EXPECT_FALSE (overlay.isTimerRunning()) << "a finished fade-in to the same target stays finished";

    const auto from = overlay.getAlpha();
    overlay.fadeIn (0.2f);
    overlay.timerCallback();
    // A restarted fade spreads the distance from the current alpha over 15 fresh ticks, so its
    // first tick moves one fifteenth of the way to 0.2.
    EXPECT_NEAR (overlay.getAlpha(), from + (0.2f - from) / 15.0f, 1.0f / 255.0f) << "restarts from the current alpha";
}

TEST_F (OverlayTest, FadeOutWhenHiddenOrInvisiblyFaintIsImmediate)
{
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_FALSE (overlay.isVisible());

    overlay.setVisible (true);
    overlay.setAlpha (0.0f);
    overlay.fadeOut();
    EXPECT_FALSE (overlay.isTimerRunning());
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getAlpha(), 0.0f);

    // One tick puts alpha above zero, which is enough for fadeOut to run on the timer instead of
    // hiding at once.
    overlay.fadeIn (1.0f);
    overlay.timerCallback();
    overlay.fadeOut();
    EXPECT_TRUE (overlay.isTimerRunning()) << "a visible overlay fades out on its timer";
    EXPECT_EQ (overlay.getFadeMode(), EphemeralOverlay::fadeOutMode);
}

TEST_F (OverlayTest, FlashShowsCompletePulsesAndEndsHidden)
{
    // count is what flash is asked for, and pulses is how many it should show. The first row shows
    // that a count of 0 still gives one pulse.
    struct Row { int count; int pulses; int fadeInMs; int fadeOutMs; size_t ticksPerPulse; };

    // 60 ms in 4 ticks (3/60 s < 0.06 s), 260 ms out in 16 ticks, 50 ms in 3 ticks, 300 ms out in 18 ticks.
    const Row rows[] = { { 0, 1, 60, 260, 20 }, { 1, 1, 60, 260, 20 }, { 2, 2, 60, 260, 20 }, { 1, 1, 50, 300, 21 } };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.count);
        overlay.flash (0.4f, row.fadeInMs, row.fadeOutMs, row.count);
        EXPECT_TRUE (overlay.isVisible());
        EXPECT_EQ (overlay.getAlpha(), 0.0f);

        const auto alphas = runToEnd (overlay);
        EXPECT_EQ (countPulses (alphas, 0.4f), row.pulses);
        // Every pulse takes fade-in plus fade-out ticks, for example 4 + 16 = 20 for 60 ms in and
        // 260 ms out.
        EXPECT_EQ (alphas.size(), row.ticksPerPulse * (size_t) row.pulses);
        EXPECT_FALSE (overlay.isVisible());
        EXPECT_EQ (overlay.getAlpha(), 0.0f);
    }
}

TEST_F (OverlayTest, FlashRestartsFromZeroEvenWhenHeldVisible)
{
    overlay.fadeIn (0.8f);
    runToEnd (overlay);
    // A flash right after a held fade-in to 0.8 must start at alpha 0 in flash mode, not from the
    // held value.
    overlay.flash (0.4f, 60, 260, 1);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_EQ (overlay.getFadeMode(), EphemeralOverlay::flashMode);
}

//==============================================================================
namespace
{
// The image is cleared to transparent, so any pixel that paint leaves alone reads back with alpha
// 0.
juce::Image paintOpaque (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paint (g);
    return image;
}
} // namespace

TEST_F (OverlayTest, CornerStylesPaintTheRightShape)
{
    overlay.setFillColour (juce::Colours::red);
    const auto red = juce::Colours::red.getARGB();

    // corners holds a radius followed by the top-left, top-right, bottom-left and bottom-right
    // rounding flags, in the order setCornerStyle takes them. The two filled columns say whether
    // the top corner pixels should come out solid red.
    struct Row { const char* name; CornerStyle corners; bool raised; bool topLeftFilled; bool topRightFilled; };
    const Row rows[] = {
        { "rounded", { 12.0f, true, true, true, true }, false, false, false },
        { "left side only", { 12.0f, true, false, true, false }, false, false, true },
        { "radius 0", { 0.0f, true, true, true, true }, false, true, true },
        { "no corner flags, raised", { 12.0f, false, false, false, false }, true, true, true },
        { "radius 0, raised", { 0.0f, true, true, true, true }, true, true, true },
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EphemeralOverlay o;
        o.setBounds (0, 0, 60, 30);
        o.setFillColour (juce::Colours::red);
        o.setCornerStyle (row.corners.radius, row.corners.topLeft, row.corners.topRight, row.corners.bottomLeft,
                          row.corners.bottomRight);
        if (row.raised)
            o.setRaisedPanelStyle();

        const auto image = paintOpaque (o);
        // Path edges may leave a corner pixel a hair short of opaque.
        auto filled = [&] (int x, int y) { const auto p = image.getPixelAt (x, y);
                                           // Alpha must be above 0xF0, and the colour forced to
                                           // full alpha must equal pure red, so antialiased edge
                                           // pixels still count as filled.
                                           return p.getAlpha() > 0xF0 && p.withAlpha ((juce::uint8) 0xFF).getARGB() == red; };
        EXPECT_EQ (filled (0, 0), row.topLeftFilled);
        EXPECT_EQ (filled (59, 0), row.topRightFilled);
        // (30, 15) is the centre of the 60 by 30 overlay, which every style fills.
        EXPECT_TRUE (filled (30, 15));
    }

    EphemeralOverlay raised;
    raised.setBounds (0, 0, 60, 40);
    raised.setRaisedPanelStyle();
    const auto image = paintOpaque (raised);
    // With no fill colour set and a raised style, the corner at (0, 0) stays transparent, while
    // the centre is mostly opaque and not red.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0) << "a raised overlay paints a rounded panel";
    EXPECT_NE (image.getPixelAt (30, 20).getARGB(), red);
    EXPECT_GT (image.getPixelAt (30, 20).getAlpha(), 0xC0);
}

TEST_F (OverlayTest, SetCornerRadiusSetsAllFlagsByItsSign)
{
    // A radius of 0 clears every rounding flag and a positive one sets all four.
    overlay.setCornerRadius (0.0f);
    EXPECT_FALSE (overlay.getCornerStyle().anyRounded());
    overlay.setCornerRadius (6.0f);
    EXPECT_TRUE (overlay.getCornerStyle().allRounded());
}

//==============================================================================
TEST (SoftenBackgroundLayer, PaintsTheBaseStretchedOrAPlainDarkFill)
{
    // With no images set, the layer paints a flat 0xFF1C1C1C, reports itself opaque and lets
    // clicks through.
    SoftenBackgroundLayer layer;
    layer.setBounds (0, 0, 40, 20);
    EXPECT_TRUE (layer.isOpaque());

    bool self = true, children = true;
    layer.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self || children);

    EXPECT_EQ (paintOpaque (layer).getPixelAt (39, 19).getARGB(), 0xFF1C1C1Cu);

    // A 4 by 2 base, blue on its left half and green on its right, stretched over 40 by 20: x = 2
    // maps to base x 0.2 (blue) and x = 37 maps to 3.7 (green).
    juce::Image base (juce::Image::ARGB, 4, 2, true);
    base.clear ({ 0, 0, 2, 2 }, juce::Colours::blue);
    base.clear ({ 2, 0, 2, 2 }, juce::Colours::green);
    layer.setImages (base, base);
    // resetFade leaves the overlay opacity at 0, so only the base shows in the pixels read below.
    layer.resetFade();

    const auto image = paintOpaque (layer);
    EXPECT_EQ (image.getPixelAt (2, 10).getARGB(), juce::Colours::blue.getARGB());
    EXPECT_EQ (image.getPixelAt (37, 10).getARGB(), juce::Colours::green.getARGB());
    EXPECT_EQ (layer.getOverlayOpacity(), 0.0f);
}

namespace
{
/** A base at twice the layer's size with detail down to single pixels and partial alpha, so
    that any difference in resampling shows. */
juce::Image detailedBase (int width, int height)
{
    // The fixed seed makes the pixels the same on every run. Alpha is set from x and y, so
    // neighbouring pixels differ in both colour and alpha.
    juce::Image base (juce::Image::ARGB, width, height, true);
    juce::Random random (7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            base.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (x * 5 + y)));
    return base;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    // Images of different bounds never match, so no pixel is read out of range.
    if (a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

// The rendering made ahead of time must give exactly the pixels of the base resampled over
// the whole layer at paint time, and is only for a scale of 1. (Resampled for a part alone,
// the first pixel of each line may come out a step or two off; the copy has none of that.)
TEST (SoftenBackgroundLayer, CopiesTheBaseRenderedAheadOnlyAtUnitScaleWithTheSamePixels)
{
    const juce::Rectangle<int> size (0, 0, 40, 24);
    const auto base = detailedBase (80, 48);
    // The base is 80 by 48, twice the 40 by 24 layer, so painting must really resample it.
    const auto rendered = SoftenBackgroundLayer::renderBase (base, size);

    // resampling has no rendering and copying has the correct one. marked gets an all-red image,
    // so red in its output shows that the rendering was copied and not resampled.
    SoftenBackgroundLayer resampling, copying, marked;
    for (auto* layer : { &resampling, &copying, &marked })
        layer->setBounds (size);
    resampling.setImages (base, base);
    copying.setImages (base, base, rendered);
    juce::Image red (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    red.clear (red.getBounds(), juce::Colours::red);
    marked.setImages (base, base, red);

    struct Case { juce::Rectangle<int> area; float scale; };
    // The cases are the whole layer and a part of it at scale 1, then the whole layer at scales 2
    // and 1.5.
    for (const auto& c : { Case { size, 1.0f }, Case { { 7, 5, 20, 13 }, 1.0f }, Case { size, 2.0f }, Case { size, 1.5f } })
    {
        const auto unitScale = juce::approximatelyEqual (c.scale, 1.0f);
        // At scale 1 the expected pixels for a part are cut from a snapshot of the whole layer,
        // because that is what the copied rendering holds.
        const auto expected = unitScale ? resampling.createComponentSnapshot (size).getClippedImage (c.area)
                                        : resampling.createComponentSnapshot (c.area, true, c.scale);
        EXPECT_TRUE (samePixels (copying.createComponentSnapshot (c.area, true, c.scale), expected))
            << c.area.toString() << " at " << c.scale;

        const auto markedCentre = marked.createComponentSnapshot (c.area, true, c.scale).getPixelAt (4, 4);
        // Red must appear exactly in the unit-scale cases, whether the area is the whole layer or
        // a part of it.
        EXPECT_EQ (markedCentre == juce::Colours::red, unitScale)
            << "the rendering is copied at scale 1 only, " << c.area.toString() << " at " << c.scale;
    }

    // A 20 by 12 rendering does not match the 40 by 24 bounds, so the layer must resample instead,
    // and red must not appear.
    juce::Image wrongSize (juce::Image::ARGB, 20, 12, true);
    wrongSize.clear (wrongSize.getBounds(), juce::Colours::red);
    marked.setImages (base, base, wrongSize);
    EXPECT_NE (marked.createComponentSnapshot (size).getPixelAt (4, 4), juce::Colours::red) << "a rendering of another size is not used";
}

TEST (InfoPanel, PaintsARaisedPanelWithTwelvePixelCorners)
{
    InfoPanel panel;
    panel.setBounds (0, 0, 100, 60);
    const auto image = paintOpaque (panel);

    // The outer corner pixel lies outside the rounded panel and stays transparent.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (4, 4).getAlpha(), 0) << "12 px corners leave (4, 4) inside; 18 px would not";
    EXPECT_GT (image.getPixelAt (50, 30).getAlpha(), 0xC0);
}
