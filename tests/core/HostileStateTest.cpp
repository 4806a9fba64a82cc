#include "SlotTestSupport.h"
#include "tests/support/ChunkText.h"

#include <string>
#include <vector>

// Damaged and crafted project state through the processor, the way a host hands it over:
// nothing crashes or hangs, what is saved is what plays, and save -> restore -> save gives
// the same bytes.

using namespace slottest;

namespace
{
    using chunktext::framed;
    using chunktext::repeated;

    /** A good chunk of the session below with one slot state replaced by these raw bytes. */
    juce::MemoryBlock withSlotText (const juce::MemoryBlock& good, const char* slotTag, const std::string& slotText)
    {
        auto xml = juce::AudioProcessor::getXmlFromBinary (good.getData(), (int) good.getSize());
        auto* slot = xml->getChildByName (slotTag);
        slot->deleteAllTextElements();
        slot->addTextElement (framed (slotText).toBase64Encoding());

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        return chunk;
    }

    /** An instance with two different slots, B live, and the lock off so presets load whole. */
    struct HostileState : ::testing::Test
    {
        HostileState()
        {
            set (p, "mix", 0.4f);
            set (p, "level", -3.0f);
            p.switchToSlotB();
            set (p, "mix", 0.7f);
            set (p, "spaceOne", 42.0f);
            p.getPresetStore().controlsLocked = false;
            before = chunkOf (p);
        }

        /** Saving, restoring that into this and into a fresh instance, and saving again gives
            the same bytes, and the fresh instance plays what this one played. */
        void expectSavedIsLive (const juce::String& what)
        {
            const auto saved = chunkOf (p);
            OrvanelAudioProcessor fresh;
            restore (fresh, saved);
            EXPECT_EQ (snapshot (fresh), snapshot (p)) << what;
            EXPECT_EQ (chunkOf (fresh), saved) << what;

            restore (p, saved);
            EXPECT_EQ (chunkOf (p), saved) << what;
        }

        juce::File presetFile (const std::string& text)
        {
            auto file = scratch.getChildFile ("hostile.tov");
            file.replaceWithData (text.data(), text.size());
            return file;
        }

        void SetUp() override { scratch.createDirectory(); }
        void TearDown() override { scratch.deleteRecursively(); }

        OrvanelAudioProcessor p;
        juce::MemoryBlock before;
        juce::File scratch = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("orvanel-hostile-" + juce::Uuid().toString());
    };

    // Text that JUCE's recursive reader would nest `levels` deep; 27,000 levels overflowed
    // the stack. A slot state inside a chunk has room for a few thousand.
    struct Structure { const char* name; std::string inner; bool decodes; };
    std::vector<Structure> craftedStructures (int levels)
    {
        return {
            { "quote inside a tag", "<a \"" + repeated ("<b>", levels), false },
            { "over-long UTF-8", repeated ("\xC0\xBC" "b>", levels), false },  // C0 BC: an over-long '<'
            { "instruction then text", "<?x?>a", true },
        };
    }
    const auto crafted = craftedStructures (27000);
}

TEST_F (HostileState, CraftedNestingAndInstructionsInAChunk)
{
    for (const auto& c : crafted)
    {
        for (const char* root : { "OrvanelState", "OrvanelParams" })
        {
            restore (p, before);
            restore (p, framed ("<" + std::string (root) + ">" + c.inner + "</" + root + ">"));

            // The nesting is refused whole; the instruction is skipped and the rest read.
            if (! c.decodes)
            {
                EXPECT_EQ (chunkOf (p), before) << c.name << " in " << root;
            }
            expectSavedIsLive (c.name);
        }
    }
}

TEST_F (HostileState, CraftedNestingAndInstructionsInASlotState)
{
    for (const auto& c : craftedStructures (5000))
    {
        restore (p, before);
        restore (p, withSlotText (before, "STATE_B", "<OrvanelParams>" + c.inner + "<PARAM id=\"mix\" value=\"0.9\"/></OrvanelParams>"));
        expectSavedIsLive (c.name);

        // A slot that does not decode takes a copy of the other; one that does is read as written.
        EXPECT_FLOAT_EQ (real (p, "mix"), c.decodes ? 0.9f : 0.4f) << c.name;
    }
}

TEST_F (HostileState, CraftedNestingAndInstructionsInAPresetFile)
{
    for (const auto& c : crafted)
    {
        set (p, "mix", 0.25f);
        const auto loaded = p.getPresetStore().loadPresetFile (
            presetFile ("<OrvanelParams>" + c.inner + "<PARAM id=\"mix\" value=\"0.9\"/></OrvanelParams>"));

        EXPECT_EQ (loaded, c.decodes) << c.name;
        EXPECT_FLOAT_EQ (real (p, "mix"), c.decodes ? 0.9f : 0.25f) << c.name;
        expectSavedIsLive (c.name);
    }
}

TEST_F (HostileState, OversizedPartsAreUndecodable)
{
    // Beyond a bound the part is refused whole: a chunk leaves everything as it was, a slot
    // state takes a copy of the other slot, a preset does not load. Large parts cannot travel
    // inside a chunk at all; small ones that break a bound of their own can.
    auto withAttributes = [] (int n, const std::string& value)
    {
        std::string text = "<OrvanelParams><PARAM id=\"mix\" value=\"0.9\"";
        for (int i = 0; i < n; ++i)
            text += " a" + std::to_string (i) + "=\"" + value + "\"";
        return text + "/></OrvanelParams>";
    };
    const auto mix = std::string ("<PARAM id=\"mix\" value=\"0.9\"/>");

    struct Case { const char* name; std::string text; bool fitsInAChunk; };
    const Case cases[] {
        { "40,000 distinct attributes", withAttributes (40000, "1"), false },
        { "a document over 1 MB", withAttributes (200, repeated ("x", 4000)) + repeated (" ", 300000), false },
        { "a 1.4 MB non-ASCII value", withAttributes (1, repeated ("\xC3\xA9", 700000)), false },
        { "300 attributes on one element", withAttributes (300, "1"), true },
        { "a 5 KB value", withAttributes (1, repeated ("7", 5000)), true },
        { "300 children", "<OrvanelParams>" + repeated ("<x/>", 300) + mix + "</OrvanelParams>", true },
        { "20 levels", "<OrvanelParams>" + repeated ("<x>", 20) + repeated ("</x>", 20) + mix + "</OrvanelParams>", true },
        { "binary attribute", "<OrvanelParams base64:x=\"99999999999.a\">" + mix + "</OrvanelParams>", true },
    };

    for (const auto& c : cases)
    {
        restore (p, before);
        restore (p, framed (c.text));
        EXPECT_EQ (chunkOf (p), before) << c.name;

        restore (p, withSlotText (before, "STATE_B", c.text));
        if (c.fitsInAChunk)
            EXPECT_FLOAT_EQ (real (p, "mix"), 0.4f) << c.name;  // B took a copy of A
        else
            EXPECT_EQ (chunkOf (p), before) << c.name;
        expectSavedIsLive (c.name);

        set (p, "mix", 0.5f);
        EXPECT_FALSE (p.getPresetStore().loadPresetFile (presetFile (c.text))) << c.name;
        EXPECT_FLOAT_EQ (real (p, "mix"), 0.5f) << c.name;
    }
}

TEST_F (HostileState, RepeatedEntriesPlayWhatIsSaved)
{
    // One rule everywhere: the first entry of an id is the one that plays and the one that is
    // saved. Repeated attributes make the XML malformed, so the part is refused whole.
    struct Case { const char* name; std::string params; bool decodes; float mix; };
    const Case cases[] {
        { "repeated entries", "<PARAM id=\"mix\" value=\"0.2\"/><PARAM id=\"mix\" value=\"0.9\"/>", true, 0.2f },
        { "entry of another type first", "<FOO id=\"mix\" value=\"0.3\"/><PARAM id=\"mix\" value=\"0.9\"/>", true, 0.3f },
        { "repeated value attribute", "<PARAM id=\"mix\" value=\"0.2\" value=\"0.9\"/>", false, 0.0f },
        { "repeated id attribute", "<PARAM id=\"level\" id=\"mix\" value=\"0.9\"/>", false, 0.0f },
    };

    for (const auto& c : cases)
    {
        const auto document = "<OrvanelParams>" + c.params + "</OrvanelParams>";

        // A bare parameter chunk.
        restore (p, before);
        restore (p, framed (document));
        if (c.decodes)
            EXPECT_FLOAT_EQ (real (p, "mix"), c.mix) << c.name;
        else
            EXPECT_EQ (chunkOf (p), before) << c.name;
        expectSavedIsLive (c.name);

        // The live slot state of a chunk.
        restore (p, withSlotText (before, "STATE_B", document));
        EXPECT_FLOAT_EQ (real (p, "mix"), c.decodes ? c.mix : 0.4f) << c.name;
        expectSavedIsLive (c.name);

        // A preset file.
        set (p, "mix", 0.5f);
        EXPECT_EQ (p.getPresetStore().loadPresetFile (presetFile (document)), c.decodes) << c.name;
        EXPECT_FLOAT_EQ (real (p, "mix"), c.decodes ? c.mix : 0.5f) << c.name;
        expectSavedIsLive (c.name);
    }
}

TEST_F (HostileState, SaveRestoreSaveIsStableAfterUndecodableSlots)
{
    const auto goodXml = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int) before.getSize());

    for (const char* text : { "12.ab", "0.", "", "4.AAAA" })
    {
        auto xml = std::make_unique<juce::XmlElement> (*goodXml);
        for (const char* tag : { "STATE_A", "STATE_B" })
        {
            xml->getChildByName (tag)->deleteAllTextElements();
            xml->getChildByName (tag)->addTextElement (text);
        }

        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
        restore (p, chunk);
        expectSavedIsLive (juce::String ("both slots ") + text);
    }

    // An instance whose other slot holds nothing yet (no presets, not prepared).
    NoPresetFolder noFolder;
    OrvanelAudioProcessor bare;
    const auto saved = chunkOf (bare);
    restore (bare, saved);
    EXPECT_EQ (chunkOf (bare), saved);
}

TEST_F (HostileState, NumbersWithEndlessExponents)
{
    // JUCE's number reader overflows on an exponent of many digits; such a number reads as an
    // infinity (or zero), which the repair then treats like any value out of range.
    auto xml = juce::AudioProcessor::getXmlFromBinary (before.getData(), (int) before.getSize());
    xml->getChildByName ("DEV_STATE")->setAttribute ("rmsBlend", "0.699E999988079071");
    juce::MemoryBlock chunk;
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);

    const auto blend = p.getDeveloperTuning().rmsBlend;
    restore (p, chunk);
    EXPECT_EQ (p.getDeveloperTuning().rmsBlend, blend);
    expectSavedIsLive ("developer value");

    const std::string document = "<OrvanelParams><PARAM id=\"mix\" value=\"5e99999999999\"/>"
                                 "<PARAM id=\"level\" value=\"-1e-99999999999\"/></OrvanelParams>";
    restore (p, withSlotText (before, "STATE_B", document));
    EXPECT_FLOAT_EQ (real (p, "mix"), 1.0f);   // not finite: the default
    EXPECT_FLOAT_EQ (real (p, "level"), 0.0f);
    expectSavedIsLive ("slot values");

    set (p, "mix", 0.5f);
    ASSERT_TRUE (p.getPresetStore().loadPresetFile (presetFile (document)));
    EXPECT_FLOAT_EQ (real (p, "mix"), 1.0f);
    expectSavedIsLive ("preset values");
}
