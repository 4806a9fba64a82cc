#pragma once

#include "editor/ClickFlash.h"
#include "ui/BarButton.h"
#include "ui/InfoPanel.h"
#include "ui/Typefaces.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The advanced panel that the G key shows and hides: the two engine mode buttons and the
    filter mode button. The engine mode buttons show mode 0 until clicked and mode 1 for good
    after; none of them writes a parameter. Message thread only. */
class AdvancedPanelSection : public InfoPanel,
                             private juce::Button::Listener
{
public:
    explicit AdvancedPanelSection (ClickFlash& clickFlash);
    ~AdvancedPanelSection() override;

    void resized() override;

    bool isRequested() const noexcept { return requested; }
    /** The G key: wanted or not. */
    void toggleRequested() noexcept { requested = ! requested; }
    /** Visible exactly while the panel is wanted; the window then restacks its layers. */
    void updateAdvancedPanel();

    /** prefix + " " + OFF, SOFT or ROUND (modes 0, 1, 2). */
    void setEngineModeButton (BarButton& button, const juce::String& prefix, int mode);
    void updateFilterModeButton();

private:
    void buttonClicked (juce::Button*) override;

    ClickFlash& clickFlash;
    bool requested = false;

    BarButton engineOneModeButton { "ONE OFF", montserratMediumFontStrict (15.0f) };
    BarButton engineTwoModeButton { "TWO OFF", montserratMediumFontStrict (15.0f) };
    BarButton filterModeButton { "SV TPT", montserratMediumFontStrict (15.0f) };

    friend struct EditorInspector;   // tests read the children through it

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanelSection)
};
