// Prints how every shipped preset sits against the input: level, peaks and tail, per preset and
// as a range per category; with --character also what each preset does to a mono source (its
// main delay, how far that delay sweeps, stereo width and tone), to compare presets by ear-like
// figures. Run it after changing the preset table:
//   cmake --build build --target orvanel_preset_voicing
//   build/tools/orvanel_preset_voicing [--seconds N] [--character] [text the preset paths contain]
// The signal plays N seconds (default 3; the gain is measured over all but the first half second).

#include "tests/support/PresetVoicing.h"

#include "core/Platform.h"
#include "core/PresetStore.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace
{
    struct Range
    {
        float low = 1.0e9f, high = -1.0e9f;
        void add (float v) { low = juce::jmin (low, v); high = juce::jmax (high, v); }
    };

    struct Character
    {
        float delayMs = 0.0f;       // median delay of the strongest arrival after a click (the dry click excluded)
        float echoHeight = 0.0f;    // median height of that arrival against the click
        float sweepMs = 0.0f;       // how far that delay moves from click to click (10th to 90th percentile)
        float widthDb = 0.0f;    // side against mid energy of the output
        float lowDb = 0.0f;      // output below 250 Hz against the input, relative to the whole band
        float highDb = 0.0f;     // output above 4 kHz likewise
    };

    struct CharacterAnalysis
    {
        static constexpr double analysedFrom = 0.5, playedSeconds = 3.0, clickSpacingSeconds = 0.25;
        static constexpr float clickLevel = 0.25f;
        static constexpr double shortestLagMs = 0.5, longestLagMs = 200.0;
        static constexpr float lowHz = 250.0f, highHz = 4000.0f;
    };

    double bandEnergy (const float* x, int from, int to, bool lowBand)
    {
        using Coefficients = juce::dsp::IIR::Coefficients<float>;
        const auto c = lowBand ? Coefficients::makeLowPass (voicing::Setup::sampleRate, CharacterAnalysis::lowHz)
                               : Coefficients::makeHighPass (voicing::Setup::sampleRate, CharacterAnalysis::highHz);
        juce::dsp::IIR::Filter<float> filter (c);
        double energy = 0.0;
        for (int i = 0; i < to; ++i)
        {
            const double y = filter.processSample (x[i]);
            if (i >= from)
                energy += y * y;
        }
        return energy;
    }

    double energy (const float* x, int from, int to)
    {
        double e = 0.0;
        for (int i = from; i < to; ++i)
            e += (double) x[i] * x[i];
        return e;
    }

    std::optional<Character> describe (const juce::String& presetPath)
    {
        using A = CharacterAnalysis;
        const auto rate = voicing::Setup::sampleRate;
        voicing::PresetPlayer player;
        if (! player.load (presetPath))
            return {};

        const auto total = (int) (A::playedSeconds * rate);
        const auto input = voicing::makeMaterial (voicing::Material::noise, total);
        auto output = input;
        player.process (output);

        std::vector<float> mid ((size_t) total), side ((size_t) total);
        for (int i = 0; i < total; ++i)
        {
            mid[(size_t) i] = 0.5f * (output.getSample (0, i) + output.getSample (1, i));
            side[(size_t) i] = 0.5f * (output.getSample (0, i) - output.getSample (1, i));
        }

        const auto from = (int) (A::analysedFrom * rate);
        const auto* x = input.getReadPointer (0);
        Character c;
        c.widthDb = voicing::toDb (std::sqrt (energy (side.data(), from, total) / juce::jmax (energy (mid.data(), from, total), 1.0e-30)));

        const auto broad = energy (mid.data(), from, total) / juce::jmax (energy (x, from, total), 1.0e-30);
        for (const auto lowBand : { true, false })
        {
            const auto ratio = bandEnergy (mid.data(), from, total, lowBand) / juce::jmax (bandEnergy (x, from, total, lowBand), 1.0e-30);
            (lowBand ? c.lowDb : c.highDb) = voicing::toDb (std::sqrt (ratio / juce::jmax (broad, 1.0e-30)));
        }

        // The delays are read from clicks, one every 250 ms: the strongest arrival after the dry
        // click is where the main delayed copy sits at that moment.
        voicing::PresetPlayer clickPlayer;
        clickPlayer.load (presetPath);
        const auto spacing = (int) (A::clickSpacingSeconds * rate);
        juce::AudioBuffer<float> clicks (2, total);
        clicks.clear();
        for (int at = 0; at < total; at += spacing)
            for (int ch = 0; ch < 2; ++ch)
                clicks.setSample (ch, at, A::clickLevel);
        clickPlayer.process (clicks);

        const auto firstLag = (int) (A::shortestLagMs * rate / 1000.0), lastLag = (int) (A::longestLagMs * rate / 1000.0);
        std::vector<float> lags, strengths;
        for (int at = from - from % spacing + spacing; at + lastLag < total; at += spacing)
        {
            float best = 0.0f;
            int bestLag = firstLag;
            for (int lag = firstLag; lag <= lastLag; ++lag)
            {
                const auto y = std::abs (0.5f * (clicks.getSample (0, at + lag) + clicks.getSample (1, at + lag)));
                if (y > best)
                {
                    best = y;
                    bestLag = lag;
                }
            }
            lags.push_back ((float) (bestLag * 1000.0 / rate));
            strengths.push_back (best / A::clickLevel);
        }

        if (lags.empty())
            return c;
        std::sort (lags.begin(), lags.end());
        std::sort (strengths.begin(), strengths.end());
        const auto at = [] (const std::vector<float>& v, double q) { return v[(size_t) std::lround (q * (double) (v.size() - 1))]; };
        c.delayMs = at (lags, 0.5);
        c.sweepMs = at (lags, 0.9) - at (lags, 0.1);
        c.echoHeight = at (strengths, 0.5);
        return c;
    }
}

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceRuntime;

    // The processors keep their preset folders in a scratch folder, never the user's.
    const auto scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                             .getChildFile ("orvanel-voicing-" + juce::Uuid().toString());
    scratch.createDirectory();
    Platform::setRoamingAppDataFolderForTesting (scratch);

    voicing::Take take;
    take.signalSeconds = 3.0;
    take.settleSeconds = 0.5;
    bool character = false;
    juce::String filter;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        if (arg == "--seconds" && i + 1 < argc)
            take.signalSeconds = juce::jmax (1.0, juce::String (argv[++i]).getDoubleValue());
        else if (arg == "--character")
            character = true;
        else
            filter = arg;
    }

    if (character)
        std::printf ("%-16s %-24s %8s %6s %7s %7s %6s %6s\n", "category", "preset", "delayMs", "echo", "sweepMs",
                     "widthDb", "lowDb", "highDb");
    else
        std::printf ("%-16s %-24s %7s %7s %7s %7s %7s %8s %6s\n", "category", "preset", "noise", "tone", "peakN", "peakT",
                     "tail2s", "silentAt", "pinned");

    std::map<juce::String, Range> noiseGains, toneGains;
    for (const auto& preset : shippedPresetTable)
    {
        const auto path = juce::String (preset.relativePath).upToLastOccurrenceOf (".tov", false, false);
        const auto category = path.upToFirstOccurrenceOf ("/", false, false);
        const auto name = path.fromFirstOccurrenceOf ("/", false, false);
        if (! path.containsIgnoreCase (filter))
            continue;

        if (character)
        {
            if (const auto c = describe (path))
                std::printf ("%-16s %-24s %8.1f %6.2f %7.1f %+7.1f %+6.1f %+6.1f\n", category.substring (0, 16).toRawUTF8(),
                             name.substring (0, 24).toRawUTF8(), c->delayMs, c->echoHeight, c->sweepMs, c->widthDb,
                             c->lowDb, c->highDb);
            std::fflush (stdout);
            continue;
        }

        const auto noise = voicing::measurePreset (path, voicing::Material::noise, take);
        const auto tone = voicing::measurePreset (path, voicing::Material::tone, take);
        if (! noise || ! tone)
        {
            std::printf ("%s: cannot be loaded\n", path.toRawUTF8());
            continue;
        }

        noiseGains[category].add (noise->gainDb);
        toneGains[category].add (tone->gainDb);
        const auto silentAt = juce::jmax (noise->silentAfter, tone->silentAfter);
        const auto everSilent = noise->silentAfter >= 0.0 && tone->silentAfter >= 0.0;
        std::printf ("%-16s %-24s %+7.2f %+7.2f %7.2f %7.2f %7.1f %8s %6s\n",
                     category.substring (0, 16).toRawUTF8(), name.substring (0, 24).toRawUTF8(),
                     noise->gainDb, tone->gainDb, noise->peakDb, tone->peakDb,
                     juce::jmax (noise->tailDb, tone->tailDb),
                     everSilent ? juce::String (silentAt, 1).toRawUTF8() : "never",
                     noise->pinned || tone->pinned ? "PINNED" : "");
        std::fflush (stdout);
    }

    if (! noiseGains.empty())
    {
        std::printf ("\n%-16s %-22s %-22s\n", "category", "noise gain (spread)", "tone gain (spread)");
        for (const auto& [category, range] : noiseGains)
        {
            const auto& tone = toneGains[category];
            std::printf ("%-16s %+6.1f..%+5.1f (%4.1f)   %+6.1f..%+5.1f (%4.1f)\n", category.substring (0, 16).toRawUTF8(),
                         range.low, range.high, range.high - range.low, tone.low, tone.high, tone.high - tone.low);
        }
    }

    Platform::setRoamingAppDataFolderForTesting ({});
    scratch.deleteRecursively();
    return 0;
}
