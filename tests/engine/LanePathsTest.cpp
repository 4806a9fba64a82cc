// The engine's batched maths runs in AVX-512 or AVX2 lanes where the CPU has them and in SSE2
// lanes elsewhere: the whole chain must sound the same every way, bit for bit, through settings
// that glide, switch and crossfade.

#include "engine/simd/SimdDispatch.h"
#include "tests/engine/ChainTestRig.h"
#include "tests/engine/LanePath.h"

#include <cstring>

namespace
{
    // Renders the whole chain on one lane path: a host with a fixed random seed, both engines set
    // deep and detuned, 0.9 s of noise fed in three thirds with parameter changes before the
    // second and third. Every call builds the same input and settings, so two renders can differ
    // only by the path taken.
    juce::AudioBuffer<float> renderThroughChanges (LanePath::Path lanes)
    {
        LanePath::use (lanes);
        ChainHost processor;
        // Seeding the host's randomness makes each render start from the same state; otherwise two
        // renders would differ for reasons other than the lanes.
        processor.setRandomSeed (7);
        for (const auto* suffix : { "One", "Two" })
        {
            const juce::String s (suffix);
            setParameter (processor, "depth" + s, 1.0f);
            setParameter (processor, "detune" + s, 0.8f);
            setParameter (processor, "space" + s, 120.0f);
            setParameter (processor, "vosk" + s, 1.0f);
            setParameter (processor, "react" + s, 0.7f);
        }
        for (const auto& [id, value] : { std::pair { "vintage", 1.0f }, { "sat", 0.6f }, { "width", 1.4f }, { "lpf", 7000.0f } })
            setParameter (processor, id, value);

        constexpr double rate = 48000.0;
        processor.setRateAndBufferSizeDetails (rate, 256);
        processor.prepareToPlay (rate, 256);

        const auto input = makeNoise (2, (int) (0.9 * rate), 11);
        // Uneven block sizes, one of a single sample and 17 not a whole multiple of any lane
        // width, so remainders pass through the batched code as well as full chunks.
        const std::vector<int> blocks { 64, 17, 256, 1, 200 };
        // 0.9 s at 48 kHz is 43200 samples, so each third is 14400 and the three pieces fill the
        // output exactly.
        const int third = input.getNumSamples() / 3;
        juce::AudioBuffer<float> output (2, input.getNumSamples());

        for (int part = 0; part < 3; ++part)
        {
            // React glides, the swirl crossfades, a waveform morphs, space jumps.
            if (part == 1)
            {
                setParameter (processor, "reactOne", 0.2f);
                setParameter (processor, "swirlTwo", 0.95f);
                setParameter (processor, "waveformOne", 2.0f);
            }
            if (part == 2)
            {
                setParameter (processor, "spaceOne", 10.0f);
                setParameter (processor, "reactTwo", 1.0f);
                setParameter (processor, "detuneOne", 0.0f);
            }

            juce::AudioBuffer<float> piece (2, third);
            for (int ch = 0; ch < 2; ++ch)
                piece.copyFrom (ch, 0, input, ch, part * third, third);
            const auto out = processInBlocks (processor, piece, blocks);
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, part * third, out, ch, 0, third);
        }

        // Puts the dispatch back on the widest path so tests that run afterwards are not left on
        // the path chosen here.
        LanePath::use (LanePath::widest);
        return output;
    }

    TEST (LanePaths, WideAndNarrowLanesRenderTheSameBits)
    {
        // Without AVX2 both wide paths fall back to the narrow one, so the comparison would only
        // check the narrow lanes against themselves.
        if (! SimdDispatch::avx2Available())
            GTEST_SKIP() << "this CPU has the narrow lanes only";

        const auto narrow = renderThroughChanges (LanePath::narrow);

        for (const auto lanes : { LanePath::widest, LanePath::wide })
        {
            const auto wide = renderThroughChanges (lanes);
            // Compared as raw bits, so even +0 against -0 or differing NaN patterns count as a
            // mismatch.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < wide.getNumSamples(); ++i)
                    ASSERT_EQ (0, std::memcmp (wide.getReadPointer (ch, i), narrow.getReadPointer (ch, i), sizeof (float)))
                        << LanePath::name (lanes) << " channel " << ch << " sample " << i;
        }
    }
}
