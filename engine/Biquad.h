#pragma once

#include <juce_dsp/juce_dsp.h>

/** A second-order filter section in transposed direct form II, with exactly the arithmetic of
    juce::dsp::IIR::Filter<float>::processSample but without its per-sample order check and
    coefficient indirection. Coefficients come from JUCE's makers at preparation. */
class Biquad
{
public:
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

    void reset() noexcept { s1 = s2 = 0.0f; }

    float processSample (float x) noexcept
    {
        const auto y = (b0 * x) + s1;
        s1 = (b1 * x) - (a1 * y) + s2;
        s2 = (b2 * x) - (a2 * y);
        return y;
    }

private:
    float b0 = 1.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
