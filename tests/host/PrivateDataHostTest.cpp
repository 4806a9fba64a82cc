#include <gtest/gtest.h>

#include "PluginHost.h"

#include <cstring>

// JUCE's VST 3 client appends "[int64 0][private data][int64 size]JUCEPrivateData" to the
// plug-in's state and strips it again on reading. A project whose trailer carries a size that
// does not fit must neither make the client read outside the state nor cost the plug-in its
// state: the bundle's client treats such a trailer as not its own and hands everything over.

namespace
{
    /** The component stream inside the host's chunk (JUCE's hosting code wraps it in XML). */
    juce::MemoryBlock componentOf (const juce::MemoryBlock& chunk)
    {
        juce::MemoryBlock component;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize()))
            if (auto* element = xml->getChildByName ("IComponent"))
                component.fromBase64Encoding (element->getAllSubText());
        return component;
    }

    juce::MemoryBlock chunkWithComponent (const juce::MemoryBlock& component)
    {
        juce::XmlElement xml ("VST3PluginState");
        xml.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (xml, chunk);
        return chunk;
    }

    /** The plug-in's own bytes: the component stream without the client's trailer. */
    juce::MemoryBlock pluginStateOf (const juce::MemoryBlock& component)
    {
        const auto magicSize = std::strlen (host::privateDataMagic);
        const auto* bytes = static_cast<const char*> (component.getData());
        auto size = component.getSize();

        if (size >= magicSize + 16 && std::memcmp (bytes + size - magicSize, host::privateDataMagic, magicSize) == 0)
        {
            juce::uint64 privateSize = 0;
            std::memcpy (&privateSize, bytes + size - magicSize - 8, 8);
            if (privateSize <= size - magicSize - 16)
                size -= (size_t) privateSize + magicSize + 16;
        }

        return juce::MemoryBlock (bytes, size);
    }

    juce::MemoryBlock withTrailer (const juce::MemoryBlock& pluginState, juce::uint64 declaredSize)
    {
        juce::MemoryOutputStream out;
        out.write (pluginState.getData(), pluginState.getSize());
        out.writeInt64 (0);
        out.writeInt64 ((juce::int64) declaredSize);
        out << host::privateDataMagic;
        return out.getMemoryBlock();
    }

    float mixOf (juce::AudioPluginInstance& instance)
    {
        auto* mix = host::findParameter (instance, "Mix");
        return mix != nullptr ? mix->getValue() : -1.0f;
    }

    void setMix (juce::AudioPluginInstance& instance, float normalised)
    {
        auto* mix = host::findParameter (instance, "Mix");
        ASSERT_NE (mix, nullptr);
        mix->beginChangeGesture();
        mix->setValueNotifyingHost (normalised);
        mix->endChangeGesture();
    }
}

TEST (HostPrivateData, TrailerSizesThatDoNotFitKeepThePluginState)
{
    auto session = host::createInstance();
    auto target = host::createInstance();
    ASSERT_NE (session, nullptr);
    ASSERT_NE (target, nullptr);

    setMix (*session, 0.3f);
    juce::MemoryBlock chunk;
    session->getStateInformation (chunk);
    const auto component = componentOf (chunk);
    const auto pluginState = pluginStateOf (component);
    ASSERT_GT (pluginState.getSize(), 8u);
    ASSERT_LT (pluginState.getSize(), component.getSize()) << "the client wrote no trailer";

    const auto stateBytes = (juce::uint64) pluginState.getSize();
    struct Case { const char* what; juce::MemoryBlock component; };
    const Case cases[] {
        { "the client's own trailer", component },
        { "size one past the data", withTrailer (pluginState, stateBytes + 1) },
        { "size far past the data", withTrailer (pluginState, stateBytes + 100000) },
        { "size 0xFFFFFFFF", withTrailer (pluginState, 0xFFFFFFFFull) },
        { "size 2^63", withTrailer (pluginState, 1ull << 63) },
        { "size 2^64 - 1", withTrailer (pluginState, ~0ull) },
    };

    for (const auto& c : cases)
    {
        setMix (*target, 0.8f);
        const auto hostChunk = chunkWithComponent (c.component);
        target->setStateInformation (hostChunk.getData(), (int) hostChunk.getSize());
        EXPECT_NEAR (mixOf (*target), mixOf (*session), 1.0e-6f) << c.what;
    }
}
