/*
 * Checks DisplayResolution's helpers against each other and against the parameters. A large set of
 * awkward doubles shows that, for every resolution, displayKeyOf separates values exactly where
 * canonicalValueText prints different text. Fixed tables pin the canonical text for each parameter
 * id and the set of percent parameters. On a live OrvanelAudioProcessor's parameter state, they
 * also pin how isSameAtDisplayResolution and quantiseToDisplayResolution treat normalised values,
 * including unknown ids and NaN.
 */
#include <gtest/gtest.h>

#include "core/DisplayResolution.h"
#include "core/OrvanelAudioProcessor.h"

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <tuple>

namespace
{
    using R = DisplayResolution;

    // These are the resolutions the key test walks; a resolution left out here goes unchecked by
    // KeyEqualityIsTextEquality.
    const std::vector<R> allResolutions { R::wholeNumber, R::highPass, R::lowPass, R::fourDecimals,
                                          R::twoDecimals, R::oneDecimal, R::percent, R::other };

    /** Values that stress printing: grids at every step of every resolution, exact binary
        halves, values a hair off the rounding points, signed zeros, huge and non-finite values. */
    std::vector<double> stressValues()
    {
        std::vector<double> values;
        // Each value enters five times: itself, its negation, its round trip through float, and
        // its neighbouring doubles on either side, so every rounding edge is approached from both
        // directions.
        const auto add = [&] (double v)
        {
            values.push_back (v);
            values.push_back (-v);
            values.push_back ((double) (float) v);
            values.push_back (std::nextafter (v, 1.0e300));
            values.push_back (std::nextafter (v, -1.0e300));
        };

        // For step 0.01 and k = 12, this adds 0.12, the tie 0.125, and the near-ties 0.1249999 and
        // 0.1250001.
        for (double step : { 0.0001, 0.001, 0.01, 0.1, 1.0 })
        {
            for (int k = 0; k <= 700; ++k)
            {
                add (k * step);
                add ((k + 0.5) * step);
                add ((k + 0.49999) * step);
                add ((k + 0.50001) * step);
            }
        }

        // k / 64 for k up to 2048 covers 0 to 32 in exactly representable steps, so a value such
        // as 0.125 printed to two decimals is a true tie.
        for (int k = 0; k <= 2048; ++k)
            add (k / 64.0);  // exact binary values, many of them exact printing ties

        for (double v : { 20000.4, 20000.5, 20000.6, 20001.0, 9.4, 9.5, 9.6, 10.0, 499.95, 500.0,
                          24.0, 23.995, 1.0e6, 123456.789, 1.0e9, 4.0e11, 1.0e-12, 5.0e-5, 4.9999e-5 })
            add (v);

        // The fixed seed keeps the random values, and so any failure, the same on every run.
        std::mt19937 rng (1234);
        std::uniform_real_distribution<double> wide (-25000.0, 25000.0), narrow (-2.0, 2.0);
        for (int i = 0; i < 4000; ++i)
        {
            add (wide (rng));
            add (narrow (rng));
        }

        for (double v : { 0.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
            add (v);

        return values;
    }

    using KeyTuple = std::tuple<int, bool, double>;

    // Only the number and large kinds put their magnitude into the tuple; other kinds use 0.0, so
    // two such keys compare on kind and sign alone.
    KeyTuple asTuple (const DisplayKey& key)
    {
        const bool hasMagnitude = key.kind == DisplayKey::Kind::number || key.kind == DisplayKey::Kind::large;
        return { (int) key.kind, key.negative, hasMagnitude ? key.magnitude : 0.0 };
    }
}

// The allocation-free key must make exactly the distinctions the printed text makes: over every
// value below, text -> key and key -> text are both functions (a bijection between the two).
TEST (DisplayResolution, KeyEqualityIsTextEquality)
{
    const auto values = stressValues();

    for (auto resolution : allResolutions)
    {
        std::map<juce::String, KeyTuple> keyOfText;
        std::map<KeyTuple, juce::String> textOfKey;

        for (double v : values)
        {
            const auto text = canonicalValueText (resolution, v);
            const auto key = asTuple (displayKeyOf (resolution, v));

            // emplace keeps the first key seen for a text; a later value with that text must bring
            // the same key, or text to key is not a function.
            const auto [t, newText] = keyOfText.emplace (text, key);
            ASSERT_TRUE (newText || t->second == key)
                << "resolution " << (int) resolution << ": " << text << " has two keys, value " << v;

            // This is the reverse map: a later value with a key already seen must print the same
            // text, or two texts share one key.
            const auto [k, newKey] = textOfKey.emplace (key, text);
            ASSERT_TRUE (newKey || k->second == text)
                << "resolution " << (int) resolution << ": texts " << k->second << " and " << text
                << " share a key, value " << v;
        }
    }
}

TEST (DisplayResolution, CanonicalTexts)
{
    struct Case { const char* id; double value; const char* text; };
    // levelTwo at -0.004 prints 0.00 with no minus sign, while levelOne at -0.006 rounds to -0.01
    // and keeps it; hpf at 9.4 or 0 prints Off but 9.6 rounds to 10, and lpf at 20001 prints Off.
    const Case cases[] {
        { "mix", 0.5, "50.0%" },
        { "levelTwo", -0.004, "0.00" },
        { "levelOne", -0.006, "-0.01" },
        { "lpf", 20001.0, "Off" },
        { "lpf", 20000.4, "20000" },
        { "hpf", 9.4, "Off" },
        { "hpf", 9.6, "10" },
        { "hpf", 0.0, "Off" },
        { "depth", -0.04, "0.0" },
        { "depth", 0.04, "0.0" },
        { "tilt", -0.06, "-0.1" },
        { "spaceTwo", 16.04, "16.0" },
        { "rateOne", 0.33337, "0.3334" },
        { "rateBpmTwo", 12.0 / 18.0, "0.6667" },
        { "panOne", -0.0004, "0.0%" },
        { "panTwo", -0.3, "-30.0%" },
        { "width", 2.0, "200.0%" },
        { "waveformOne", 2.6, "3" },
        { "safeLimiterMode", 1.0, "1" },
        { "vintage", 0.0, "0" },
        { "bypassOn", 1.0, "1.00" },
        { "unknown", -0.001, "0.00" },
        { "unknown", 0.125, "0.12" },  // printed as is: the exact binary tie goes to even
    };

    for (const auto& c : cases)
        EXPECT_EQ (canonicalValueText (c.id, c.value), c.text) << c.id << " " << c.value;
}

TEST (DisplayResolution, PercentParameters)
{
    const juce::StringArray percent { "depthOne", "depthTwo", "detuneOne", "detuneTwo", "reactOne", "reactTwo",
                                      "swirlOne", "swirlTwo", "mix", "sat", "width", "panOne", "panTwo" };
    int count = 0;
    // Walking every slot id fails on a percent parameter missing from the list above; the count
    // check then fails on a listed id that slotParameterIds lacks.
    for (auto* id : slotParameterIds)
    {
        EXPECT_EQ (isPercentParameter (id), percent.contains (id)) << id;
        count += isPercentParameter (id) ? 1 : 0;
    }
    EXPECT_EQ (count, percent.size());
    EXPECT_FALSE (isPercentParameter ("depth"));
    EXPECT_FALSE (isPercentParameter ("bypassOn"));
    EXPECT_EQ (slotParameterIndexOf ("safeLimiterMode"), 37);
    EXPECT_EQ (slotParameterIndexOf ("bypassOn"), -1);
}

class DisplayResolutionWithParameters : public ::testing::Test
{
protected:
    OrvanelAudioProcessor processor;
    juce::AudioProcessorValueTreeState& state = processor.getParameterState();

    // Both helpers go through the parameter's own range, so the cases below can give plain values
    // while the functions under test take normalised ones.
    float normalised (const char* id, float real) { return state.getParameter (id)->convertTo0to1 (real); }
    float real (const char* id, float norm) { return state.getParameter (id)->getNormalisableRange().convertFrom0to1 (norm); }
};

TEST_F (DisplayResolutionWithParameters, SamenessFollowsTheText)
{
    struct Case { const char* id; float a, b; bool same; };
    const Case cases[] {
        { "levelOne", 1.001f, 1.004f, true },
        { "levelOne", 1.004f, 1.006f, false },
        { "depth", -0.04f, 0.04f, true },
        { "hpf", 3.0f, 9.0f, true },
        { "hpf", 9.0f, 10.0f, false },
        { "lpf", 20000.0f, 20001.0f, false },
        { "mix", 0.5f, 0.5004f, true },
        { "mix", 0.5f, 0.5006f, false },
        { "spaceOne", 5.0f, 5.04f, true },
        { "rateTwo", 0.46094f, 0.46096f, false },
        { "waveformTwo", 1.0f, 2.0f, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isSameAtDisplayResolution (state, c.id, normalised (c.id, c.a), normalised (c.id, c.b)), c.same)
            << c.id << " " << c.a << " " << c.b;

    // For an id with no parameter, values 5e-7 apart count as the same and values 1e-5 apart do
    // not.
    EXPECT_TRUE (isSameAtDisplayResolution (state, "noSuchId", 0.5f, 0.5000005f));
    EXPECT_FALSE (isSameAtDisplayResolution (state, "noSuchId", 0.5f, 0.50001f));
}

TEST_F (DisplayResolutionWithParameters, QuantisingLandsOnTheDisplayGrid)
{
    struct Case { const char* id; float value; float expected; float tolerance; };
    const Case cases[] {
        { "levelOne", 1.23456f, 1.23f, 1.0e-4f },
        { "spaceTwo", 123.456f, 123.5f, 1.0e-2f },
        { "mix", 0.12345f, 0.123f, 1.0e-6f },
        { "hpf", 9.0f, 0.0f, 0.0f },
        { "hpf", 123.4f, 123.0f, 1.0e-2f },
        { "lpf", 20000.7f, 20001.0f, 0.0f },
        { "rateOne", 0.33337f, 0.3334f, 1.0e-6f },
        { "safeLimiterMode", 2.0f, 2.0f, 0.0f },
    };

    for (const auto& c : cases)
    {
        // Each case goes from the real value to normalised, is quantised, then goes back to real:
        // hpf 9 lands on 0, and lpf 20000.7 lands on 20001.
        const auto q = quantiseToDisplayResolution (state, c.id, normalised (c.id, c.value));
        EXPECT_NEAR (real (c.id, q), c.expected, c.tolerance) << c.id << " " << c.value;
        EXPECT_GE (q, 0.0f);
        EXPECT_LE (q, 1.0f);
        // Quantising is idempotent at display resolution.
        EXPECT_TRUE (isSameAtDisplayResolution (state, c.id, q, quantiseToDisplayResolution (state, c.id, q))) << c.id;
    }

    // NaN quantises to the same result as normalised 0, and an unknown id clamps 1.5 to 1.
    EXPECT_EQ (quantiseToDisplayResolution (state, "levelOne", std::numeric_limits<float>::quiet_NaN()),
               quantiseToDisplayResolution (state, "levelOne", 0.0f));
    EXPECT_EQ (quantiseToDisplayResolution (state, "noSuchId", 1.5f), 1.0f);
}
