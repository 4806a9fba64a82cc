/*
 * Tests the ParameterTrees helpers that build, clean, copy and serialise a slot's parameter tree,
 * and the reading and writing of the modified mask. A real OrvanelAudioProcessor supplies the
 * parameter layout, and with it the defaults and ranges. The fixture exposes that processor's
 * AudioProcessorValueTreeState, and defaultOf turns a normalised default back into its real value
 * for comparison. Trees are built by hand from PARAM children carrying id and value properties,
 * which param makes and valueOf and countOf inspect.
 */
#include <gtest/gtest.h>

#include "core/OrvanelAudioProcessor.h"
#include "core/ParameterTrees.h"

#include <limits>
#include <string>

namespace
{
    juce::ValueTree param (const juce::String& id, const juce::var& value)
    {
        return juce::ValueTree ("PARAM", { { "id", id }, { "value", value } });
    }

    double valueOf (const juce::ValueTree& tree, const juce::String& id)
    {
        // A missing id gives an invalid child whose absent property converts to 0.0.
        return (double) tree.getChildWithProperty ("id", id).getProperty ("value");
    }

    int countOf (const juce::ValueTree& tree, const juce::String& id)
    {
        int n = 0;
        for (const auto& child : tree)
            n += child.getProperty ("id").toString() == id ? 1 : 0;
        return n;
    }
}

class SlotTrees : public ::testing::Test
{
protected:
    OrvanelAudioProcessor processor;
    // Bound to the processor declared above, which is constructed first because members initialise
    // in declaration order.
    juce::AudioProcessorValueTreeState& state = processor.getParameterState();

    double defaultOf (const juce::String& id)
    {
        auto* p = state.getParameter (id);
        // getDefaultValue is normalised from 0 to 1; converting back gives the real value that
        // ensureSlotParams writes into new children.
        return p->convertFrom0to1 (p->getDefaultValue());
    }
};

TEST_F (SlotTrees, EnsureAddsEveryMissingParameterInOrder)
{
    juce::ValueTree tree ("OrvanelParams");
    ensureSlotParams (state, tree);

    // bypassOn comes first, then each slot parameter in slotParameterIds order, so an empty tree
    // gains numSlotParameters + 1 children.
    ASSERT_EQ (tree.getNumChildren(), numSlotParameters + 1);
    EXPECT_EQ (tree.getChild (0).getProperty ("id").toString(), "bypassOn");
    for (int i = 0; i < numSlotParameters; ++i)
    {
        const auto child = tree.getChild (i + 1);
        EXPECT_TRUE (child.hasType ("PARAM"));
        EXPECT_EQ (child.getProperty ("id").toString(), slotParameterIds[(size_t) i]);
        EXPECT_DOUBLE_EQ ((double) child.getProperty ("value"), defaultOf (slotParameterIds[(size_t) i]));
    }

    // Present entries are kept as they are, missing ones appended.
    juce::ValueTree partial ("OrvanelParams");
    partial.appendChild (param ("mix", 0.25), nullptr);
    ensureSlotParams (state, partial);
    EXPECT_EQ (partial.getNumChildren(), numSlotParameters + 1);
    EXPECT_EQ (valueOf (partial, "mix"), 0.25);
    // mix stays at index 0 because existing children are not reordered; the added ones follow it.
    EXPECT_EQ (partial.getChild (0).getProperty ("id").toString(), "mix");
}

TEST_F (SlotTrees, SanitiseMakesValuesLegal)
{
    struct Case { const char* id; juce::var value; double expected; };
    // Each case traces one correction: NaN, minus infinity and non-numeric text become 0, values
    // above a range fall to its top (width 5 to 2, spaceOne 600 to 500, lpf 25000 to 20001),
    // rateOne 0.33337 lands on 0.3334 and waveformTwo 2.6 rounds to 3.
    const Case cases[] {
        { "hpf", std::numeric_limits<double>::quiet_NaN(), 0.0 },
        { "width", 5.0, 2.0 },
        { "rateOne", 0.33337, 0.3334 },
        { "mix", "abc", 0.0 },
        { "spaceOne", 600.0, 500.0 },
        { "lpf", 25000.0, 20001.0 },
        { "waveformTwo", 2.6, 3.0 },
        { "levelOne", -std::numeric_limits<double>::infinity(), 0.0 },
    };

    for (const auto& c : cases)
    {
        juce::ValueTree tree ("OrvanelParams");
        tree.appendChild (param (c.id, c.value), nullptr);
        sanitiseParamTree (state, tree);
        EXPECT_NEAR (valueOf (tree, c.id), c.expected, 1.0e-6) << c.id;
    }
}

TEST_F (SlotTrees, CopyStripAndReset)
{
    juce::ValueTree live ("OrvanelParams");
    live.appendChild (param ("bypassOn", 1), nullptr);

    juce::ValueTree slot ("OrvanelParams", { { "isStateA", 1 }, { "presetName", "x" } });
    slot.appendChild (param ("bypassOn", 0), nullptr);
    slot.appendChild (param ("mix", 0.5), nullptr);
    slot.appendChild (param ("bypassOn", 0), nullptr);

    // Every bypassOn in the slot is removed before the live one is copied in, so the two
    // duplicates become one entry with value 1.
    EXPECT_TRUE (copyParamChild (live, slot, "bypassOn"));
    EXPECT_EQ (countOf (slot, "bypassOn"), 1);
    EXPECT_EQ (valueOf (slot, "bypassOn"), 1.0);

    // A source without the entry returns false yet still removes every copy from the target.
    EXPECT_FALSE (copyParamChild (juce::ValueTree ("OrvanelParams"), slot, "bypassOn"));
    EXPECT_EQ (countOf (slot, "bypassOn"), 0);

    slot.appendChild (param ("bypassOn", 1), nullptr);
    // Drops the isStateA and presetName properties and every bypassOn child, leaving the slot
    // parameters.
    stripSlotExtras (slot);
    EXPECT_FALSE (slot.hasProperty ("isStateA"));
    EXPECT_FALSE (slot.hasProperty ("presetName"));
    EXPECT_EQ (countOf (slot, "bypassOn"), 0);
    EXPECT_EQ (countOf (slot, "mix"), 1);

    juce::ValueTree nested ("Group");
    nested.appendChild (param ("width", 0.1), nullptr);
    slot.appendChild (nested, nullptr);
    slot.appendChild (param ("notAParameter", 3.0), nullptr);
    // The reset descends into nested groups and leaves unknown ids untouched; mix and width
    // default to 1 here.
    resetParamsToDefaults (slot, state);
    EXPECT_EQ (valueOf (slot, "mix"), 1.0);
    EXPECT_EQ (valueOf (nested, "width"), 1.0);
    EXPECT_EQ (valueOf (slot, "notAParameter"), 3.0);

    juce::ValueTree invalid;
    stripSlotExtras (invalid);  // does nothing, and does not crash
    // On an invalid tree nothing is added and the tree stays invalid.
    addMissingParam (state, invalid, "mix");
    EXPECT_FALSE (invalid.isValid());
}

TEST_F (SlotTrees, NormaliseAndSerialise)
{
    juce::MemoryBlock block;
    // Serialising an invalid tree fails and leaves the block empty.
    EXPECT_FALSE (serialiseParamTree (juce::ValueTree(), block));
    EXPECT_TRUE (block.isEmpty());

    juce::ValueTree tree ("OrvanelParams", { { "isStateA", 0 } });
    tree.appendChild (param ("width", 7.0), nullptr);
    tree.appendChild (param ("bypassOn", 1.0), nullptr);
    ASSERT_TRUE (serialiseParamTree (tree, block));

    // The block is rewritten in place: decoding shows width clamped from 7 to 2, bypassOn and
    // isStateA removed and every slot parameter present.
    ASSERT_TRUE (normaliseSlotState (block, state));
    const auto normalised = decodeSlotState (block, state);
    ASSERT_TRUE (normalised.isValid());
    EXPECT_EQ (normalised.getNumChildren(), numSlotParameters);
    EXPECT_EQ (valueOf (normalised, "width"), 2.0);
    EXPECT_EQ (countOf (normalised, "bypassOn"), 0);
    EXPECT_FALSE (normalised.hasProperty ("isStateA"));

    juce::MemoryBlock foreign;
    ASSERT_TRUE (serialiseParamTree (juce::ValueTree ("SomethingElse"), foreign));
    const auto foreignCopy = foreign;
    // A block whose root has another type, or one that does not decode, is refused and left byte
    // for byte unchanged.
    EXPECT_FALSE (normaliseSlotState (foreign, state));
    EXPECT_EQ (foreign, foreignCopy);

    juce::MemoryBlock garbage ("VC2!\xff\xff\xff\x7fgarbage", 15);
    const auto garbageCopy = garbage;
    EXPECT_FALSE (normaliseSlotState (garbage, state));
    EXPECT_EQ (garbage, garbageCopy);
}

// The 64-bit attribute wins over the legacy one. The legacy value is read as signed 32-bit, so -1
// gives 4294967295. Leading digits are parsed after trimming and text without any gives 0, so
// 12abc gives 12. Bits above the slot parameters are masked off, so all 64 set bits give
// allSlotBits.
TEST (ModifiedMask, ReadingBothForms)
{
    // One bit per slot parameter, above the 32 bits of the legacy attribute.
    const auto allSlotBits = (std::uint64_t (1) << slotParameterIds.size()) - 1;
    // There are more than 32 slot parameters, so the legacy 32-bit attribute cannot hold every
    // bit.
    ASSERT_GT (allSlotBits, 0xffffffffull);
    const auto allSlotBitsText = std::to_string (allSlotBits);

    struct Case { std::string wide; const char* legacy; std::uint64_t expected; };
    const Case cases[] {
        { {}, "-1", 4294967295ull },
        { {}, "5", 5 },
        { {}, "abc", 0 },
        { "12abc", nullptr, 12 },
        { "abc", nullptr, 0 },
        { " " + allSlotBitsText + " ", nullptr, allSlotBits },        // every slot bit
        { "18446744073709551615", nullptr, allSlotBits },            // bits above the slot's dropped
        { "7", "1", 7 },                                             // the 64-bit form wins
        { {}, nullptr, 0 },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement element ("OrvanelState");
        if (! c.wide.empty())
            element.setAttribute ("dirtyMaskA64", juce::String (c.wide));
        if (c.legacy != nullptr)
            element.setAttribute ("dirtyMaskA", c.legacy);
        EXPECT_EQ (readModifiedMask (element, "dirtyMaskA64", "dirtyMaskA"), c.expected)
            << (c.wide.empty() ? "-" : c.wide) << " / " << (c.legacy ? c.legacy : "-");
    }

    // The text form writes all 64 bits in decimal, including any above the slots.
    EXPECT_EQ (modifiedMaskToText (0), "0");
    EXPECT_EQ (modifiedMaskToText (allSlotBits), juce::String (allSlotBitsText));
    EXPECT_EQ (modifiedMaskToText (~std::uint64_t (0)), "18446744073709551615");
}
