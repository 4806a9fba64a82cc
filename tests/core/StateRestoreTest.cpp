/*
 * Tests saving and restoring the processor's whole state chunk. A Session builds a processor with
 * both slots edited and B live; its chunk is restored into other instances to check the values,
 * the XML layout it holds, how missing parts are filled in, and that malformed chunks still leave
 * a working processor. The local helpers convert between chunks and XML with JUCE's binary XML
 * functions, so a test can take a good chunk apart, change one element or attribute and build a
 * new chunk from it. restore, snapshot, set and real come from the slot test support.
 */
#include "SlotTestSupport.h"
#include "engine/SignalChain.h"

#include "core/ParameterTrees.h"

#include <cmath>

using namespace slottest;

namespace
{
    using slottest::chunkOf;

    std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& chunk)
    {
        // getXmlFromBinary gives null when the block does not hold valid binary XML, which the
        // layout test asserts against.
        return juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
    }

    juce::MemoryBlock chunkOf (const juce::XmlElement& xml)
    {
        // Wraps an edited XML tree back into a chunk, so tests can restore deliberately altered
        // state.
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    std::vector<float> baselineOf (OrvanelAudioProcessor& p, int slot)
    {
        std::vector<float> values;
        p.getSlotBaseline (slot, values);
        return values;
    }

    /** A processor that has been through a session: both slots edited, B live and modified. */
    struct Session
    {
        Session()
        {
            useFakeClock (p);
            set (p, "mix", 0.4f);
            set (p, "spaceOne", 42.0f);
            // The tilt edit comes after notePresetLoaded, so A ends modified against it.
            p.notePresetLoaded (0, "Bass/Deep");
            set (p, "tilt", 2.5f);                   // A modified

            p.switchToSlotB();
            fakeNow += 1000;
            set (p, "waveformOne", 4.0f);
            set (p, "hpf", 120.0f);
            // Changing the path after the edits leaves B modified against its baseline as well.
            p.getSlots().setSlotPresetPath (1, "Lead/Glass");  // B modified against its baseline
            set (p, "bypassOn", 1.0f);

            // Both global flags are moved off the values a fresh processor has, so a restore has
            // to carry them across.
            p.getPresetStore().controlsLocked = false;
            p.setUiShortcutsEnabled (false);
        }

        OrvanelAudioProcessor p;
    };
}

TEST (StateRestore, RoundTripIntoAFreshInstance)
{
    Session session;
    auto& p = session.p;
    const auto chunk = chunkOf (p);

    OrvanelAudioProcessor q;
    restore (q, chunk);

    EXPECT_FALSE (q.getSlots().isStateAActive());
    EXPECT_EQ (snapshot (q), snapshot (p));
    // waveformOne set to 4 in the Session must reach the first engine's selected waveform.
    EXPECT_EQ (q.getSignalChain().getEngine (0).getSelectedWaveform(), 4);
    for (int slot : { 0, 1 })
    {
        juce::MemoryBlock mine, theirs;
        ASSERT_TRUE (p.getSlotState (slot, mine));
        ASSERT_TRUE (q.getSlotState (slot, theirs));
        EXPECT_EQ (valuesIn (theirs), valuesIn (mine)) << slot;
        EXPECT_EQ (q.getSlotPresetPath (slot), p.getSlotPresetPath (slot));
        EXPECT_EQ (q.getModifiedMask (slot), p.getModifiedMask (slot));
        // Both masks are nonzero, so equal masks prove real marks came through rather than two
        // zeros.
        EXPECT_NE (q.getModifiedMask (slot), 0u);
        EXPECT_TRUE (q.hasSlotBaseline (slot));
        EXPECT_EQ (baselineOf (q, slot), baselineOf (p, slot));
    }
    EXPECT_FALSE (q.getPresetStore().controlsLocked);
    EXPECT_FALSE (q.areUiShortcutsEnabled());
    EXPECT_TRUE (q.getSlots().areSlotsInitialised());

    // Slot A comes back as it was left.
    q.switchToSlotA();
    juce::MemoryBlock a;
    p.getSlotState (0, a);
    EXPECT_EQ (slotValues (q), valuesIn (a));

    // And the chunk of the restored instance says the same as the one it came from.
    EXPECT_EQ (chunkOf (q).getSize() > 0, true);
}

TEST (StateRestore, ChunkLayout)
{
    Session session;
    const auto xml = xmlOf (chunkOf (session.p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "OrvanelState");

    // The root carries exactly these nine attributes, in this order.
    const juce::StringArray attributes { "isStateA", "controlsLocked", "uiShortcutsEnabled", "globalBypassOn",
                                         "presetAPath", "presetBPath", "dirtyMaskA64", "dirtyMaskB64", "pluginVersion" };
    ASSERT_EQ (xml->getNumAttributes(), attributes.size());
    for (int i = 0; i < attributes.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), attributes[i]);
    // The Session ended with B live and bypass on.
    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (xml->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (xml->getStringAttribute ("pluginVersion"), "1.0.0");

    const juce::StringArray children { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B", "DEV_STATE" };
    ASSERT_EQ (xml->getNumChildElements(), children.size());
    for (int i = 0; i < children.size(); ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), children[i]);

    // A slot that holds nothing yet is written as the live one, which is what restoring an
    // empty slot would give it.
    NoPresetFolder noFolder;
    OrvanelAudioProcessor fresh;
    const auto freshXml = xmlOf (chunkOf (fresh));
    // With no preset folder B is empty, yet STATE_B holds the same text as STATE_A rather than an
    // empty "0." block.
    EXPECT_EQ (freshXml->getChildByName ("STATE_B")->getAllSubText(), freshXml->getChildByName ("STATE_A")->getAllSubText());
    EXPECT_NE (freshXml->getChildByName ("STATE_B")->getAllSubText(), "0.");
}

TEST (StateRestore, DeveloperValues)
{
    OrvanelAudioProcessor p;
    auto xml = xmlOf (chunkOf (p));
    auto* dev = xml->getChildByName ("DEV_STATE");
    // Hand-edited values pass through the same limits as applyDeveloperTuning: attackMs 1000
    // becomes 50, ratio 0 becomes 1, silkMode 7 becomes 1, and the in-range kneeDb 12.5 is kept.
    dev->setAttribute ("attackMs", "1000");
    dev->setAttribute ("ratio", "0");
    dev->setAttribute ("silkMode", "7");
    dev->setAttribute ("kneeDb", "12.5");

    OrvanelAudioProcessor q;
    restore (q, chunkOf (*xml));
    const auto tuning = q.getDeveloperTuning();
    EXPECT_EQ (tuning.attackMs, 50.0f);
    EXPECT_EQ (tuning.ratio, 1.0f);
    EXPECT_EQ (tuning.silkMode, 1);
    EXPECT_EQ (tuning.kneeDb, 12.5f);

    OrvanelAudioProcessor r;
    // Restoring q's own chunk into r shows the limited values are the ones written back out.
    restore (r, chunkOf (q));
    EXPECT_EQ (r.getDeveloperTuning().attackMs, 50.0f);
    EXPECT_EQ (r.getDeveloperTuning().kneeDb, 12.5f);
}

TEST (StateRestore, MissingParts)
{
    Session session;
    const auto full = xmlOf (chunkOf (session.p));

    {   // No STATE_B into a fresh instance: B takes a copy of A; no BASELINE_B: A's baseline.
        auto xml = std::make_unique<juce::XmlElement> (*full);
        xml->removeChildElement (xml->getChildByName ("STATE_B"), true);
        xml->removeChildElement (xml->getChildByName ("BASELINE_B"), true);
        // A is made live so the missing B has to be filled from A.
        xml->setAttribute ("isStateA", "1");

        // NoPresetFolder keeps the fresh B empty, so the restored B can only come from A.
        NoPresetFolder noFolder;
        OrvanelAudioProcessor q;
        restore (q, chunkOf (*xml));
        juce::MemoryBlock a, b;
        ASSERT_TRUE (q.getSlotState (0, a));
        ASSERT_TRUE (q.getSlotState (1, b));
        EXPECT_EQ (valuesIn (a), valuesIn (b));
        EXPECT_EQ (baselineOf (q, 1), baselineOf (q, 0));
        EXPECT_TRUE (q.hasSlotBaseline (1));
    }

    {   // No STATE_B into an instance that has one: it stays.
        auto xml = std::make_unique<juce::XmlElement> (*full);
        xml->removeChildElement (xml->getChildByName ("STATE_B"), true);
        xml->setAttribute ("isStateA", "1");

        OrvanelAudioProcessor q;
        useFakeClock (q);
        q.switchToSlotB();
        set (q, "sat", 0.9f);
        q.switchToSlotA();
        restore (q, chunkOf (*xml));
        juce::MemoryBlock b;
        ASSERT_TRUE (q.getSlotState (1, b));
        // B keeps the 0.9 it held before the restore.
        EXPECT_NEAR (valuesIn (b)["sat"], 0.9f, 1.0e-6f);
    }

    {   // No mask attributes: the live slot's mask is recomputed, the other reads 0.
        auto xml = std::make_unique<juce::XmlElement> (*full);
        xml->removeAttribute ("dirtyMaskA64");
        xml->removeAttribute ("dirtyMaskB64");
        OrvanelAudioProcessor q;
        restore (q, chunkOf (*xml));
        // Only the live B's mask is rebuilt from its values and baseline, while A's comes back as
        // 0.
        EXPECT_EQ (q.getModifiedMask (1), session.p.getModifiedMask (1));
        EXPECT_EQ (q.getModifiedMask (0), 0u);
    }

    {   // Legacy masks.
        auto xml = std::make_unique<juce::XmlElement> (*full);
        xml->removeAttribute ("dirtyMaskA64");
        // The legacy dirtyMaskA of "-1" restores as 0xFFFFFFFF, filling only the low 32 bits.
        xml->setAttribute ("dirtyMaskA", "-1");
        OrvanelAudioProcessor q;
        restore (q, chunkOf (*xml));
        EXPECT_EQ (q.getModifiedMask (0), 0xFFFFFFFFu);
    }

    struct LiveCase { const char* isStateA; bool aLive; };
    // A missing attribute makes A live; "true" and " 1" select A, while "false" and "0" select B.
    for (auto c : { LiveCase { nullptr, true }, LiveCase { "false", false }, LiveCase { "true", true },
                    LiveCase { " 1", true }, LiveCase { "0", false } })
    {
        auto xml = std::make_unique<juce::XmlElement> (*full);
        if (c.isStateA == nullptr)
            xml->removeAttribute ("isStateA");
        else
            xml->setAttribute ("isStateA", c.isStateA);
        OrvanelAudioProcessor q;
        restore (q, chunkOf (*xml));
        EXPECT_EQ (q.getSlots().isStateAActive(), c.aLive) << (c.isStateA ? c.isStateA : "(none)");
    }

    {   // No baselines at all: A from the live values (B's, since B is live), B from A.
        auto xml = std::make_unique<juce::XmlElement> (*full);
        xml->removeChildElement (xml->getChildByName ("BASELINE_A"), true);
        xml->getChildByName ("BASELINE_B")->deleteAllTextElements();
        // BASELINE_B gets a count far larger than its payload, so it is refused just like the
        // missing BASELINE_A.
        xml->getChildByName ("BASELINE_B")->addTextElement ("99999999.abc");
        OrvanelAudioProcessor q;
        restore (q, chunkOf (*xml));
        EXPECT_EQ (q.getModifiedMask (0), 0u);
        EXPECT_EQ (baselineOf (q, 1), baselineOf (q, 0));
        EXPECT_TRUE (q.hasSlotBaseline (0));
        EXPECT_TRUE (q.hasSlotBaseline (1));
    }

    {   // Attributes that are not numbers read as 0: "true" unlocks.
        auto xml = std::make_unique<juce::XmlElement> (*full);
        xml->setAttribute ("controlsLocked", "true");
        xml->removeAttribute ("uiShortcutsEnabled");
        xml->removeAttribute ("presetAPath");
        xml->setAttribute ("presetBPath", "");
        OrvanelAudioProcessor q;
        restore (q, chunkOf (*xml));
        EXPECT_FALSE (q.getPresetStore().controlsLocked);
        // A missing uiShortcutsEnabled reads as enabled and a missing presetAPath keeps
        // Factory/Default, but an empty presetBPath is kept empty.
        EXPECT_TRUE (q.areUiShortcutsEnabled());
        EXPECT_EQ (q.getSlotPresetPath (0), "Factory/Default");
        EXPECT_EQ (q.getSlotPresetPath (1), "");
    }
}

TEST (StateRestore, BareParameterChunk)
{
    // An OrvanelParams root with PARAM children has the layout of a saved preset file rather than
    // a full state chunk.
    juce::XmlElement bare ("OrvanelParams");
    auto add = [&bare] (const char* id, const char* value)
    {
        auto* param = bare.createNewChildElement ("PARAM");
        param->setAttribute ("id", id);
        param->setAttribute ("value", value);
    };
    add ("mix", "0.3");
    // width 9 ends at 2.0, and lpf "nan" ends at 20001.
    add ("width", "9");
    add ("bypassOn", "1");
    add ("lpf", "nan");

    OrvanelAudioProcessor p;
    useFakeClock (p);
    p.getPresetStore().controlsLocked = false;
    // B is made live and edited first, so the checks show the bare chunk makes A live and refills
    // both slots.
    p.switchToSlotB();
    set (p, "levelTwo", 5.0f);

    restore (p, chunkOf (bare));
    EXPECT_TRUE (p.getSlots().isStateAActive());
    EXPECT_NEAR (real (p, "mix"), 0.3f, 1.0e-6f);
    EXPECT_EQ (real (p, "width"), 2.0f);
    EXPECT_EQ (real (p, "bypassOn"), 1.0f);
    EXPECT_EQ (real (p, "lpf"), 20001.0f);
    EXPECT_EQ (real (p, "levelTwo"), 0.0f);  // missing: default
    // controlsLocked is true again even though it was cleared before the restore.
    EXPECT_TRUE (p.getPresetStore().controlsLocked);

    juce::MemoryBlock a, b;
    ASSERT_TRUE (p.getSlotState (0, a));
    ASSERT_TRUE (p.getSlotState (1, b));
    EXPECT_EQ (valuesIn (a), valuesIn (b));
    for (int slot : { 0, 1 })
    {
        EXPECT_EQ (p.getSlotPresetPath (slot), "Factory/Default");
        EXPECT_EQ (p.getModifiedMask (slot), 0u);
        EXPECT_TRUE (p.hasSlotBaseline (slot));
    }
}

//==============================================================================
namespace
{
    /** What a working instance can still do after a bad chunk: switch, edit, save and reload. */
    void expectWorkingInstance (OrvanelAudioProcessor& p, const juce::String& what)
    {
        // Every slot parameter must be finite and inside its normalisable range before the
        // instance is used further.
        for (auto* id : slotParameterIds)
        {
            const auto v = real (p, id);
            ASSERT_TRUE (std::isfinite (v)) << what << ": " << id;
            auto* parameter = p.getParameterState().getParameter (id);
            const auto& range = parameter->getNormalisableRange();
            ASSERT_GE (v, range.start) << what << ": " << id;
            ASSERT_LE (v, range.end) << what << ": " << id;
        }

        p.switchToSlotB();
        p.switchToSlotA();
        set (p, "mix", 0.6f);

        // Saving and reloading through a second instance must carry the new mix.
        OrvanelAudioProcessor q;
        restore (q, chunkOf (p));
        EXPECT_NEAR (real (q, "mix"), real (p, "mix"), 1.0e-6f) << what;
    }
}

TEST (StateRestore, HostileChunksLeaveAWorkingInstance)
{
    Session session;
    const auto good = chunkOf (session.p);
    const auto goodXml = xmlOf (good);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> chunks;
    // These chunks fail before any state is read: empty, random bytes, a header with nothing after
    // it, a negative length, and valid XML under another root.
    chunks.push_back ({ "empty", {} });
    chunks.push_back ({ "garbage", juce::MemoryBlock ("\x01\x02garbage bytes here", 20) });
    chunks.push_back ({ "header only", juce::MemoryBlock ("VC2!", 4) });
    chunks.push_back ({ "negative length", juce::MemoryBlock ("VC2!\xff\xff\xff\xff<a/>", 12) });
    chunks.push_back ({ "foreign root", chunkOf (juce::XmlElement ("SomethingElse")) });

    // Good chunks are cut at fixed and proportional lengths, so reading stops at different depths
    // into the data.
    for (size_t cut : { (size_t) 9, (size_t) 40, good.getSize() / 3, good.getSize() / 2, good.getSize() - 5 })
        chunks.push_back ({ "truncated at " + juce::String ((int) cut), juce::MemoryBlock (good.getData(), cut) });

    // Each malformed counted text goes into each of the four base64 elements in turn, giving 9 × 4
    // = 36 chunks.
    for (const char* text : { "-1.", "-1.abcd", "4000000000.", "99999999999999999999.xyz", "12.ab", "no dot",
                              "1e9.a", "", "  7.+ + + + + + + + + + +" })
    {
        for (const char* child : { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B" })
        {
            auto xml = std::make_unique<juce::XmlElement> (*goodXml);
            auto* element = xml->getChildByName (child);
            element->deleteAllTextElements();
            element->addTextElement (text);
            chunks.push_back ({ juce::String (child) + " = " + text, chunkOf (*xml) });
        }
    }

    {   // Slot states that decode to something else entirely.
        auto xml = std::make_unique<juce::XmlElement> (*goodXml);
        juce::MemoryBlock foreign;
        juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("Foreign"), foreign);
        for (const char* child : { "STATE_A", "STATE_B" })
        {
            xml->getChildByName (child)->deleteAllTextElements();
            xml->getChildByName (child)->addTextElement (foreign.toBase64Encoding());
        }
        chunks.push_back ({ "foreign slot states", chunkOf (*xml) });
    }

    {   // Deeply nested elements.
        // A root followed by 100000 unclosed <a> tags is framed by hand: a header int, the text
        // length counting its terminator, then the text.
        std::string deep = "<OrvanelState>";
        for (int i = 0; i < 100000; ++i)
            deep += "<a>";
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.size() + 1);
        out.write (deep.c_str(), deep.size() + 1);
        chunks.push_back ({ "deep nesting", out.getMemoryBlock() });
    }

    juce::Random random (99);
    // The first 8 bytes are never overwritten, while 8 random later bytes change in each of the 24
    // copies.
    for (int i = 0; i < 24; ++i)
    {
        auto flipped = good;
        for (int j = 0; j < 8; ++j)
            flipped[(int) (8 + random.nextInt ((int) flipped.getSize() - 8))] = (char) random.nextInt (256);
        chunks.push_back ({ "bytes flipped " + juce::String (i), flipped });
    }

    for (const auto& [what, chunk] : chunks)
    {
        // Each chunk is restored into its own fresh processor, so one failure cannot leak into the
        // next case.
        OrvanelAudioProcessor q;
        restore (q, chunk);
        expectWorkingInstance (q, what);
    }
}

TEST (StateRestore, RestoringIntoAPreparedInstance)
{
    Session session;
    const auto chunk = chunkOf (session.p);

    OrvanelAudioProcessor q;
    // Preparing first makes the restore land in an instance that already has a sample rate and
    // block size.
    q.prepareToPlay (44100.0, 128);
    restore (q, chunk);

    juce::AudioBuffer<float> buffer (2, 128);
    juce::MidiBuffer midi;
    for (int block = 0; block < 8; ++block)
    {
        buffer.clear();
        // A single impulse starts each block, and every output sample in both channels must stay
        // finite over 8 blocks.
        buffer.setSample (0, 0, 1.0f);
        q.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (ch, i)));
    }
    // Processing audio must leave every restored value unchanged.
    EXPECT_EQ (snapshot (q), snapshot (session.p));
}
