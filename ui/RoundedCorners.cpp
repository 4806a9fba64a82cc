/*
 * Fills and strokes rectangles whose corners a CornerStyle selects, choosing the simplest Graphics
 * call. All four corners rounded uses the built-in rounded rectangle, some rounded uses a path
 * from cornerPath, and none (or radius ≤ 0) uses a plain rectangle.
 */
#include "ui/RoundedCorners.h"

namespace
{
    juce::Path cornerPath (juce::Rectangle<float> a, const CornerStyle& s)
    {
        juce::Path p;
        // The same radius on both axes, with each corner switched on or off by its flag.
        p.addRoundedRectangle (a.getX(), a.getY(), a.getWidth(), a.getHeight(), s.radius, s.radius,
                               s.topLeft, s.topRight, s.bottomLeft, s.bottomRight);
        return p;
    }
}

void fillCornerRect (juce::Graphics& g, juce::Rectangle<float> area, const CornerStyle& style)
{
    if (style.radius > 0.0f && style.allRounded())
        g.fillRoundedRectangle (area, style.radius);
    else if (style.radius > 0.0f && style.anyRounded())
        g.fillPath (cornerPath (area, style));
    else
        g.fillRect (area);
}

void strokeCornerRect (juce::Graphics& g, juce::Rectangle<float> area, const CornerStyle& style, float lineWidth)
{
    // There is no shortcut here for all four corners being rounded; the path serves any rounding.
    if (style.radius > 0.0f && style.anyRounded())
        g.strokePath (cornerPath (area, style),
                      juce::PathStrokeType (lineWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    else
        g.drawRect (area, lineWidth);
}
