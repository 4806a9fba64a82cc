#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The one reader of XML that comes from outside: host state chunks, the slot states inside
    them and preset files.

    JUCE's own XmlDocument must never see such text: it recurses once per level of nesting (a
    crafted document of a few hundred kilobytes overflows the stack), decodes over-long UTF-8
    forms ("C0 BC" reads as '<'), loops for ever on a processing instruction followed by text
    inside an element, and expands the entities of a document type declaration without bound.

    This reader hands the bytes to expat, which keeps its element stack on the heap and
    validates UTF-8 strictly, and builds the juce::XmlElement tree itself while it checks the
    bounds below. A document beyond any bound, malformed, not UTF-8, or with a document type
    declaration gives nothing: callers treat it as undecodable. Duplicate attributes are
    malformed XML, so an element never carries two values for one name. */
namespace XmlReader
{
    /** Far above anything the plug-in writes (a state chunk is about 6 KB, a slot state 2 KB,
        a preset 1.5 KB) and low enough that the largest accepted document is built and
        repaired in milliseconds. */
    struct Limits
    {
        static constexpr size_t maxDocumentBytes = 1 << 20;
        static constexpr int maxDepth = 16;
        static constexpr int maxElements = 4096;            // in the whole document
        static constexpr int maxChildrenPerElement = 256;
        static constexpr int maxAttributesPerElement = 256;
        static constexpr int maxAttributes = 16384;         // in the whole document
        static constexpr size_t maxNameBytes = 256;         // of an element or attribute name
        static constexpr size_t maxAttributeValueBytes = 4096;
        static constexpr size_t maxTextBytesPerElement = 64 * 1024;  // slot states are base-64 text
    };

    /** The root element of a UTF-8 document, or nullptr (see above). Text that is only white
        space is dropped, as JUCE's reader does. */
    std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes);

    /** The element in JUCE's binary framing (juce::AudioProcessor::copyXmlToBinary: "VC2!", a
        32-bit length, the UTF-8 text and a terminating zero): the text is the declared length
        or what the block holds, whichever is shorter, up to its first zero byte. */
    std::unique_ptr<juce::XmlElement> fromBinary (const void* data, size_t sizeInBytes);
}
