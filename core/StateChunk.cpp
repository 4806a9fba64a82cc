/*
 * Guards the reading of text taken from a saved state. decodeMemoryBlockText checks that a
 * memory-block text can hold the byte count it declares before JUCE decodes it. leadingInt and
 * leadingUint64 read numbers with saturation instead of overflow. writeDeveloperTuning and
 * applyDeveloperTuning share the floatLimits table, so each float field is written and read under
 * the same attribute name and clamped to the same range.
 */
#include "core/StateChunk.h"

#include "parameters/NumberText.h"

#include <cmath>
#include <limits>

namespace StateChunk
{
    namespace
    {
        // JUCE's decoder reads every character from '+' to 'z' as six bits and skips the rest.
        bool isEncodingCharacter (juce::juce_wchar c) noexcept { return c >= '+' && c <= 'z'; }

        bool isBlank (juce::juce_wchar c) noexcept { return c == ' ' || (c >= 9 && c <= 13); }

        // One row per float field of DeveloperTuning: its attribute name, a pointer to the member,
        // and the range it is clamped to on reading.
        struct FloatLimits
        {
            const char* name;
            float DeveloperTuning::* member;
            float lowest, highest;
        };

        const FloatLimits floatLimits[] {
            { "attackMs",       &DeveloperTuning::attackMs,       0.05f, 50.0f },
            { "ratio",          &DeveloperTuning::ratio,          1.0f,  30.0f },
            { "kneeDb",         &DeveloperTuning::kneeDb,         0.0f,  30.0f },
            { "rmsBlend",       &DeveloperTuning::rmsBlend,       0.0f,  1.0f },
            { "outputTrimDb",   &DeveloperTuning::outputTrimDb,   -24.0f, 24.0f },
            { "tamerAmount",    &DeveloperTuning::tamerAmount,    0.0f,  100.0f },
            { "tamerSpeed",     &DeveloperTuning::tamerSpeed,     0.0f,  100.0f },
            { "tamerSharpness", &DeveloperTuning::tamerSharpness, 0.0f,  100.0f },
            { "silkDriveDb",    &DeveloperTuning::silkDriveDb,    0.0f,  24.0f },
            { "silkMix",        &DeveloperTuning::silkMix,        0.0f,  100.0f },
        };
    }

    bool decodeMemoryBlockText (const juce::String& text, juce::MemoryBlock& block)
    {
        const auto dot = text.indexOfChar ('.');
        if (dot < 0)
            return false;

        const auto countText = text.substring (0, dot).trim();
        // At most 18 digits keep the count below 10^18, so count × 8 cannot overflow 64 bits.
        if (countText.isEmpty() || ! countText.containsOnly ("0123456789") || countText.length() > 18)
            return false;

        const auto declaredBytes = (std::uint64_t) countText.getLargeIntValue();

        std::uint64_t encodingCharacters = 0;
        for (auto p = text.getCharPointer() + (dot + 1); ! p.isEmpty(); ++p)
            if (isEncodingCharacter (*p))
                ++encodingCharacters;

        // Example: "3.abcd" declares 24 bits and carries 4 × 6 = 24, so it passes. "4.abcd" asks
        // for 32 bits and is refused before anything is allocated.
        if (declaredBytes * 8 > encodingCharacters * 6)
            return false;

        juce::MemoryBlock decoded;
        if (! decoded.fromBase64Encoding (text))
            return false;

        // Decoding into a local block and swapping only on success leaves the caller's block
        // untouched on failure.
        block.swapWith (decoded);
        return true;
    }

    int leadingInt (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();
        while (isBlank (*p))
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            ++p;
        }

        std::int64_t value = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            value = std::min<std::int64_t> (value * 10 + (*p - '0'), (std::int64_t) std::numeric_limits<int>::max() + 1);

        value = negative ? -value : value;
        return (int) juce::jlimit<std::int64_t> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), value);
    }

    std::uint64_t leadingUint64 (const juce::String& text) noexcept
    {
        auto p = text.getCharPointer();
        while (isBlank (*p))
            ++p;

        bool negative = false;
        if (*p == '-' || *p == '+')
        {
            negative = *p == '-';
            ++p;
        }

        constexpr auto largest = std::numeric_limits<std::uint64_t>::max();
        std::uint64_t value = 0;
        bool overflow = false;

        for (; *p >= '0' && *p <= '9'; ++p)
        {
            const auto digit = (std::uint64_t) (*p - '0');
            // value × 10 + digit exceeds the maximum exactly when value > (max − digit) / 10. Once
            // overflow is set, the result is the maximum whatever the sign.
            if (value > (largest - digit) / 10)
                overflow = true;
            else
                value = value * 10 + digit;
        }

        if (overflow)
            return largest;
        // Negation is modulo 2^64, so "-1" gives 18446744073709551615.
        return negative ? (std::uint64_t) 0 - value : value;
    }

    void writeDeveloperTuning (juce::XmlElement& parent, const DeveloperTuning& tuning)
    {
        // Each call adds another child, and applyDeveloperTuning reads only the first one.
        auto* element = parent.createNewChildElement (developerTag);
        for (const auto& f : floatLimits)
            element->setAttribute (f.name, (double) (tuning.*(f.member)));
        element->setAttribute ("silkMode", tuning.silkMode);
        element->setAttribute ("silkContain", tuning.silkContain ? "1" : "0");
    }

    void applyDeveloperTuning (const juce::XmlElement& parent, DeveloperTuning& tuning)
    {
        const auto* element = parent.getChildByName (developerTag);
        if (element == nullptr)
            return;

        for (const auto& f : floatLimits)
        {
            auto& member = tuning.*(f.member);
            // A missing attribute feeds the member's own value through the clamp, so a value
            // already out of range is pulled into range too. A non-finite result is skipped and
            // the member is left as it was.
            const auto value = element->hasAttribute (f.name) ? (float) NumberText::toDouble (element->getStringAttribute (f.name))
                                                              : member;
            if (std::isfinite (value))
                member = juce::jlimit (f.lowest, f.highest, value);
        }

        if (element->hasAttribute ("silkMode"))
            tuning.silkMode = juce::jlimit (0, 1, leadingInt (element->getStringAttribute ("silkMode")));

        if (element->hasAttribute ("silkContain"))
            tuning.silkContain = leadingInt (element->getStringAttribute ("silkContain")) != 0;
    }
}
