/*
 * Checks the binary slot-baseline record that SlotBaseline writes and reads: its byte layout, a
 * round trip, the older bare-float form and the refusal of damaged input. Helpers compute the
 * expected size from slotParameterIds, find a slot index by id, and hand-build records with a
 * chosen magic, count and entries, so read() can be fed forms that write() never produces. Each
 * read test inspects Decoded, whose present flags mark which slot values the record supplied.
 */
#include <gtest/gtest.h>

#include "core/SlotBaseline.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    /** 0 for the first slot parameter rising evenly to 1 for the last. */
    SlotBaseline::Values sampleValues()
    {
        SlotBaseline::Values values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float) i / (float) (values.size() - 1);
        return values;
    }

    /** The size of a record of every slot parameter by the format's rule: an 8-byte header, then
        per entry a 2-byte id length, the id and a 4-byte value. */
    size_t recordSizeOfEverySlotId()
    {
        // 4 magic bytes, a 2-byte version and a 2-byte count make the 8-byte header.
        size_t size = 4 + 2 + 2;
        for (const auto* id : slotParameterIds)
            size += 2 + std::strlen (id) + 4;
        return size;
    }

    size_t slotIndexOf (const char* id)
    {
        for (size_t i = 0; i < slotParameterIds.size(); ++i)
            if (std::strcmp (slotParameterIds[i], id) == 0)
                return i;
        // Returns size() for an unknown id, which callers check with ASSERT_LT before indexing.
        return slotParameterIds.size();
    }

    juce::MemoryBlock recordOf (const SlotBaseline::Values& values)
    {
        juce::MemoryBlock block;
        SlotBaseline::write (block, values);
        return block;
    }

    /** A hand-built record: header, then the given entries. */
    juce::MemoryBlock record (juce::int32 magic, int count, std::initializer_list<std::pair<std::string, float>> entries)
    {
        juce::MemoryOutputStream out;
        out.writeInt (magic);
        out.writeShort (1);
        // The count is written as given, not derived from the entries, so a record can claim more
        // entries than it holds.
        out.writeShort ((short) count);
        for (const auto& [id, value] : entries)
        {
            // The length is the id's byte count, so an empty id or a 128-byte id can be written to
            // probe read()'s limits.
            out.writeShort ((short) id.size());
            out.write (id.data(), id.size());
            out.writeFloat (value);
        }
        return out.getMemoryBlock();
    }
}

TEST (SlotBaseline, RecordLayout)
{
    const auto block = recordOf (sampleValues());
    const auto size = recordSizeOfEverySlotId();
    ASSERT_EQ (block.getSize(), size);

    // The first release's 38 ids alone made a record of 515 bytes.
    size_t firstReleaseSize = 8;
    for (int i = 0; i < SlotBaseline::legacyCount; ++i)
        firstReleaseSize += 2 + std::strlen (slotParameterIds[(size_t) i]) + 4;
    EXPECT_EQ (firstReleaseSize, 515u);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const auto count = (juce::uint8) numSlotParameters;
    // After the header comes the first entry: id length 8 as a little-endian short, then the id
    // powerOne.
    const juce::uint8 header[] { 'L', 'B', 'V', 'O', 1, 0, count, 0, 8, 0, 'p', 'o', 'w', 'e', 'r', 'O', 'n', 'e' };
    ASSERT_LT (numSlotParameters, 256) << "the count's high byte is 0 above";
    EXPECT_EQ (std::memcmp (bytes, header, sizeof header), 0);

    // The first value (0.0f) follows the first id; the last four bytes are 1.0f, little-endian.
    const juce::uint8 zero[] { 0, 0, 0, 0 };
    EXPECT_EQ (std::memcmp (bytes + sizeof header, zero, 4), 0);
    const juce::uint8 one[] { 0x00, 0x00, 0x80, 0x3f };
    EXPECT_EQ (std::memcmp (bytes + size - 4, one, 4), 0);
}

TEST (SlotBaseline, RoundTrip)
{
    const auto values = sampleValues();
    SlotBaseline::Decoded decoded;
    ASSERT_TRUE (SlotBaseline::read (recordOf (values), decoded));
    // Values compare exactly because each float is stored in its own 4 bytes, and every present
    // flag must be set.
    EXPECT_EQ (decoded.values, values);
    for (bool present : decoded.present)
        EXPECT_TRUE (present);
}

TEST (SlotBaseline, LegacyFormIsThirtyEightRawFloats)
{
    // The first release stored its 38 slot values as bare floats: 152 bytes.
    static_assert (SlotBaseline::legacyCount == 38 && SlotBaseline::legacySize == 152);

    const auto values = sampleValues();
    const auto legacyCount = (size_t) SlotBaseline::legacyCount;
    // The legacy block is only the first 38 floats in memory order, with no header.
    const juce::MemoryBlock legacy (values.data(), legacyCount * sizeof (float));

    SlotBaseline::Decoded decoded;
    ASSERT_TRUE (SlotBaseline::read (legacy, decoded));
    for (size_t i = 0; i < values.size(); ++i)
    {
        // The first release's values land in their places; later slot parameters are absent.
        EXPECT_EQ (decoded.present[i], i < legacyCount) << slotParameterIds[i];
        EXPECT_EQ (decoded.values[i], i < legacyCount ? values[i] : 0.0f) << slotParameterIds[i];
    }

    auto withNaN = values;
    withNaN[5] = std::numeric_limits<float>::quiet_NaN();
    // One NaN anywhere in the legacy block makes read() refuse the whole block.
    EXPECT_FALSE (SlotBaseline::read (juce::MemoryBlock (withNaN.data(), legacyCount * sizeof (float)), decoded));
}

TEST (SlotBaseline, UnknownIdsAreSkipped)
{
    SlotBaseline::Decoded decoded;
    // The unknown entry is stepped over by its length and reading goes on to mix; slot 0 stays
    // absent because no entry named it.
    ASSERT_TRUE (SlotBaseline::read (record (SlotBaseline::magic, 2, { { "notAParameter", 0.7f }, { "mix", 0.25f } }), decoded));
    const auto mix = slotIndexOf ("mix");
    ASSERT_LT (mix, slotParameterIds.size());
    EXPECT_TRUE (decoded.present[mix]);
    EXPECT_EQ (decoded.values[mix], 0.25f);
    EXPECT_FALSE (decoded.present[0]);
}

TEST (SlotBaseline, RefusesDamagedRecords)
{
    auto truncated = recordOf (sampleValues());
    // Cutting 3 bytes leaves the last value incomplete; lastEntryMissing instead drops the whole
    // last entry, so its count claims one entry more than it holds.
    truncated.setSize (truncated.getSize() - 3);

    auto lastEntryMissing = recordOf (sampleValues());
    lastEntryMissing.setSize (recordSizeOfEverySlotId() - (2 + std::strlen (slotParameterIds.back()) + 4));

    const std::string longId (128, 'x');

    struct Case { const char* what; juce::MemoryBlock block; };
    // read() must refuse each block: a short or wrongly marked header, a zero count, a count
    // beyond the entries, ids of length 0 or 128, and non-finite values.
    const Case cases[] {
        { "empty", {} },
        { "shorter than the header", juce::MemoryBlock ("LBVO", 4) },
        { "wrong magic", record ((juce::int32) 0x4c42564f, 1, { { "mix", 0.5f } }) },
        { "count 0", record (SlotBaseline::magic, 0, {}) },
        { "count beyond the entries", record (SlotBaseline::magic, 2, { { "mix", 0.5f } }) },
        { "all entries but the last", lastEntryMissing },
        { "cut inside an entry", truncated },
        { "id length 0", record (SlotBaseline::magic, 1, { { "", 0.5f } }) },
        { "id length 128", record (SlotBaseline::magic, 1, { { longId, 0.5f } }) },
        { "NaN value", record (SlotBaseline::magic, 1, { { "mix", std::numeric_limits<float>::quiet_NaN() } }) },
        { "infinite value", record (SlotBaseline::magic, 1, { { "mix", std::numeric_limits<float>::infinity() } }) },
    };

    for (const auto& c : cases)
    {
        SlotBaseline::Decoded decoded;
        EXPECT_FALSE (SlotBaseline::read (c.block, decoded)) << c.what;
    }
}
