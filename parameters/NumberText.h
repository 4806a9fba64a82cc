#pragma once

#include <juce_core/juce_core.h>

/** Decimal numbers read from text that comes from outside (state chunks, preset files, typed
    values). */
namespace NumberText
{
    /** What juce::String::getDoubleValue reads (leading blanks, sign, digits, point, exponent;
        0 when there is no number), without the integer overflow JUCE 7.0.5 runs into on an
        exponent of many digits: an exponent of more than six significant digits reads as
        infinity (positive) or zero (negative) straight away. */
    double toDouble (const juce::String& text) noexcept;
}
