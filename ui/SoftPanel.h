#pragma once

#include <juce_graphics/juce_graphics.h>

/** One shadow layer of a raised panel. Only the colour's alpha reaches the screen (the shadow
    image is used as a mask); alpha 0 switches the layer off. */
struct PanelShadow
{
    juce::Colour colour { 0x00000000 };
    int blurRadius = 0;     // Stack Blur radius in px
    float spread = 0.0f;    // the shadow shape is the panel area grown by this on every side
    float offsetY = 0.0f;   // downward shift in px; shadows never shift sideways
};

/** The complete look of one raised panel: a plain value record, copied freely. */
struct PanelStyle
{
    PanelShadow farShadow { juce::Colour (0x00000000), 52, 8.0f, 16.0f };
    PanelShadow nearShadow { juce::Colour (0x00000000), 28, 2.0f, 3.0f };
    juce::Colour fillTop { 0x00000000 };
    juce::Colour fillBottom { 0x00000000 };
    juce::Colour outlineColour { 0x00000000 };
    juce::Colour topHighlight { 0x00000000 };
    juce::Colour bottomShade { 0x00000000 };
    float cornerRadius = 18.0f;
    float outlineThickness = 1.0f;

    /** The dark panel of the info panels, dialogs and raised overlays. */
    static PanelStyle defaultStyle();

    /** A panel tinted by a base colour (its alpha plays no part). */
    static PanelStyle fromBaseColour (juce::Colour base);
};

/** Paints one panel into area; everything, shadows included, stays inside its rounded
    rectangle. The graphics state is restored afterwards. */
void drawRaisedPanel (juce::Graphics& g, juce::Rectangle<float> area, const PanelStyle& style);

/** Paints one blurred shadow of the rounded rectangle area, grown by spread and moved down by
    offsetY, by filling the current brush through a cached shadow mask. */
void drawDropShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius,
                     juce::Colour colour, int blurRadius, float spread, float offsetY);

/** The cache key of a shadow image; compared lexicographically in member order. */
struct ShadowKey
{
    int width = 1;
    int height = 1;
    int radiusHundredths = 0;
    int blurRadius = 2;
    int colour = 0;   // ARGB as a signed int

    static ShadowKey make (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

    bool operator< (const ShadowKey& other) const noexcept;
    bool operator== (const ShadowKey& other) const noexcept;
};

/** Shadow images are rendered once per distinct key and kept for the life of the process
    (panels repaint on every animation frame; re-blurring each time would be far too slow).
    Safe from any thread: a host may paint windows on more than one. */
const juce::Image& getShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** A new blurred shadow image: the rounded rectangle width x height filled with colour on a
    transparent margin of max(2 * blurRadius + 6, 6) px, blurred with blurRadius (2..254). */
juce::Image renderShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** Margin around the shape inside a shadow image. */
int shadowMarginFor (int blurRadius) noexcept;

/** Number of images in the shadow cache (for diagnostics and tests). */
size_t shadowCacheSize();
