// Prints how every shipped preset sits against the input: level, peaks and tail, per preset and
// as a range per category. Run it after changing the preset table:
//   cmake --build build --target orvanel_preset_voicing && build/tools/orvanel_preset_voicing [seconds [filter]]
// The optional arguments: how long the signal plays (default 3 s; the gain is measured over all
// but the first half second) and a text the preset paths must contain.

#include "tests/support/PresetVoicing.h"

#include "core/Platform.h"
#include "core/PresetStore.h"

#include <cstdio>
#include <map>

namespace
{
    struct Range
    {
        float low = 1.0e9f, high = -1.0e9f;
        void add (float v) { low = juce::jmin (low, v); high = juce::jmax (high, v); }
    };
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
    take.signalSeconds = argc > 1 ? juce::jmax (1.0, juce::String (argv[1]).getDoubleValue()) : 3.0;
    take.settleSeconds = 0.5;
    const auto filter = argc > 2 ? juce::String (argv[2]) : juce::String();

    std::printf ("%-16s %-24s %7s %7s %7s %7s %7s %8s %6s\n", "category", "preset", "noise", "tone", "peakN", "peakT", "tail2s",
                 "silentAt", "pinned");

    std::map<juce::String, Range> noiseGains, toneGains;
    for (const auto& preset : shippedPresetTable)
    {
        const auto path = juce::String (preset.relativePath).upToLastOccurrenceOf (".tov", false, false);
        const auto category = path.upToFirstOccurrenceOf ("/", false, false);
        if (! path.containsIgnoreCase (filter))
            continue;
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
                     category.substring (0, 16).toRawUTF8(),
                     path.fromFirstOccurrenceOf ("/", false, false).substring (0, 24).toRawUTF8(),
                     noise->gainDb, tone->gainDb, noise->peakDb, tone->peakDb,
                     juce::jmax (noise->tailDb, tone->tailDb),
                     everSilent ? juce::String (silentAt, 1).toRawUTF8() : "never",
                     noise->pinned || tone->pinned ? "PINNED" : "");
        std::fflush (stdout);
    }

    std::printf ("\n%-16s %-22s %-22s\n", "category", "noise gain (spread)", "tone gain (spread)");
    for (const auto& [category, range] : noiseGains)
    {
        const auto& tone = toneGains[category];
        std::printf ("%-16s %+6.1f..%+5.1f (%4.1f)   %+6.1f..%+5.1f (%4.1f)\n", category.substring (0, 16).toRawUTF8(),
                     range.low, range.high, range.high - range.low, tone.low, tone.high, tone.high - tone.low);
    }

    Platform::setRoamingAppDataFolderForTesting ({});
    scratch.deleteRecursively();
    return 0;
}
