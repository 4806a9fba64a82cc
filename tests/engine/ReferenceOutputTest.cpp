// Guard on the whole processor's sound. Each scenario renders a fixed, seeded signal through a
// fixed sequence of settings; the output is compared with a reference recorded from the engine
// as it was before any speed work (tests/engine/reference/):
//   - the first samples themselves: the difference must stay at or below -60 dBFS over the first
//     2,048 samples, and its RMS at least 50 dB below the output's over the recorded stretch;
//   - every 10 ms RMS of the whole run, the RMS of the whole run and its third-octave band
//     energies within 0.1 dB.
// The limits leave room for rounding: one ulp of one delay time already moves noise through
// this engine by about -83 dBFS, so a rule near that would forbid any reordering of the maths.
// Scenarios whose feedback oscillates on its own are chaotic: rounding changes grow until the
// waveform is a different one of the same sound, so for them only the RMS of the whole run and
// its third-octave band energies are held, within 0.5 dB.
//
// ORVANEL_RECORD_REFERENCE=1 writes the reference anew from the current build; do that only
// after a change that is meant to change the sound, and check the audible tests first.

#include <gtest/gtest.h>

#include "tests/engine/ChainTestRig.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>

namespace
{
    struct Change
    {
        double atSeconds;
        std::function<void (ChainHost&, TestPlayHead&)> apply;
    };

    struct Scenario
    {
        std::string name;
        double sampleRate;
        int preparedBlockSize;
        std::vector<int> hostBlocks;
        double seconds;
        /** 0: stereo in/out, 1: mono in/out, 2: mono in, stereo out. */
        int layout;
        std::vector<Change> changes;
        /** True when the feedback oscillates on its own: compared by its spectrum only. */
        bool selfOscillating = false;
    };

    using Settings = std::vector<std::pair<const char*, float>>;

    using Apply = std::function<void (ChainHost&, TestPlayHead&)>;

    Apply set (Settings settings)
    {
        return [settings] (ChainHost& p, TestPlayHead&)
        {
            for (const auto& [id, value] : settings)
                setParameter (p, id, value);
        };
    }

    Settings bothEnginesFullyOn()
    {
        Settings s;
        static const char* ids[2][8] = {
            { "powerOne", "depthOne", "detuneOne", "swirlOne", "spaceOne", "rateOne", "voskOne", "reactOne" },
            { "powerTwo", "depthTwo", "detuneTwo", "swirlTwo", "spaceTwo", "rateTwo", "voskTwo", "reactTwo" }
        };
        const float values[8] = { 1.0f, 1.0f, 1.0f, 1.0f, 500.0f, 1.0f, 1.0f, 1.0f };
        for (auto& engine : ids)
            for (int i = 0; i < 8; ++i)
                s.push_back ({ engine[i], values[i] });
        return s;
    }

    Settings heaviest()
    {
        auto s = bothEnginesFullyOn();
        s.insert (s.end(), { { "vintage", 1.0f }, { "sat", 0.8f }, { "hpf", 120.0f }, { "lpf", 9000.0f },
                             { "width", 1.5f }, { "safeLimiterMode", 1.0f } });
        return s;
    }

    juce::AudioBuffer<float> render (const Scenario& s)
    {
        ChainHost processor;
        processor.setRandomSeed (20261213);

        if (s.layout != 0)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (juce::AudioChannelSet::mono());
            layout.outputBuses.add (s.layout == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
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

        processor.setRateAndBufferSizeDetails (s.sampleRate, s.preparedBlockSize);
        processor.prepareToPlay (s.sampleRate, s.preparedBlockSize);

        const auto total = (int) (s.seconds * s.sampleRate);
        const auto channels = s.layout == 1 ? 1 : 2;
        const auto input = makeNoise (channels, total, 99, 0.6f);
        juce::AudioBuffer<float> output (input);
        juce::MidiBuffer midi;
        int pos = 0;

        for (size_t b = 0; pos < total; ++b)
        {
            while (next < s.changes.size() && (double) pos >= s.changes[next].atSeconds * s.sampleRate)
            {
                s.changes[next].apply (processor, playHead);
                ++next;
            }

            const auto n = std::min (s.hostBlocks[b % s.hostBlocks.size()], total - pos);
            juce::AudioBuffer<float> view (output.getArrayOfWritePointers(), channels, pos, n);
            processor.processBlock (view, midi);
            pos += n;
        }

        return output;
    }

    const std::vector<int> mixedBlocks { 64, 17, 512, 1, 300, 128 };

    std::vector<Scenario> scenarios()
    {
        const auto fullOn = bothEnginesFullyOn();
        const auto heavy = heaviest();

        return {
            { "default48k", 48000.0, 256, mixedBlocks, 0.6, 0, {} },
            { "default44k1", 44100.0, 512, { 512 }, 0.5, 0, {} },
            { "engines48k", 48000.0, 256, mixedBlocks, 0.6, 0, { { 0.0, set (fullOn) } } },
            { "heaviest48k", 48000.0, 256, mixedBlocks, 0.6, 0, { { 0.0, set (heavy) } } },
            { "heaviest44k1", 44100.0, 64, { 64 }, 0.7, 0, { { 0.0, set (heavy) } } },
            { "heaviest96k", 96000.0, 512, { 480, 33 }, 0.7, 0, { { 0.0, set (heavy) } } },
            { "weaveToggling", 48000.0, 128, mixedBlocks, 1.2, 0,
              { { 0.0, set ({ { "reactOne", 0.0f }, { "reactTwo", 0.0f }, { "detuneOne", 0.9f } }) },
                { 0.1, set ({ { "reactOne", 0.5f }, { "reactTwo", 0.3f } }) },
                { 0.45, set ({ { "reactOne", 0.0f }, { "reactTwo", 0.0f } }) },
                { 0.75, set ({ { "reactOne", 1.0f }, { "spaceOne", 200.0f } }) },
                { 0.9, set ({ { "reactOne", 0.2f }, { "spaceOne", 20.0f }, { "detuneOne", 0.1f } }) } } },
            { "voskAndWaveforms", 48000.0, 256, mixedBlocks, 1.0, 0,
              { { 0.0, set ({ { "voskOne", 1.0f }, { "voskTwo", 1.0f }, { "waveformOne", 4.0f }, { "waveformTwo", 3.0f } }) },
                { 0.2, set ({ { "waveformOne", 1.0f }, { "waveformTwo", 2.0f }, { "voskOne", 0.0f } }) },
                { 0.5, set ({ { "waveformOne", 4.0f }, { "waveformTwo", 0.0f }, { "swirlTwo", 0.9f } }) },
                { 0.7, set ({ { "voskOne", 1.0f }, { "voskTwo", 0.0f }, { "swirlTwo", 0.3f } }) } } },
            { "mono", 48000.0, 256, mixedBlocks, 0.5, 1,
              { { 0.0, set ({ { "reactOne", 0.6f }, { "vintage", 1.0f } }) },
                { 0.25, set ({ { "panOne", -0.8f }, { "swirlOne", 0.95f } }) } } },
            { "monoToStereo", 44100.0, 256, mixedBlocks, 0.5, 2,
              { { 0.0, set ({ { "reactTwo", 0.8f }, { "sat", 0.5f } }) },
                { 0.2, set ({ { "width", 0.0f }, { "swirlOne", 0.7f } }) } } },
            { "tempoSync", 48000.0, 256, mixedBlocks, 0.8, 0,
              { { 0.0, set ({ { "timeOne", 1.0f }, { "timeTwo", 1.0f }, { "rateBpmOne", 0.9f }, { "reactOne", 0.4f } }) },
                { 0.0, [] (ChainHost&, TestPlayHead& h) { h.bpm = 97.0; } },
                { 0.2, [] (ChainHost&, TestPlayHead& h) { h.playing = true; } },
                { 0.3, set ({ { "rateBpmTwo", 0.2f }, { "detuneTwo", 1.0f } }) },
                { 0.5, [] (ChainHost&, TestPlayHead& h) { h.bpm = 143.0; h.playing = false; } } } },
            { "changesMidRender", 48000.0, 256, mixedBlocks, 1.4, 0,
              { { 0.0, set (fullOn) },
                { 0.1, set ({ { "swirlOne", 0.2f }, { "spaceTwo", 30.0f }, { "panOne", 0.7f }, { "levelTwo", -6.0f } }) },
                { 0.2, set ({ { "phaseOne", 1.0f }, { "powerTwo", 0.0f }, { "depthOne", 0.3f }, { "rateOne", 0.2f } }) },
                { 0.3, [] (ChainHost& p, TestPlayHead&) { p.setSpaceGestureActive (0, true); p.setSwirlGestureActive (1, true); } },
                { 0.32, set ({ { "spaceOne", 120.0f }, { "swirlTwo", 0.4f } }) },
                { 0.4, [] (ChainHost& p, TestPlayHead&) { p.setSpaceGestureActive (0, false); p.setSwirlGestureActive (1, false); } },
                { 0.5, set ({ { "powerTwo", 1.0f }, { "level", -4.0f }, { "mix", 0.6f }, { "tilt", 5.0f }, { "depth", -3.0f } }) },
                { 0.6, set ({ { "bypassOn", 1.0f }, { "safeLimiterMode", 2.0f } }) },
                { 0.7, set ({ { "bypassOn", 0.0f }, { "vintage", 1.0f }, { "hpf", 300.0f }, { "lpf", 4000.0f } }) },
                { 0.9, set ({ { "detuneOne", 0.0f }, { "swirlOne", 1.0f }, { "reactTwo", 0.1f }, { "sat", 1.0f } }) },
                { 1.1, set ({ { "level", 12.0f }, { "levelOne", 24.0f }, { "panTwo", -1.0f } }) } } },
        };
    }

    //==============================================================================
    /** Frames of the output kept sample for sample in the reference, from the first sound on
        (long space settings keep the start of a run silent for half a second). */
    constexpr int recordedFrames = 4096;
    /** Frames over which every sample must match closely. */
    constexpr int closelyMatchedFrames = 2048;

    /** What the reference keeps of a whole run besides its first samples. */
    struct SoundProfile
    {
        /** RMS of each 10 ms window (the last partial window dropped), per channel. */
        std::vector<std::vector<double>> windowRms;
        /** Energy of each third-octave band (centres 25 Hz .. 20 kHz below Nyquist), per channel. */
        std::vector<std::vector<double>> bandEnergy;
        /** RMS of the whole run, per channel. */
        std::vector<double> totalRms;
    };

    std::vector<double> thirdOctaveBandEnergies (const float* x, int length, double sampleRate)
    {
        // Averaged Hann-windowed power spectrum, half-overlapping frames.
        constexpr int order = 13, size = 1 << order, hop = size / 2;
        juce::dsp::FFT fft (order);
        std::vector<float> frame ((size_t) size * 2);
        std::vector<double> power ((size_t) size / 2 + 1, 0.0);

        for (int start = 0; start + size <= length; start += hop)
        {
            std::fill (frame.begin(), frame.end(), 0.0f);
            for (int i = 0; i < size; ++i)
                frame[(size_t) i] = x[start + i] * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size));

            fft.performFrequencyOnlyForwardTransform (frame.data(), true);
            for (size_t k = 0; k < power.size(); ++k)
                power[k] += (double) frame[k] * (double) frame[k];
        }

        std::vector<double> bands;
        for (int band = -16; band <= 13; ++band)
        {
            const auto centre = 1000.0 * std::pow (2.0, band / 3.0);
            const auto low = centre * std::pow (2.0, -1.0 / 6.0), high = centre * std::pow (2.0, 1.0 / 6.0);
            if (high >= sampleRate / 2)
                break;

            double energy = 0.0;
            for (size_t k = 0; k < power.size(); ++k)
            {
                const auto hz = (double) k * sampleRate / size;
                if (hz >= low && hz < high)
                    energy += power[k];
            }
            bands.push_back (energy);
        }
        return bands;
    }

    SoundProfile measure (const juce::AudioBuffer<float>& output, double sampleRate)
    {
        SoundProfile profile;
        const auto window = (int) std::round (0.01 * sampleRate);

        for (int ch = 0; ch < output.getNumChannels(); ++ch)
        {
            const auto* x = output.getReadPointer (ch);
            std::vector<double> rms;
            for (int start = 0; start + window <= output.getNumSamples(); start += window)
            {
                double sum = 0.0;
                for (int i = start; i < start + window; ++i)
                    sum += (double) x[i] * x[i];
                rms.push_back (std::sqrt (sum / window));
            }
            profile.windowRms.push_back (rms);
            profile.bandEnergy.push_back (thirdOctaveBandEnergies (x, output.getNumSamples(), sampleRate));

            double sum = 0.0;
            for (int i = 0; i < output.getNumSamples(); ++i)
                sum += (double) x[i] * x[i];
            profile.totalRms.push_back (std::sqrt (sum / output.getNumSamples()));
        }
        return profile;
    }

    //==============================================================================
    /** The recorded reference of one scenario: the first frames as raw 32-bit floats (channel
        after channel, little-endian as this platform writes them) and the profile as text. */
    struct Reference
    {
        /** Where the recorded stretch starts in the run. */
        int start = 0;
        juce::AudioBuffer<float> firstFrames;
        SoundProfile profile;
    };

    juce::File referenceFolder()
    {
        return juce::File (ORVANEL_TEST_SOURCE_DIR).getChildFile ("engine/reference");
    }

    juce::String profileText (const SoundProfile& profile)
    {
        juce::String text;
        const auto line = [&text] (const char* label, size_t ch, const std::vector<double>& values)
        {
            text << label << " " << (int) ch;
            for (auto v : values)
                text << " " << juce::String::formatted ("%.9g", v);
            text << "\n";
        };

        for (size_t ch = 0; ch < profile.windowRms.size(); ++ch)
        {
            line ("rms10ms", ch, profile.windowRms[ch]);
            line ("bands", ch, profile.bandEnergy[ch]);
            line ("total", ch, { profile.totalRms[ch] });
        }
        return text;
    }

    /** The first frame at which any channel carries sound above -120 dBFS. */
    int firstSoundingFrame (const juce::AudioBuffer<float>& output)
    {
        for (int i = 0; i < output.getNumSamples(); ++i)
            for (int ch = 0; ch < output.getNumChannels(); ++ch)
                if (std::abs (output.getSample (ch, i)) > 1.0e-6f)
                    return i;
        return output.getNumSamples();
    }

    void writeReference (const std::string& name, const juce::AudioBuffer<float>& output, const SoundProfile& profile)
    {
        const auto start = firstSoundingFrame (output);
        const auto frames = std::min (recordedFrames, output.getNumSamples() - start);
        ASSERT_GE (frames, closelyMatchedFrames) << "the run sounds too late to be recorded";
        juce::MemoryBlock samples;
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            samples.append (output.getReadPointer (ch, start), sizeof (float) * (size_t) frames);

        // replaceWith* write a temporary file and move it into place.
        const auto folder = referenceFolder();
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile (name + ".f32").replaceWithData (samples.getData(), samples.getSize()));
        ASSERT_TRUE (folder.getChildFile (name + ".txt").replaceWithText ("start 0 " + juce::String (start) + "\n"
                                                                          + profileText (profile)));
    }

    std::optional<Reference> readReference (const std::string& name, int channels)
    {
        juce::MemoryBlock samples;
        if (! referenceFolder().getChildFile (name + ".f32").loadFileAsData (samples)
            || samples.getSize() % (sizeof (float) * (size_t) channels) != 0)
            return std::nullopt;

        Reference reference;
        const auto frames = (int) (samples.getSize() / sizeof (float) / (size_t) channels);
        reference.firstFrames.setSize (channels, frames);
        for (int ch = 0; ch < channels; ++ch)
            std::memcpy (reference.firstFrames.getWritePointer (ch),
                         static_cast<const float*> (samples.getData()) + (size_t) ch * (size_t) frames,
                         sizeof (float) * (size_t) frames);

        const auto lines = juce::StringArray::fromLines (referenceFolder().getChildFile (name + ".txt").loadFileAsString());
        reference.profile.windowRms.resize ((size_t) channels);
        reference.profile.bandEnergy.resize ((size_t) channels);
        reference.profile.totalRms.resize ((size_t) channels);

        for (const auto& line : lines)
        {
            auto tokens = juce::StringArray::fromTokens (line, " ", "");
            if (tokens.size() < 2)
                continue;
            const auto ch = tokens[1].getIntValue();
            if (ch < 0 || ch >= channels)
                return std::nullopt;

            std::vector<double> values;
            for (int t = 2; t < tokens.size(); ++t)
                values.push_back (tokens[t].getDoubleValue());

            if (tokens[0] == "rms10ms")
                reference.profile.windowRms[(size_t) ch] = values;
            else if (tokens[0] == "bands")
                reference.profile.bandEnergy[(size_t) ch] = values;
            else if (tokens[0] == "start" && values.size() == 1)
                reference.start = (int) values[0];
            else if (tokens[0] == "total" && values.size() == 1)
                reference.profile.totalRms[(size_t) ch] = values[0];
        }
        return reference;
    }

    double decibels (double ratio) { return 20.0 * std::log10 (std::max (ratio, 1.0e-30)); }

    /** Below this an RMS window is all but silent (-100 dBFS): compared by level, not by ratio. */
    constexpr double silentWindowRms = 1.0e-5;

    /** Largest sample difference over the closely matched frames, in dBFS. */
    constexpr double largestEarlyDifferenceDb = -60.0;
    /** How far the difference's RMS must lie below the output's, in dB. */
    constexpr double differenceBelowOutputDb = 50.0;
    /** Level tolerance of the 10 ms windows, the whole run and its bands; and of the same
        measures for feedback that oscillates on its own. */
    constexpr double levelToleranceDb = 0.1;
    constexpr double selfOscillatingToleranceDb = 0.5;

    void expectSameSamples (const juce::AudioBuffer<float>& output, const Reference& reference)
    {
        const auto frames = std::min (reference.firstFrames.getNumSamples(), output.getNumSamples() - reference.start);
        ASSERT_GE (frames, closelyMatchedFrames);
        double diffSquares = 0.0, outputSquares = 0.0;

        for (int ch = 0; ch < output.getNumChannels(); ++ch)
        {
            float largestEarlyDiff = 0.0f;
            int largestAt = 0;
            for (int i = 0; i < frames; ++i)
            {
                const auto expected = reference.firstFrames.getSample (ch, i);
                const auto diff = std::abs (output.getSample (ch, reference.start + i) - expected);
                if (i < closelyMatchedFrames && diff > largestEarlyDiff)
                {
                    largestEarlyDiff = diff;
                    largestAt = i;
                }
                diffSquares += (double) diff * diff;
                outputSquares += (double) expected * expected;
            }
            EXPECT_LE (decibels (largestEarlyDiff), largestEarlyDifferenceDb) << "channel " << ch << " sample " << reference.start + largestAt;
        }

        ASSERT_GT (outputSquares, 0.0);
        EXPECT_LE (decibels (std::sqrt (diffSquares / outputSquares)), -differenceBelowOutputDb) << "difference against the output, RMS";
    }

    void expectSameWindowRms (const SoundProfile& actual, const SoundProfile& reference)
    {
        ASSERT_EQ (actual.windowRms.size(), reference.windowRms.size());
        for (size_t ch = 0; ch < actual.windowRms.size(); ++ch)
        {
            ASSERT_EQ (actual.windowRms[ch].size(), reference.windowRms[ch].size());
            for (size_t w = 0; w < actual.windowRms[ch].size(); ++w)
            {
                const auto a = actual.windowRms[ch][w], r = reference.windowRms[ch][w];
                if (r < silentWindowRms)
                    EXPECT_LT (std::abs (a - r), silentWindowRms) << "channel " << ch << " window " << w;
                else
                    EXPECT_NEAR (decibels (a / r), 0.0, levelToleranceDb) << "channel " << ch << " window " << w;
            }
        }
    }

    void expectSameSpectrum (const SoundProfile& actual, const SoundProfile& reference, double toleranceDb)
    {
        ASSERT_EQ (actual.bandEnergy.size(), reference.bandEnergy.size());
        for (size_t ch = 0; ch < actual.bandEnergy.size(); ++ch)
        {
            EXPECT_NEAR (decibels (actual.totalRms[ch] / reference.totalRms[ch]), 0.0, toleranceDb) << "channel " << ch;
            ASSERT_EQ (actual.bandEnergy[ch].size(), reference.bandEnergy[ch].size());
            for (size_t b = 0; b < actual.bandEnergy[ch].size(); ++b)
            {
                // A band narrower than the analysis bins at a high rate holds no bin: nothing to compare.
                if (actual.bandEnergy[ch][b] == 0.0 && reference.bandEnergy[ch][b] == 0.0)
                    continue;
                EXPECT_NEAR (decibels (actual.bandEnergy[ch][b] / reference.bandEnergy[ch][b]) / 2.0, 0.0, toleranceDb)
                    << "channel " << ch << " band " << b;
            }
        }
    }

    void PrintTo (const Scenario& s, std::ostream* os) { *os << s.name; }

    class ReferenceOutput : public ::testing::TestWithParam<Scenario> {};

    TEST_P (ReferenceOutput, SoundsAsRecorded)
    {
        const auto& s = GetParam();
        const auto output = render (s);
        const auto profile = measure (output, s.sampleRate);

        if (std::getenv ("ORVANEL_RECORD_REFERENCE") != nullptr)
        {
            writeReference (s.name, output, profile);
            return;
        }

        const auto reference = readReference (s.name, output.getNumChannels());
        ASSERT_TRUE (reference.has_value()) << "no readable reference for " << s.name;

        if (s.selfOscillating)
        {
            expectSameSpectrum (profile, reference->profile, selfOscillatingToleranceDb);
            return;
        }

        expectSameSamples (output, *reference);
        expectSameWindowRms (profile, reference->profile);
        expectSameSpectrum (profile, reference->profile, levelToleranceDb);
    }

    INSTANTIATE_TEST_SUITE_P (Scenarios, ReferenceOutput, ::testing::ValuesIn (scenarios()),
                              [] (const auto& testCase) { return testCase.param.name; });
}
