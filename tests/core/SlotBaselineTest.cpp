#include <gtest/gtest.h>

#include "core/SlotBaseline.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    SlotBaseline::Values sampleValues()
    {
        SlotBaseline::Values values {};
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = (float) i / 37.0f;
        return values;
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
        out.writeShort ((short) count);
        for (const auto& [id, value] : entries)
        {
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
    ASSERT_EQ (block.getSize(), 515u);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    const juce::uint8 header[] { 'L', 'B', 'V', 'O', 1, 0, 38, 0, 8, 0, 'p', 'o', 'w', 'e', 'r', 'O', 'n', 'e' };
    EXPECT_EQ (std::memcmp (bytes, header, sizeof header), 0);

    // The first value (0.0f) follows the first id; the last four bytes are 1.0f, little-endian.
    const juce::uint8 one[] { 0x00, 0x00, 0x80, 0x3f };
    EXPECT_EQ (std::memcmp (bytes + 515 - 4, one, 4), 0);
}

TEST (SlotBaseline, RoundTrip)
{
    const auto values = sampleValues();
    SlotBaseline::Decoded decoded;
    ASSERT_TRUE (SlotBaseline::read (recordOf (values), decoded));
    EXPECT_EQ (decoded.values, values);
    for (bool present : decoded.present)
        EXPECT_TRUE (present);
}

TEST (SlotBaseline, LegacyFormIsThirtyEightRawFloats)
{
    const auto values = sampleValues();
    juce::MemoryBlock legacy (values.data(), sizeof (values));
    ASSERT_EQ (legacy.getSize(), 152u);

    SlotBaseline::Decoded decoded;
    ASSERT_TRUE (SlotBaseline::read (legacy, decoded));
    EXPECT_EQ (decoded.values, values);

    auto withNaN = values;
    withNaN[5] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE (SlotBaseline::read (juce::MemoryBlock (withNaN.data(), sizeof (withNaN)), decoded));
}

TEST (SlotBaseline, UnknownIdsAreSkipped)
{
    SlotBaseline::Decoded decoded;
    ASSERT_TRUE (SlotBaseline::read (record (SlotBaseline::magic, 2, { { "notAParameter", 0.7f }, { "mix", 0.25f } }), decoded));
    EXPECT_TRUE (decoded.present[29]);
    EXPECT_EQ (decoded.values[29], 0.25f);
    EXPECT_FALSE (decoded.present[0]);
}

TEST (SlotBaseline, RefusesDamagedRecords)
{
    auto truncated = recordOf (sampleValues());
    truncated.setSize (truncated.getSize() - 3);

    auto lastEntryMissing = recordOf (sampleValues());
    lastEntryMissing.setSize (515 - (2 + std::strlen ("safeLimiterMode") + 4));

    const std::string longId (128, 'x');

    struct Case { const char* what; juce::MemoryBlock block; };
    const Case cases[] {
        { "empty", {} },
        { "shorter than the header", juce::MemoryBlock ("LBVO", 4) },
        { "wrong magic", record ((juce::int32) 0x4c42564f, 1, { { "mix", 0.5f } }) },
        { "count 0", record (SlotBaseline::magic, 0, {}) },
        { "count beyond the entries", record (SlotBaseline::magic, 2, { { "mix", 0.5f } }) },
        { "37 of 38 entries", lastEntryMissing },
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
