#pragma once

#include <juce_graphics/juce_graphics.h>

/** Stack Blur: a close approximation of a Gaussian blur with a constant amount of integer
    work per pixel and channel whatever the radius. Blurs in place, every channel on its own
    (ARGB data stays premultiplied, as stored). Radii are clamped to 0..254; 0 changes nothing.
*/
void stackBlurImage (juce::Image& image, int radius);

/** The same for single-channel images (any other format is left to stackBlurImage). */
void stackBlurSingleChannel (juce::Image& image, int radius);

namespace stackblur
{
    constexpr int maxRadius = 254;

    /** mul[r] / 2^shr[r] is about 1 / (r + 1)^2: the normalisation of the triangular kernel. */
    juce::uint16 multiplier (int radius) noexcept;
    juce::uint8 shift (int radius) noexcept;
}
