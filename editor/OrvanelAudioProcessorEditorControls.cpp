// What the window's top bar does: the click flash, the dispatch of buttonClicked, the info panel
// toggle and the preset steps.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "parameters/ParameterIds.h"

//==============================================================================
void OrvanelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (isClosing.load() || button == nullptr)
        return;

    // Every bar button but the preset display confirms the click with a short white flash.
    if (auto* bar = dynamic_cast<BarButton*> (button); bar != nullptr && bar != &presetDisplay)
        clickFlash.flashOver (*bar);

    handleTopBarClick (*button);
}

bool OrvanelAudioProcessorEditor::handleTopBarClick (juce::Button& button)
{
    if (&button == &slotAButton || &button == &slotBButton)
    {
        const auto toA = &button == &slotAButton;
        if (toA)
            processor.switchToSlotA();
        else
            processor.switchToSlotB();

        slotAButton.setSelected (toA);
        slotBButton.setSelected (! toA);
        updatePresetNameDisplay();
    }
    else if (&button == &prevPresetButton || &button == &nextPresetButton)
    {
        stepPreset (&button == &nextPresetButton ? 1 : -1);
    }
    else if (&button == &presetDisplay)
    {
        togglePresetBrowser();
    }
    else
    {
        return false;
    }

    return true;
}

//==============================================================================
bool OrvanelAudioProcessorEditor::isTextEditorFocused() const
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return false;
}

void OrvanelAudioProcessorEditor::toggleInfoPanel()
{
    const auto on = infoButton.getToggleState();
    infoButton.setButtonText (on ? "-" : "+");

    infoPanel.setShown (on);

    refreshOverlayOrder();
}

//==============================================================================
void OrvanelAudioProcessorEditor::stepPreset (int direction)
{
    if (! presetListValid)
        refreshPresetList();

    if (presetStore == nullptr || presetEntries.empty())
        return;

    const auto order = buildPresetMenuOrder();
    if (order.empty())
        return;

    auto current = processor.getSlotPresetPath (processor.getActiveSlot()).trim();
    if (current.isEmpty())
        current = "Factory/Default";

    const auto n = (int) order.size();
    int i = -1;
    for (int k = 0; k < n; ++k)
        if (order[(size_t) k] == current)
            i = k;

    // A path that is not in the list steps as if from the first entry.
    const auto step = direction < 0 ? -1 : 1;
    const auto next = (std::max (i, 0) + step + n) % n;
    loadPresetById (order[(size_t) next]);
}
