// Every shipped preset, played as a user browsing presets hears it (tests/support/PresetVoicing.h),
// must sit at the input's level, stay off the limiter and fall silent within the tail the
// plug-in reports, unless the preset table marks it otherwise (resources/presets/VoicingMarks.txt).

#include <gtest/gtest.h>

#include "tests/support/PresetVoicing.h"

#include "core/PresetStore.h"

#include <algorithm>
#include <cctype>

namespace
{
    struct Bounds
    {
        static constexpr float gainToleranceDb = 1.5f;      // outside "Feedbackers", around 0 dB
        static constexpr float feedbackerLowestDb = 0.0f;   // "Feedbackers" may add level ...
        static constexpr float feedbackerHighestDb = 6.0f;  // ... up to this much
        static constexpr float highestPeakDb = -1.0f;       // -18 dBFS RMS material stays below this
        static constexpr float endlessSustainDb = -6.0f;    // an endless tail sustains below this
    };

    // Short takes keep the suite quick: a second of signal lets even the longest delays (half a
    // second) sound before the level is read; the tail ends as soon as it is silent.
    // tools/voicing plays longer takes for the same figures.
    voicing::Take shortTake()
    {
        voicing::Take take;
        take.signalSeconds = 1.0;
        take.settleSeconds = 0.5;
        take.stopWhenSilent = true;
        return take;
    }

    const std::map<juce::String, voicing::Marks>& marks()
    {
        static const auto table = voicing::readMarks (juce::File (ORVANEL_SOURCE_DIR).getChildFile ("resources/presets/VoicingMarks.txt"));
        return table;
    }

    std::vector<juce::String> shippedPaths()
    {
        std::vector<juce::String> paths;
        for (const auto& preset : shippedPresetTable)
            paths.push_back (preset.relativePath);
        return paths;
    }

    std::string caseName (const ::testing::TestParamInfo<juce::String>& testCase)
    {
        std::string name;
        for (auto c : testCase.param.upToLastOccurrenceOf (".tov", false, false).toStdString())
        {
            if (std::isalnum ((unsigned char) c))
                name += c;
            else if (c == '/')
                name += '_';
        }
        return name;
    }

    struct ShippedPresetVoicing : ::testing::TestWithParam<juce::String> {};
}

TEST (ShippedPresetVoicingMarks, NameShippedPresets)
{
    ASSERT_FALSE (marks().empty()) << "the marks file is missing or empty";
    const auto paths = shippedPaths();
    for (const auto& [path, mark] : marks())
    {
        EXPECT_NE (std::find (paths.begin(), paths.end(), path), paths.end()) << path;
        EXPECT_TRUE (! mark.endless || path.startsWith ("Creative FX/")) << path << ": only Creative FX presets may sustain";
    }
}

TEST_P (ShippedPresetVoicing, SitsAtTheInputLevelAndStaysOffTheLimiter)
{
    const auto relativePath = GetParam();
    const auto presetPath = relativePath.upToLastOccurrenceOf (".tov", false, false);
    const auto feedbacker = relativePath.startsWith ("Feedbackers/");
    const auto found = marks().find (relativePath);
    const auto mark = found != marks().end() ? found->second : voicing::Marks {};

    for (const auto material : { voicing::Material::noise, voicing::Material::tone })
    {
        SCOPED_TRACE (voicing::materialName (material));
        const auto m = voicing::measurePreset (presetPath, material, shortTake());
        ASSERT_TRUE (m.has_value()) << "the preset does not load";
        ASSERT_TRUE (std::isfinite (m->gainDb) && std::isfinite (m->peakDb));

        // Level matching is judged on the noise, the stand-in for program material; a lone tone
        // may fall into a preset's filters.
        if (material == voicing::Material::noise)
        {
            if (feedbacker)
            {
                EXPECT_GE (m->gainDb, Bounds::feedbackerLowestDb);
                EXPECT_LE (m->gainDb, Bounds::feedbackerHighestDb);
            }
            else
            {
                EXPECT_NEAR (m->gainDb, 0.0f, Bounds::gainToleranceDb);
            }
        }

        if (! mark.leansOnLimiter)
        {
            EXPECT_LE (m->peakDb, Bounds::highestPeakDb);
            EXPECT_FALSE (m->pinned) << "the tail sits at the limiter's ceiling";
        }

        if (mark.endless)
        {
            EXPECT_LE (m->sustainPeakDb, Bounds::endlessSustainDb) << "the sustained tail peaks too high";
        }
        else if (! feedbacker)
        {
            EXPECT_GE (m->silentAfter, 0.0) << "still at " << m->tailDb << " dBFS at the end of the 2 s tail";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Every, ShippedPresetVoicing, ::testing::ValuesIn (shippedPaths()), caseName);
