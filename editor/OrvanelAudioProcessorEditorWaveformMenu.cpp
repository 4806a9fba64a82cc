// The waveform menus of the two engines: a right click on a waveform button lists the
// waveforms with the current one marked; a pick writes the parameter as one gesture.

#include "editor/OrvanelAudioProcessorEditor.h"

#include "editor/WaveformMenu.h"

#include <cmath>

void OrvanelAudioProcessorEditor::openWaveformMenu (juce::Button& anchor, const juce::String& parameterId)
{
    if (isClosing)
        return;

    auto& state = processor.getParameterState();
    auto* raw = state.getRawParameterValue (parameterId);
    if (state.getParameter (parameterId) == nullptr || raw == nullptr)
        return;

    const auto value = raw->load();
    const auto current = juce::jlimit (0, TovDialog::WaveformMenu::numWaveforms - 1,
                                       std::isfinite (value) ? (int) std::lround (value) : 0);

    auto choose = [self = juce::Component::SafePointer<OrvanelAudioProcessorEditor> (this), parameterId] (int index)
    {
        if (self != nullptr)
            self->setWaveformParameter (parameterId, index);
    };

    // No dismiss action: a pick closes the box at once, without the fade of the A/B menu.
    auto menu = std::make_unique<TovDialog::WaveformMenu> (current, std::move (choose), std::function<void()>());
    menu->setSize (TovDialog::WaveformMenu::menuWidth, TovDialog::WaveformMenu::menuHeight);
    launchMenuCallout (std::move (menu), anchor, false);
}

void OrvanelAudioProcessorEditor::setWaveformParameter (const juce::String& parameterId, int index)
{
    auto* parameter = processor.getParameterState().getParameter (parameterId);
    if (parameter == nullptr)
        return;

    const auto& range = parameter->getNormalisableRange();
    const auto value = parameter->convertTo0to1 (range.snapToLegalValue ((float) index));

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (value);
    parameter->endChangeGesture();
}

void OrvanelAudioProcessorEditor::refreshWaveformIcons()
{
    for (auto& engine : engineControls)
        engine.showWaveform();
}
