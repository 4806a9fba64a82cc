#include "editor/OrvanelAudioProcessorEditor.h"

// The editor's cached list of presets and the orders derived from it. The disk is read only by
// refreshPresetList; grouping and ordering are recomputed from the cache on every use.

void OrvanelAudioProcessorEditor::refreshPresetList()
{
    if (presetStore == nullptr)
        return;

    presetEntries = PresetListOrdering::makeEntryList (presetStore->listPresets());
    presetListValid = true;
}

bool OrvanelAudioProcessorEditor::isFactoryPreset (const juce::String& presetPath)
{
    return PresetListOrdering::isFactoryPreset (presetPath);
}

bool OrvanelAudioProcessorEditor::splitPresetCategory (const juce::String& presetPath, juce::String& category,
                                                       juce::String& name)
{
    return PresetListOrdering::splitPresetCategory (presetPath, category, name);
}

OrvanelAudioProcessorEditor::PresetSections OrvanelAudioProcessorEditor::buildPresetCategoryMap() const
{
    return PresetListOrdering::buildSections (presetEntries);
}

std::vector<juce::String> OrvanelAudioProcessorEditor::buildPresetMenuOrder() const
{
    return PresetListOrdering::buildMenuOrder (presetEntries);
}
