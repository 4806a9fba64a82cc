#pragma once

// Hand-made state chunks: XML text exactly as a hostile or oversized project would hold it.

#include <juce_core/juce_core.h>

#include <string>

namespace chunktext
{
/** `piece` written `times` times. */
inline std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (size_t) std::max (times, 0));
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

/** Raw bytes in JUCE's binary XML framing (magic, size, text, terminating zero), so that the
    text reaches the reader exactly as given. */
inline juce::MemoryBlock framed (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}
}
