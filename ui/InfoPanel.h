#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A plain component that paints itself as a raised panel with 12 px corners; the window's
    info, advanced and settings panels carry their controls as children of one. */
class InfoPanel : public juce::Component
{
public:
    InfoPanel() = default;

    void paint (juce::Graphics& g) override;

    static constexpr float cornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanel)
};
