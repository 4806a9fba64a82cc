/*
 * Paints raised, translucent panels with blurred drop shadows, and caches the shadow pictures.
 * drawRaisedPanel clips to the rounded shape, then draws the style's two shadows through
 * drawDropShadow, a vertical fill gradient, a top highlight, a bottom shade and an outline.
 * drawDropShadow asks getShadowImage for a picture keyed by ShadowKey. On a miss,
 * renderShadowImage fills a rounded rectangle with the colour and stack-blurs it, and the result
 * goes into a process-wide map guarded by a mutex and freed at JUCE shutdown. shadowMarginFor sets
 * both the padding of the rendered image and the offset at which it is placed, so the two stay in
 * step.
 */
#include "ui/SoftPanel.h"
#include "ui/StackBlur.h"

#include <map>
#include <mutex>
#include <tuple>

PanelStyle PanelStyle::defaultStyle()
{
    PanelStyle s;
    // The fields are colour, blur radius, spread and vertical offset, in that order: a wide, soft
    // far shadow and a tighter near one.
    s.farShadow = { juce::Colours::black.withAlpha ((juce::uint8) 0x7A), 52, 8.0f, 16.0f };
    s.nearShadow = { juce::Colours::black.withAlpha ((juce::uint8) 0x3B), 32, 4.0f, 5.0f };
    s.fillTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    s.fillBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    s.outlineColour = juce::Colours::white.withAlpha (0.2f);
    s.topHighlight = juce::Colours::white.withAlpha (0.1f);
    s.bottomShade = juce::Colour (0x3D000000);
    s.cornerRadius = 18.0f;
    s.outlineThickness = 1.0f;
    return s;
}

PanelStyle PanelStyle::fromBaseColour (juce::Colour base)
{
    PanelStyle s;
    // Derives the fills from base: a brighter top, a darker bottom and a faint brighter tint as
    // the near shadow.
    s.farShadow = { juce::Colour (0x4C000000), 36, 5.0f, 10.0f };
    s.nearShadow = { base.brighter (0.24f).withAlpha ((juce::uint8) 0x24), 24, 2.0f, 2.0f };
    s.fillTop = base.brighter (0.16f).withAlpha ((juce::uint8) 0xE6);
    s.fillBottom = base.darker (0.24f).withAlpha ((juce::uint8) 0xD6);
    s.outlineColour = juce::Colour (0x2EFFFFFF);
    s.topHighlight = juce::Colour (0x08FFFFFF);
    s.bottomShade = juce::Colour (0x2E000000);
    s.cornerRadius = 18.0f;
    s.outlineThickness = 1.0f;
    return s;
}

void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelStyle& style)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    const auto r = style.cornerRadius;

    juce::Path shape;
    shape.addRoundedRectangle (x, y, w, h, r, r, true, true, true, true);

    g.saveState();
    // Everything after this is clipped to the rounded shape, so the shadows and shades only show
    // inside the panel.
    g.reduceClipRegion (shape);

    // The shadow images are masks for the current brush; black keeps them shadows whatever
    // colour the caller happened to leave selected.
    g.setColour (juce::Colours::black);

    // The far shadow is drawn first so the near one lies on top of it.
    for (const auto* shadow : { &style.farShadow, &style.nearShadow })
        drawDropShadow (g, area, r, shadow->colour, shadow->blurRadius, shadow->spread, shadow->offsetY);

    g.setGradientFill (juce::ColourGradient (style.fillTop, x, y, style.fillBottom, x, y + h, false));
    g.fillRoundedRectangle (area, r);

    // Insets the highlight and shade by 1.5 px on each side, so an inset width or height never
    // goes below 0.
    const auto left = x + 1.5f, top = y + 1.5f;
    const auto iw = juce::jmax (w - 3.0f, 0.0f), ih = juce::jmax (h - 3.0f, 0.0f);
    const auto cx = left + iw / 2.0f;

    // The highlight covers at most 46 % of the height and fades to transparent downwards; for h =
    // 100 the inner height is 97 and the fade ends 46 px below the inner top.
    const auto t = juce::jmin (ih, h * 0.46f);
    g.setGradientFill (juce::ColourGradient (style.topHighlight, cx, top,
                                             style.topHighlight.withAlpha ((juce::uint8) 0), cx, top + t, false));
    g.fillRect (juce::Rectangle<float> (left, top, iw, t));

    // The shade covers 52 % and ends at the inner bottom; for h = 100 it starts 45 px below the
    // inner top, overlapping the highlight by 1 px.
    const auto b = juce::jmin (ih, h * 0.52f);
    const auto bt = top + ih - b;
    g.setGradientFill (juce::ColourGradient (style.bottomShade.withAlpha ((juce::uint8) 0), cx, bt,
                                             style.bottomShade, cx, bt + b, false));
    g.fillRect (juce::Rectangle<float> (left, bt, iw, b));

    g.setColour (style.outlineColour);
    // Inset by half a pixel so a 1 px outline falls on whole pixels.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f),
                            r, style.outlineThickness);

    // Undoes the clip and the brush so the caller's state is unchanged.
    g.restoreState();
}

int shadowMarginFor (int blurRadius) noexcept
{
    // Padding that leaves room for the blur to spread: blur 2 gives 10, blur 52 gives 110.
    return juce::jmax (2 * blurRadius + 6, 6);
}

void drawDropShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius,
                     juce::Colour colour, int blurRadius, float spread, float offsetY)
{
    // A fully transparent colour is skipped, so nothing is rendered or cached for it.
    if (colour.getAlpha() == 0)
        return;

    // The same minimum that ShadowKey::make applies, so the margin used here matches the one the
    // image was rendered with.
    blurRadius = juce::jmax (blurRadius, 2);

    // The area grows by spread on each side, with a size of at least 1; 200×100 with spread 8
    // becomes 216×116.
    const auto sw = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, area.getWidth() + 2.0f * spread)));
    const auto sh = juce::jmax (1, juce::roundToInt (juce::jmax (0.0f, area.getHeight() + 2.0f * spread)));

    const auto& image = getShadowImage (sw, sh, cornerRadius, colour, blurRadius);

    const auto m = shadowMarginFor (blurRadius);
    // Moving back by the margin lands the image's filled rectangle at the area minus spread,
    // shifted down by offsetY.
    const auto px = juce::roundToInt (area.getX() - spread) - m;
    const auto py = juce::roundToInt (area.getY() - spread + offsetY) - m;

    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::translation ((float) px, (float) py), true);
}

ShadowKey ShadowKey::make (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    ShadowKey key;
    key.width = juce::jmax (width, 1);
    key.height = juce::jmax (height, 1);
    // The radius is stored in hundredths so it compares as an int; 18.0 becomes 1800, and radii
    // less than 0.005 apart share an entry.
    key.radiusHundredths = juce::roundToInt (cornerRadius * 100.0f);
    key.blurRadius = juce::jmax (blurRadius, 2);
    // The full ARGB value is part of the key, so the same shape in a different colour or alpha is
    // a separate entry.
    key.colour = (int) colour.getARGB();
    return key;
}

bool ShadowKey::operator< (const ShadowKey& o) const noexcept
{
    // Lexicographic order over all five fields, as std::map requires.
    return std::tie (width, height, radiusHundredths, blurRadius, colour)
         < std::tie (o.width, o.height, o.radiusHundredths, o.blurRadius, o.colour);
}

bool ShadowKey::operator== (const ShadowKey& o) const noexcept
{
    return std::tie (width, height, radiusHundredths, blurRadius, colour)
        == std::tie (o.width, o.height, o.radiusHundredths, o.blurRadius, o.colour);
}

namespace
{
    /** Freed with JUCE's other shared objects when its GUI shuts down: while JUCE's image
        machinery still exists, and before its leak detector counts what is left at exit. */
    struct ShadowCache : private juce::DeletedAtShutdown
    {
        std::map<ShadowKey, juce::Image> images;

        // Clears the static pointer so a later lookup builds a new cache instead of using the
        // deleted one.
        ~ShadowCache() override { instance() = nullptr; }

        static ShadowCache*& instance()
        {
            static ShadowCache* cache = nullptr;
            return cache;
        }
    };

    /** A host may paint windows on more than one thread: the cache is only touched under this
        lock, as the window's pictures are made. Entries are never removed, so a reference to
        one stays good after the lock is released. */
    std::mutex& shadowCacheLock()
    {
        static std::mutex lock;
        return lock;
    }

    /** The cache's map; the caller holds shadowCacheLock. */
    std::map<ShadowKey, juce::Image>& shadowCache()
    {
        auto*& cache = ShadowCache::instance();
        // Created lazily on first use, under the caller's lock.
        if (cache == nullptr)
            cache = new ShadowCache();
        return cache->images;
    }
}

const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    const auto key = ShadowKey::make (width, height, cornerRadius, colour, blurRadius);

    {
        const std::lock_guard<std::mutex> hold (shadowCacheLock());
        auto& cache = shadowCache();

        // A hit returns a reference into the map; std::map keeps nodes in place when other entries
        // are inserted.
        if (auto it = cache.find (key); it != cache.end())
            return it->second;
    }

    // Rendered outside the lock; a thread that got there first keeps its image.
    auto image = renderShadowImage (key.width, key.height, cornerRadius, colour, key.blurRadius);
    const std::lock_guard<std::mutex> hold (shadowCacheLock());
    return shadowCache().emplace (key, std::move (image)).first->second;
}

juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    width = juce::jmax (width, 1);
    height = juce::jmax (height, 1);
    const auto m = shadowMarginFor (blurRadius);

    // A cleared image padded by the margin on every side, leaving room for the blur to spread.
    juce::Image image (juce::Image::ARGB, width + 2 * m, height + 2 * m, true, juce::NativeImageType());

    {
        juce::Graphics g (image);
        g.setFillType (juce::FillType (colour));
        g.fillRoundedRectangle ((float) m, (float) m, (float) width, (float) height, cornerRadius);
    }

    if (image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
    {
        // The blur radius is kept between 2 and the blur's maximum.
        const auto r = juce::jlimit (2, stackblur::maxRadius, blurRadius);

        // The blur routine is chosen to match the image's pixel format.
        if (image.getFormat() == juce::Image::SingleChannel)
            stackBlurSingleChannel (image, r);
        else
            stackBlurImage (image, r);
    }

    return image;
}

size_t shadowCacheSize()
{
    // Counting takes the same lock, and creates the cache if it does not exist yet.
    const std::lock_guard<std::mutex> hold (shadowCacheLock());
    return shadowCache().size();
}
