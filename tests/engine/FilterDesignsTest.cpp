// The engine's filter designs follow JUCE's, term for term, with the engine's own sine, cosine
// and tangent: the same filters, a unit of rounding apart at most.

#include <gtest/gtest.h>

#include "engine/FilterDesigns.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace
{
    using JuceDesigns = juce::dsp::IIR::ArrayCoefficients<float>;
    using DesignCoefficients = std::array<float, 6>;

    // Each of the six coefficients may differ by 1e-5 times its JUCE value, but never by less than
    // 1e-5, so small coefficients are not held to a finer bound: a JUCE value of -1.9 allows
    // 1.9e-5 and one of 0.003 allows 1e-5. The ASSERT returns only from this helper, so the
    // calling loops go on to the next design.
    void expectSameDesign (const DesignCoefficients& ours, const DesignCoefficients& juces, const std::string& what)
    {
        // Where the two sines round a unit apart the coefficients follow them closely.
        for (size_t c = 0; c < 6; ++c)
            ASSERT_NEAR (ours[c], juces[c], 1.0e-5f * std::max (1.0f, std::abs (juces[c]))) << what << ", coefficient " << c;
    }

    // Shared by the shelf, peak and pass tests so that both sweep the same sample rates.
    constexpr double filterDesignRates[] = { 44100.0, 48000.0, 96000.0, 192000.0 };

    TEST (FilterDesigns, ShelvesAndPeaksAreJucesDesigns)
    {
        using Design = DesignCoefficients (*) (double, float, float, float);
        // Each entry pairs the engine's design with JUCE's. Both must convert to the same (rate,
        // frequency, Q, gain) pointer type, so a change to either signature fails to compile here.
        struct Maker
        {
            const char* name;
            Design ours, juces;
        };
        const Maker makers[] = { { "lowShelf", FilterDesigns::lowShelf, JuceDesigns::makeLowShelf },
                                 { "highShelf", FilterDesigns::highShelf, JuceDesigns::makeHighShelf },
                                 { "peak", FilterDesigns::peak, JuceDesigns::makePeakFilter } };

        // 3 designs × 4 rates × 5 frequencies × 5 gains gives 300 comparisons at a fixed Q. Gain
        // 1.0 is the flat case, and the gains on either side cut and boost.
        for (const auto& maker : makers)
            for (const auto rate : filterDesignRates)
                for (const float hz : { 90.0f, 800.0f, 1500.0f, 5000.0f, 14000.0f })
                    for (const float gain : { 0.25f, 0.8414f, 1.0f, 1.7783f, 3.981f })
                        expectSameDesign (maker.ours (rate, hz, 0.7071f, gain), maker.juces (rate, hz, 0.7071f, gain),
                                          std::string (maker.name) + " at " + std::to_string (rate) + " Hz, "
                                              + std::to_string (hz) + " Hz, gain " + std::to_string (gain));
    }

    TEST (FilterDesigns, PassFiltersAreJucesDesigns)
    {
        // 4 rates × 4 frequencies × 3 Qs gives 48 points, each checked for both pass types. 19500
        // Hz lies just under half of 44100 Hz, close to the top of the design's range.
        for (const auto rate : filterDesignRates)
            for (const float hz : { 25.0f, 120.0f, 1000.0f, 19500.0f })
                for (const float q : { 0.5f, 0.7071f, 2.0f })
                {
                    // Built once per point and shared by both checks, so a failure names the exact
                    // frequency, rate and Q.
                    const auto where = std::to_string (hz) + " Hz at " + std::to_string (rate) + " Hz, q " + std::to_string (q);
                    expectSameDesign (FilterDesigns::highPass (rate, hz, q), JuceDesigns::makeHighPass (rate, hz, q), "highPass " + where);
                    expectSameDesign (FilterDesigns::lowPass (rate, hz, q), JuceDesigns::makeLowPass (rate, hz, q), "lowPass " + where);
                }
    }

    // At 25 Hz in hundreds of kilohertz the high-pass is worked out in double precision.
    TEST (FilterDesigns, PreciseHighPassIsJucesDoubleDesign)
    {
        // The rates go far beyond the float test's, up to 768 kHz, where a 10 Hz corner is a tiny
        // fraction of the rate.
        for (const auto rate : { 8000.0, 44100.0, 192000.0, 384000.0, 705600.0, 768000.0 })
            for (const double hz : { 10.0, 25.0, 1000.0 })
                for (const double q : { 0.5, 0.7071, 2.0 })
                {
                    const auto ours = FilterDesigns::preciseHighPass (rate, hz, q);
                    // JUCE's double-precision design is the reference here, not the float one used
                    // above.
                    const auto juces = juce::dsp::IIR::ArrayCoefficients<double>::makeHighPass (rate, hz, q);

                    // The same relative-with-floor bound as for floats, tightened to 1e-12 for
                    // doubles.
                    for (size_t c = 0; c < 6; ++c)
                        ASSERT_NEAR (ours[c], juces[c], 1.0e-12 * std::max (1.0, std::abs (juces[c])))
                            << hz << " Hz at " << rate << " Hz, q " << q << ", coefficient " << c;
                }
    }
}
