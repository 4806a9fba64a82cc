/*
 * Loads preset files through the store from PresetTestSupport and checks what reaches the
 * parameter state. It covers values made legal, missing entries set to their defaults, level, mix,
 * depth and tilt kept while controls are locked, a bypass that loads never touch, and unknown
 * entries carried along. It also covers files that are not presets being refused with no change,
 * and the factory default file giving the layout defaults. The PresetLoading fixture adds a
 * user-folder file helper and a count of state children with a given id.
 */
#include <gtest/gtest.h>

#include "PresetTestSupport.h"

using presettest::allParametersLegal;
using presettest::ParameterHost;
using presettest::ScratchFolder;
using presettest::writePreset;

namespace
{
    struct PresetLoading : presettest::StoreFixture
    {
        juce::File file (const juce::String& name) const { return userFile (name); }

        // Counts the state tree's direct children whose id property matches, to show that
        // duplicate entries were merged into one.
        int entriesFor (const juce::String& id) const
        {
            int n = 0;
            for (const auto& child : host.state.state)
                n += child.getProperty ("id").toString() == id ? 1 : 0;
            return n;
        }
    };
}

TEST_F (PresetLoading, MakesEveryValueLegal)
{
    // Unlocked so that the mix and tilt entries below load instead of keeping their live values.
    store->controlsLocked = false;
    // Moved away from its default; the file has no levelTwo entry, so the load must bring it back
    // to 0.
    host.setRealValue ("levelTwo", -7.0f);

    struct Case { const char* id; const char* stored; float loaded; };
    // Stored text is clamped and snapped to each parameter's step, for example rateOne 0.123456 to
    // 0.1235 on its 0.0001 interval and waveformOne 2.6 to 3. Text that is not a finite number
    // takes the default: sat nan gives 0, width inf gives 1, spaceTwo -inf gives 16 and levelOne
    // abc gives 0.
    const Case cases[] {
        { "mix", "0.12345", 0.123f },  { "spaceOne", "600", 500.0f },     { "waveformOne", "2.6", 3.0f },
        { "hpf", "5", 0.0f },          { "lpf", "25000", 20001.0f },      { "rateBpmOne", "0.33333", 0.3333f },
        { "sat", "nan", 0.0f },        { "width", "inf", 1.0f },          { "spaceTwo", "-inf", 16.0f },
        { "depthOne", "1e999", 1.0f }, { "levelOne", "abc", 0.0f },       { "safeLimiterMode", "7", 2.0f },
        { "panOne", "-3", -1.0f },     { "rateOne", "0.123456", 0.1235f }, { "tilt", "-0.004", 0.0f },
    };

    // Builds the preset text from the case table, one PARAM element per case.
    auto preset = file ("Hostile Values");
    {
        juce::String text ("<OrvanelParams>");
        for (const auto& c : cases)
            text << "<PARAM id=\"" << c.id << "\" value=\"" << c.stored << "\"/>";
        preset.replaceWithText (text + "</OrvanelParams>");
    }

    ASSERT_TRUE (store->loadPresetFile (preset));
    for (const auto& c : cases)
        EXPECT_NEAR (host.realValue (c.id), c.loaded, 1.0e-5f) << c.id << " = " << c.stored;

    // Missing parameters take their defaults.
    EXPECT_EQ (host.realValue ("levelTwo"), 0.0f);
    EXPECT_EQ (host.realValue ("waveformTwo"), 1.0f);
    EXPECT_TRUE (allParametersLegal (host.state));

    // A second load of the same file changes nothing.
    juce::Array<float> first;
    // Records every normalised value after the first load and compares each after a second load of
    // the same file.
    for (auto* p : host.getParameters())
        first.add (p->getValue());
    ASSERT_TRUE (store->loadPresetFile (preset));
    for (int i = 0; i < host.getParameters().size(); ++i)
        EXPECT_EQ (host.getParameters()[i]->getValue(), first[i]) << i;
}

TEST_F (PresetLoading, LockKeepsLiveLevelMixDepthAndTilt)
{
    // level appears twice, 6 then 9; the unlocked run expects 6, and only one level entry may
    // remain in the state.
    const auto preset = writePreset (file ("Loud"), { { "level", "6" }, { "mix", "0.2" }, { "depth", "3" },
                                                      { "tilt", "-4" }, { "sat", "0.5" }, { "level", "9" } });

    // Runs the same file locked and then unlocked, resetting the live values before each run.
    for (const auto locked : { true, false })
    {
        host.setRealValue ("level", -3.0f);
        host.setRealValue ("mix", 0.4f);
        host.setRealValue ("depth", 2.0f);
        host.setRealValue ("tilt", -1.0f);
        store->controlsLocked = locked;

        ASSERT_TRUE (store->loadPresetFile (preset));
        EXPECT_FLOAT_EQ (host.realValue ("level"), locked ? -3.0f : 6.0f);
        EXPECT_FLOAT_EQ (host.realValue ("mix"), locked ? 0.4f : 0.2f);
        EXPECT_FLOAT_EQ (host.realValue ("depth"), locked ? 2.0f : 3.0f);
        EXPECT_FLOAT_EQ (host.realValue ("tilt"), locked ? -1.0f : -4.0f);
        // sat is not among the locked controls, so it loads either way.
        EXPECT_FLOAT_EQ (host.realValue ("sat"), 0.5f);
        EXPECT_EQ (entriesFor ("level"), 1);
    }
}

TEST_F (PresetLoading, KeepsTheLiveBypass)
{
    host.setRealValue ("bypassOn", 1.0f);

    // Counts every change notification for bypassOn; zero calls shows the loads never wrote to it,
    // not even the same value.
    struct Listener : juce::AudioProcessorValueTreeState::Listener
    {
        int calls = 0;
        void parameterChanged (const juce::String&, float) override { ++calls; }
    } listener;
    host.state.addParameterListener ("bypassOn", &listener);

    ASSERT_TRUE (store->loadPresetFile (writePreset (file ("Bypass Off"), { { "bypassOn", "0" }, { "mix", "0.5" } })));
    EXPECT_EQ (host.realValue ("bypassOn"), 1.0f);
    // A preset with no bypass entry also leaves the live value alone instead of resetting it to
    // Off.
    ASSERT_TRUE (store->loadPresetFile (writePreset (file ("No Bypass"), { { "mix", "0.5" } })));
    EXPECT_EQ (host.realValue ("bypassOn"), 1.0f);
    EXPECT_EQ (listener.calls, 0);

    host.state.removeParameterListener ("bypassOn", &listener);
}

TEST_F (PresetLoading, CarriesUnknownEntriesAlong)
{
    store->controlsLocked = false;
    ASSERT_TRUE (store->loadPresetFile (writePreset (file ("Future"), { { "futureKnob", "7" }, { "mix", "0.25" } })));
    EXPECT_FLOAT_EQ (host.realValue ("mix"), 0.25f);
    // The unknown id stays in the state tree with its text value exactly as stored.
    EXPECT_EQ (host.state.state.getChildWithProperty ("id", "futureKnob").getProperty ("value").toString(), "7");
}

TEST_F (PresetLoading, RefusesWhatIsNotAPreset)
{
    host.setRealValue ("mix", 0.4f);
    // Snapshot to compare against after each refused file: a refused load must leave the state
    // exactly as it was.
    const auto before = host.state.copyState();

    const auto open = [] (int n) { return juce::String::repeatedString ("<a>", n); };
    const auto close = [] (int n) { return juce::String::repeatedString ("</a>", n); };

    struct Case { const char* name; juce::String text; };
    // Refused: another root element, plain text, an empty file, truncated XML, 5000 unclosed
    // nested elements, a DOCTYPE that defines entities, and 35 nested elements after a comment
    // that holds closing tags.
    const Case cases[] {
        { "Other Root", "<SomethingElse><PARAM id=\"mix\" value=\"0.9\"/></SomethingElse>" },
        { "Not Xml", "mix = 0.9" },
        { "Empty", "" },
        { "Truncated", "<OrvanelParams><PARAM id=\"mix\" value=\"0.9\"" },
        { "Deep", "<OrvanelParams>" + open (5000) + "<PARAM id=\"mix\" value=\"0.9\"/>" },
        { "Entities", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                      "<OrvanelParams><PARAM id=\"mix\" value=\"0.9\" note=\"&b;\"/></OrvanelParams>" },
        { "Deep Hidden", "<OrvanelParams><!-- </a></a></a></a> -->" + open (35) + close (35)
                             + "<PARAM id=\"mix\" value=\"0.9\"/></OrvanelParams>" },
    };

    for (const auto& c : cases)
    {
        const auto f = file (c.name);
        f.replaceWithText (c.text);
        EXPECT_FALSE (store->loadPresetFile (f)) << c.name;
        EXPECT_TRUE (host.state.copyState().isEquivalentTo (before)) << c.name;
    }

    // A missing file and a folder are refused as well, with the state still unchanged.
    EXPECT_FALSE (store->loadPresetFile (file ("Missing")));
    EXPECT_FALSE (store->loadPresetFile (store->getUserFolder()));
    EXPECT_TRUE (host.state.copyState().isEquivalentTo (before));
}

TEST_F (PresetLoading, HostileStructureLeavesTheStateLegal)
{
    store->controlsLocked = false;
    const auto preset = file ("Hostile Structure");
    // Only PARAM elements with an id directly under the root set parameters. Here width is set
    // only by a FOO element and stays at its default, the infinite second mix entry is dropped and
    // depthTwo keeps its first value. Attributes on the root such as isStateA are not kept.
    preset.replaceWithText (
        "<?xml version=\"1.0\"?>\n<OrvanelParams isStateA=\"1\" extra=\"x\">\n"
        "  <FOO id=\"width\" value=\"nan\"/>\n"
        "  <PARAM id=\"mix\" value=\"0.3\"/>\n"
        "  <PARAM id=\"mix\" value=\"inf\"/>\n"
        "  <PARAM id=\"spaceOne\"/>\n"
        "  <PARAM value=\"3\"/>\n"
        "  <GROUP><PARAM id=\"sat\" value=\"99\"/><PARAM id=\"hpf\" value=\"-1e999\"/></GROUP>\n"
        "  <PARAM id=\"levelOne\" value=\"1e39\"><PARAM id=\"lpf\" value=\"nan\"/></PARAM>\n"
        "  <PARAM id=\"depthTwo\" value=\"0.5\"/><PARAM id=\"depthTwo\" value=\"-1e999\"/>\n"
        "</OrvanelParams>\n");

    ASSERT_TRUE (store->loadPresetFile (preset));
    EXPECT_TRUE (allParametersLegal (host.state));
    EXPECT_FLOAT_EQ (host.realValue ("mix"), 0.3f) << "the first entry of an id counts";
    EXPECT_FLOAT_EQ (host.realValue ("depthTwo"), 0.5f);
    EXPECT_FLOAT_EQ (host.realValue ("width"), 1.0f);
    // 1e39 is finite as a double, so it clamps to the 24 dB top instead of falling back to the
    // default.
    EXPECT_FLOAT_EQ (host.realValue ("levelOne"), 24.0f);
    EXPECT_EQ (entriesFor ("mix"), 1);
    EXPECT_EQ (entriesFor ("depthTwo"), 1);
    EXPECT_FALSE (host.state.state.hasProperty ("isStateA"));

    // Nested entries are repaired too, though the parameter state never reads them.
    const auto group = host.state.state.getChildWithName ("GROUP");
    // The sat entry inside GROUP, stored as 99, now reads 1, the top of its range.
    EXPECT_EQ (static_cast<double> (group.getChild (0).getProperty ("value")), 1.0);
}

TEST_F (PresetLoading, FactoryDefaultOnDiskGivesTheLayoutDefaults)
{
    // These are moved away from their defaults so the load has something to change; mix is a
    // locked control and keeps 0.4.
    host.setRealValue ("mix", 0.4f);
    host.setRealValue ("spaceOne", 123.0f);
    host.setRealValue ("waveformTwo", 4.0f);

    ASSERT_TRUE (store->loadPresetFile (store->resolvePresetFile ("Factory/Default")));
    EXPECT_FLOAT_EQ (host.realValue ("mix"), 0.4f) << "locked";
    EXPECT_FLOAT_EQ (host.realValue ("spaceOne"), 5.0f);
    EXPECT_FLOAT_EQ (host.realValue ("waveformTwo"), 1.0f);
    // 0.6667 is the 1/4 division, 12/18, on the 0.0001 step, and 0.4609 is rateTwo's 0.23 Hz
    // default as a knob position.
    EXPECT_FLOAT_EQ (host.realValue ("rateBpmOne"), 0.6667f);
    EXPECT_NEAR (host.realValue ("rateTwo"), 0.4609f, 1.0e-6f);
    EXPECT_TRUE (allParametersLegal (host.state));
}
