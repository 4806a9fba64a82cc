#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** A second-order filter section in transposed direct form II, in the given precision, with
    exactly the arithmetic of juce::dsp::IIR::Filter::processSample but without its per-sample
    order check and coefficient indirection. */
template <typename Sample>
class BiquadSection
{
public:
    /** Takes the six raw coefficients (b0, b1, b2, a0, a1, a2) of a second-order design and
        normalises them exactly as JUCE's coefficient assignment does. */
    void setCoefficients (const std::array<Sample, 6>& raw) noexcept
    {
        const auto a0 = raw[3];
        const auto a0Inv = a0 != Sample (0) ? Sample (1) / raw[3] : Sample (0);
        b0 = raw[0] * a0Inv;
        b1 = raw[1] * a0Inv;
        b2 = raw[2] * a0Inv;
        a1 = raw[4] * a0Inv;
        a2 = raw[5] * a0Inv;
    }

    /** The normalised coefficients b0, b1, b2, a1, a2. */
    std::array<Sample, 5> getCoefficients() const noexcept { return { b0, b1, b2, a1, a2 }; }

    void reset() noexcept { s1 = s2 = Sample (0); }

    Sample processSample (Sample x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

protected:
    Sample b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    Sample s1 = 0, s2 = 0;
};

/** The engine's single-precision section. Coefficients come from JUCE's makers or from the raw
    designs of FilterDesigns at preparation. */
class Biquad : public BiquadSection<float>
{
public:
    using BiquadSection<float>::setCoefficients;

    /** Takes the five normalised coefficients of a second-order JUCE design. */
    void setCoefficients (const juce::dsp::IIR::Coefficients<float>& design) noexcept
    {
        jassert (design.getFilterOrder() == 2);
        const auto* c = design.getRawCoefficients();
        b0 = c[0];
        b1 = c[1];
        b2 = c[2];
        a1 = c[3];
        a2 = c[4];
    }
};
