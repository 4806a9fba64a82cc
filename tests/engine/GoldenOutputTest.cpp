// Bit-exact guard on the whole processor's output. Speed work on the signal path must not change
// a single bit: each scenario renders a fixed, seeded signal through a fixed sequence of settings
// and compares a hash of the output's bit patterns with the value recorded before the work.
//
// The recorded hashes hold for this toolchain and its maths library (x86-64, SSE, no fast-math).
// A change of compiler or C library may move the last bit of sin/exp/pow; only then re-record,
// after checking the audible tests still pass (ORVANEL_PRINT_GOLDEN=1 prints the new values).

#include <gtest/gtest.h>

#include "tests/engine/ProcessorTestRig.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
    // One timed action in a scenario. render walks the list with a single index, so the changes
    // must be listed in ascending time.
    struct Change
    {
        double atSeconds;
        std::function<void (OrvanelAudioProcessor&, TestPlayHead&)> apply;
    };

    struct Scenario
    {
        std::string name;
        double sampleRate;
        int preparedBlockSize;
        // Block sizes the host hands over, used in turn and repeated from the start once
        // exhausted.
        std::vector<int> hostBlocks;
        double seconds;
        /** 0: stereo in/out, 1: mono in/out, 2: mono in, stereo out. */
        int layout;
        std::vector<Change> changes;
        std::uint64_t expectedHash;
    };

    using Settings = std::vector<std::pair<const char*, float>>;

    using Apply = std::function<void (OrvanelAudioProcessor&, TestPlayHead&)>;

    // The settings are captured by value, so the returned action stays valid after the scenario's
    // vectors are gone.
    Apply set (Settings settings)
    {
        return [settings] (OrvanelAudioProcessor& p, TestPlayHead&)
        {
            for (const auto& [id, value] : settings)
            {
                setParameter (p, id, value);

                // The waveform choice reaches the engines through their atomic, as the editor's
                // listener would set it.
                const juce::String name (id);
                // Engine index 0 for ids ending in "One", 1 otherwise; the float value is rounded
                // to the waveform's integer index.
                if (name.startsWith ("waveform"))
                    p.getEngine (name.endsWith ("One") ? 0 : 1).selectedWaveform = juce::roundToInt (value);
            }
        };
    }

    Settings bothEnginesFullyOn()
    {
        Settings s;
        static const char* ids[2][8] = {
            { "powerOne", "depthOne", "detuneOne", "swirlOne", "spaceOne", "rateOne", "voskOne", "reactOne" },
            { "powerTwo", "depthTwo", "detuneTwo", "swirlTwo", "spaceTwo", "rateTwo", "voskTwo", "reactTwo" }
        };
        // Parallel to each row of ids: position i gives ids[e][i] its value, so both space
        // controls get 500 and all the others get 1.
        const float values[8] = { 1.0f, 1.0f, 1.0f, 1.0f, 500.0f, 1.0f, 1.0f, 1.0f };
        for (auto& engine : ids)
            for (int i = 0; i < 8; ++i)
                s.push_back ({ engine[i], values[i] });
        return s;
    }

    Settings heaviest()
    {
        auto s = bothEnginesFullyOn();
        // Appended after the engine settings, so these are applied last within the same action.
        s.insert (s.end(), { { "vintage", 1.0f }, { "sat", 0.8f }, { "hpf", 120.0f }, { "lpf", 9000.0f },
                             { "width", 1.5f }, { "safeLimiterMode", 1.0f } });
        return s;
    }

    // For each byte, xor first and then multiply by the 64-bit FNV prime (the FNV-1a order). The
    // hash is passed in and returned so that calls can chain, which makes channel order part of
    // the result.
    std::uint64_t fnv1a (std::uint64_t hash, const void* data, size_t bytes) noexcept
    {
        const auto* p = static_cast<const unsigned char*> (data);
        for (size_t i = 0; i < bytes; ++i)
        {
            hash ^= p[i];
            hash *= 0x100000001b3ull;
        }
        return hash;
    }

    std::uint64_t render (const Scenario& s)
    {
        OrvanelAudioProcessor processor;
        // A fixed seed keeps every random choice in the chain the same from run to run, which a
        // bit-exact hash depends on.
        processor.setRandomSeed (20261213);

        if (s.layout != 0)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (s.layout == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
            // EXPECT rather than ASSERT: a refused layout fails the test, but rendering still goes
            // on.
            EXPECT_TRUE (processor.setBusesLayout (layout));
        }

        TestPlayHead playHead;
        processor.setPlayHead (&playHead);

        // Changes at time 0 come before preparation, as a restored session would set them.
        size_t next = 0;
        while (next < s.changes.size() && s.changes[next].atSeconds <= 0.0)
        {
            s.changes[next].apply (processor, playHead);
            ++next;
        }

        // The rate and block size are recorded first and then prepared, in the order a host
        // follows.
        processor.setRateAndBufferSizeDetails (s.sampleRate, s.preparedBlockSize);
        processor.prepareToPlay (s.sampleRate, s.preparedBlockSize);

        const auto total = (int) (s.seconds * s.sampleRate);
        const auto channels = s.layout == 1 ? 1 : 2;
        // Mono in/out renders one channel; both other layouts render two noise channels, whatever
        // the input bus.
        const auto input = makeNoise (channels, total, 99, 0.6f);
        // The output starts as a copy of the input and is processed in place, block by block.
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        int pos = 0;

        // Changes take effect only at block boundaries: the first block whose start is at or after
        // the change's sample. A change at 0.1 s at 48 kHz (sample 4800) lands where the running
        // block sum first reaches 4800, not mid-block.
        for (size_t b = 0; pos < total; ++b)
        {
            while (next < s.changes.size() && (double) pos >= s.changes[next].atSeconds * s.sampleRate)
            {
                s.changes[next].apply (processor, playHead);
                ++next;
            }

            // One cycle of mixedBlocks is 1022 samples. The final block is cut to what remains,
            // e.g. 28800 samples for default48k.
            const auto n = std::min (s.hostBlocks[b % s.hostBlocks.size()], total - pos);
            // The view points into the output at pos without copying, so processing writes
            // straight into the hashed buffer.
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), channels, pos, n);
            processor.processBlock (view, midi);
            pos += n;
        }

        // The 64-bit FNV offset basis. Channel 0's bytes are hashed in full before channel 1's.
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (int ch = 0; ch < channels; ++ch)
            hash = fnv1a (hash, output.getReadPointer (ch), sizeof (float) * (size_t) total);
        return hash;
    }

    // Odd sizes, a single sample and blocks larger than the prepared size, all in one cycle.
    const std::vector<int> mixedBlocks { 64, 17, 512, 1, 300, 128 };

    // Fields in order: name, rate, prepared block size, host blocks, seconds, layout, changes,
    // expected hash. Two entries at time 0 both run before preparation, in listed order.
    std::vector<Scenario> scenarios()
    {
        const auto fullOn = bothEnginesFullyOn();
        const auto heavy = heaviest();

        return {
            { "default48k", 48000.0, 256, mixedBlocks, 0.6, 0, {}, 0x82a1284991b9f199ull },
            { "default44k1", 44100.0, 512, { 512 }, 0.5, 0, {}, 0x150e2c3b65941b47ull },
            { "engines48k", 48000.0, 256, mixedBlocks, 0.6, 0, { { 0.0, set (fullOn) } }, 0x07c7e26107b1b6e0ull },
            { "heaviest48k", 48000.0, 256, mixedBlocks, 0.6, 0, { { 0.0, set (heavy) } }, 0xbc9fd04ec3bbe065ull },
            { "heaviest44k1", 44100.0, 64, { 64 }, 0.4, 0, { { 0.0, set (heavy) } }, 0x3c59b3b86e769425ull },
            { "heaviest96k", 96000.0, 512, { 480, 33 }, 0.4, 0, { { 0.0, set (heavy) } }, 0x156ed4086987e325ull },
            { "weaveToggling", 48000.0, 128, mixedBlocks, 1.2, 0,
              { { 0.0, set ({ { "reactOne", 0.0f }, { "reactTwo", 0.0f }, { "detuneOne", 0.9f } }) },
                { 0.1, set ({ { "reactOne", 0.5f }, { "reactTwo", 0.3f } }) },
                { 0.45, set ({ { "reactOne", 0.0f }, { "reactTwo", 0.0f } }) },
                { 0.75, set ({ { "reactOne", 1.0f }, { "spaceOne", 200.0f } }) },
                { 0.9, set ({ { "reactOne", 0.2f }, { "spaceOne", 20.0f }, { "detuneOne", 0.1f } }) } },
              0x0408430512a8be1full },
            { "voskAndWaveforms", 48000.0, 256, mixedBlocks, 1.0, 0,
              { { 0.0, set ({ { "voskOne", 1.0f }, { "voskTwo", 1.0f }, { "waveformOne", 4.0f }, { "waveformTwo", 3.0f } }) },
                { 0.2, set ({ { "waveformOne", 1.0f }, { "waveformTwo", 2.0f }, { "voskOne", 0.0f } }) },
                { 0.5, set ({ { "waveformOne", 4.0f }, { "waveformTwo", 0.0f }, { "swirlTwo", 0.9f } }) },
                { 0.7, set ({ { "voskOne", 1.0f }, { "voskTwo", 0.0f }, { "swirlTwo", 0.3f } }) } },
              0xf6b1154c62637d01ull },
            { "mono", 48000.0, 256, mixedBlocks, 0.5, 1,
              { { 0.0, set ({ { "reactOne", 0.6f }, { "vintage", 1.0f } }) },
                { 0.25, set ({ { "panOne", -0.8f }, { "swirlOne", 0.95f } }) } },
              0x9896f08862be4528ull },
            { "monoToStereo", 44100.0, 256, mixedBlocks, 0.5, 2,
              { { 0.0, set ({ { "reactTwo", 0.8f }, { "sat", 0.5f } }) },
                { 0.2, set ({ { "width", 0.0f }, { "swirlOne", 0.7f } }) } },
              0x5926af9d793d2cb0ull },
            { "tempoSync", 48000.0, 256, mixedBlocks, 0.8, 0,
              { { 0.0, set ({ { "timeOne", 1.0f }, { "timeTwo", 1.0f }, { "rateBpmOne", 0.9f }, { "reactOne", 0.4f } }) },
                { 0.0, [] (OrvanelAudioProcessor&, TestPlayHead& h) { h.bpm = 97.0; } },
                { 0.2, [] (OrvanelAudioProcessor&, TestPlayHead& h) { h.playing = true; } },
                { 0.3, set ({ { "rateBpmTwo", 0.2f }, { "detuneTwo", 1.0f } }) },
                { 0.5, [] (OrvanelAudioProcessor&, TestPlayHead& h) { h.bpm = 143.0; h.playing = false; } } },
              0xcae46510420bdbf1ull },
            { "changesMidRender", 48000.0, 256, mixedBlocks, 1.4, 0,
              { { 0.0, set (fullOn) },
                { 0.1, set ({ { "swirlOne", 0.2f }, { "spaceTwo", 30.0f }, { "panOne", 0.7f }, { "levelTwo", -6.0f } }) },
                { 0.2, set ({ { "phaseOne", 1.0f }, { "powerTwo", 0.0f }, { "depthOne", 0.3f }, { "rateOne", 0.2f } }) },
                { 0.3, [] (OrvanelAudioProcessor& p, TestPlayHead&) { p.setSpaceGestureActive (0, true); p.setSwirlGestureActive (1, true); } },
                { 0.32, set ({ { "spaceOne", 120.0f }, { "swirlTwo", 0.4f } }) },
                { 0.4, [] (OrvanelAudioProcessor& p, TestPlayHead&) { p.setSpaceGestureActive (0, false); p.setSwirlGestureActive (1, false); } },
                { 0.5, set ({ { "powerTwo", 1.0f }, { "level", -4.0f }, { "mix", 0.6f }, { "tilt", 5.0f }, { "depth", -3.0f } }) },
                { 0.6, set ({ { "bypassOn", 1.0f }, { "safeLimiterMode", 2.0f } }) },
                { 0.7, set ({ { "bypassOn", 0.0f }, { "vintage", 1.0f }, { "hpf", 300.0f }, { "lpf", 4000.0f } }) },
                { 0.9, set ({ { "detuneOne", 0.0f }, { "swirlOne", 1.0f }, { "reactTwo", 0.1f }, { "sat", 1.0f } }) },
                { 1.1, set ({ { "level", 12.0f }, { "levelOne", 24.0f }, { "panTwo", -1.0f } }) } },
              0x88853cccbe91e9b0ull },
        };
    }

    void PrintTo (const Scenario& s, std::ostream* os) { *os << s.name; }

    class GoldenOutput : public ::testing::TestWithParam<Scenario> {};

    TEST_P (GoldenOutput, MatchesTheRecordedBits)
    {
        const auto& s = GetParam();
        const auto hash = render (s);

        // Printed before the comparison, so new values appear even when the test fails.
        if (std::getenv ("ORVANEL_PRINT_GOLDEN") != nullptr)
            std::printf ("golden %s 0x%016llxull\n", s.name.c_str(), (unsigned long long) hash);

        EXPECT_EQ (hash, s.expectedHash) << s.name << ": 0x" << std::hex << hash;
    }

    // Each scenario's name becomes its test name, so names must stay unique and made of letters
    // and digits.
    INSTANTIATE_TEST_SUITE_P (Scenarios, GoldenOutput, ::testing::ValuesIn (scenarios()),
                              [] (const auto& testCase) { return testCase.param.name; });
}
