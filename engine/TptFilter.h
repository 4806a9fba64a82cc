#pragma once

#include "engine/simd/SineKernel.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cmath>

/** A second-order state-variable filter (topology-preserving transform) for one channel, with
    exactly the arithmetic of juce::dsp::StateVariableTPTFilter<float> (low- or high-pass), but
    inline, without per-channel state vectors and with its state in reach of `follow`.

    `follow` keeps a filter that is not heard where it would be had it run, for a fraction of
    the cost of running it: the two state updates written as one linear step taken two samples
    at a time, so each sample waits on less than two operations instead of seven. It rounds
    differently from processSample (by a few parts in ten million of the state), which no one
    hears. */
class TptFilter
{
public:
    enum class Type
    {
        lowpass,
        highpass
    };

    /** Sample rate in Hz (> 0); clears the state. */
    void prepare (double newSampleRate, Type newType) noexcept
    {
        sampleRate = newSampleRate;
        type = newType;
        reset();
        update();
    }

    /** Cut-off in Hz, above 0 and below half the sample rate. */
    void setCutoffFrequency (float hz) noexcept
    {
        jassert (hz > 0.0f && hz < (float) (sampleRate * 0.5));
        cutoff = hz;
        update();
    }

    /** Resonance above 0; 1 / sqrt (2) gives the plain 12 dB per octave slope. */
    void setResonance (float newResonance) noexcept
    {
        jassert (newResonance > 0.0f);
        resonance = newResonance;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoff; }

    void reset() noexcept { s1 = s2 = 0.0f; }

    float processSample (float x) noexcept
    {
        const auto yHP = h * (x - s1 * (g + R2) - s2);

        const auto yBP = yHP * g + s1;
        s1 = yHP * g + yBP;

        const auto yLP = yBP * g + s2;
        s2 = yBP * g + yLP;

        return type == Type::highpass ? yHP : yLP;
    }

    /** Takes in n samples without producing output. */
    void follow (const float* x, int n) noexcept { followTogether<1> ({ this }, { x }, n); }

    /** follow for several filters at once, each over its own n samples: their steps overlap, so
        up to four cost little more than one. */
    template <size_t count>
    static void followTogether (const std::array<TptFilter*, count>& filters,
                                const std::array<const float*, count>& inputs, int n) noexcept
    {
        std::array<float, count> a {}, b {};
        for (size_t k = 0; k < count; ++k)
        {
            filters[k]->updateFollowCoefficients();
            a[k] = filters[k]->s1;
            b[k] = filters[k]->s2;
        }

        int i = 0;
        for (; i + 1 < n; i += 2)
            for (size_t k = 0; k < count; ++k)
                filters[k]->stepTwo (a[k], b[k], inputs[k][i], inputs[k][i + 1]);

        for (size_t k = 0; k < count && i < n; ++k)
            filters[k]->stepOne (a[k], b[k], inputs[k][i]);

        for (size_t k = 0; k < count; ++k)
        {
            filters[k]->s1 = a[k];
            filters[k]->s2 = b[k];
        }
    }

private:
    void stepOne (float& a, float& b, float x) const noexcept
    {
        const auto nextA = a11 * a + (a12 * b + b1 * x);
        b = a22 * b + (a21 * a + b2 * x);
        a = nextA;
    }

    /** Two samples in one step, which halves the chain of operations each sample waits on. */
    void stepTwo (float& a, float& b, float x0, float x1) const noexcept
    {
        const auto nextA = (p11 * a + p12 * b) + (q1 * x0 + b1 * x1);
        b = (p21 * a + p22 * b) + (q2 * x0 + b2 * x1);
        a = nextA;
    }

    void update() noexcept
    {
        g = static_cast<float> (SineKernel::tangentOfDouble (juce::MathConstants<double>::pi * cutoff / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));

        followReady = false;
    }

    /** follow's coefficients, worked out when it first needs them after a change of settings:
        a cut-off sweeping sample by sample (while the filter is heard) does not pay for them. */
    void updateFollowCoefficients() noexcept
    {
        if (followReady)
            return;

        followReady = true;
        // processSample as one linear step: s1' = s1 + 2gh e, s2' = s2 + 2g s1 + 2g^2 h e, where
        // e = x - (g + R2) s1 - s2. Worked out in double so the coefficients near 1 keep their
        // distance from it at low cut-offs.
        const double gd = g, hd = h, cd = (double) g + (double) R2;
        const double k1 = 2.0 * gd * hd, k2 = 2.0 * gd * gd * hd;
        const double m11 = 1.0 - k1 * cd, m12 = -k1, m21 = 2.0 * gd - k2 * cd, m22 = 1.0 - k2;
        a11 = (float) m11;
        a12 = (float) m12;
        a21 = (float) m21;
        a22 = (float) m22;
        b1 = (float) k1;
        b2 = (float) k2;

        // Two steps: the matrix squared, and the first sample's input through one step of it.
        p11 = (float) (m11 * m11 + m12 * m21);
        p12 = (float) (m11 * m12 + m12 * m22);
        p21 = (float) (m21 * m11 + m22 * m21);
        p22 = (float) (m21 * m12 + m22 * m22);
        q1 = (float) (m11 * k1 + m12 * k2);
        q2 = (float) (m21 * k1 + m22 * k2);
    }

    double sampleRate = 44100.0;
    Type type = Type::lowpass;
    float cutoff = 1000.0f, resonance = 0.70710678f;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float a11 = 1.0f, a12 = 0.0f, a21 = 0.0f, a22 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float p11 = 1.0f, p12 = 0.0f, p21 = 0.0f, p22 = 1.0f, q1 = 0.0f, q2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
    bool followReady = false;
};
