#include <benchmark/benchmark.h>

#include "core/OrvanelAudioProcessor.h"
#include "core/XmlReader.h"
#include "tests/support/ChunkText.h"

#include <string>

// The host's thread waits while a chunk is restored. The largest chunk the reader accepts (all
// of its bounds used up, both slot states as large as a chunk can carry them) must restore in
// well under 50 ms.

namespace
{
    using Limits = XmlReader::Limits;

    using chunktext::repeated;

    juce::String framedBase64 (const std::string& text)
    {
        return chunktext::framed (text).toBase64Encoding();
    }

    /** A slot state of every slot parameter plus as many extra elements as its text may hold. */
    std::string largestSlot (OrvanelAudioProcessor& processor)
    {
        std::string text = "<OrvanelParams>";
        for (const auto* id : slotParameterIds)
        {
            auto* parameter = processor.getParameterState().getParameter (id);
            const auto value = std::string (id) == "mix" ? 0.3f : parameter->convertFrom0to1 (parameter->getDefaultValue());
            text += "<PARAM id=\"" + std::string (id) + "\" value=\"" + std::to_string (value) + "\"/>";
        }

        const auto perGroup = Limits::maxChildrenPerElement - 1;
        const auto group = "<g>" + repeated ("<x a=\"1\"/>", perGroup) + "</g>";
        auto elements = 1 + numSlotParameters;
        while ((text.size() + group.size() + 32) * 4 / 3 < Limits::maxTextBytesPerElement - 64
               && elements + 1 + perGroup <= Limits::maxElements)
        {
            text += group;
            elements += 1 + perGroup;
        }
        return text + "</OrvanelParams>";
    }

    juce::MemoryBlock largestAcceptedChunk (OrvanelAudioProcessor& processor)
    {
        const auto slot = framedBase64 (largestSlot (processor)).toStdString();

        std::string text = "<OrvanelState isStateA=\"1\" controlsLocked=\"0\" globalBypassOn=\"0\">";
        text += "<STATE_A>" + slot + "</STATE_A><STATE_B>" + slot + "</STATE_B>";

        // The rest of the megabyte as unknown elements with values at their bound.
        const auto junk = "<junk v=\"" + std::string (Limits::maxAttributeValueBytes, 'v') + "\"/>";
        while (text.size() + junk.size() + 32 < Limits::maxDocumentBytes)
            text += junk;
        text += "</OrvanelState>";

        return chunktext::framed (text);
    }

    void restoreLargestAcceptedChunk (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juceRuntime;
        OrvanelAudioProcessor processor;
        const auto chunk = largestAcceptedChunk (processor);

        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        if (std::abs (processor.getParameterState().getRawParameterValue ("mix")->load() - 0.3f) > 1.0e-6f)
            state.SkipWithError ("the chunk was not accepted");

        for (auto _ : state)
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());

        state.counters["chunk_bytes"] = (double) chunk.getSize();
    }
}

BENCHMARK (restoreLargestAcceptedChunk)->Unit (benchmark::kMillisecond);
