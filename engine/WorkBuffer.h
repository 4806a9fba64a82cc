#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Sizes a work buffer of the audio thread and writes every sample of it once. The system maps
    a page of new memory on its first write: done here, in preparation, the audio thread never
    waits for it. Allocates unless the buffer already has the room. */
inline void prepareWorkBuffer (juce::AudioBuffer<float>& buffer, int numChannels, int numSamples)
{
    buffer.setSize (numChannels, numSamples, false, true, true);

    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        juce::FloatVectorOperations::clear (buffer.getWritePointer (ch), buffer.getNumSamples());
}
