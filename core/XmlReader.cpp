/*
 * Parses XML with expat into a juce::XmlElement tree, refusing any document that exceeds the
 * Limits bounds on size, depth, element and attribute counts, and name, value and text lengths.
 * parse installs TreeBuilder's static callbacks as expat's handlers. Each event builds or closes
 * an element while a stack of open entries mirrors expat's current nesting. Any bound that is
 * crossed stops the parser, so XML_Parse fails and no tree is returned. fromBinary unwraps JUCE's
 * binary state framing and hands the text to parse.
 */
#include "core/XmlReader.h"

#include <expat.h>

#include <cstring>
#include <string>
#include <vector>

namespace XmlReader
{
    namespace
    {
        constexpr juce::uint32 binaryMagic = 0x21324356;  // "VC2!", as JUCE writes it

        // JUCE turns attributes named "base64:..." into binary properties and decodes them
        // trusting the byte count they declare; we never write such attributes.
        constexpr const char* binaryAttributePrefix = "base64:";

        /** Builds the element tree from expat's events, checking every bound as it goes. */
        class TreeBuilder
        {
        public:
            explicit TreeBuilder (XML_Parser p) : parser (p) {}

            // parse calls this only after XML_Parse has succeeded. Otherwise the partial tree is
            // freed together with the builder.
            std::unique_ptr<juce::XmlElement> takeRoot() { return std::move (root); }

            static void XMLCALL onStart (void* self, const XML_Char* name, const XML_Char** attributes)
            {
                static_cast<TreeBuilder*> (self)->start (name, attributes);
            }

            static void XMLCALL onEnd (void* self, const XML_Char*)
            {
                static_cast<TreeBuilder*> (self)->end();
            }

            static void XMLCALL onText (void* self, const XML_Char* text, int length)
            {
                static_cast<TreeBuilder*> (self)->addText (text, length);
            }

            static void XMLCALL onDoctype (void* self, const XML_Char*, const XML_Char*, const XML_Char*, int)
            {
                // None of our documents declares anything; declared entities are how a small
                // document grows without bound.
                static_cast<TreeBuilder*> (self)->refuse();
            }

        private:
            // One entry per element started but not yet ended. element points into the tree, which
            // owns it, and the counters bound that element's children and text.
            struct Open
            {
                juce::XmlElement* element;
                int children = 0;
                size_t textBytes = 0;
                // expat can deliver one run of text in several pieces. They are gathered here so
                // that the run becomes a single text element.
                std::string pendingText;
            };

            XML_Parser parser;
            std::unique_ptr<juce::XmlElement> root;
            std::vector<Open> open;
            // Document-wide totals, checked against Limits::maxElements and Limits::maxAttributes.
            int elements = 0;
            int attributesSeen = 0;

            // XML_FALSE makes the stop final, so XML_Parse returns XML_STATUS_ERROR and parse
            // returns nothing.
            void refuse() { XML_StopParser (parser, XML_FALSE); }

            void start (const XML_Char* name, const XML_Char** attributes)
            {
                if (! open.empty())
                {
                    // Text before this child is flushed first, so text and child elements keep
                    // their document order.
                    flushText (open.back());
                    if (++open.back().children > Limits::maxChildrenPerElement)
                        return refuse();
                }

                // The check runs before the push, so at most Limits::maxDepth elements are ever
                // open at once.
                if ((int) open.size() >= Limits::maxDepth || ++elements > Limits::maxElements
                    || std::strlen (name) > Limits::maxNameBytes)
                    return refuse();

                auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

                int count = 0;
                // expat passes attributes as name-value pairs, ending in a null pointer.
                for (auto** a = attributes; *a != nullptr; a += 2)
                {
                    const auto nameBytes = std::strlen (a[0]);
                    if (++count > Limits::maxAttributesPerElement || ++attributesSeen > Limits::maxAttributes
                        || nameBytes > Limits::maxNameBytes
                        || std::strlen (a[1]) > Limits::maxAttributeValueBytes
                        || std::strncmp (a[0], binaryAttributePrefix, std::strlen (binaryAttributePrefix)) == 0)
                        return refuse();

                    element->setAttribute (juce::Identifier (juce::String::fromUTF8 (a[0], (int) nameBytes)),
                                           juce::String::fromUTF8 (a[1]));
                }

                auto* raw = element.get();
                // The first element becomes the owned root. Later ones are handed to their parent,
                // which then owns them, while raw stays valid for the stack.
                if (open.empty())
                    root = std::move (element);
                else
                    open.back().element->addChildElement (element.release());

                open.push_back (Open { raw, 0, 0, {} });
            }

            void end()
            {
                if (open.empty())
                    return refuse();

                // The element's last run of text is flushed before the element leaves the stack.
                flushText (open.back());
                open.pop_back();
            }

            void addText (const XML_Char* text, int length)
            {
                if (open.empty() || length < 0)
                    return refuse();

                auto& current = open.back();
                // textBytes counts all of the element's text across every run, white space
                // included, so many short runs cannot slip past the limit.
                current.textBytes += (size_t) length;
                if (current.textBytes > Limits::maxTextBytesPerElement)
                    return refuse();

                current.pendingText.append (text, (size_t) length);
            }

            /** One text element per run of text between child elements; runs that are only
                white space are dropped. */
            static void flushText (Open& current)
            {
                if (current.pendingText.empty())
                    return;

                const auto text = juce::String::fromUTF8 (current.pendingText.data(), (int) current.pendingText.size());
                current.pendingText.clear();

                if (text.containsNonWhitespaceChars())
                    current.element->addTextElement (text);
            }
        };

        struct ParserDeleter
        {
            void operator() (XML_Parser p) const noexcept { XML_ParserFree (p); }
        };
    }

    std::unique_ptr<juce::XmlElement> parse (const void* utf8, size_t numBytes)
    {
        if (utf8 == nullptr || numBytes == 0 || numBytes > Limits::maxDocumentBytes)
            return {};

        // The encoding is fixed: whatever a document declares, it is read as UTF-8.
        std::unique_ptr<XML_ParserStruct, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));
        // The deleter frees the parser on every return. builder, declared after the parser, is
        // destroyed first and takes any partial tree with it.
        if (parser == nullptr)
            return {};

        TreeBuilder builder (parser.get());
        XML_SetUserData (parser.get(), &builder);
        XML_SetElementHandler (parser.get(), TreeBuilder::onStart, TreeBuilder::onEnd);
        XML_SetCharacterDataHandler (parser.get(), TreeBuilder::onText);
        XML_SetStartDoctypeDeclHandler (parser.get(), TreeBuilder::onDoctype);
        // Parameter entities are never read, in addition to the doctype handler refusing any
        // declaration.
        XML_SetParamEntityParsing (parser.get(), XML_PARAM_ENTITY_PARSING_NEVER);

        // The whole document goes in as one call marked final, so an element left unclosed also
        // fails here.
        if (XML_Parse (parser.get(), static_cast<const char*> (utf8), (int) numBytes, XML_TRUE) != XML_STATUS_OK)
            return {};

        return builder.takeRoot();
    }

    std::unique_ptr<juce::XmlElement> fromBinary (const void* data, size_t sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != binaryMagic)
            return {};

        const auto declared = (juce::int32) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (declared <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        // Example: with 100 bytes and a declared length of 200, 92 bytes are parsed, and a NUL
        // within them cuts the text at that point.
        const auto length = std::min (sizeInBytes - 8, (size_t) declared);
        const auto* terminator = static_cast<const char*> (std::memchr (text, 0, length));
        return parse (text, terminator != nullptr ? (size_t) (terminator - text) : length);
    }
}
