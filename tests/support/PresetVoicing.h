#pragma once

// Plays a shipped preset the way a user browsing presets hears it: a fresh processor, the preset
// loaded through the preset store with the lock off (the preset's own level, mix, depth and tilt),
// program material at -18 dBFS RMS for a while, then silence for the tail the plug-in reports.
// Shared by the voicing tests and the voicing report tool (tools/voicing).

#include "core/OrvanelAudioProcessor.h"
#include "engine/SignalChain.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>
#include <map>
#include <optional>

namespace voicing
{
    /** The listening set-up. */
    struct Setup
    {
        static constexpr double sampleRate = 48000.0;
        static constexpr int blockSize = 512;
        static constexpr double hostBpm = 120.0;     // tempo-synced presets run at this tempo
        static constexpr float inputRmsDb = -18.0f;
        static constexpr float toneHz = 220.0f;
        static constexpr float noiseLowHz = 40.0f;   // band limits of the noise
        static constexpr float noiseHighHz = 12000.0f;
        static constexpr double tailSeconds = 2.0;   // what getTailLengthSeconds reports
        static constexpr float silenceDb = -90.0f;   // a tail below this counts as gone
        static constexpr float ceilingDb = -0.1f;    // a peak this close to full scale is the limiter's
        static constexpr double tailWindowSeconds = 0.1;
    };

    enum class Material { noise, tone };

    inline const char* materialName (Material m) { return m == Material::noise ? "noise" : "tone"; }

    inline float toDb (double linear) { return linear > 0.0 ? (float) (20.0 * std::log10 (linear)) : -200.0f; }

    /** The input: the same signal on both channels (a mono source on a stereo track), scaled to
        exactly -18 dBFS RMS. The noise is white noise band-limited to 40 Hz .. 12 kHz. */
    inline juce::AudioBuffer<float> makeMaterial (Material material, int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        auto* left = buffer.getWritePointer (0);

        if (material == Material::tone)
        {
            for (int i = 0; i < numSamples; ++i)
                left[i] = (float) std::sin (juce::MathConstants<double>::twoPi * Setup::toneHz * i / Setup::sampleRate);
        }
        else
        {
            juce::Random random (1234);
            using Coefficients = juce::dsp::IIR::Coefficients<float>;
            juce::dsp::IIR::Filter<float> highPass (Coefficients::makeHighPass (Setup::sampleRate, Setup::noiseLowHz));
            juce::dsp::IIR::Filter<float> lowPass (Coefficients::makeLowPass (Setup::sampleRate, Setup::noiseHighHz));
            juce::dsp::IIR::Filter<float> lowPass2 (Coefficients::makeLowPass (Setup::sampleRate, Setup::noiseHighHz));
            for (int i = 0; i < numSamples; ++i)
                left[i] = lowPass2.processSample (lowPass.processSample (highPass.processSample (random.nextFloat() * 2.0f - 1.0f)));
        }

        double sum = 0.0;
        for (int i = 0; i < numSamples; ++i)
            sum += (double) left[i] * left[i];
        const auto rms = std::sqrt (sum / juce::jmax (1, numSamples));
        const auto gain = (float) (std::pow (10.0, Setup::inputRmsDb / 20.0) / juce::jmax (rms, 1.0e-12));
        juce::FloatVectorOperations::multiply (left, gain, numSamples);
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
        return buffer;
    }

    /** What one preset does to one material. */
    struct Measurement
    {
        float gainDb = 0.0f;         // output RMS minus input RMS over the settled part of the signal
        float peakDb = -200.0f;      // largest output sample, signal and tail
        float tailDb = -200.0f;      // peak of the last 100 ms played of the tail
        float sustainPeakDb = -200.0f; // largest output sample in the second half of the tail
        double silentAfter = -1.0;   // seconds into the tail when the output fell below -90 dBFS; -1 never
        bool pinned = false;         // output stuck at the limiter's ceiling in the last 100 ms of the tail
    };

    struct FixedTempoPlayHead : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (Setup::hostBpm);
            info.setIsPlaying (true);
            return info;
        }
    };

    /** How long to play and what to listen to. */
    struct Take
    {
        double signalSeconds = 1.0;
        double settleSeconds = 0.5;     // the gain is measured from here to the end of the signal
        bool stopWhenSilent = false;    // end the tail as soon as it is below -90 dBFS
    };

    /** A fresh processor at 48 kHz, 120 BPM, with a shipped preset loaded the way the preset
        browser loads it, but with the lock off so that the preset's own level, mix, depth and
        tilt apply. */
    class PresetPlayer
    {
    public:
        PresetPlayer()
        {
            processor.getSignalChain().setRandomSeed (20);
            processor.setPlayHead (&playHead);
        }

        ~PresetPlayer() { processor.setPlayHead (nullptr); }

        /** Loads "Category/Name" and prepares the processor; false when the preset is missing. */
        bool load (const juce::String& presetPath)
        {
            auto& store = processor.getPresetStore();
            store.controlsLocked = false;
            const auto file = store.resolvePresetFile (presetPath);
            if (file == juce::File() || ! store.loadPresetFile (file))
                return false;
            processor.getSignalChain().syncLfoRates();
            processor.prepareToPlay (Setup::sampleRate, Setup::blockSize);
            return true;
        }

        /** Processes a stereo buffer in place, in host blocks. */
        void process (juce::AudioBuffer<float>& buffer)
        {
            juce::MidiBuffer midi;
            for (int pos = 0; pos < buffer.getNumSamples(); pos += Setup::blockSize)
            {
                const auto n = juce::jmin (Setup::blockSize, buffer.getNumSamples() - pos);
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, pos, n);
                processor.processBlock (view, midi);
            }
        }

    private:
        OrvanelAudioProcessor processor;
        FixedTempoPlayHead playHead;
    };

    /** Plays the shipped preset at presetPath ("Category/Name") and measures it. Returns nothing
        when the preset cannot be loaded. */
    inline std::optional<Measurement> measurePreset (const juce::String& presetPath, Material material, const Take& take)
    {
        PresetPlayer player;
        if (! player.load (presetPath))
            return {};

        const auto signalSamples = (int) std::lround (take.signalSeconds * Setup::sampleRate);
        const auto settleSample = (int) std::lround (take.settleSeconds * Setup::sampleRate);
        const auto input = makeMaterial (material, signalSamples);
        const auto windowSamples = (int) std::lround (Setup::tailWindowSeconds * Setup::sampleRate);

        Measurement m;
        double inputEnergy = 0.0, outputEnergy = 0.0, peak = 0.0, sustainPeak = 0.0;

        // Signal.
        auto output = input;
        player.process (output);
        for (int ch = 0; ch < 2; ++ch)
        {
            peak = juce::jmax (peak, (double) output.getMagnitude (ch, 0, signalSamples));
            for (int i = settleSample; i < signalSamples; ++i)
            {
                const double x = input.getSample (ch, i), y = output.getSample (ch, i);
                inputEnergy += x * x;
                outputEnergy += y * y;
            }
        }

        m.gainDb = toDb (std::sqrt (outputEnergy / juce::jmax (inputEnergy, 1.0e-30)));

        // Tail: silence in, one window at a time.
        const auto silenceLinear = std::pow (10.0, Setup::silenceDb / 20.0);
        const auto ceilingLinear = std::pow (10.0, Setup::ceilingDb / 20.0);
        const auto tailSamples = (int) std::lround (Setup::tailSeconds * Setup::sampleRate);
        for (int pos = 0; pos < tailSamples; pos += windowSamples)
        {
            double windowPeak = 0.0;
            const auto windowEnd = juce::jmin (tailSamples, pos + windowSamples);
            juce::AudioBuffer<float> silence (2, windowEnd - pos);
            silence.clear();
            player.process (silence);
            for (int ch = 0; ch < 2; ++ch)
                windowPeak = juce::jmax (windowPeak, (double) silence.getMagnitude (ch, 0, silence.getNumSamples()));

            peak = juce::jmax (peak, windowPeak);
            if (pos >= tailSamples / 2)
                sustainPeak = juce::jmax (sustainPeak, windowPeak);
            m.tailDb = toDb (windowPeak);
            m.pinned = windowPeak >= ceilingLinear;

            if (windowPeak < silenceLinear)
            {
                if (m.silentAfter < 0.0)
                    m.silentAfter = windowEnd / Setup::sampleRate;
                if (take.stopWhenSilent)
                    break;
            }
            else
            {
                m.silentAfter = -1.0;
            }
        }

        m.peakDb = toDb (peak);
        m.sustainPeakDb = toDb (sustainPeak);
        return m;
    }

    /** Marks the preset table gives a preset (resources/presets/VoicingMarks.txt). */
    struct Marks
    {
        bool leansOnLimiter = false;   // meant to drive the limiter: may peak above -1 dBFS
        bool endless = false;          // its name promises an endless tail: may sustain, well below the ceiling
    };

    /** Reads the marks file: one "Category/Name.tov<TAB>mark[,mark]" line per marked preset. */
    inline std::map<juce::String, Marks> readMarks (const juce::File& file)
    {
        std::map<juce::String, Marks> marks;
        juce::StringArray lines;
        lines.addLines (file.loadFileAsString());
        for (const auto& line : lines)
        {
            const auto path = line.upToFirstOccurrenceOf ("\t", false, false).trim();
            if (path.isEmpty())
                continue;
            juce::StringArray words;
            words.addTokens (line.fromFirstOccurrenceOf ("\t", false, false), ",", {});
            words.trim();
            auto& entry = marks[path];
            entry.leansOnLimiter = entry.leansOnLimiter || words.contains ("limiter");
            entry.endless = entry.endless || words.contains ("endless");
        }
        return marks;
    }
}
