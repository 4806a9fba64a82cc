#include "../core/SlotTestSupport.h"

#include "core/ParameterTrees.h"
#include "editor/StateClipboard.h"

// The clipboard's own behaviour, between two processors of one process, without a window.
// Each test works on a clipboard of its own so that the order of tests does not matter; the
// window tests cover the process-wide one.

using namespace slottest;

namespace
{

    juce::MemoryBlock encode (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    /** Two instances side by side, as one host process holds them, on the test clock. */
    struct TwoInstances : ::testing::Test
    {
        void SetUp() override
        {
            useFakeClock (source);
            useFakeClock (target);
        }

        /** Past every suppression window the slot operations opened. */
        void letTrackingResume() { fakeNow += 1000; }

        OrvanelAudioProcessor source, target;
        StateClipboard clipboard;
    };
}

TEST_F (TwoInstances, APastedSlotCarriesStatePathBaselineAndTheRealMask)
{
    const auto mixBaseline = real (source, "mix");
    const auto levelBaseline = real (source, "levelOne");
    set (source, "mix", 0.25f);
    set (source, "levelOne", 4.5f);
    source.getSlots().setSlotPresetPath (0, "Bass/Mono Moon");
    const auto modifiedMask = bitOf ("mix") | bitOf ("levelOne");
    ASSERT_EQ (source.getModifiedMask (0), modifiedMask);
    const auto copied = slotValues (source);

    ASSERT_FALSE (clipboard.holdsSlotState (target.getParameterState()));
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));
    EXPECT_TRUE (clipboard.holdsSlotState (target.getParameterState()));

    // Into the other slot of the second instance: its live sound is untouched until it switches.
    const auto targetLive = snapshot (target);
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 1));
    EXPECT_EQ (snapshot (target), targetLive);
    EXPECT_EQ (target.getSlotPresetPath (1), "Bass/Mono Moon");
    EXPECT_EQ (target.getModifiedMask (1), modifiedMask);
    juce::MemoryBlock stored;
    ASSERT_TRUE (target.getSlotState (1, stored));
    EXPECT_EQ (valuesIn (stored), copied);
    std::vector<float> sourceBaseline, targetBaseline;
    source.getSlotBaseline (0, sourceBaseline);
    target.getSlotBaseline (1, targetBaseline);
    EXPECT_EQ (targetBaseline, sourceBaseline);

    // Switching recomputes the marks against the pasted baseline: they agree with what came over.
    target.switchToSlotB();
    EXPECT_EQ (slotValues (target), copied);
    EXPECT_EQ (target.getModifiedMask (1), modifiedMask);

    // Into the live slot: restoring one parameter leaves the other marked; restoring both clears.
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 1));
    letTrackingResume();
    set (target, "mix", mixBaseline);
    EXPECT_EQ (target.getModifiedMask (1), bitOf ("levelOne"));
    EXPECT_TRUE (target.isSlotModified (1));
    set (target, "levelOne", levelBaseline);
    EXPECT_EQ (target.getModifiedMask (1), 0u);
    EXPECT_FALSE (target.isSlotModified (1));
}

TEST_F (TwoInstances, AnUnmodifiedSlotPastesUnmarkedAndABlankPathAsTheDefault)
{
    source.getSlots().setSlotPresetPath (1, "   ");
    ASSERT_TRUE (clipboard.copyFromSlot (source, 7));  // above 1 means B
    EXPECT_EQ (clipboard.read().presetPath, "Factory/Default");
    EXPECT_EQ (clipboard.read().modifiedMask, 0u);

    set (target, "mix", 0.1f);
    ASSERT_NE (target.getModifiedMask (0), 0u);
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, -3));  // below 0 means A
    EXPECT_EQ (target.getSlotPresetPath (0), "Factory/Default");
    EXPECT_EQ (target.getModifiedMask (0), 0u);
    EXPECT_EQ (slotValues (target), slotValues (source));
}

TEST_F (TwoInstances, AStateFromAnotherTreeIsRepairedAsEverySlotState)
{
    // Out of range, not finite, repeated and missing entries, a bypass that no slot holds.
    juce::XmlElement xml ("OrvanelParams");
    auto add = [&xml] (const char* id, const juce::String& value)
    {
        auto* child = xml.createNewChildElement ("PARAM");
        child->setAttribute ("id", id);
        child->setAttribute ("value", value);
    };
    add ("mix", "7.5");
    add ("mix", "0.2");
    add ("levelOne", "nan");
    add ("bypassOn", "1");
    add ("widthUnknown", "3");

    clipboard.store ({ encode (xml), "User/Odd", bitOf ("mix"), true, std::vector<float> (slotParameterIds.size(), 0.5f) });
    ASSERT_TRUE (clipboard.holdsSlotState (target.getParameterState()));
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 0));

    auto& state = target.getParameterState();
    EXPECT_EQ (real (target, "mix"), state.getParameter ("mix")->getNormalisableRange().end);
    EXPECT_EQ (real (target, "levelOne"), (float) defaultRealValue (*state.getParameter ("levelOne")));
    EXPECT_EQ (real (target, "bypassOn"), 0.0f);
    EXPECT_EQ (real (target, "depthTwo"), (float) defaultRealValue (*state.getParameter ("depthTwo")));
    EXPECT_EQ (target.getSlotPresetPath (0), "User/Odd");
    EXPECT_EQ (target.getModifiedMask (0), bitOf ("mix"));

    // A baseline that is not complete cannot carry marks.
    clipboard.store ({ encode (xml), "User/Odd", bitOf ("mix"), true, std::vector<float> (5, 0.5f) });
    ASSERT_TRUE (clipboard.pasteIntoSlot (target, 1));
    EXPECT_EQ (target.getModifiedMask (1), 0u);
}

namespace
{
    struct RefusedClipboard
    {
        const char* name;
        std::function<juce::MemoryBlock()> data;

        friend void PrintTo (const RefusedClipboard& c, std::ostream* os) { *os << c.name; }
    };

    class RefusedClipboards : public ::testing::TestWithParam<RefusedClipboard> {};
}

TEST_P (RefusedClipboards, DisablePasteAndChangeNothing)
{
    OrvanelAudioProcessor target;
    useFakeClock (target);
    set (target, "mix", 0.4f);
    target.getSlots().setSlotPresetPath (0, "User/Mine");
    const auto live = snapshot (target);
    const auto mask = target.getModifiedMask (0);
    juce::MemoryBlock otherSlot;
    ASSERT_TRUE (target.getSlotState (1, otherSlot));

    StateClipboard clipboard;
    clipboard.store ({ GetParam().data(), "User/Elsewhere", ~std::uint64_t (0), true, std::vector<float> (slotParameterIds.size(), 0.0f) });

    EXPECT_FALSE (clipboard.holdsSlotState (target.getParameterState()));
    for (int slot : { 0, 1 })
        EXPECT_FALSE (clipboard.pasteIntoSlot (target, slot)) << slot;

    EXPECT_EQ (snapshot (target), live);
    EXPECT_EQ (target.getModifiedMask (0), mask);
    EXPECT_EQ (target.getSlotPresetPath (0), "User/Mine");
    EXPECT_EQ (target.getSlotPresetPath (1), "Factory/Default");
    juce::MemoryBlock otherSlotAfter;
    ASSERT_TRUE (target.getSlotState (1, otherSlotAfter));
    EXPECT_EQ (otherSlotAfter, otherSlot);
}

INSTANTIATE_TEST_SUITE_P (
    StateClipboard, RefusedClipboards,
    ::testing::Values (
        RefusedClipboard { "Empty", [] { return juce::MemoryBlock(); } },
        RefusedClipboard { "Garbage", [] { return juce::MemoryBlock ("\x01\x02garbage", 9); } },
        RefusedClipboard { "PlainXmlText", [] { return juce::MemoryBlock ("<OrvanelParams/>", 16); } },
        RefusedClipboard { "ForeignTree", [] {
            juce::XmlElement xml ("SomeoneElsesParams");
            xml.createNewChildElement ("PARAM")->setAttribute ("id", "mix");
            return encode (xml); } },
        RefusedClipboard { "WholeStateChunk", [] {
            juce::XmlElement xml ("OrvanelState");
            xml.createNewChildElement ("OrvanelParams");
            return encode (xml); } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (StateClipboard, AFailedCopyKeepsWhatTheClipboardHeld)
{
    // A processor whose other slot was never filled has nothing to copy from it.
    NoPresetFolder noPresets;
    OrvanelAudioProcessor empty;
    juce::MemoryBlock probe;
    ASSERT_FALSE (empty.getSlotState (1, probe));

    OrvanelAudioProcessor source;
    StateClipboard clipboard;
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));
    const auto held = clipboard.read();

    EXPECT_FALSE (clipboard.copyFromSlot (empty, 1));
    EXPECT_EQ (clipboard.read().stateData, held.stateData);
    EXPECT_EQ (clipboard.read().presetPath, held.presetPath);
}
