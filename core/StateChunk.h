#pragma once

#include <juce_core/juce_core.h>

#include "core/DeveloperTuning.h"

#include <array>
#include <cstdint>

/** Pieces of the host state chunk that need no processor: the names used in it, guarded
    decoding of its memory-block texts, and the developer tuning element. */
namespace StateChunk
{
    inline constexpr const char* rootTag = "OrvanelState";
    inline constexpr const char* developerTag = "DEV_STATE";
    inline constexpr const char* pluginVersion = "1.0.0";

    // Attributes of the root element.
    inline constexpr const char* isStateAAttribute = "isStateA";
    inline constexpr const char* controlsLockedAttribute = "controlsLocked";
    inline constexpr const char* shortcutsAttribute = "uiShortcutsEnabled";
    inline constexpr const char* bypassAttribute = "globalBypassOn";
    inline constexpr const char* versionAttribute = "pluginVersion";

    // Per slot, A then B.
    inline constexpr std::array<const char*, 2> stateTags { "STATE_A", "STATE_B" };
    inline constexpr std::array<const char*, 2> baselineTags { "BASELINE_A", "BASELINE_B" };
    inline constexpr std::array<const char*, 2> presetPathAttributes { "presetAPath", "presetBPath" };
    inline constexpr std::array<const char*, 2> maskAttributes { "dirtyMaskA64", "dirtyMaskB64" };
    /** The 32-bit masks of older chunks, read when the 64-bit ones are missing. */
    inline constexpr std::array<const char*, 2> legacyMaskAttributes { "dirtyMaskA", "dirtyMaskB" };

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
