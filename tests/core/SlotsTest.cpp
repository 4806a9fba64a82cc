/*
 * Tests the A/B slot state of OrvanelAudioProcessor through its public methods, with slot 0 as A
 * and slot 1 as B. Each test builds a processor, edits parameters with the support helpers set and
 * real, and checks slot contents, preset paths, modified masks and baselines. A slot's stored
 * state comes back as a MemoryBlock and is compared through valuesIn against slotValues, the live
 * values. NoPresetFolder makes the processor start with no presets, which leaves B empty until
 * prepareToPlay fills it. The last test reads and writes the binary baseline record directly
 * through the slot set.
 */
#include "SlotTestSupport.h"

#include "core/DisplayResolution.h"
#include "core/ParameterTrees.h"
#include "core/SlotBaseline.h"

#include <cstring>
#include <limits>

using namespace slottest;

TEST (Slots, NewInstanceStartsFromTheFactoryDefault)
{
    OrvanelAudioProcessor p;

    EXPECT_TRUE (p.getSlots().isStateAActive());
    EXPECT_TRUE (p.getSlots().areSlotsInitialised());
    for (int slot : { 0, 1 })
    {
        EXPECT_EQ (p.getSlotPresetPath (slot), "Factory/Default");
        EXPECT_EQ (p.getModifiedMask (slot), 0u);
        EXPECT_TRUE (p.hasSlotBaseline (slot));
    }

    // Both slots hold what loading the default gives, and the baselines match it.
    juce::MemoryBlock a, b;
    ASSERT_TRUE (p.getSlotState (0, a));
    ASSERT_TRUE (p.getSlotState (1, b));
    // A and B must equal each other and the live values, since A is live and both came from the
    // same load.
    EXPECT_EQ (valuesIn (a), valuesIn (b));
    EXPECT_EQ (valuesIn (b), slotValues (p));

    std::vector<float> baselineA, baselineB;
    p.getSlotBaseline (0, baselineA);
    p.getSlotBaseline (1, baselineB);
    EXPECT_EQ (baselineA, baselineB);
    auto& state = p.getParameterState();
    // Baselines are checked with isSameAtDisplayResolution rather than exact equality, since a
    // stored baseline is kept at display resolution.
    for (size_t i = 0; i < baselineA.size(); ++i)
        EXPECT_TRUE (isSameAtDisplayResolution (state, slotParameterIds[i], baselineA[i],
                                                state.getParameter (slotParameterIds[i])->getValue())) << slotParameterIds[i];
}

TEST (Slots, WithoutPresetsTheFirstPreparationFillsTheOtherSlot)
{
    NoPresetFolder noFolder;
    OrvanelAudioProcessor p;

    // With no preset folder nothing is loaded, so the slots are not marked initialised and every
    // slot parameter sits at its default.
    EXPECT_FALSE (p.getSlots().areSlotsInitialised());
    for (auto* id : slotParameterIds)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        EXPECT_EQ (real (p, id), parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
    }
    EXPECT_TRUE (p.hasSlotBaseline (0));
    EXPECT_TRUE (p.hasSlotBaseline (1));
    EXPECT_EQ (p.getModifiedMask (0) | p.getModifiedMask (1), 0u);

    juce::MemoryBlock b;
    // B holds no stored state yet, so getSlotState reports failure.
    EXPECT_FALSE (p.getSlotState (1, b));

    // Switching to the empty slot does nothing.
    p.switchToSlotB();
    EXPECT_TRUE (p.getSlots().isStateAActive());

    // prepareToPlay completes initialisation by copying the live values into B, and only after
    // that can B become live.
    p.prepareToPlay (48000.0, 256);
    EXPECT_TRUE (p.getSlots().areSlotsInitialised());
    ASSERT_TRUE (p.getSlotState (1, b));
    EXPECT_EQ (valuesIn (b), slotValues (p));

    p.switchToSlotB();
    EXPECT_FALSE (p.getSlots().isStateAActive());
}

TEST (Slots, SwitchingKeepsEachSlotAndTheBypass)
{
    OrvanelAudioProcessor p;
    set (p, "mix", 0.25f);
    set (p, "levelOne", -3.0f);
    const auto slotA = slotValues (p);

    p.switchToSlotB();
    EXPECT_FALSE (p.getSlots().isStateAActive());
    EXPECT_EQ (real (p, "mix"), 1.0f);  // B still holds the factory default

    set (p, "mix", 0.75f);
    // bypassOn is not held per slot: the 1 set while B is live is still 1 in A, and the 0 set in A
    // is seen again in B.
    set (p, "bypassOn", 1.0f);
    const auto slotB = slotValues (p);

    // The state-change counter shows a no-op switch: switching to the slot that is already live
    // must leave it unchanged.
    const auto counter = p.getStateChangeCounter();
    p.switchToSlotB();  // already live: nothing
    EXPECT_EQ (p.getStateChangeCounter(), counter);

    p.switchToSlotA();
    EXPECT_TRUE (p.getSlots().isStateAActive());
    EXPECT_EQ (slotValues (p), slotA);
    EXPECT_EQ (real (p, "bypassOn"), 1.0f);

    set (p, "bypassOn", 0.0f);
    p.switchToSlotB();
    EXPECT_EQ (slotValues (p), slotB);
    EXPECT_EQ (real (p, "bypassOn"), 0.0f);
}

TEST (Slots, CopyingSlots)
{
    OrvanelAudioProcessor p;
    useFakeClock (p);
    set (p, "width", 0.5f);
    p.getSlots().setSlotPresetPath (0, "Bass/Mono Moon");
    // The width edit leaves slot 0's mask nonzero, so the copies below carry a real mask rather
    // than zero.
    ASSERT_NE (p.getModifiedMask (0), 0u);

    const auto live = snapshot (p);
    // Copying a slot onto itself succeeds and leaves the live state untouched.
    EXPECT_TRUE (p.copySlot (0, 0));
    EXPECT_EQ (snapshot (p), live);

    // Copying live A into B leaves the live parameters alone, while B gains A's values, preset
    // path, mask and baseline.
    ASSERT_TRUE (p.copySlot (0, 1));
    EXPECT_EQ (snapshot (p), live);
    juce::MemoryBlock b;
    ASSERT_TRUE (p.getSlotState (1, b));
    EXPECT_EQ (valuesIn (b), slotValues (p));
    EXPECT_EQ (p.getSlotPresetPath (1), "Bass/Mono Moon");
    EXPECT_EQ (p.getModifiedMask (1), p.getModifiedMask (0));
    std::vector<float> baselineA, baselineB;
    p.getSlotBaseline (0, baselineA);
    p.getSlotBaseline (1, baselineB);
    EXPECT_EQ (baselineA, baselineB);

    // Copying into the live slot changes the parameters and takes the other slot's marks.
    p.switchToSlotB();
    set (p, "width", 1.5f);
    p.getSlots().setSlotPresetPath (1, "Lead/Glass");
    ASSERT_TRUE (p.copySlot (0, 1));
    // Width goes from B's 1.5 back to A's 0.5, so the copy rewrote the live parameters.
    EXPECT_EQ (real (p, "width"), 0.5f);
    EXPECT_EQ (p.getSlotPresetPath (1), "Bass/Mono Moon");

    juce::MemoryBlock rubbish ("not a slot", 10);
    // A block that is not a slot state is refused, and the slot set can still copy afterwards.
    EXPECT_FALSE (p.setSlotState (0, rubbish));
    EXPECT_TRUE (p.getSlots().copyActiveSlotToOther());
}

TEST (Slots, ResettingASlot)
{
    OrvanelAudioProcessor p;
    useFakeClock (p);
    set (p, "levelTwo", 6.0f);
    set (p, "bypassOn", 1.0f);
    p.getSlots().setSlotPresetPath (0, "User/Mine");

    // Resetting the live slot sets every slot parameter to its default but leaves bypassOn at 1,
    // since bypass is outside the slots.
    ASSERT_TRUE (p.resetSlotToDefaults (0));
    for (auto* id : slotParameterIds)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        EXPECT_EQ (real (p, id), parameter->convertFrom0to1 (parameter->getDefaultValue())) << id;
    }
    EXPECT_EQ (real (p, "bypassOn"), 1.0f);
    EXPECT_EQ (p.getSlotPresetPath (0), "Factory/Default");
    EXPECT_EQ (p.getModifiedMask (0), 0u);
    EXPECT_TRUE (p.hasSlotBaseline (0));

    set (p, "mix", 0.3f);
    const auto live = snapshot (p);
    // Resetting B while A is live leaves the live values alone and drops B's baseline instead of
    // taking one.
    ASSERT_TRUE (p.resetSlotToDefaults (1));
    EXPECT_EQ (snapshot (p), live);
    EXPECT_FALSE (p.hasSlotBaseline (1));

    // The other slot takes a fresh baseline when it next becomes live.
    p.switchToSlotB();
    EXPECT_TRUE (p.hasSlotBaseline (1));
    EXPECT_EQ (p.getModifiedMask (1), 0u);
    // mix reads 1.0, B's reset default, not the 0.3 set in A.
    EXPECT_EQ (real (p, "mix"), 1.0f);
}

TEST (Slots, SlotInfo)
{
    OrvanelAudioProcessor p;
    auto& state = p.getParameterState();

    // A blank path is ignored, keeping Factory/Default, while the mask is stored as given. A
    // baseline of only 10 values fills the remaining entries with 0, each entry rounded to display
    // resolution.
    p.setSlotInfo (1, "   ", 3, true, std::vector<float> (10, 0.5f));
    EXPECT_EQ (p.getSlotPresetPath (1), "Factory/Default");
    EXPECT_EQ (p.getModifiedMask (1), 3u);

    std::vector<float> baseline;
    p.getSlotBaseline (1, baseline);
    ASSERT_EQ (baseline.size(), slotParameterIds.size());
    for (size_t i = 0; i < baseline.size(); ++i)
    {
        const auto expected = quantiseToDisplayResolution (state, slotParameterIds[i], i < 10 ? 0.5f : 0.0f);
        EXPECT_EQ (baseline[i], expected) << slotParameterIds[i];
    }

    // The path is trimmed, an all-ones mask is cut to slotMaskBits, and baseline entries are
    // brought into 0..1: -1 becomes 0, 2 becomes 1, NaN becomes 0.
    p.setSlotInfo (1, " Bass/Low ", ~std::uint64_t (0), true, { -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN() });
    EXPECT_EQ (p.getSlotPresetPath (1), "Bass/Low");
    EXPECT_EQ (p.getModifiedMask (1), slotMaskBits);
    p.getSlotBaseline (1, baseline);
    EXPECT_EQ (baseline[0], 0.0f);
    EXPECT_EQ (baseline[1], 1.0f);
    EXPECT_EQ (baseline[2], 0.0f);

    // Passing false for the baseline flag drops the baseline and zeroes the mask, even though 5
    // was passed.
    p.setSlotInfo (1, "Bass/Low", 5, false, {});
    EXPECT_EQ (p.getModifiedMask (1), 0u);
    EXPECT_FALSE (p.hasSlotBaseline (1));
}

TEST (Slots, BaselineRecordRoundTripAndRefusal)
{
    OrvanelAudioProcessor p;
    p.setSlotInfo (0, "x/y", 0, true, std::vector<float> (slotParameterIds.size(), 0.25f));

    // The record of every slot parameter: an 8-byte header, then per entry a 2-byte id length,
    // the id and a 4-byte value.
    size_t recordSize = 8;
    // For an id such as "mix" the entry takes 2 + 3 + 4 = 9 bytes.
    for (const auto* id : slotParameterIds)
        recordSize += 2 + std::strlen (id) + 4;

    juce::MemoryBlock record;
    p.getSlots().writeSlotBaseline (record, 0);
    EXPECT_EQ (record.getSize(), recordSize);

    std::vector<float> written;
    p.getSlotBaseline (0, written);

    // Slot 1 loses its baseline first, so a successful read has to restore one.
    p.setSlotInfo (1, "x/y", 0, false, {});
    ASSERT_TRUE (p.getSlots().readSlotBaseline (1, record));
    EXPECT_TRUE (p.hasSlotBaseline (1));
    std::vector<float> read;
    p.getSlotBaseline (1, read);
    EXPECT_EQ (read, written);

    // A record damaged after its first entries changes nothing at all.
    p.setSlotInfo (1, "x/y", 0, false, std::vector<float> (slotParameterIds.size(), 0.75f));
    std::vector<float> before;
    p.getSlotBaseline (1, before);
    auto damaged = record;
    // Forcing the size to 300 bytes leaves a record whose length no longer matches its entries.
    damaged.setSize (300);
    EXPECT_FALSE (p.getSlots().readSlotBaseline (1, damaged));
    // The slot was set without a baseline, and the refused read neither marks one nor changes the
    // stored values.
    EXPECT_FALSE (p.hasSlotBaseline (1));
    p.getSlotBaseline (1, read);
    EXPECT_EQ (read, before);

    // The legacy form: the first release's slot parameters as raw floats, each rounded to display
    // resolution; a slot parameter that came later takes its default.
    const auto legacyCount = (size_t) SlotBaseline::legacyCount;
    std::vector<float> raw (legacyCount, 0.123456f);
    // A block of exactly legacySize bytes is read in the legacy form.
    ASSERT_TRUE (p.getSlots().readSlotBaseline (1, juce::MemoryBlock (raw.data(), SlotBaseline::legacySize)));
    p.getSlotBaseline (1, read);
    auto& state = p.getParameterState();
    for (size_t i = 0; i < read.size(); ++i)
    {
        const auto* id = slotParameterIds[i];
        const auto stored = i < legacyCount ? 0.123456f : state.getParameter (id)->getDefaultValue();
        EXPECT_EQ (read[i], quantiseToDisplayResolution (state, id, stored)) << id;
    }

    // A single non-finite value makes the whole legacy record refused.
    raw.back() = std::numeric_limits<float>::infinity();
    EXPECT_FALSE (p.getSlots().readSlotBaseline (0, juce::MemoryBlock (raw.data(), SlotBaseline::legacySize)));
}
