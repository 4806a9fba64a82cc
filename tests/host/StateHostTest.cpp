/*
 * Saves and restores the plug-in's state through a hosted instance, as a DAW would, and checks
 * what survives. open and wrap work as a pair: open parses the host's binary XML, base64-decodes
 * the IComponent text and splits off JUCE's private suffix, and wrap rebuilds a host chunk from
 * those two parts. The first test edits an opened OrvanelState into a project with slot B live and
 * restores it into fresh instances. It then compares parameters, root attributes and the slot
 * blocks. The second test feeds malformed payloads and requires finite output and in-range
 * parameters afterwards.
 */
#include <gtest/gtest.h>

#include "PluginHost.h"

#include <cmath>
#include <cstring>

// The host's view of the state chunk. JUCE's hosting code wraps what the plug-in writes in its
// own XML ("VST3PluginState" with the component's stream as "IComponent"), and JUCE's VST 3
// client appends its private data (host bypass) to the plug-in's bytes. These tests open both
// wrappers to reach the plug-in's own OrvanelState, as a DAW project file holds it.

namespace
{
    struct HostChunk
    {
        juce::MemoryBlock pluginState;   // what the plug-in's getStateInformation wrote
        juce::MemoryBlock privateSuffix; // what JUCE's client appended
    };

    // Returns empty blocks when the chunk is not binary XML. With no IComponent child, the plug-in
    // state comes back empty as well.
    HostChunk open (const juce::MemoryBlock& chunk)
    {
        HostChunk result;
        auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        if (xml == nullptr)
            return result;

        juce::MemoryBlock component;
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());

        const auto magicSize = std::strlen (host::privateDataMagic);
        const auto* bytes = static_cast<const char*> (component.getData());
        auto size = component.getSize();

        // The suffix is recognised only when the stream ends with the magic and holds at least the
        // magic plus 16 bytes. The 8 bytes just before the magic give the private size, so the
        // suffix spans that size plus the magic plus 16. For a 100-byte stream with privateSize 4
        // and an m-byte magic, the last 20 + m bytes go to privateSuffix and the first 80 - m to
        // pluginState.
        if (size >= magicSize + 16 && std::memcmp (bytes + size - magicSize, host::privateDataMagic, magicSize) == 0)
        {
            juce::int64 privateSize = 0;
            std::memcpy (&privateSize, bytes + size - magicSize - 8, 8);
            const auto suffixSize = (size_t) privateSize + magicSize + 16;
            // If the size read from the stream claims more bytes than the stream has, every byte
            // stays plug-in state.
            if (suffixSize <= size)
            {
                result.privateSuffix.append (bytes + size - suffixSize, suffixSize);
                size -= suffixSize;
            }
        }

        result.pluginState.append (bytes, size);
        return result;
    }

    /** A host chunk whose component stream holds the given plug-in bytes (and JUCE's suffix). */
    juce::MemoryBlock wrap (const juce::MemoryBlock& pluginState, const juce::MemoryBlock& privateSuffix)
    {
        // The suffix goes after the plug-in's bytes, where open looks for it, so a suffix taken by
        // open comes back out of the rebuilt chunk.
        juce::MemoryBlock component (pluginState);
        component.append (privateSuffix.getData(), privateSuffix.getSize());

        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    // Null when the host chunk or the plug-in's bytes are not binary XML.
    std::unique_ptr<juce::XmlElement> orvanelStateOf (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock chunk;
        instance.getStateInformation (chunk);
        const auto opened = open (chunk);
        return juce::AudioProcessor::getXmlFromBinary (opened.pluginState.getData(), (int) opened.pluginState.getSize());
    }

    juce::MemoryBlock binaryOf (const juce::XmlElement& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (xml, block);
        return block;
    }

    // Wraps the change in a gesture, as a host's edit would be. A missing parameter fails the test
    // and returns without changing anything.
    void set (juce::AudioPluginInstance& instance, const juce::String& name, float normalised)
    {
        auto* p = host::findParameter (instance, name);
        ASSERT_NE (p, nullptr) << name;
        p->beginChangeGesture();
        p->setValueNotifyingHost (normalised);
        p->endChangeGesture();
    }

    // Values come in getParameters() order, so two instances of the plug-in can be compared index
    // by index.
    std::vector<float> parameterValues (juce::AudioPluginInstance& instance)
    {
        std::vector<float> values;
        for (auto* p : instance.getParameters())
            values.push_back (p->getValue());
        return values;
    }

    // Only the target's child is checked; the source must have a child named sourceName.
    void replaceChild (juce::XmlElement& target, const juce::XmlElement& source, const char* targetName, const char* sourceName)
    {
        auto* element = target.getChildByName (targetName);
        ASSERT_NE (element, nullptr) << targetName;
        element->deleteAllTextElements();
        element->addTextElement (source.getChildByName (sourceName)->getAllSubText());
    }

    /** Processes a few blocks of a sine; false when any output sample is not finite. */
    bool processesFinitely (juce::AudioPluginInstance& instance)
    {
        juce::AudioBuffer<float> buffer (2, 256);
        juce::MidiBuffer midi;
        for (int block = 0; block < 8; ++block)
        {
            // The index counts on from block * 256, so the sine runs without a jump between
            // blocks.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (block * 256 + i)));
            instance.processBlock (buffer, midi);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                    if (! std::isfinite (buffer.getSample (ch, i)))
                        return false;
        }
        return true;
    }
}

TEST (HostState, ChunkWithSlotBLiveRestoresExactlyIntoAFreshInstance)
{
    auto session = host::createInstance();
    ASSERT_NE (session, nullptr);

    // What slot A holds when it is saved, then what slot B holds.
    set (*session, "Mix", 0.3f);
    set (*session, "One Level", 0.7f);
    set (*session, "HPF", 0.3f);
    // Both snapshots come from the same session without switching slots. The project below takes
    // each snapshot's STATE_A and BASELINE_A texts as that slot's contents.
    const auto slotA = orvanelStateOf (*session);

    set (*session, "Mix", 0.8f);
    set (*session, "Two Waveform", 0.75f);
    set (*session, "Width", 0.25f);
    set (*session, "One Space", 0.9f);
    set (*session, "Bypass", 1.0f);
    const auto slotB = orvanelStateOf (*session);
    ASSERT_NE (slotA, nullptr);
    ASSERT_NE (slotB, nullptr);

    // The project as saved with B live and modified: B holds the live values.
    juce::XmlElement project (*slotB);
    // Slot B's snapshot fills the B blocks and slot A's the A blocks, and isStateA 0 marks B as
    // live. The other root attributes and DEV_STATE start from slot B's snapshot.
    project.setAttribute ("isStateA", "0");
    replaceChild (project, *slotB, "STATE_B", "STATE_A");
    replaceChild (project, *slotB, "BASELINE_B", "BASELINE_A");
    replaceChild (project, *slotA, "STATE_A", "STATE_A");
    replaceChild (project, *slotA, "BASELINE_A", "BASELINE_A");
    project.setAttribute ("presetAPath", "Bass/Deep");
    project.setAttribute ("presetBPath", "Lead/Glass");
    project.setAttribute ("dirtyMaskA64", "3");
    project.setAttribute ("dirtyMaskB64", "536870912");
    project.setAttribute ("controlsLocked", "0");
    project.getChildByName ("DEV_STATE")->setAttribute ("ratio", 12.5);

    juce::MemoryBlock sessionChunk;
    session->getStateInformation (sessionChunk);
    // The session's own private suffix goes in, so the fresh instance receives the host bypass
    // data a real project carries.
    const auto projectChunk = wrap (binaryOf (project), open (sessionChunk).privateSuffix);

    auto fresh = host::createInstance();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (projectChunk.getData(), (int) projectChunk.getSize());

    // The live parameters are slot B's, the bypass included, as the plug-in holds them (on
    // their intervals): the session re-reads its own chunk to show them that way.
    session->setStateInformation (sessionChunk.getData(), (int) sessionChunk.getSize());
    // Expected values are read after that re-read, not taken from the values passed to set. Both
    // sides have then gone through the same restore.
    const auto expected = parameterValues (*session);
    const auto restored = parameterValues (*fresh);
    ASSERT_EQ (restored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR (restored[i], expected[i], 1.0e-6f) << fresh->getParameters()[(int) i]->getName (100);

    // Everything else comes back as saved.
    const auto saved = orvanelStateOf (*fresh);
    ASSERT_NE (saved, nullptr);
    // These attributes must pass through the restore unchanged, whether the project set them or
    // they were carried over from slot B's snapshot.
    for (auto* attribute : { "isStateA", "controlsLocked", "uiShortcutsEnabled", "globalBypassOn", "presetAPath",
                             "presetBPath", "dirtyMaskA64", "dirtyMaskB64", "pluginVersion" })
        EXPECT_EQ (saved->getStringAttribute (attribute), project.getStringAttribute (attribute)) << attribute;
    for (auto* child : { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B" })
        EXPECT_EQ (saved->getChildByName (child)->getAllSubText(), project.getChildByName (child)->getAllSubText()) << child;
    // Passing false makes attribute order count in the DEV_STATE comparison too.
    EXPECT_TRUE (saved->getChildByName ("DEV_STATE")->isEquivalentTo (project.getChildByName ("DEV_STATE"), false));

    // And a third instance restored from the second one's chunk saves the same again.
    juce::MemoryBlock secondChunk;
    fresh->getStateInformation (secondChunk);
    auto third = host::createInstance();
    third->setStateInformation (secondChunk.getData(), (int) secondChunk.getSize());
    // Matching saved shows that restoring and saving again is stable, not only a single round
    // trip.
    EXPECT_TRUE (orvanelStateOf (*third)->isEquivalentTo (saved.get(), false));
}

TEST (HostState, HostileChunksLeaveAWorkingInstance)
{
    auto instance = host::createInstance();
    ASSERT_NE (instance, nullptr);
    // Prepared first, so processesFinitely runs an instance ready to play.
    instance->prepareToPlay (44100.0, 256);

    juce::MemoryBlock goodChunk;
    set (*instance, "Mix", 0.4f);
    instance->getStateInformation (goodChunk);
    const auto good = open (goodChunk);
    const auto goodState = juce::AudioProcessor::getXmlFromBinary (good.pluginState.getData(), (int) good.pluginState.getSize());
    ASSERT_NE (goodState, nullptr);

    std::vector<std::pair<juce::String, juce::MemoryBlock>> payloads;
    payloads.push_back ({ "garbage", juce::MemoryBlock ("\x13\x37 not a chunk at all", 21) });
    payloads.push_back ({ "empty", {} });
    payloads.push_back ({ "foreign root", binaryOf (juce::XmlElement ("SomebodyElsesState")) });
    // Cuts at 12 bytes, half, and three bytes short of the plug-in's binary XML. The length stored
    // in its header then exceeds the bytes that follow.
    for (auto cut : { (size_t) 12, good.pluginState.getSize() / 2, good.pluginState.getSize() - 3 })
        payloads.push_back ({ "truncated at " + juce::String ((int) cut), juce::MemoryBlock (good.pluginState.getData(), cut) });

    // Each text replaces all four slot and baseline blocks. The texts pair negative, very large
    // and overflowing numbers before the dot with empty or short tails after it.
    for (const char* text : { "-1.", "-1.abcdef", "4294967295.abc", "99999999999999999999.", "1000000.short" })
    {
        juce::XmlElement xml (*goodState);
        for (auto* child : { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B" })
        {
            xml.getChildByName (child)->deleteAllTextElements();
            xml.getChildByName (child)->addTextElement (text);
        }
        payloads.push_back ({ juce::String ("block texts ") + text, binaryOf (xml) });
    }

    {
        // Written by hand: a header as getXmlFromBinary reads it, whose length counts the
        // terminating zero written after the text. This way no XmlElement 200,000 levels deep is
        // ever built.
        std::string deep = "<OrvanelState>";
        for (int i = 0; i < 200000; ++i)
            deep += "<x>";
        juce::MemoryOutputStream out;
        out.writeInt (0x21324356);
        out.writeInt ((int) deep.size() + 1);
        out.write (deep.c_str(), deep.size() + 1);
        payloads.push_back ({ "deep nesting", out.getMemoryBlock() });
    }

    for (const auto& [what, payload] : payloads)
    {
        // Each payload goes in both with and without the private suffix, so the outcome cannot
        // depend on that suffix being present.
        for (const auto& chunk : { wrap (payload, good.privateSuffix), wrap (payload, {}) })
        {
            instance->setStateInformation (chunk.getData(), (int) chunk.getSize());
            EXPECT_TRUE (processesFinitely (*instance)) << what;
            // Every parameter must stay a finite normalised value from 0 to 1, whatever the chunk
            // held.
            for (auto* p : instance->getParameters())
                EXPECT_TRUE (std::isfinite (p->getValue()) && p->getValue() >= 0.0f && p->getValue() <= 1.0f) << what;
        }
    }

    // Raw bytes where the host's own wrapper was expected.
    juce::MemoryBlock raw ("VC2!\xff\xff\xff\x7f<a>", 12);
    // These bytes skip wrap entirely, so the chunk is not the VST3PluginState XML the host
    // expects.
    instance->setStateInformation (raw.getData(), (int) raw.getSize());

    // Still a working instance: a good chunk restores as before.
    set (*instance, "Mix", 0.9f);
    // Mix is moved to 0.9 first, so reading 0.4 afterwards shows the good chunk was applied rather
    // than left over.
    instance->setStateInformation (goodChunk.getData(), (int) goodChunk.getSize());
    EXPECT_NEAR (host::findParameter (*instance, "Mix")->getValue(), 0.4f, 1.0e-6f);
    EXPECT_TRUE (processesFinitely (*instance));
}
