/*
 * Builds a real OrvanelAudioProcessor and checks its parameters against expectedLayout in host
 * order: each one's id, name, version hint, range ends, default and default text. Further tests
 * pin intervals and skews, the three parameter groups and how they split the host list, the slot
 * id list, text typed into the parameter objects, and labels that never repeat a unit the text
 * already shows. The fixture gives each test a fresh processor.
 */
#include <gtest/gtest.h>

#include "core/OrvanelAudioProcessor.h"
#include "parameters/ParameterLaws.h"
#include "parameters/ParameterTable.h"

#include <set>

namespace
{
    // One row of the layout. The range ends and default are real values rather than 0..1
    // positions, and version is the hint the host reads.
    struct Expected
    {
        const char* id;
        const char* name;
        float start, end, defaultValue;
        const char* defaultText;
        int version;
    };

    // Engine two's rate default is 0.23 Hz, stored as the knob position the rate law gives for it.
    const float rateTwoDefault = rateHzToNormalised (0.23f);
    // The waveform range ends at the last waveform index, so it follows the table's count.
    const float lastWaveform = (float) (ParameterTable::numWaveforms - 1);

    // The whole layout in host order.
    const std::vector<Expected> expectedLayout {
        { "powerOne", "One Power", 0, 1, 1, "On", 1 },
        { "phaseOne", "One Phase", 0, 1, 0, "Off", 1 },
        { "timeOne", "One BPM", 0, 1, 0, "Hz", 1 },
        { "waveformOne", "One Waveform", 0, lastWaveform, 0, "Sine", 1 },
        { "voskOne", "One Vosk", 0, 1, 1, "On", 1 },
        { "rateOne", "One Rate", 0, 1, 0.1f, "0.02 Hz", 1 },
        { "rateBpmOne", "One BPM Subdivision", 0, 1, 12.0f / 18.0f, "1/4", 1 },
        { "depthOne", "One Depth", 0, 1, 1, "100.0%", 1 },
        { "detuneOne", "One Detune", 0, 1, 0.5f, "50.0%", 1 },
        { "reactOne", "One Weave", 0, 1, 0, "0.0%", 1 },
        { "spaceOne", "One Space", 0, 500, 5, "5.0 ms", 1 },
        { "swirlOne", "One Swirl", 0, 1, 0.1f, "10.0%", 1 },
        { "panOne", "One Pan", -1, 1, 0, "0.0%", 1 },
        { "levelOne", "One Level", -24, 24, 0, "0.00 dB", 1 },
        { "powerTwo", "Two Power", 0, 1, 1, "On", 1 },
        { "phaseTwo", "Two Phase", 0, 1, 0, "Off", 1 },
        { "timeTwo", "Two BPM", 0, 1, 0, "Hz", 1 },
        { "waveformTwo", "Two Waveform", 0, lastWaveform, 1, "Triangle", 1 },
        { "voskTwo", "Two Vosk", 0, 1, 0, "Off", 1 },
        { "rateTwo", "Two Rate", 0, 1, rateTwoDefault, "0.23 Hz", 1 },
        { "rateBpmTwo", "Two BPM Subdivision", 0, 1, 12.0f / 18.0f, "1/4", 1 },
        { "depthTwo", "Two Depth", 0, 1, 1, "100.0%", 1 },
        { "detuneTwo", "Two Detune", 0, 1, 0.5f, "50.0%", 1 },
        { "reactTwo", "Two Weave", 0, 1, 0, "0.0%", 1 },
        { "spaceTwo", "Two Space", 0, 500, 16, "16.0 ms", 1 },
        { "swirlTwo", "Two Swirl", 0, 1, 0.23f, "23.0%", 1 },
        { "panTwo", "Two Pan", -1, 1, 0, "0.0%", 1 },
        { "levelTwo", "Two Level", -24, 24, 0, "0.00 dB", 1 },
        { "bypassOn", "Bypass", 0, 1, 0, "Off", 0 },
        { "level", "Level", -24, 24, 0, "0.00 dB", 1 },
        { "mix", "Mix", 0, 1, 1, "100.0%", 1 },
        { "depth", "Depth", -12, 12, 0, "0.0 dB", 1 },
        { "tilt", "Tilt", -12, 12, 0, "0.0 dB", 1 },
        { "sat", "Saturation", 0, 1, 0, "0.0%", 1 },
        { "width", "Width", 0, 2, 1, "100.0%", 1 },
        { "hpf", "HPF", 0, 20000, 0, "Off", 1 },
        { "lpf", "LPF", 10, 20001, 20001, "Off", 1 },
        { "vintage", "Vintage", 0, 1, 0, "Off", 1 },
        { "safeLimiterMode", "Limiter Mode", 0, 2, 1, "Safe", 0 },
    };

    class ParameterLayoutTest : public ::testing::Test
    {
    protected:
        // gtest builds a new fixture for each test, so values set in one test never reach another.
        OrvanelAudioProcessor processor;
    };
}

TEST_F (ParameterLayoutTest, EveryParameterMatchesTheTable)
{
    const auto& params = processor.getParameters();
    // The sizes must match before the loop indexes both lists with the same i.
    ASSERT_EQ ((size_t) params.size(), expectedLayout.size());

    for (size_t i = 0; i < expectedLayout.size(); ++i)
    {
        const auto& e = expectedLayout[i];
        SCOPED_TRACE (e.id);
        // Every parameter must be ranged; a failed cast stops this row at ASSERT_NE.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (params[(int) i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), juce::String (e.id));
        EXPECT_EQ (p->getName (100), juce::String (e.name));
        EXPECT_EQ (p->getVersionHint(), e.version);
        EXPECT_TRUE (p->isAutomatable());

        const auto& range = p->getNormalisableRange();
        EXPECT_EQ (range.start, e.start);
        EXPECT_EQ (range.end, e.end);
        // Defaults snap to the parameter's interval.
        const auto tolerance = range.interval * 0.5f + 1.0e-6f;
        // Half an interval plus a little: for a rate, the 0.0001 interval gives 0.000051, which
        // covers a default moved to its nearest step.
        EXPECT_NEAR (p->convertFrom0to1 (p->getDefaultValue()), e.defaultValue, tolerance);
        EXPECT_EQ (p->getText (p->getDefaultValue(), 100), juce::String (e.defaultText));
        // The current value is checked too, so a new processor starts with every parameter at its
        // default.
        EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), e.defaultValue, tolerance);
    }
}

TEST_F (ParameterLayoutTest, RangesIntervalsAndSkews)
{
    struct Case { const char* id; float interval; float skew; };
    // Of these, only spaceTwo has a skew other than 1, namely 0.35, which gives the low
    // milliseconds more of the knob's travel.
    for (auto c : { Case { "rateOne", 0.0001f, 1.0f }, Case { "rateBpmTwo", 0.0001f, 1.0f },
                    Case { "depthOne", 0.001f, 1.0f }, Case { "spaceTwo", 0.1f, 0.35f },
                    Case { "panOne", 0.001f, 1.0f }, Case { "levelTwo", 0.01f, 1.0f },
                    Case { "depth", 0.01f, 1.0f }, Case { "width", 0.001f, 1.0f } })
    {
        SCOPED_TRACE (c.id);
        // Looks the parameter up by id through the value tree state rather than by host index.
        auto* p = processor.getParameterState().getParameter (c.id);
        ASSERT_NE (p, nullptr);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().interval, c.interval);
        EXPECT_FLOAT_EQ (p->getNormalisableRange().skew, c.skew);
    }
}

TEST_F (ParameterLayoutTest, GroupsInHostOrder)
{
    // Each engine's group holds its engine rows, the global group every global row, and together
    // they hold every parameter in the order the host lists them.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    // Three direct subgroups, One, Two and Global; with recursion off, any nested group would not
    // be counted here.
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getID(), "one");
    EXPECT_EQ (groups[0]->getName(), "One");
    EXPECT_EQ (groups[1]->getName(), "Two");
    EXPECT_EQ (groups[2]->getName(), "Global");
    EXPECT_EQ (groups[2]->getSeparator(), "/");

    const int expectedSizes[] { ParameterTable::numEngineRows, ParameterTable::numEngineRows, ParameterTable::numGlobalRows };
    const auto& params = processor.getParameters();
    int hostIndex = 0;
    // Walking the groups in order, and each group's members in order, must step through the host
    // list one parameter at a time. This shows the groups split it into three runs with no gap or
    // overlap, and the final count check shows nothing is left after the last group.
    for (int g = 0; g < 3; ++g)
    {
        const auto members = groups[g]->getParameters (false);
        EXPECT_EQ (members.size(), expectedSizes[g]) << groups[g]->getName();
        for (auto* member : members)
            EXPECT_EQ (member, params[hostIndex++]) << groups[g]->getName();
    }
    EXPECT_EQ (hostIndex, params.size());
}

TEST_F (ParameterLayoutTest, SlotIdsAreEveryParameterButBypass)
{
    // The slot ids go into a set, so a duplicate would make it smaller than numSlotParameters.
    std::set<juce::String> slotIds (slotParameterIds.begin(), slotParameterIds.end());
    EXPECT_EQ (slotIds.size(), (size_t) numSlotParameters);
    EXPECT_EQ (slotIds.count ("bypassOn"), 0u);

    std::set<juce::String> allIds;
    // Collecting ids in a set shows they are distinct, because a repeated id would leave fewer ids
    // than layout rows.
    for (auto* p : processor.getParameters())
        allIds.insert (dynamic_cast<juce::RangedAudioParameter*> (p)->getParameterID());
    EXPECT_EQ (allIds.size(), expectedLayout.size()) << "every parameter has an id of its own";

    // Every id is a slot id except bypassOn, so the slots cover every other parameter.
    for (auto& id : allIds)
        EXPECT_EQ (slotIds.count (id), id == "bypassOn" ? 0u : 1u) << id;

    // Engine entries sit in the same order as the engine's bound parameters, engine One's first.
    const auto perEngine = engineParameterBaseIds.size();
    // For base id b at position i, slot i must be b followed by One and slot i plus the engine
    // count must be b followed by Two.
    for (size_t i = 0; i < perEngine; ++i)
    {
        EXPECT_EQ (juce::String (slotParameterIds[i]), juce::String (engineParameterBaseIds[i]) + "One");
        EXPECT_EQ (juce::String (slotParameterIds[i + perEngine]), juce::String (engineParameterBaseIds[i]) + "Two");
    }
}

TEST_F (ParameterLayoutTest, TextRoundTripThroughTheParameterObjects)
{
    struct Case { const char* id; const char* typed; float value; const char* shown; };
    // Typed text goes through getValueForText to a 0..1 value and back out through getText.
    // Out-of-range and infinite numbers clamp to an end, and 'nan' keeps the value the parameter
    // has, here the 0 dB default. Aggro names the third limiter mode, and 'yes' is no switch text,
    // so voskTwo reads Off.
    for (auto c : { Case { "mix", "50%", 0.5f, "50.0%" },
                    Case { "rateBpmOne", "2 bar", 1.0f, "2 Bars" },
                    Case { "hpf", "off", 0.0f, "Off" },
                    Case { "hpf", "200.4", 200.0f, "200 Hz" },
                    Case { "lpf", "25000", 20001.0f, "Off" },
                    Case { "levelOne", "99", 24.0f, "24.00 dB" },
                    Case { "levelOne", "nan", 0.0f, "0.00 dB" },     // no value: the one it has
                    Case { "spaceOne", "inf", 500.0f, "500.0 ms" },
                    Case { "width", "1e999", 2.0f, "200.0%" },
                    Case { "depth", "-0.001", 0.0f, "0.0 dB" },
                    Case { "safeLimiterMode", "Aggro", 2.0f, "Aggro" },
                    Case { "timeTwo", "bpm", 1.0f, "BPM" },
                    Case { "voskTwo", "yes", 0.0f, "Off" } })
    {
        SCOPED_TRACE (juce::String (c.id) + " <- " + c.typed);
        auto* p = processor.getParameterState().getParameter (c.id);
        ASSERT_NE (p, nullptr);
        const auto normalised = p->getValueForText (c.typed);
        // Whatever is typed, the host must receive a finite normalised value.
        EXPECT_TRUE (std::isfinite (normalised));
        EXPECT_NEAR (p->convertFrom0to1 (normalised), c.value, 1.0e-4f);
        EXPECT_EQ (p->getText (normalised, 100), juce::String (c.shown));
    }
}

// A host shows a value's text followed by the parameter's label; the texts already end in
// their unit, so the label must be empty wherever a text could end in it.
TEST_F (ParameterLayoutTest, NoParameterShowsItsUnitTwice)
{
    const juce::StringArray units { "%", "Hz", "ms", "dB" };

    for (auto* p : processor.getParameters())
    {
        SCOPED_TRACE (p->getName (100));
        const auto label = p->getLabel();

        // Both ends, points in between, the HPF off zone at 0.02 and the default, so every kind of
        // text a parameter can show is seen.
        for (auto normalised : { 0.0f, 0.02f, 0.25f, 0.5f, 0.75f, 1.0f, p->getDefaultValue() })
        {
            const auto text = p->getText (normalised, 100);
            // The first check works for any label. The loop below covers the four known units,
            // where any label at all would be shown after a text that already ends in a unit.
            EXPECT_TRUE (label.isEmpty() || ! text.endsWith (label)) << text << " " << label;

            for (const auto& unit : units)
            {
                if (text.endsWith (unit))
                {
                    EXPECT_TRUE (label.isEmpty()) << text << " " << label;
                }
            }
        }
    }
}
