/*
 * Checks XmlReader::parse and fromBinary. Each size limit must accept a text exactly at the limit
 * and refuse one just past it. A table of malformed or disallowed inputs must all be refused. A
 * document with a prolog, comment, processing instruction, CDATA and character references must
 * build the same tree as juce::parseXML does from the equivalent plain text. The binary framing is
 * checked for trailing bytes, a short block, a negative length and a wrong magic.
 */
#include <gtest/gtest.h>

#include "core/XmlReader.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "tests/support/ChunkText.h"

#include <string>

namespace
{
    using chunktext::repeated;
    using Limits = XmlReader::Limits;

    // Same shape as the guard test's helper: depth opening tags with an attribute, inner, then
    // depth closing tags.
    std::string nested (int depth, const std::string& inner = {})
    {
        return repeated ("<e a=\"1\">", depth) + inner + repeated ("</e>", depth);
    }

    // Attribute names run a0, a1 and so on, so a text with many attributes trips only the count or
    // value-size bound, never the repeated-attribute rule. For example, withAttributes (2) gives
    // <e a0="v" a1="v"/>.
    std::string withAttributes (int n, size_t valueBytes = 1)
    {
        std::string text = "<e";
        for (int i = 0; i < n; ++i)
            text += " a" + std::to_string (i) + "=\"" + std::string (valueBytes, 'v') + "\"";
        return text + "/>";
    }

    // A text counts as accepted when parse returns any tree; each refusal, whatever its cause,
    // shows up only as nullptr.
    bool accepted (const std::string& text)
    {
        return XmlReader::parse (text.data(), text.size()) != nullptr;
    }
}

TEST (XmlReader, BoundsHoldExactlyAtTheirLimits)
{
    // The root's text content is exactly bytes long, so it measures the per-element text bound
    // alone.
    const auto textOf = [] (size_t bytes) { return "<e>" + std::string (bytes, 't') + "</e>"; };
    // Gives n empty siblings under one root, keeping depth at 2 while the child count grows.
    const auto children = [] (int n) { return "<e>" + repeated ("<c/>", n) + "</e>"; };
    // Gives a single self-closing tag whose name is exactly bytes long.
    const auto name = [] (size_t bytes) { return "<" + std::string (bytes, 'n') + "/>"; };
    // The total length equals bytes because "<e/>" is 4 bytes: padded (10) is "<e/>" followed by
    // six spaces. This needs bytes of at least 4, since size_t subtraction would wrap below that.
    const auto padded = [] (size_t bytes) { return "<e/>" + std::string (bytes - 4, ' '); };
    // 1 + n elements in groups of a hundred, each well within the children bound.
    const auto elements = [] (int n) { return "<e>" + repeated ("<c>" + repeated ("<d/>", 99) + "</c>", n / 100) + "</e>"; };

    struct Case { const char* bound; std::string atLimit, beyond; };
    // Each bound gives one text that must parse and one that must be refused, so an off-by-one in
    // either direction fails.
    const Case cases[] {
        { "depth", nested (Limits::maxDepth), nested (Limits::maxDepth + 1) },
        { "children", children (Limits::maxChildrenPerElement), children (Limits::maxChildrenPerElement + 1) },
        { "attributes", withAttributes (Limits::maxAttributesPerElement), withAttributes (Limits::maxAttributesPerElement + 1) },
        { "value bytes", withAttributes (1, Limits::maxAttributeValueBytes), withAttributes (1, Limits::maxAttributeValueBytes + 1) },
        { "text bytes", textOf (Limits::maxTextBytesPerElement), textOf (Limits::maxTextBytesPerElement + 1) },
        { "name bytes", name (Limits::maxNameBytes), name (Limits::maxNameBytes + 1) },
        { "document bytes", padded (Limits::maxDocumentBytes), padded (Limits::maxDocumentBytes + 1) },
        { "elements", elements (Limits::maxElements - 100), elements (Limits::maxElements + 100) },
    };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (accepted (c.atLimit)) << c.bound;
        EXPECT_FALSE (accepted (c.beyond)) << c.bound;
    }
}

TEST (XmlReader, RefusesWhatJucesReaderWouldMisread)
{
    struct Case { const char* what; std::string text; };
    // Each text is refused for a single named reason; the label is printed when a case is wrongly
    // accepted.
    const Case cases[] {
        { "over-long '<'", "<a>\xC0\xBC" "b></a>" },
        { "invalid UTF-8", "<a v=\"\xFF\"/>" },
        { "quote inside a tag", "<a \"><b></b></a>" },
        { "document type", "<!DOCTYPE a><a/>" },
        { "entities", "<!DOCTYPE a [<!ENTITY x \"&#38;x;&#38;x;\">]><a>&x;</a>" },
        { "repeated attribute", "<a v=\"1\" v=\"2\"/>" },
        { "unclosed", "<a><b></b>" },
        { "two roots", "<a/><b/>" },
        { "empty", "" },
        { "binary property", "<a base64:v=\"4000000000.\"/>" },
    };

    for (const auto& c : cases)
        EXPECT_FALSE (accepted (c.text)) << c.what;
}

TEST (XmlReader, BuildsTheTreeAsJucesReaderDoes)
{
    // The input has a declaration, a comment, a processing instruction, a CDATA section and entity
    // references. The JUCE string beside it is the tree these should reduce to: no prolog or PI,
    // and the CDATA written as escaped text.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- c -->\n"
                             "<root a=\"1 &amp; 2\" b='&#233;'>\n  <?pi ignored?>text<![CDATA[<x>]]>\n"
                             "  <child id=\"mix\"/>\n  tail\n</root>\n";

    const auto ours = XmlReader::parse (text.data(), text.size());
    const auto juces = juce::parseXML (juce::String::fromUTF8 ("<root a=\"1 &amp; 2\" b='&#233;'>\n  text&lt;x&gt;\n"
                                                               "  <child id=\"mix\"/>\n  tail\n</root>"));
    ASSERT_NE (ours, nullptr);
    ASSERT_NE (juces, nullptr);
    // With false as the second argument, attribute order must match as well as names, values and
    // children.
    EXPECT_TRUE (ours->isEquivalentTo (juces.get(), false)) << ours->toString();
    // The numeric reference in b must decode to the two-byte UTF-8 sequence given here, not be
    // left as text.
    EXPECT_EQ (ours->getStringAttribute ("b"), juce::String (juce::CharPointer_UTF8 ("\xC3\xA9")));
}

TEST (XmlReader, BinaryFraming)
{
    juce::XmlElement ok ("OrvanelState");
    ok.createNewChildElement ("STATE_A")->addTextElement ("0.");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (ok, block);

    const auto parsed = XmlReader::fromBinary (block.getData(), block.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&ok, false));

    // Bytes after the declared length or after the terminating zero are not read.
    auto trailing = block;
    // The appended bytes lie past the declared length, so a reader that honours the length still
    // accepts the block.
    trailing.append ("<junk", 5);
    EXPECT_NE (XmlReader::fromBinary (trailing.getData(), trailing.getSize()), nullptr);

    EXPECT_EQ (XmlReader::fromBinary (nullptr, 100), nullptr);
    // Only the two header ints fit in eight bytes, so no text follows.
    EXPECT_EQ (XmlReader::fromBinary (block.getData(), 8), nullptr);
    // Dropping the last six bytes leaves fewer bytes than the header declares.
    EXPECT_EQ (XmlReader::fromBinary (block.getData(), block.getSize() - 6), nullptr);  // cut short
    EXPECT_EQ (XmlReader::fromBinary ("VC2!\xff\xff\xff\xff<a/>", 12), nullptr);        // negative length
    EXPECT_EQ (XmlReader::fromBinary ("VC1!\x04\x00\x00\x00<a/>", 12), nullptr);        // wrong magic
}
