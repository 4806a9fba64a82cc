#pragma once

#include "ui/BarButton.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

namespace TovDialog
{
/** The menu of one A/B slot: copy to the other slot, copy to the clipboard, paste from the
    clipboard, reset to defaults. Each row runs its action and then the dismiss action. */
class TovStateMenu : public juce::Component
{
public:
    using Action = std::function<void()>;

    static constexpr int menuWidth = 160;
    static constexpr int menuHeight = 128;

    /** copyLabel names the first row ("Copy A to B" or "Copy B to A"); the paste row is
        enabled only when pasteEnabled. */
    TovStateMenu (const juce::String& copyLabel, bool pasteEnabled, Action copyToOther, Action copy,
                  Action paste, Action reset, Action dismiss);
    ~TovStateMenu() override;

    void resized() override;

    BarButton copyToOtherButton;
    BarButton copyButton;
    BarButton pasteButton;
    BarButton resetButton;

    std::function<void()> onDismiss;

private:
    void wireRow (BarButton& row, Action action, bool isFirst, bool isLast);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TovStateMenu)
};
} // namespace TovDialog
