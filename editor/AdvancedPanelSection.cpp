/*
 * A panel of three styled bar buttons that stays hidden until asked for: the constructor gives the
 * engine buttons mode 0 and the filter button its fixed look, each click flashes the button
 * through the shared ClickFlash and then restyles it, and updateAdvancedPanel makes visibility
 * follow the flag that toggleRequested flips.
 */
#include "editor/AdvancedPanelSection.h"

#include "editor/ControlStyle.h"

AdvancedPanelSection::AdvancedPanelSection (ClickFlash& flash)
    : clickFlash (flash)
{
    setOpaque (false);
    // Starts hidden, in step with requested being false, until updateAdvancedPanel runs after a
    // toggle.
    setVisible (false);

    for (auto* b : { &engineOneModeButton, &engineTwoModeButton, &filterModeButton })
    {
        addAndMakeVisible (*b);
        b->addListener (this);
        ControlStyle::stylePanelButton (*b);
    }

    // Mode 0 gives the same texts as the buttons' starting labels, "ONE OFF" and "TWO OFF", and
    // sets the off colours.
    setEngineModeButton (engineOneModeButton, "ONE", 0);
    setEngineModeButton (engineTwoModeButton, "TWO", 0);
    updateFilterModeButton();
}

AdvancedPanelSection::~AdvancedPanelSection()
{
    // Each listener added in the constructor is removed here, before the member buttons are
    // destroyed.
    for (auto* b : { &engineOneModeButton, &engineTwoModeButton, &filterModeButton })
        b->removeListener (this);
}

void AdvancedPanelSection::resized()
{
    engineOneModeButton.setBounds (ControlStyle::panelButtonBounds (32, 24));
    engineTwoModeButton.setBounds (ControlStyle::panelButtonBounds (32, 64));
    filterModeButton.setBounds (ControlStyle::panelButtonBounds (32, 104));
}

void AdvancedPanelSection::updateAdvancedPanel()
{
    setVisible (requested);
}

void AdvancedPanelSection::buttonClicked (juce::Button* button)
{
    if (auto* bar = dynamic_cast<BarButton*> (button))
        clickFlash.flashOver (*bar);

    // An engine click always sets mode 1, so repeated clicks leave the button at SOFT; a filter
    // click applies its one fixed look again.
    if (button == &engineOneModeButton || button == &engineTwoModeButton)
        setEngineModeButton (*static_cast<BarButton*> (button), button == &engineOneModeButton ? "ONE" : "TWO", 1);
    else if (button == &filterModeButton)
        updateFilterModeButton();
}

void AdvancedPanelSection::setEngineModeButton (BarButton& button, const juce::String& prefix, int mode)
{
    using namespace ControlStyle;
    static const char* const modeNames[] = { "OFF", "SOFT", "ROUND" };
    // The clamp keeps modeNames in range: mode 5 shows ROUND and -1 shows OFF.
    mode = juce::jlimit (0, 2, mode);

    button.setSelected (true);
    button.setButtonText (prefix + " " + modeNames[mode]);

    if (mode == 0)
        setBarButtonColours (button, ModeColours::offFill, ModeColours::engineOffText, ModeColours::engineOffHover);
    else
        setBarButtonColours (button, ModeColours::pinkFill, ModeColours::pinkText, ModeColours::pinkHover);

    // Without notification, so setting the state never leads back into buttonClicked.
    button.setToggleState (mode != 0, juce::dontSendNotification);
}

void AdvancedPanelSection::updateFilterModeButton()
{
    using namespace ControlStyle;
    filterModeButton.setSelected (true);
    filterModeButton.setButtonText ("SV TPT");
    setBarButtonColours (filterModeButton, ModeColours::pinkFill, ModeColours::pinkText, ModeColours::pinkHover);
    filterModeButton.setToggleState (true, juce::dontSendNotification);
}
