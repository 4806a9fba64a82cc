/*
 * Scans XML text for nesting depth and declarations without building a tree. It also unwraps
 * JUCE's binary state framing, so only text that passes the scan and UTF-8 validation reaches
 * juce::AudioProcessor::getXmlFromBinary. isSafeToParse moves a pointer from one '<' to the next,
 * using the local helpers to jump over comments, CDATA, processing instructions and tags while
 * counting open elements.
 */
#include "core/XmlGuard.h"

#include <cstring>

namespace XmlGuard
{
    namespace
    {
        bool startsWith (const char* p, const char* end, const char* prefix) noexcept
        {
            const auto n = std::strlen (prefix);
            // The comparison runs only when at least n bytes remain, so a prefix cut off by the
            // end of the text never matches.
            return (size_t) (end - p) >= n && std::memcmp (p, prefix, n) == 0;
        }

        /** Just past the next occurrence of the terminator, or the end of the text. */
        const char* skipPast (const char* p, const char* end, const char* terminator) noexcept
        {
            const auto n = std::strlen (terminator);
            for (; (size_t) (end - p) >= n; ++p)
                if (std::memcmp (p, terminator, n) == 0)
                    return p + n;
            // An unterminated comment or section swallows the rest of the text.
            return end;
        }

        /** Just past the '>' that ends a tag, skipping quoted attribute values. */
        const char* skipTag (const char* p, const char* end, bool& selfClosing) noexcept
        {
            char quote = 0;
            for (; p < end; ++p)
            {
                const auto c = *p;
                // Inside a quoted value, '>' does not end the tag, so <a x=">"> is read as one
                // tag.
                if (quote != 0)
                {
                    if (c == quote)
                        quote = 0;
                }
                else if (c == '"' || c == '\'')
                {
                    quote = c;
                }
                else if (c == '>')
                {
                    // p has already moved past the '<', so p[-1] is at least that character. A
                    // preceding '/' marks a tag that opens nothing.
                    selfClosing = p[-1] == '/';
                    return p + 1;
                }
            }

            // A tag still open at the end of the text counts as opening an element, erring on the
            // deep side.
            selfClosing = false;
            return end;
        }
    }

    bool isSafeToParse (const char* text, size_t numBytes, int maxDepth) noexcept
    {
        const auto* p = text;
        const auto* end = text + numBytes;
        int depth = 0;

        while (p < end)
        {
            if (*p != '<')
            {
                ++p;
                continue;
            }

            if (startsWith (p, end, "<!--"))
                p = skipPast (p + 4, end, "-->");
            else if (startsWith (p, end, "<![CDATA["))
                p = skipPast (p + 9, end, "]]>");
            else if (startsWith (p, end, "<?"))
                p = skipPast (p + 2, end, "?>");
            else if (startsWith (p, end, "<!"))
                return false;
            else if (startsWith (p, end, "</"))
            {
                // Closing tags never take depth below 0, so stray closing tags cannot bank room
                // for later openings.
                depth = depth > 0 ? depth - 1 : 0;
                p = skipPast (p + 2, end, ">");
            }
            else
            {
                bool selfClosing = false;
                p = skipTag (p + 1, end, selfClosing);
                // Example: "<a><b/><c>" reaches depth 2, since <b/> is self-closing. With maxDepth
                // 1, the <c> fails.
                if (! selfClosing && ++depth > maxDepth)
                    return false;
            }
        }

        return true;
    }

    std::unique_ptr<juce::XmlElement> xmlFromBinary (const void* data, int sizeInBytes)
    {
        // The same framing as juce::AudioProcessor::copyXmlToBinary: magic, length, UTF-8 text.
        if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != 0x21324356)
            return {};

        const auto declared = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
        if (declared <= 0)
            return {};

        const auto* text = static_cast<const char*> (data) + 8;
        // The text runs to the declared length or to the bytes present, whichever is fewer. With
        // 100 bytes and a declared length of 200, 92 bytes are scanned.
        const auto length = (size_t) juce::jmin (sizeInBytes - 8, declared);
        const auto* terminator = static_cast<const char*> (std::memchr (text, 0, length));
        const auto textLength = terminator != nullptr ? (size_t) (terminator - text) : length;  // the parser stops there

        if (! isSafeToParse (text, textLength))
            return {};

        // Our chunks are UTF-8; bytes that are not were never written by us, and JUCE would
        // decode them by guesswork.
        if (! juce::CharPointer_UTF8::isValidString (text, (int) textLength))
            return {};

        return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
    }
}
