#include "editor/OrvanelAudioProcessorEditor.h"

// Defined beside the window rather than with the processor, so that core/ never includes the
// editor.
juce::AudioProcessorEditor* OrvanelAudioProcessor::createEditor()
{
    return new OrvanelAudioProcessorEditor (*this);
}
