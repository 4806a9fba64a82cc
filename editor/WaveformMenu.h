#pragma once

#include "editor/MenuRow.h"
#include "parameters/ParameterTable.h"
#include "ui/BarButton.h"

#include <array>
#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>
#include <memory>
#include <vector>

namespace TovDialog
{
/** The LFO waveforms of an engine as a call-out menu, one row each, the current one marked. A
    choice runs onChoice and closes the menu at once. */
class WaveformMenu : public juce::Component
{
public:
    static constexpr int numWaveforms = ParameterTable::numWaveforms;
    static constexpr int menuWidth = 160;
    static constexpr int menuHeight = numWaveforms * MenuRow::height;

    /** Entry texts: the waveform parameters' choices, in their order. */
    static constexpr const auto& waveformNames = ParameterTable::waveformNames;

    WaveformMenu (int currentWaveform, std::function<void (int)> onChoice, std::function<void()> onDismiss);
    ~WaveformMenu() override;

    void resized() override;
    /** Marks the current waveform's row with a dot at its right end: the rows all carry bright
        text, so the selected look alone would not show which waveform is running. */
    void paintOverChildren (juce::Graphics& g) override;

    /** Where the mark of the current waveform is drawn, in the menu's coordinates. */
    juce::Rectangle<float> getMarkArea() const;

    int getCurrentIndex() const noexcept { return currentIndex; }
    BarButton& getEntry (int index) { return *entryButtons[(size_t) index]; }

private:
    void choose (int index);

    int currentIndex = 0;
    std::function<void (int)> onChoice;
    std::function<void()> onDismiss;
    std::vector<std::unique_ptr<BarButton>> entryButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WaveformMenu)
};
} // namespace TovDialog
