#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** JUCE's XML parser, the XmlElement destructor and ValueTree::fromXml all recurse once per
    level of nesting, so a crafted document a few hundred kilobytes long can overflow the stack.
    Text from outside (host chunks, slot states, the clipboard) is checked before it is parsed. */
namespace XmlGuard
{
    /** Deeper nesting than any document of ours has, far below what the stack can take. */
    constexpr int maxNestingDepth = 64;

    /** Whether the UTF-8 text opens at most maxDepth elements inside each other and declares
        nothing. Errs on the deep side (anything it cannot read as a comment, CDATA, processing
        instruction or closing tag counts as an opening tag), so a document it accepts never nests
        deeper. Document type declarations are refused: none of our documents has one, and JUCE
        expands the entities they declare without bound. */
    bool isSafeToParse (const char* text, size_t numBytes, int maxDepth = maxNestingDepth) noexcept;

    /** juce::AudioProcessor::getXmlFromBinary, refusing documents nested too deeply. */
    std::unique_ptr<juce::XmlElement> xmlFromBinary (const void* data, int sizeInBytes);
}
