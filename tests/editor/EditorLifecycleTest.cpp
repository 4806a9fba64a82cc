#include <gtest/gtest.h>

#include "editor/OrvanelAudioProcessorEditor.h"

TEST (EditorLifecycle, CreateEditorBuildsTheFixedSizeWindow)
{
    OrvanelAudioProcessor processor;
    ASSERT_TRUE (processor.hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (dynamic_cast<OrvanelAudioProcessorEditor*> (editor.get()), nullptr);
    EXPECT_EQ (editor->getWidth(), 848);
    EXPECT_EQ (editor->getHeight(), 640);
    processor.editorBeingDeleted (editor.get());
}
