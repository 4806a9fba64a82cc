#pragma once

#include <juce_core/juce_core.h>

#include "parameters/ParameterLayout.h"

#include <array>
#include <cstdint>

/** The stored form of a slot's baseline: the 38 normalised values its modified marks are
    measured against, as a small little-endian record:

        int32  magic    bytes "L" "B" "V" "O" in the stream
        uint16 version  1 (ignored on reading)
        uint16 count    number of entries, never 0
        count x { uint16 id length (1..127), id bytes (UTF-8), float32 value }

    A record of the 38 slot ids is 515 bytes. Blocks of exactly 152 bytes are the legacy form:
    the 38 slot parameters of the first release as raw floats in slotParameterIds order, with
    no header. */
namespace SlotBaseline
{
    using Values = std::array<float, numSlotParameters>;

    constexpr juce::int32 magic = ('O' << 24) | ('V' << 16) | ('B' << 8) | 'L';
    constexpr juce::uint16 version = 1;
    /** The legacy form is frozen: value i of it is the first release's slot parameter i, and
        the modified masks stored in projects give bit i the same meaning. Those 38 keep their
        places in the slot order (a new slot parameter comes after them), so that old projects
        read right: the fingerprint of their ids stops the build when one of them moves. */
    constexpr int legacyCount = 38;
    constexpr size_t legacySize = (size_t) legacyCount * sizeof (float);

    namespace detail
    {
        /** FNV-1a over the first `count` slot ids, each ended by a zero byte. */
        constexpr std::uint64_t fingerprintOfSlotIds (int count)
        {
            std::uint64_t h = 14695981039346656037ull;
            for (int i = 0; i < count; ++i)
            {
                for (auto* c = slotParameterIds[(size_t) i]; *c != 0; ++c)
                    h = (h ^ (std::uint64_t) (unsigned char) *c) * 1099511628211ull;
                h *= 1099511628211ull;
            }
            return h;
        }

        constexpr std::uint64_t legacyIdsFingerprint = 0x6108856efd980aa3ull;
    }

    static_assert (numSlotParameters >= legacyCount && detail::fingerprintOfSlotIds (legacyCount) == detail::legacyIdsFingerprint,
                   "the first 38 slot parameters moved: stored masks and legacy baselines refer to them by place");

    constexpr int maxIdLength = 127;

    /** Replaces the block's contents with the record of the values, ids in slotParameterIds order. */
    void write (juce::MemoryBlock& block, const Values& values);

    /** What a record holds, before the caller rounds the values to display resolution. */
    struct Decoded
    {
        Values values {};
        std::array<bool, numSlotParameters> present {};
    };

    /** Decodes a record or the legacy form. False for a short block, a wrong magic, a count of
        0, a bad id length, a shortfall or any value that is not finite; `out` is then
        unspecified. Entries of ids that are no slot parameter are skipped. */
    bool read (const juce::MemoryBlock& block, Decoded& out);
}
