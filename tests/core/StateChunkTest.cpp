/*
 * Tests the StateChunk helpers without a processor. It covers decoding JUCE's counted base64 text,
 * written as a byte count, a dot and the encoded bytes, back into a MemoryBlock, and parsing
 * leading integers with saturation. It also covers writing and applying the DEV_STATE child
 * element that carries a DeveloperTuning, including how out-of-range and unreadable attribute
 * values end up.
 */
#include <gtest/gtest.h>

#include "core/StateChunk.h"

#include <limits>

TEST (StateChunk, MemoryBlockTextRoundTrip)
{
    // A fixed seed gives the same bytes on each run.
    juce::Random random (7);
    // Sizes 0 to 5 cover each remainder of the byte count against base64's three-byte groups.
    for (int size : { 0, 1, 2, 3, 4, 5, 100, 515, 4096 })
    {
        juce::MemoryBlock original ((size_t) size);
        for (int i = 0; i < size; ++i)
            original[i] = (char) random.nextInt (256);

        // The target starts with content, so equality proves decoding replaces it rather than
        // appending.
        juce::MemoryBlock decoded ("stale", 5);
        ASSERT_TRUE (StateChunk::decodeMemoryBlockText (original.toBase64Encoding(), decoded)) << size;
        EXPECT_EQ (decoded, original) << size;
    }
}

TEST (StateChunk, MemoryBlockTextRefusesBadCounts)
{
    juce::MemoryBlock original ("0123456789", 10);
    const auto good = original.toBase64Encoding();
    // payload keeps the dot and the encoded bytes, so each case below pairs the same bytes with a
    // different count or none.
    const auto payload = good.fromFirstOccurrenceOf (".", true, false);

    const juce::String cases[] {
        "-1.",
        "-1" + payload,
        "4294967296" + payload,
        "99999999999999999999999" + payload,
        "11" + payload,                     // one byte more than the text holds
        "1e3" + payload,
        "0x10" + payload,
        payload,                            // no count
        "10",                               // no dot
        "",
    };

    for (const auto& text : cases)
    {
        // Every refusal must leave the target block exactly as it was.
        juce::MemoryBlock block ("kept", 4);
        EXPECT_FALSE (StateChunk::decodeMemoryBlockText (text, block)) << text;
        EXPECT_EQ (block, juce::MemoryBlock ("kept", 4)) << text;
    }

    juce::MemoryBlock empty ("kept", 4);
    // A count of 0 with nothing after the dot is valid and empties the block.
    ASSERT_TRUE (StateChunk::decodeMemoryBlockText ("0.", empty));
    EXPECT_TRUE (empty.isEmpty());
}

TEST (StateChunk, LeadingNumbers)
{
    struct IntCase { const char* text; int value; };
    // leadingInt skips leading spaces, takes an optional sign, stops at the first non-digit, gives
    // 0 when no digit starts the text, and saturates at the int limits.
    for (auto c : { IntCase { "1", 1 }, IntCase { "  -12xyz", -12 }, IntCase { "+7", 7 }, IntCase { "abc", 0 },
                    IntCase { "", 0 }, IntCase { "true", 0 }, IntCase { "99999999999", std::numeric_limits<int>::max() },
                    IntCase { "-99999999999", std::numeric_limits<int>::min() } })
        EXPECT_EQ (StateChunk::leadingInt (c.text), c.value) << c.text;

    struct UintCase { const char* text; std::uint64_t value; };
    // leadingUint64 saturates at its largest value, a negative number also reads as that largest
    // value, and a lone sign gives 0.
    for (auto c : { UintCase { "12abc", 12 }, UintCase { "abc", 0 }, UintCase { "-1", ~std::uint64_t (0) },
                    UintCase { "18446744073709551615", ~std::uint64_t (0) },
                    UintCase { "18446744073709551616", ~std::uint64_t (0) },
                    UintCase { " 274877906943", 274877906943ull }, UintCase { "-", 0 } })
        EXPECT_EQ (StateChunk::leadingUint64 (c.text), c.value) << c.text;
}

TEST (StateChunk, DeveloperTuningRoundTripAndLimits)
{
    DeveloperTuning written;
    written.attackMs = 2.5f;
    written.ratio = 12.0f;
    written.outputTrimDb = -3.0f;
    written.silkMode = 1;
    written.silkContain = true;

    juce::XmlElement parent ("OrvanelState");
    StateChunk::writeDeveloperTuning (parent, written);
    auto* element = parent.getChildByName ("DEV_STATE");
    ASSERT_NE (element, nullptr);
    // All 12 tuning fields are written as attributes in a fixed order from attackMs to
    // silkContain, with the bool written as "1".
    EXPECT_EQ (element->getNumAttributes(), 12);
    EXPECT_EQ (element->getAttributeName (0), "attackMs");
    EXPECT_EQ (element->getAttributeName (11), "silkContain");
    EXPECT_EQ (element->getStringAttribute ("silkContain"), "1");

    DeveloperTuning read;
    StateChunk::applyDeveloperTuning (parent, read);
    EXPECT_EQ (read.attackMs, 2.5f);
    EXPECT_EQ (read.ratio, 12.0f);
    EXPECT_EQ (read.outputTrimDb, -3.0f);
    EXPECT_EQ (read.silkMode, 1);
    EXPECT_TRUE (read.silkContain);

    struct Case { const char* name; const char* text; float DeveloperTuning::* member; float expected; };
    // Each case sets one attribute on a default tuning. Out-of-range numbers are clamped to the
    // field's limits, so attackMs 1000 gives 50 and 0 gives 0.05, while "nan" leaves silkMix at
    // its default.
    const Case cases[] {
        { "attackMs", "1000", &DeveloperTuning::attackMs, 50.0f },
        { "attackMs", "0", &DeveloperTuning::attackMs, 0.05f },
        { "ratio", "0", &DeveloperTuning::ratio, 1.0f },
        { "kneeDb", "-5", &DeveloperTuning::kneeDb, 0.0f },
        { "rmsBlend", "abc", &DeveloperTuning::rmsBlend, 0.0f },
        { "outputTrimDb", "-99", &DeveloperTuning::outputTrimDb, -24.0f },
        { "silkDriveDb", "30", &DeveloperTuning::silkDriveDb, 24.0f },
        { "silkMix", "nan", &DeveloperTuning::silkMix, 100.0f },   // not finite: kept
        { "tamerAmount", "1e999", &DeveloperTuning::tamerAmount, 50.0f },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement chunk ("OrvanelState");
        chunk.createNewChildElement ("DEV_STATE")->setAttribute (c.name, c.text);
        DeveloperTuning tuning;
        StateChunk::applyDeveloperTuning (chunk, tuning);
        EXPECT_EQ (tuning.*(c.member), c.expected) << c.name << " = " << c.text;
    }

    // silkMode is held to 0..1: 7 gives 1, -3 gives 0, and non-numeric text gives 0 even from a
    // starting value of 1.
    for (auto [text, mode] : { std::pair { "7", 1 }, std::pair { "-3", 0 }, std::pair { "x", 0 } })
    {
        juce::XmlElement chunk ("OrvanelState");
        chunk.createNewChildElement ("DEV_STATE")->setAttribute ("silkMode", text);
        DeveloperTuning tuning;
        tuning.silkMode = 1;
        StateChunk::applyDeveloperTuning (chunk, tuning);
        EXPECT_EQ (tuning.silkMode, mode) << text;
    }

    DeveloperTuning untouched;
    untouched.ratio = 3.0f;
    // Without a DEV_STATE child, applying leaves every field as it was.
    StateChunk::applyDeveloperTuning (juce::XmlElement ("OrvanelState"), untouched);
    EXPECT_EQ (untouched.ratio, 3.0f);
}
