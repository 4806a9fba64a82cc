#include "FuzzSupport.h"

// Writes seeds of the fuzz targets: real chunks of the plug-in in a few situations into
// <corpus>/state and a user preset as the plug-in saves it into <corpus>/preset (the shipped
// presets there are copies of resources/presets). Run by hand when a format changes:
//     build-asan/tests/fuzz/orvanel_fuzz_seeds tests/fuzz/corpus

namespace
{
    void set (OrvanelAudioProcessor& p, const char* id, float realValue)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    void write (const juce::File& folder, const char* name, const juce::MemoryBlock& bytes)
    {
        folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
    }
}

int main (int argc, char** argv)
{
    if (argc != 2)
        return 2;

    const auto corpus = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    const auto folder = corpus.getChildFile ("state");
    folder.createDirectory();
    auto& p = fuzzsupport::processor();

    write (folder, "fresh.chunk", fuzzsupport::chunkOf (p));

    set (p, "mix", 0.4f);
    set (p, "spaceOne", 42.0f);
    p.switchToSlotB();
    set (p, "waveformTwo", 4.0f);
    set (p, "hpf", 120.0f);
    set (p, "bypassOn", 1.0f);
    p.getSlots().setSlotPresetPath (1, "Lead/Glass");
    write (folder, "slot-b-live.chunk", fuzzsupport::chunkOf (p));

    juce::MemoryBlock bare;
    if (auto xml = p.getParameterState().copyState().createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, bare);
    write (folder, "bare-parameters.chunk", bare);

    return p.getPresetStore().writePresetFile (corpus.getChildFile ("preset").getChildFile ("user.tov")).code;
}
