#pragma once

#include <juce_core/juce_core.h>

#include "core/DeveloperTuning.h"

#include <cstdint>

/** Pieces of the host state chunk that need no processor: the names used in it, guarded
    decoding of its memory-block texts, and the developer tuning element. */
namespace StateChunk
{
    inline constexpr const char* rootTag = "OrvanelState";
    inline constexpr const char* stateATag = "STATE_A";
    inline constexpr const char* stateBTag = "STATE_B";
    inline constexpr const char* baselineATag = "BASELINE_A";
    inline constexpr const char* baselineBTag = "BASELINE_B";
    inline constexpr const char* developerTag = "DEV_STATE";
    inline constexpr const char* pluginVersion = "1.0.0";

    /** Decodes JUCE's memory-block text ("<byte count>.<six bits per character>") after checking
        that the declared count is a plain decimal number the text can actually fill. JUCE itself
        allocates whatever count the text declares, so a damaged chunk could ask for gigabytes.
        False (and the block untouched) for anything else. */
    bool decodeMemoryBlockText (const juce::String& text, juce::MemoryBlock& block);

    /** A text's leading decimal integer: optional blanks and sign, then digits; 0 when there
        are none. Saturates at the int range instead of overflowing. */
    int leadingInt (const juce::String& text) noexcept;

    /** A text's leading unsigned decimal number in 64 bits, read the way strtoull reads base 10:
        a leading "-" negates modulo 2^64, too many digits give the largest value; 0 when there
        are no digits. */
    std::uint64_t leadingUint64 (const juce::String& text) noexcept;

    /** Appends a DEV_STATE child holding the twelve values. */
    void writeDeveloperTuning (juce::XmlElement& parent, const DeveloperTuning& tuning);

    /** Applies the first DEV_STATE child of `parent`, if any: each value is clamped to its
        range; values missing or not finite keep what `tuning` holds. */
    void applyDeveloperTuning (const juce::XmlElement& parent, DeveloperTuning& tuning);
}
