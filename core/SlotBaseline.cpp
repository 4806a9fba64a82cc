/*
 * Encodes a slot's baseline values as the tagged record described in SlotBaseline.h, and decodes
 * either that record or the headerless legacy block. write streams the header, then one
 * id-and-value entry per slot parameter, through a MemoryOutputStream. read walks the bytes with
 * the local Reader cursor, filling Decoded.values and marking each matched id in Decoded.present.
 */
#include "core/SlotBaseline.h"

#include <cmath>
#include <cstring>

namespace SlotBaseline
{
    namespace
    {
        void appendUint16 (juce::MemoryOutputStream& out, int value)
        {
            out.writeShort ((short) (juce::uint16) value);  // JUCE writes little-endian
        }

        // Little-endian cursor over the block. Its getters do no bounds checks of their own, so
        // read confirms that enough bytes remain before it calls them.
        struct Reader
        {
            const juce::uint8* data;
            size_t size;
            size_t pos = 0;

            size_t remaining() const noexcept { return size - pos; }

            juce::uint16 uint16() noexcept
            {
                const auto v = (juce::uint16) (data[pos] | (data[pos + 1] << 8));
                pos += 2;
                return v;
            }

            juce::uint32 uint32() noexcept
            {
                const auto v = juce::ByteOrder::littleEndianInt (data + pos);
                pos += 4;
                return v;
            }

            float float32() noexcept
            {
                const auto bits = uint32();
                float v;
                // memcpy reinterprets the four bytes as a float without aliasing the integer.
                std::memcpy (&v, &bits, sizeof v);
                return v;
            }
        };
    }

    void write (juce::MemoryBlock& block, const Values& values)
    {
        // With false, the stream starts at the beginning of the block, so the record replaces
        // whatever the block held.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (magic);
        appendUint16 (out, version);
        appendUint16 (out, numSlotParameters);

        for (size_t i = 0; i < values.size(); ++i)
        {
            // Each entry takes 2 + id length + 4 bytes, so an id of 5 characters adds 11 bytes.
            const auto idLength = std::strlen (slotParameterIds[i]);
            appendUint16 (out, (int) idLength);
            out.write (slotParameterIds[i], idLength);
            out.writeFloat (values[i]);
        }
    }

    bool read (const juce::MemoryBlock& block, Decoded& out)
    {
        out = {};
        Reader in { static_cast<const juce::uint8*> (block.getData()), block.getSize() };

        // A block of exactly 152 bytes is taken as legacy before any magic is checked: 38 raw
        // floats in slot order, each one marked present.
        if (in.size == legacySize)
        {
            for (size_t i = 0; i < (size_t) legacyCount; ++i)
            {
                out.values[i] = in.float32();
                if (! std::isfinite (out.values[i]))
                    return false;
                out.present[i] = true;
            }
            return true;
        }

        if (in.size < 8 || (juce::int32) in.uint32() != magic)
            return false;

        // The version is skipped unchecked, so a record of any version reads the same way.
        in.uint16();  // version: any
        const auto count = in.uint16();
        if (count == 0)
            return false;

        for (int entry = 0; entry < count; ++entry)
        {
            if (in.remaining() < 2)
                return false;

            const auto idLength = (size_t) in.uint16();
            // The remaining bytes must cover the id and its float. For example, with 9 bytes left
            // and an id length of 6, 6 + 4 = 10 exceeds 9 and the read fails.
            if (idLength < 1 || idLength > (size_t) maxIdLength || in.remaining() < idLength + 4)
                return false;

            const auto* id = reinterpret_cast<const char*> (in.data + in.pos);
            in.pos += idLength;
            const auto value = in.float32();
            if (! std::isfinite (value))
                return false;

            // An id that matches no slot parameter marks nothing. A repeated id overwrites the
            // earlier value.
            for (size_t i = 0; i < slotParameterIds.size(); ++i)
            {
                if (std::strlen (slotParameterIds[i]) == idLength && std::memcmp (slotParameterIds[i], id, idLength) == 0)
                {
                    out.values[i] = value;
                    out.present[i] = true;
                    break;
                }
            }
        }

        return true;
    }
}
