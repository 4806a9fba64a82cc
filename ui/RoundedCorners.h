#pragma once

#include <juce_graphics/juce_graphics.h>

/** Which corners of a rectangle are rounded, and by how much. */
struct CornerStyle
{
    float radius = 12.0f;
    bool topLeft = true, topRight = true, bottomLeft = true, bottomRight = true;

    bool allRounded() const noexcept   { return topLeft && topRight && bottomLeft && bottomRight; }
    bool anyRounded() const noexcept   { return topLeft || topRight || bottomLeft || bottomRight; }

    /** The same radius on all four corners, or square corners when radius <= 0. */
    static CornerStyle uniform (float radius) noexcept
    {
        const bool round = radius > 0.0f;
        return { radius, round, round, round, round };
    }
};

/** Fills area with the rounded corners that style selects: all four, some (through a path), or
    none (a plain rectangle, also for a radius of 0 or less). */
void fillCornerRect (juce::Graphics& g, juce::Rectangle<float> area, const CornerStyle& style);

/** Strokes the outline of the same shape with the given line width (curved joints, rounded
    caps); a plain rectangle outline when no corner is rounded or the radius is 0 or less. */
void strokeCornerRect (juce::Graphics& g, juce::Rectangle<float> area, const CornerStyle& style, float lineWidth);
