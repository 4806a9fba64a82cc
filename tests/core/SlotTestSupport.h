#pragma once

#include <gtest/gtest.h>

#include "core/OrvanelAudioProcessor.h"
#include "core/Platform.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string_view>

/** Helpers shared by the slot, tracking and state tests. */
namespace slottest
{
    /** The modified-mask bit of a slot parameter; 0 for an id that is not one. */
    constexpr std::uint64_t bitOf (const char* id)
    {
        for (size_t i = 0; i < slotParameterIds.size(); ++i)
            if (std::string_view (slotParameterIds[i]) == id)
                return std::uint64_t (1) << i;
        return 0;
    }

    inline float real (OrvanelAudioProcessor& p, const juce::String& id)
    {
        return p.getParameterState().getRawParameterValue (id)->load();
    }

    inline void set (OrvanelAudioProcessor& p, const juce::String& id, float realValue)
    {
        auto* parameter = p.getParameterState().getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (realValue));
    }

    /** The real values of the slot parameters and bypassOn. */
    inline std::map<juce::String, float> snapshot (OrvanelAudioProcessor& p)
    {
        std::map<juce::String, float> values;
        for (auto* id : slotParameterIds)
            values[id] = real (p, id);
        values["bypassOn"] = real (p, "bypassOn");
        return values;
    }

    inline std::map<juce::String, float> slotValues (OrvanelAudioProcessor& p)
    {
        auto values = snapshot (p);
        values.erase ("bypassOn");
        return values;
    }

    /** The values a slot-state block holds. */
    inline std::map<juce::String, float> valuesIn (const juce::MemoryBlock& block)
    {
        std::map<juce::String, float> values;
        if (auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize()))
            for (auto* child : xml->getChildIterator())
                values[child->getStringAttribute ("id")] = (float) child->getDoubleAttribute ("value");
        return values;
    }

    /** The processor's state chunk, as a host saves it. */
    inline juce::MemoryBlock chunkOf (OrvanelAudioProcessor& p)
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        return chunk;
    }

    /** Hands a chunk to the processor, as a host restores it. */
    inline void restore (OrvanelAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
    }

    /** A test clock: the suppression windows read it instead of the system counter. */
    inline std::atomic<juce::uint32> fakeNow { 0 };
    inline juce::uint32 fakeClock() { return fakeNow.load(); }

    /** Installs the fake clock well past any window the processor opened so far. */
    inline void useFakeClock (OrvanelAudioProcessor& p)
    {
        fakeNow = p.getSlots().getTrackingDeadlineMs() + 10000;
        p.getSlots().setMillisecondClock (&fakeClock);
    }

    /** Builds processors whose preset folder cannot be created, for as long as it lives. */
    struct NoPresetFolder
    {
        NoPresetFolder()
            : previous (Platform::getRoamingAppDataFolder()),
              blocker (previous.getChildFile ("not-a-folder-" + juce::Uuid().toString()))
        {
            blocker.replaceWithText ("a file where the preset folders would go");
            Platform::setRoamingAppDataFolderForTesting (blocker);
        }

        ~NoPresetFolder()
        {
            Platform::setRoamingAppDataFolderForTesting (previous);
            blocker.deleteFile();
        }

        juce::File previous, blocker;
    };
}
