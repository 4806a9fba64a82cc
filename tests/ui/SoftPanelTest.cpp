/*
 * Checks the toolkit's panel drawing from its tables up to whole panels: the colours and shadow
 * settings of the panel styles, the exactness of the stack blur, the keys and sharing of the
 * process-wide shadow cache, drop shadows, and raised panels. The blur tests compare the library
 * against a plain triangular-kernel reference built in this file, using the same multiplier and
 * shift tables so results must match to the byte. The cache is shared by every test in the
 * process, so the cache tests measure size changes relative to a count taken first and draw with
 * colours no other test uses.
 */
#include "ui/SoftPanel.h"
#include "ui/StackBlur.h"

#include <gtest/gtest.h>

namespace
{
// Writes the value into every byte of every pixel, alpha included, whatever the format; the image
// is created uncleared, so this loop is what defines its contents.
juce::Image filledImage (juce::Image::PixelFormat format, int w, int h, juce::uint8 value)
{
    juce::Image image (format, w, h, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < data.pixelStride; ++c)
                data.getPixelPointer (x, y)[c] = value;

    return image;
}

// Compares every byte of every pixel, not just the first channel, and stops at the first mismatch.
bool allBytesEqual (const juce::Image& image, juce::uint8 value)
{
    juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);

    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            for (int c = 0; c < data.pixelStride; ++c)
                if (data.getPixelPointer (x, y)[c] != value)
                    return false;

    return true;
}

// Reads only the first byte of the pixel, which for a SingleChannel image is its whole value.
int byteAt (const juce::Image& image, int x, int y)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    return data.getPixelPointer (x, y)[0];
}

/** Straightforward reference: the triangular kernel over edge-extended lines, then the same
    multiply and shift, horizontally then vertically. */
std::vector<int> referenceBlur (std::vector<int> px, int w, int h, int r)
{
    // Reuses the library's normalising tables, so any difference from the library can only come
    // from the summing order or edge handling, not from rounding rules.
    const auto mul = (juce::uint64) stackblur::multiplier (r);
    const auto shr = stackblur::shift (r);

    // Runs one direction: n samples along each of lines lines, with index mapping (line, position)
    // to the flat offset. Positions are clamped to 0..n-1, which repeats the edge pixel. The
    // result replaces px, so the second pass blurs the output of the first.
    auto pass = [&] (int n, int lines, auto index)
    {
        std::vector<int> out (px.size());

        for (int line = 0; line < lines; ++line)
            for (int i = 0; i < n; ++i)
            {
                juce::uint64 sum = 0;

                for (int k = -r; k <= r; ++k)
                    sum += (juce::uint64) (r + 1 - std::abs (k)) * (juce::uint64) px[(size_t) index (line, juce::jlimit (0, n - 1, i + k))];

                // The weights sum to (r + 1)^2, e.g. 1, 2, 1 for r = 1 sums to 4; a 64-bit sum
                // keeps 255 × (r + 1)^2 × multiplier from wrapping at large radii.
                out[(size_t) index (line, i)] = (int) ((sum * mul) >> shr);
            }

        px = out;
    };

    // Horizontal first, then vertical, in the same order as the multiply and shift are applied per
    // pass.
    pass (w, h, [w] (int row, int x) { return row * w + x; });
    pass (h, w, [w] (int col, int y) { return y * w + col; });
    return px;
}
} // namespace

//==============================================================================
TEST (PanelStyle, DeclaredDefaultsAndFactoriesGiveTheTabledColours)
{
    // Seven expected colours in the order of got below, two blur radii (far, near), then far
    // spread, far offsetY, near spread, near offsetY.
    struct Row { const char* name; PanelStyle style; std::array<juce::uint32, 7> argb; std::array<int, 2> blur;
                 std::array<float, 4> spreadOffset; };

    const auto fromBase = PanelStyle::fromBaseColour (juce::Colour (0x804C4C4C)); // base alpha plays no part

    // A default-constructed style has every colour fully transparent, yet still carries its own
    // blur radii and offsets.
    const Row rows[] = {
        { "declared", PanelStyle{}, { 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000, 0x00000000 },
          { 52, 28 }, { 8, 16, 2, 3 } },
        { "default", PanelStyle::defaultStyle(), { 0x7A000000, 0x3B000000, 0xDE0F0F12, 0xD1030305, 0x33FFFFFF, 0x1AFFFFFF, 0x3D000000 },
          { 52, 32 }, { 8, 16, 4, 5 } },
        // 4C brightened by 0.24: 255 - 179 / 1.24 = 110.6 -> 6E; by 0.16: 255 - 179 / 1.16 = 100.7 -> 64;
        // darkened by 0.24: 76 / 1.24 = 61.3 -> 3D.
        { "fromBase", fromBase, { 0x4C000000, 0x246E6E6E, 0xE6646464, 0xD63D3D3D, 0x2EFFFFFF, 0x08FFFFFF, 0x2E000000 },
          { 36, 24 }, { 5, 10, 2, 2 } },
    };

    for (const auto& row : rows)
    {
        // Tags every failure below with the row's name, since the loop checks three styles with
        // the same assertions.
        SCOPED_TRACE (row.name);
        const auto& s = row.style;
        const juce::uint32 got[] = { s.farShadow.colour.getARGB(), s.nearShadow.colour.getARGB(), s.fillTop.getARGB(),
                                     s.fillBottom.getARGB(), s.outlineColour.getARGB(), s.topHighlight.getARGB(),
                                     s.bottomShade.getARGB() };

        for (size_t i = 0; i < row.argb.size(); ++i)
            EXPECT_EQ (got[i], row.argb[i]) << "colour #" << i << " is " << juce::String::toHexString ((int) got[i]);

        EXPECT_EQ (s.farShadow.blurRadius, row.blur[0]);
        EXPECT_EQ (s.nearShadow.blurRadius, row.blur[1]);
        EXPECT_FLOAT_EQ (s.farShadow.spread, row.spreadOffset[0]);
        EXPECT_FLOAT_EQ (s.farShadow.offsetY, row.spreadOffset[1]);
        EXPECT_FLOAT_EQ (s.nearShadow.spread, row.spreadOffset[2]);
        EXPECT_FLOAT_EQ (s.nearShadow.offsetY, row.spreadOffset[3]);
        // Corner radius and outline thickness are the same in all three rows.
        EXPECT_FLOAT_EQ (s.cornerRadius, 18.0f);
        EXPECT_FLOAT_EQ (s.outlineThickness, 1.0f);
    }
}

//==============================================================================
TEST (StackBlur, TablesNormaliseTheKernelExactlyForUniformInput)
{
    // Worked case for radius 7: the kernel weights sum to 8 × 8 = 64, and 64 × 512 = 32768 = 2^15,
    // so shifting by 15 gives back the input exactly.
    EXPECT_EQ (stackblur::multiplier (0), 512);
    EXPECT_EQ (stackblur::multiplier (7), 512);
    EXPECT_EQ (stackblur::shift (7), 15);
    // At radius 254, 255^2 × 259 = 16841475, slightly above 2^24, so a value is multiplied by a
    // little more than 1 before the shift and still truncates back to itself.
    EXPECT_EQ (stackblur::multiplier (254), 259);
    EXPECT_EQ (stackblur::shift (254), 24);

    // For every radius and a spread of byte values, (r + 1)^2 × multiplier >> shift must return
    // the value unchanged, which is what keeps a flat image flat.
    for (int r = 0; r <= stackblur::maxRadius; ++r)
        for (juce::uint64 v : { 1u, 77u, 128u, 255u })
            ASSERT_EQ (((v * (juce::uint64) ((r + 1) * (r + 1)) * stackblur::multiplier (r)) >> stackblur::shift (r)), v)
                << "radius " << r;
}

TEST (StackBlur, UniformImagesStayExactlyUniform)
{
    // The 5 × 3 images are smaller than most radii, so edge extension supplies nearly all the
    // samples; all three pixel formats must leave every byte unchanged.
    for (auto format : { juce::Image::ARGB, juce::Image::RGB, juce::Image::SingleChannel })
        for (int r : { 0, 2, 52, 181, 254 })
            for (int v = 0; v < 256; ++v)
            {
                auto image = filledImage (format, 5, 3, (juce::uint8) v);
                stackBlurImage (image, r);
                ASSERT_TRUE (allBytesEqual (image, (juce::uint8) v)) << "format " << (int) format << " radius " << r << " value " << v;
            }

    // Every radius, on a single channel.
    for (int r = 0; r <= stackblur::maxRadius; ++r)
        for (int v : { 0, 1, 200, 255 })
        {
            auto image = filledImage (juce::Image::SingleChannel, 3, 2, (juce::uint8) v);
            stackBlurSingleChannel (image, r);
            ASSERT_TRUE (allBytesEqual (image, (juce::uint8) v)) << "radius " << r << " value " << v;
        }
}

TEST (StackBlur, MatchesTheTriangularKernelWithEdgeExtension)
{
    // A fixed seed makes the random source image, and so any failure, reproducible.
    juce::Random random (42);

    for (int r : { 1, 3, 17, 181, 254 })
    {
        // 23 × 11 is smaller than most of the radii tried, so the clamped-edge path is exercised
        // heavily.
        const int w = 23, h = 11;
        auto image = filledImage (juce::Image::SingleChannel, w, h, 0);
        std::vector<int> source;

        {
            juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto v = random.nextInt (256);
                    *data.getPixelPointer (x, y) = (juce::uint8) v;
                    source.push_back (v);
                }
        }

        const auto expected = referenceBlur (source, w, h, r);
        stackBlurSingleChannel (image, r);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ (byteAt (image, x, y), expected[(size_t) (y * w + x)]) << "radius " << r << " at " << x << "," << y;
    }
}

TEST (StackBlur, ImpulseResponseIsSymmetricAndPeaksAtTheCentre)
{
    // The impulse sits at (20, 20) in a 41 × 41 image; with radii up to 9 the blurred spot stays
    // well inside the borders.
    const int size = 41, c = 20;

    for (int r : { 2, 5, 9 })
    {
        auto image = filledImage (juce::Image::SingleChannel, size, size, 0);
        juce::Image::BitmapData (image, juce::Image::BitmapData::writeOnly).getPixelPointer (c, c)[0] = 255;

        stackBlurImage (image, r);

        // Over the (r + 2) × (r + 2) quadrant around the centre, each value must mirror across
        // both axes and never exceed the centre value.
        for (int d = 0; d <= r + 1; ++d)
            for (int e = 0; e <= r + 1; ++e)
            {
                const auto v = byteAt (image, c + d, c + e);
                EXPECT_EQ (byteAt (image, c - d, c + e), v);
                EXPECT_EQ (byteAt (image, c + d, c - e), v);
                EXPECT_LE (v, byteAt (image, c, c));
            }

        // One pixel beyond the radius must stay zero, so the kernel's reach is exactly r.
        EXPECT_EQ (byteAt (image, c + r + 1, c), 0) << "the kernel reaches exactly r pixels";
        EXPECT_GT (byteAt (image, c, c), 0);
    }
}

TEST (StackBlur, LargeRadiiDoNotOverflow)
{
    // A bright block in a dark image: with a signed sum the products wrap from radius 181 on.
    for (int r : { 181, 200, 254 })
    {
        // A 600-pixel row of 255s must stay all 255. At radius 254 the intermediate product is 255
        // × 65025 × 259 = 4294576125, more than a 32-bit signed integer holds.
        auto image = filledImage (juce::Image::SingleChannel, 600, 1, 255);
        stackBlurSingleChannel (image, r);

        for (int x = 0; x < 600; ++x)
            ASSERT_EQ (byteAt (image, x, 0), 255) << "radius " << r;
    }
}

//==============================================================================
namespace
{
// Steps a static counter by 0x010203 in the RGB bits on each call and puts the given alpha on top;
// the first call returns RGB 0x112233.
juce::Colour uniqueColour (juce::uint8 alpha)
{
    // Each test uses colours of its own: the process-wide cache is shared by all tests.
    static juce::uint32 next = 0x00102030;
    next += 0x00010203;
    return juce::Colour ((juce::uint32) alpha << 24 | (next & 0x00FFFFFF));
}
} // namespace

TEST (ShadowCache, KeysRoundRadiusClampBlurAndSizeAndKeepColours)
{
    // The expected keys list width, height, radius in hundredths, blur, and the colour's ARGB read
    // as a signed int.
    struct Row { const char* name; ShadowKey key; ShadowKey expected; };
    const auto c = juce::Colour (0x80123456);

    // Blur values below 2 are stored as 2, while a blur of 300 is kept as given in the key; sizes
    // of 0 or less become 1.
    const Row rows[] = {
        { "blur 0 counts as 2", ShadowKey::make (10, 20, 4.0f, c, 0), { 10, 20, 400, 2, (int) 0x80123456 } },
        { "blur 1 counts as 2", ShadowKey::make (10, 20, 4.0f, c, 1), { 10, 20, 400, 2, (int) 0x80123456 } },
        { "radius rounds to hundredths", ShadowKey::make (10, 20, 4.004f, c, 9), { 10, 20, 400, 9, (int) 0x80123456 } },
        { "sizes at least 1", ShadowKey::make (0, -5, 12.0f, c, 300), { 1, 1, 1200, 300, (int) 0x80123456 } },
        { "colour as signed int", ShadowKey::make (3, 3, 0.0f, juce::Colour (0xFF000000), 2), { 3, 3, 0, 2, (int) 0xFF000000 } },
    };

    for (const auto& row : rows)
        EXPECT_TRUE (row.key == row.expected) << row.name;

    // The heights 20 and 21 decide the order even though the first key's radius is larger, so
    // height ranks before radius.
    EXPECT_TRUE (ShadowKey::make (10, 20, 4.0f, c, 2) < ShadowKey::make (10, 21, 0.0f, c, 2));
    // As signed ints -5 sorts below 5; read as unsigned, the order would be the other way round.
    EXPECT_TRUE ((ShadowKey { 1, 1, 0, 2, -5 } < ShadowKey { 1, 1, 0, 2, 5 })) << "colour compares as a signed int";
}

TEST (ShadowCache, SameKeySharesOneImageAndDistinctColoursOrAlphasDoNot)
{
    const auto c = uniqueColour (0x80);
    // The count is taken first because earlier tests may already have filled the shared cache.
    const auto before = shadowCacheSize();

    // 6.001 and 6.004 both round to 600 hundredths, and blur 0 counts as 2, so both calls hit the
    // same key and return the same image.
    const auto& a = getShadowImage (30, 20, 6.001f, c, 0);
    const auto& b = getShadowImage (30, 20, 6.004f, c, 2);
    EXPECT_EQ (&a, &b);
    EXPECT_EQ (shadowCacheSize(), before + 1);

    // Changing only the alpha, or only the RGB bits, each makes a new entry, hence two more.
    getShadowImage (30, 20, 6.0f, c.withAlpha ((juce::uint8) 0x81), 2);
    getShadowImage (30, 20, 6.0f, uniqueColour (0x80), 2);
    EXPECT_EQ (shadowCacheSize(), before + 3);

    // With blur 2 the image has a margin of 10 pixels on each side of the 30 × 20 shape.
    EXPECT_EQ (a.getWidth(), 30 + 2 * 10);
    EXPECT_EQ (a.getHeight(), 20 + 2 * 10);
}

TEST (ShadowCache, HugeBlurIsCappedButWidensTheMargin)
{
    const auto& image = getShadowImage (300, 300, 2.0f, uniqueColour (0xFF), 300);
    // Blur 300 gives a 606-pixel margin on each side, although the blur itself is capped.
    EXPECT_EQ (image.getWidth(), 300 + 2 * 606);

    // A capped blur spreads the shape by at most 254 px: far corners stay empty.
    EXPECT_EQ (image.getPixelAt (0, 0).getAlpha(), 0);
    // 256 pixels left of the shape's edge is beyond the capped spread and stays empty; 200 pixels
    // left still gets some alpha.
    EXPECT_EQ (image.getPixelAt (606 - 256, 606 + 150).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (606 - 200, 606 + 150).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (606 + 150, 606 + 150).getAlpha(), 0x80);
}

TEST (DropShadow, TransparentColourDrawsNothingAndCachesNothing)
{
    juce::Image target (juce::Image::ARGB, 80, 80, true);
    juce::Graphics g (target);
    const auto before = shadowCacheSize();

    // A colour with alpha 0 makes drawDropShadow return before touching the cache or the target.
    drawDropShadow (g, { 10.0f, 10.0f, 40.0f, 40.0f }, 8.0f, uniqueColour (0), 12, 2.0f, 3.0f);

    EXPECT_EQ (shadowCacheSize(), before);
    EXPECT_EQ (target.getPixelAt (30, 30).getARGB(), 0u);
}

TEST (DropShadow, BlurBelowTwoPlacesAndLooksExactlyLikeTwo)
{
    const auto c = uniqueColour (0xC0);
    juce::Image images[3];
    const int blurs[] = { 0, 1, 2 };

    // Draws the same shadow with blurs 0, 1 and 2 into separate cleared images; the first two must
    // match the third pixel for pixel.
    for (int i = 0; i < 3; ++i)
    {
        images[i] = juce::Image (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (images[i]);
        drawDropShadow (g, { 15.0f, 12.0f, 30.0f, 20.0f }, 5.0f, c, blurs[i], 1.5f, 4.0f);
    }

    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
        {
            ASSERT_EQ (images[0].getPixelAt (x, y).getARGB(), images[2].getPixelAt (x, y).getARGB());
            ASSERT_EQ (images[1].getPixelAt (x, y).getARGB(), images[2].getPixelAt (x, y).getARGB());
        }

    // The shape (grown by 1.5, moved down by 4) is opaque-ish black in its middle.
    const auto mid = images[2].getPixelAt (30, 26);
    EXPECT_GT (mid.getAlpha(), 0x80);
    EXPECT_EQ (mid.getRed(), 0) << "the mask fills the caller's brush (black), not the shadow colour";
}

TEST (DropShadow, AreaThatShrinksToNothingStillGivesAOnePixelShape)
{
    const auto c = uniqueColour (0xFF);
    juce::Image target (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (target);

    const auto before = shadowCacheSize();
    // The 4 × 6 area shrunk by 5 on each side would be negative in both directions, so the shadow
    // image is made for a 1 × 1 shape.
    drawDropShadow (g, { 20.0f, 20.0f, 4.0f, 6.0f }, 2.0f, c, 2, -5.0f, 0.0f);
    EXPECT_EQ (shadowCacheSize(), before + 1);

    // Asking for the 1 × 1 shape directly with the same radius, colour and blur hits the entry
    // just made, so the count stays the same.
    getShadowImage (1, 1, 2.0f, c, 2);
    EXPECT_EQ (shadowCacheSize(), before + 1) << "the drawn shadow used the 1 x 1 shape";
}

//==============================================================================
TEST (RaisedPanel, PaintsOnlyInsideItsRoundedRectangle)
{
    juce::Image target (juce::Image::ARGB, 200, 160, true);
    const juce::Rectangle<float> area (20.0f, 20.0f, 160.0f, 120.0f);
    auto style = PanelStyle::defaultStyle();

    {
        juce::Graphics g (target);
        drawRaisedPanel (g, area, style);
    }

    juce::Path inside;
    // Every pixel whose centre falls outside the rounded rectangle grown by 1 pixel must be
    // transparent, so nothing the default style draws reaches beyond the panel.
    inside.addRoundedRectangle (area.expanded (1.0f), style.cornerRadius);

    for (int y = 0; y < target.getHeight(); ++y)
        for (int x = 0; x < target.getWidth(); ++x)
            if (! inside.contains ((float) x + 0.5f, (float) y + 0.5f))
            {
                ASSERT_EQ (target.getPixelAt (x, y).getAlpha(), 0) << "painted outside at " << x << "," << y;
            }

    // (21, 21) lies inside the area's bounding box but beyond the 18-pixel corner curve.
    EXPECT_EQ (target.getPixelAt (21, 21).getAlpha(), 0) << "the corner is rounded";
    EXPECT_GT (target.getPixelAt (100, 80).getAlpha(), 0xC0);
    EXPECT_GT (target.getPixelAt (100, 20).getAlpha(), 0) << "outline on the top edge";
}

TEST (RaisedPanel, LeavesTheCallersBrushAndClipAsTheyWere)
{
    juce::Image target (juce::Image::ARGB, 120, 120, true);
    juce::Graphics g (target);
    // Sets a clip and a red brush before the call; afterwards the clip must be unchanged and red
    // fills must still land inside it and be clipped outside it.
    g.reduceClipRegion (0, 0, 100, 100);
    g.setColour (juce::Colours::red);
    const auto clipBefore = g.getClipBounds();

    drawRaisedPanel (g, { 10.0f, 10.0f, 60.0f, 40.0f }, PanelStyle::fromBaseColour (juce::Colour (0xFF4C4C4C)));

    EXPECT_EQ (g.getClipBounds(), clipBefore);
    g.fillRect (80, 80, 10, 10);
    g.fillRect (105, 105, 10, 10);
    EXPECT_EQ (target.getPixelAt (85, 85).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ (target.getPixelAt (110, 110).getARGB(), 0u);
}

TEST (RaisedPanel, DegenerateAreasPaintWithoutTrouble)
{
    juce::Image target (juce::Image::ARGB, 40, 40, true);
    juce::Graphics g (target);

    // A zero-size area and areas thinner than twice the corner radius; the test passes as long as
    // painting them does not stop it.
    for (auto area : { juce::Rectangle<float> (5.0f, 5.0f, 0.0f, 0.0f), juce::Rectangle<float> (5.0f, 5.0f, 2.0f, 30.0f),
                       juce::Rectangle<float> (5.0f, 5.0f, 30.0f, 1.0f) })
        drawRaisedPanel (g, area, PanelStyle::defaultStyle());

    SUCCEED();
}
