#include "editor/EditorPictures.h"
#include "editor/OrvanelAudioProcessorEditor.h"

// Defined beside the window rather than with the processor, so that core/ never includes the
// editor.
juce::AudioProcessorEditor* OrvanelAudioProcessor::createEditor()
{
    // The pictures decode on a worker thread while the window builds its components.
    EditorPictures::prefetch();
    return new OrvanelAudioProcessorEditor (*this);
}
