#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Loads the built bundle the way a DAW does: scan the file, then create an instance from
    the description. The bundle path comes from ORVANEL_VST3 or the build's own output. */
namespace host
{
    juce::String bundlePath();

    /** The description of the plug-in in the bundle; fails the calling test if there is none. */
    juce::PluginDescription describePlugin();

    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate = 44100.0, int blockSize = 512);

    /** The host-side parameter with this VST 3 parameter name, or nullptr. */
    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance&, const juce::String& name);

    /** The mark that ends the trailer JUCE's VST 3 client appends to the plug-in's state. */
    inline constexpr const char* privateDataMagic = "JUCEPrivateData";

    /** Lets the message thread run for ms milliseconds (the plug-in's timers and async calls). */
    inline void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }
}
