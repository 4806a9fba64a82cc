#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** A second-order state-variable filter (topology-preserving transform) for one channel, with
    exactly the arithmetic of juce::dsp::StateVariableTPTFilter<float> (low- or high-pass), but
    inline, without per-channel state vectors and with its state in reach of `follow`.

    `follow` keeps a filter that is not heard where it would be had it run, for a fraction of
    the cost of running it: the two state updates written as one linear step, so each sample
    waits on two operations instead of seven. It rounds differently from processSample (by a
    few parts in ten million of the state), which no one hears. */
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
    void follow (const float* x, int n) noexcept
    {
        auto a = s1, b = s2;
        for (int i = 0; i < n; ++i)
        {
            const auto nextA = a11 * a + (a12 * b + b1 * x[i]);
            b = a22 * b + (a21 * a + b2 * x[i]);
            a = nextA;
        }
        s1 = a;
        s2 = b;
    }

private:
    void update() noexcept
    {
        g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / sampleRate));
        R2 = static_cast<float> (1.0 / resonance);
        h = static_cast<float> (1.0 / (1.0 + R2 * g + g * g));

        // processSample as one linear step: s1' = s1 + 2gh e, s2' = s2 + 2g s1 + 2g^2 h e, where
        // e = x - (g + R2) s1 - s2. Worked out in double so the coefficients near 1 keep their
        // distance from it at low cut-offs.
        const double gd = g, hd = h, cd = (double) g + (double) R2;
        const double k1 = 2.0 * gd * hd, k2 = 2.0 * gd * gd * hd;
        a11 = (float) (1.0 - k1 * cd);
        a12 = (float) -k1;
        b1 = (float) k1;
        a21 = (float) (2.0 * gd - k2 * cd);
        a22 = (float) (1.0 - k2);
        b2 = (float) k2;
    }

    double sampleRate = 44100.0;
    Type type = Type::lowpass;
    float cutoff = 1000.0f, resonance = 0.70710678f;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    float a11 = 1.0f, a12 = 0.0f, a21 = 0.0f, a22 = 1.0f, b1 = 0.0f, b2 = 0.0f;
    float s1 = 0.0f, s2 = 0.0f;
};
