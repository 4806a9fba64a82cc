#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Decimal numbers read from text that comes from outside (state chunks, preset files, typed
    values). */
namespace NumberText
{
    /** What juce::String::getDoubleValue reads (leading blanks, sign, digits, point, exponent;
        0 when there is no number), without the integer overflow JUCE 7.0.5 runs into on an
        exponent of many digits: an exponent of more than six significant digits reads as
        infinity (positive) or zero (negative) straight away. */
    double toDouble (const juce::String& text) noexcept;

    /** True when JUCE reads the text as a word for a value that is no number: "nan", "inf",
        "-Infinity" (after blanks and a sign, any case). Such a word is not a large number. */
    bool namesNonFinite (const juce::String& text);

    /** The units a typed number may end in, as flags; each is taken in any case, with or
        without a blank before it. */
    enum Units : unsigned
    {
        noUnit       = 0,
        percent      = 1 << 0,   // "%"
        hertz        = 1 << 1,   // "Hz"
        kilohertz    = 1 << 2,   // "kHz" or "k": times 1000
        milliseconds = 1 << 3,   // "ms"
        decibels     = 1 << 4,   // "dB"
        frequency    = hertz | kilohertz
    };

    /** A number as a person types it: blanks around it, an optional sign, then digits with at
        most one point and at least one digit and an optional exponent, or the word "inf" (also
        "infinity", any case); then at most one of the given units. "inf" and numbers too large
        for a double read as infinity of their sign, so that they go to the end of a range.
        Nothing for anything else, "nan" included: such text names no value, and whoever asked
        keeps the one it has. */
    std::optional<double> readTyped (const juce::String& text, unsigned units = noUnit);
}
