/*
 * Checks XmlGuard in two ways: its depth check against a table of texts with known answers, and
 * its binary reader on a round-trip, on null or short input, and on a well-framed text that is too
 * deep.
 */
#include <gtest/gtest.h>

#include "core/XmlGuard.h"

namespace
{
    // Builds depth nested elements around inner, each carrying an attribute. For example, nested
    // (2) gives <e a="1"><e a="1"></e></e>, which is two levels deep.
    std::string nested (int depth, const std::string& inner = {})
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += "<e a=\"1\">";
        text += inner;
        for (int i = 0; i < depth; ++i)
            text += "</e>";
        return text;
    }

    // The default limit of 3 makes nested (3) the deepest text that passes and nested (4) the
    // first that fails.
    bool shallow (const std::string& text, int maxDepth = 3)
    {
        return XmlGuard::isSafeToParse (text.data(), text.size(), maxDepth);
    }
}

TEST (XmlGuard, CountsOnlyRealNesting)
{
    struct Case { std::string text; bool accepted; };
    const Case cases[] {
        { nested (3), true },
        { nested (4), false },
        { nested (3, "<leaf/><leaf x='/'/>"), true },                 // self-closing tags add no level
        { nested (3, "<!-- <a><b><c> --><![CDATA[<x><y>]]>"), true },  // comments and CDATA are text
        { nested (3, "<?pi <a><b>?>"), true },
        { nested (3, "<x attr=\"a>b<c\">"), false },                   // quotes do not hide the tag itself
        { "<a><b><c></c></b><b><c></c></b></a>", true },             // siblings do not add up
        { "<a><b><c><d/>", true },
        { "<a><b><c><d>", false },                                    // unclosed tags count
        { "<!DOCTYPE a><a><b></b></a>", false },                       // declarations are refused
        { "<!DOCTYPE a [<!ENTITY x \"&#38;x;&#38;x;\">]><a>&x;</a>", false },
        { "", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (shallow (c.text), c.accepted) << c.text;
}

TEST (XmlGuard, BinaryFraming)
{
    juce::XmlElement ok ("OrvanelState");
    ok.createNewChildElement ("STATE_A")->addTextElement ("0.");
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (ok, block);

    // The block comes from JUCE's own copyXmlToBinary, so this checks that the reader accepts its
    // framing and rebuilds an equivalent tree.
    const auto parsed = XmlGuard::xmlFromBinary (block.getData(), (int) block.getSize());
    ASSERT_NE (parsed, nullptr);
    EXPECT_TRUE (parsed->isEquivalentTo (&ok, false));

    EXPECT_EQ (XmlGuard::xmlFromBinary (nullptr, 100), nullptr);
    // Eight bytes hold only the two leading ints, so the declared text is absent and the result
    // must be null.
    EXPECT_EQ (XmlGuard::xmlFromBinary (block.getData(), 8), nullptr);

    juce::MemoryOutputStream deep;
    // This is one level past the guard's own limit, so only the depth check can refuse the
    // otherwise well-framed block.
    const auto text = nested (XmlGuard::maxNestingDepth + 1);
    // Writes the same layout as copyXmlToBinary by hand: the magic int, then the length including
    // the terminating zero, then the text and its zero.
    deep.writeInt (0x21324356);
    deep.writeInt ((int) text.size() + 1);
    deep.write (text.c_str(), text.size() + 1);
    EXPECT_EQ (XmlGuard::xmlFromBinary (deep.getData(), (int) deep.getDataSize()), nullptr);
}
